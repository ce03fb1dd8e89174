/*
 * Joins two groups of tutorial pages into one list and shows it as a table of buttons. A row's
 * index ties the parts together: init() fills _tutorialInfos, fillCell() makes the button of a
 * row, and a tap passes that entry and its index to openWindow(). An open window holds _pageWindow
 * and turns the table's touches off; closeWindow() empties the member at once but gives the
 * touches back only when the window has finished closing.
 */
#include "scenes/options/TutorialListScene.h"

#include "input/Menu.h"
#include "scene/Director.h"
#include "scenes/tutorial/TutorialManager.h"
#include "ui/AudioManager.h"
#include "ui/InfoTable.h"
#include "ui/NoticeWindow.h"
#include "ui/ScreenParts.h"
#include "ui/ScrollMenu.h"

namespace {
constexpr hz::Size kPanelBody{320, 408};
constexpr hz::Size kViewSize{320, 380};
constexpr hz::Size kCellSize{320, 57.6f};
// The title wraps at 240 points on screen: read as the label's own units
// (drawn at half), most titles would break after a few characters.
constexpr float kTitleSize = 32, kTitleWidth = 480;
// The main tutorial's windows by text key; then the hints' pages by kind.
constexpr int kMainPages[] = {0,  1,  2,  3,  5,  6,  7,  9,  10, 11, 12, 13, 15,
                              16, 17, 18, 19, 21, 22, 23, 24, 26, 27, 28, 32, 33};
// Also the row of the first hint. The text keys have gaps, so a row is not its key: row 4 holds
// key 5.
constexpr int kMainPageCount = int(std::size(kMainPages));
}  // namespace

TutorialListScene* TutorialListScene::create(Callback closeCallback) {
    return hz::create<TutorialListScene>(std::move(closeCallback));
}

bool TutorialListScene::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    addDimLayer(*this);
    _panelNode = hz::Layer::create();
    addChild(_panelNode);
    slideIn(*_panelNode, screenCentre().y);
    setLocalZOrder(kSubScreenOrder);
    _closeCallback = std::move(closeCallback);
    addPanel(*_panelNode, kPanelBody);
    addCloseButton(*_panelNode, [this] {
        if (Callback close = _closeCallback) close();
    });

    for (int key : kMainPages) _tutorialInfos.push_back({-1, key});
    for (int kind = 0; kind < TutorialManager::kSubKinds; ++kind)
        for (int page = 0; page < TutorialManager::subTutorialPages(kind); ++page)
            _tutorialInfos.push_back({kind, page});

    _infoTable = InfoTable::createWithSize(hz::Vec2(2, screenCentre().y - 204), kViewSize, kCellSize,
                                           InfoTable::kVertical, true, true);
    _infoTable->setCallback_cellMax([this] { return int(_tutorialInfos.size()); });
    _infoTable->setCallback_cellData([this](hz::TableViewCell* cell, int index) { fillCell(cell, index); });
    _infoTable->reloadTable(true);
    _panelNode->addChild(_infoTable);
    return true;
}

void TutorialListScene::fillCell(hz::TableViewCell* cell, int index) {
    const hz::Vec2 middle(kCellSize.width / 2, kCellSize.height / 2);
    // 96 times 0.6 is 57.6, the row height in kCellSize, so these numbers change together.
    hz::MenuItemSprite* button = createButton(
        "hz_sys_01.png", {208, 864, 420, 96},
        [this, index](hz::Node*) {
            // The button is a menu item of its own, so it asks the table's touch flag itself. This
            // also refuses taps while a window is still closing, when _pageWindow is already
            // empty.
            if (_pageWindow || !_infoTable->isTouchable()) return;
            if (index < 0 || index >= int(_tutorialInfos.size())) return;
            playYesSound();
            openWindow(_tutorialInfos[std::size_t(index)].kind, _tutorialInfos[std::size_t(index)].page, index);
        },
        middle, 0.6f);
    button->setTag(index);
    ScrollMenu* menu = ScrollMenu::createWithArray({button});
    menu->setName("menu");
    menu->setPosition(0, 0);
    cell->addChild(menu);
    const tutorialInfo& entry = _tutorialInfos[std::size_t(index)];
    addLabel(*cell, TutorialManager::loadSubTutorialTitle(entry.kind, entry.page), kTitleSize, middle + hz::Vec2(0, 4))
        ->setMaxLineWidth(kTitleWidth);
}

void TutorialListScene::openWindow(int kind, int page, int index) {
    if (_pageWindow) return;
    const bool main = kind < 0;
    // The last two arguments are the group and the place within it: row 5 gives 1 and 5, row 30
    // gives 2 and 4.
    NoticeWindow* window = TutorialManager::createPageWindow(TutorialManager::loadSubTutorialTitle(kind, page),
                                                             TutorialManager::loadSubTutorialMsg(kind, page),
                                                             main ? 1 : 2, main ? index : index - kMainPageCount);
    // Nothing has changed yet at this point, so the list stays usable when no window comes.
    if (!window) return;
    window->setDisplayTapped([this](hz::Touch*) { closeWindow(); });
    _pageWindow = window;
    addDimLayer(*_panelNode)->setTag(kPageCoverTag);
    _panelNode->addChild(window);
    window->windowOpen();
    _infoTable->setTouchable(false);
}

void TutorialListScene::closeWindow() {
    AudioManager::getInstance()->playSE("hiba_02", false, 1.0f, 0.0f, 1.0f);
    if (hz::Handle<NoticeWindow> window = std::move(_pageWindow)) {
        window->setIsAutoFinish(true);
        // Set before windowClose(), so that it is in place even if the closing ends at once.
        window->setWinCloseFinishCallback([this] { _infoTable->setTouchable(true); });
        window->windowClose();
    }
    _panelNode->removeChildByTag(kPageCoverTag);
}
