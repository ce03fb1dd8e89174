/*
 * Shows the banners on offer as pages of a sideways table and leads the player through a draw. A
 * draw button opens a confirmation dialog; while it is up, update prepares the reveal piece by
 * piece. The answer comes back to answered, which creates the play and runs it, and the play
 * reports to played, which may ask again. The dialog, prize list, play and notice are held in
 * members that isIdle reads, so each must be cleared when its window goes or the buttons stay
 * dead. In the main tutorial the close button is off and a finished play closes the screen.
 */
#include "team/gacha/GatshaScene.h"

#include <fmt/format.h>

#include <algorithm>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "data/master/JsonParse.h"
#include "data/player/MissionManager.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/TeamParts.h"
#include "team/gacha/GatshaActionManager.h"
#include "team/gacha/GatshaContentsListScene.h"
#include "text/Label.h"
#include "ui/InfoTable.h"
#include "ui/NoticeWindow.h"
#include "ui/Notices.h"
#include "ui/PurchaseConfirmationScene.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"
#include "widgets/TableView.h"

namespace {
constexpr hz::Rect kTitlePlate{0, 832, 584, 152};  // system/hz_sys_08.png
constexpr hz::Rect kLowerPlate{504, 672, 376, 136};
constexpr hz::Rect kContentsButton{504, 592, 216, 80};
constexpr hz::Rect kCharacter{512, 512, 256, 256};  // ch_sd_001.png
// Caps only the balance shown in the dialog: 1250000 coins read as 999999, while the price is
// checked against the real amount.
constexpr int kMostShown = 999999;

float half() { return hz::Director::get().getWinSize().height / 2; }
UserParameter& user() { return *Global::getInstance()->getUserParam(); }
bool inMainTutorial() { return TutorialManager::getInstance()->getIsMainTutorial(); }

}  // namespace

// Any index other than btn1 gives the second button.
GatshaInfo::GatshaBtnInfo GatshaScene::drawButton(const GatshaInfo& info, int buttonIndex) {
    return buttonIndex == btn1 ? info.getBtn1Info() : info.getBtn2Info();
}

GatshaScene* GatshaScene::create(Callback closeCallback) { return hz::create<GatshaScene>(std::move(closeCallback)); }

// The play's finish callback points at this screen, so a play still running is taken out of the
// tree when the screen goes.
GatshaScene::~GatshaScene() {
    if (_actionManager) _actionManager->removeFromParent();
}

// The tutorial takes every row that parses, whatever its period or login condition; otherwise
// isOffered decides from the time and the login count.
hz::HandleVector<GatshaInfo> GatshaScene::offeredBanners(const RowTable& rows, int now, int loginCount, bool tutorial) {
    hz::HandleVector<GatshaInfo> banners;
    for (const auto& [id, row] : rows) {
        hz::Handle<GatshaInfo> banner = GatshaInfo::parseMapData(row);
        if (banner && (tutorial || banner->isOffered(now, loginCount))) banners.pushBack(banner);
    }
    return banners;
}

bool GatshaScene::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    setLocalZOrder(kLayerOrder);
    addDimLayer(*this);
    _contentLayer = hz::Layer::create();
    addChild(_contentLayer);
    slideIn(*_contentLayer, half());
    const bool tutorial = inMainTutorial();
    const RowTable rows = JsonParse::gatsha_jsonParser(team::readMaster(
        tutorial ? "json/datas/json_gatsha_datas_tutorial.json" : "json/datas/json_gatsha_datas.json"));
    _gatshaInfos = offeredBanners(rows, Global::getNewLocalGMTTime(), user().getUserLoginCnt(), tutorial);
    if (_gatshaInfos.empty()) {
        // Nothing on offer: the screen says so and keeps its way out.
        addPanel(*_contentLayer, {280, 200});
        addLabel(*_contentLayer, kNoBannerText, 28, screenCentre());
        addCloseButton(
            *_contentLayer, [this] { close(); }, screenCentre() + hz::Vec2(118, 106));
        // Leaves before the table exists, which is why other methods test _gatshaTable for null.
        return true;
    }
    _gatshaTable = InfoTable::createWithSize(hz::Vec2(0, half() - 230), {kPage, 460}, {kPage, 460},
                                             InfoTable::kHorizontal, false, false);
    _gatshaTable->setCallback_cellMax([this] { return int(_gatshaInfos.size()); });
    _gatshaTable->setCallback_cellData([this](hz::TableViewCell* cell, int index) { fillPage(cell, index); });
    _gatshaTable->setAutomaticCorrection(true);
    _gatshaTable->reloadTable(true);
    _contentLayer->addChild(_gatshaTable);
    _arrowMenu = addMenu(*_contentLayer, 1);
    team::addPageArrows(*_arrowMenu, half(), [this](bool right) { turnPage(right); });
    return true;
}

// Runs at most one piece per frame so that loading does not stall the dialog. The index moves on
// before the piece is called, and the piece is moved out so that whatever it captured is released
// after its run. Once the dialog is answered the rest is not run here.
void GatshaScene::update(float) {
    if (!_confirmScene || _preparedPieces >= _preparation.size()) return;
    if (std::function<void()> piece = std::move(_preparation[_preparedPieces++])) piece();
}

// The gate for the page's buttons and arrows: one window at a time, so a tap that reaches a page
// under an open window does nothing.
bool GatshaScene::isIdle() const { return !_confirmScene && !_contentsListScene && !_actionManager && !_noticeWindow; }

void GatshaScene::fillPage(hz::TableViewCell* cell, int index) {
    // The callbacks below keep the plain banner pointer; _gatshaInfos holds the banners for as
    // long as the pages can be tapped.
    if (index < 0 || std::size_t(index) >= _gatshaInfos.size()) return;
    GatshaInfo* banner = _gatshaInfos.at(std::size_t(index));
    addPanel(*cell, {280, 408}, hz::Vec2(160, 224));
    addPicture(*cell, skin::kSystemPlates, kTitlePlate, hz::Vec2(160, 427));
    addPicture(*cell, banner->getTitleImgName(), banner->getTitleImgSrc(), hz::Vec2(160, 432));
    addPicture(*cell, skin::kSystemPlates, kLowerPlate, hz::Vec2(120, 124));
    addPicture(*cell, banner->getMainImgName(), banner->getMainImgSrc(), hz::Vec2(160, 289));
    addPicture(*cell, "ch_sd_001.png", kCharacter, hz::Vec2(245, 114));
    hz::Menu* menu = addMenu(*cell, 2);
    hz::MenuItemSprite* closeButton = addButton(
        *menu, skin::kSkin2, skin::kCloseCross,
        [this](hz::Node*) {
            if (!isIdle()) return;
            close();
        },
        hz::Vec2(298, 146 + 230));
    addButton(
        *menu, skin::kSystemPlates, kContentsButton,
        [this, banner](hz::Node*) {
            if (!isIdle()) return;
            playYesSound();
            openContents(banner);
        },
        hz::Vec2(160, 64));
    std::vector<hz::MenuItemSprite*> draws;
    for (int b : {btn1, btn2}) {
        hz::MenuItemSprite* button = createPurchaseBtn(
            [this, banner, b](hz::Node*) {
                if (!isIdle()) return;
                playYesSound();
                btnAction_gatshaAction(banner, b);
            },
            drawButton(*banner, b));
        // A button with coin type 0 comes back as null and is left out, so a banner may show two,
        // one or no draw buttons.
        if (button) draws.push_back(button);
    }
    for (std::size_t i = 0; i < draws.size(); ++i) {
        // A single button sits in the middle at 160; two sit 72 to either side, at 88 and 232.
        draws[i]->setPosition(draws.size() == 1 ? 160 : (i == 0 ? 88 : 232), 210);
        menu->addChild(draws[i]);
    }
    if (inMainTutorial()) {
        // The tutorial must not be left without a draw, so the close cross is disabled and an
        // arrow is placed at the spot of a single draw button.
        setButtonUsable(closeButton, false);
        if (hz::Sprite* arrow = TutorialManager::createYajirusiSprite(hz::Vec2(160, 210), 90)) cell->addChild(arrow, 3);
    }
}

hz::MenuItemSprite* GatshaScene::createPurchaseBtn(hz::MenuItem::Callback callback,
                                                   const GatshaInfo::GatshaBtnInfo& button) {
    if (button.coin_type == 0) return nullptr;
    // The plates lie in a grid on the sheet: the coin type picks the column, one draw or several
    // the row. Coin type 2 with ten draws gives x = 504 + 248 = 752 and y = 416 + 88 = 504.
    const hz::Rect cut(504 + float(button.coin_type - 1) * 248, 416 + (button.drop_cnt != 1 ? 88.0f : 0.0f), 248, 88);
    hz::MenuItemSprite* item = createButton(skin::kSystemPlates, cut, std::move(callback), {}, 0.5f);
    const hz::Size size = item->getContentSize();
    // The coin pictures run the other way round: type 2 gives remainder 0 and x = 720, type 1
    // gives x = 784.
    const hz::Rect coin(720 + float(button.coin_type % 2) * 64, 592, 64, 64);
    addPicture(*item, skin::kSystemPlates, coin, hz::Vec2(0, size.height / 2), 1.0f, 1);
    const std::string text = fmt::format("{}回 {}枚", button.drop_cnt, button.play_number);
    hz::Label* label =
        addLabel(*item, text, 32, hz::Vec2(size.width / 2, size.height / 2), {}, hz::Vec2(0.5f, 0.5f), 2);
    label->setScale(text.size() > 7 ? 0.7f : 1.0f, 1.0f);
    if (button.decision_rare > 0) {
        const std::string sure = fmt::format("1体★{}確定", button.decision_rare);
        hz::Label* guarantee =
            addLabel(*item, sure, 24, hz::Vec2(size.width / 2, size.height - 2), {}, hz::Vec2(0.5f, 0.5f), 2);
        guarantee->setScale(sure.size() > 7 ? 0.9f : 1.0f, 1.0f);
    }
    return item;
}

// ---- a draw ---------------------------------------------------------------------------------

void GatshaScene::btnAction_gatshaAction(GatshaInfo* info, int buttonIndex) {
    // A dialog already open wins; a second one would replace the handle and the question that the
    // first still has to answer.
    if (_confirmScene || !info) return;
    const GatshaInfo::GatshaBtnInfo button = drawButton(*info, buttonIndex);
    _confirmScene = PurchaseConfirmationScene::create(
        [this](PurchaseConfirmationScene*, PurchaseConfirmationScene::BTN_ACTION_TYPE answer) {
            answered(answer == PurchaseConfirmationScene::BTN_ACTION_YES);
        });
    if (!_confirmScene) return;
    const std::string name = fmt::format("{}を\n回しますか？", info->getGatshaName());
    _confirmScene->setTitleText(fmt::format("{}\n{}回 {}枚", name, button.drop_cnt, button.play_number));
    const int held = std::min(gacha::balanceFor(user(), button), kMostShown);
    // The dialog numbers its coins differently from the button: coin type 2 becomes 0 and coin
    // type 1 becomes 1.
    _confirmScene->setPossesionText((button.coin_type + 2) % 2, fmt::format("{}", held));
    // The question is remembered here because the dialog's answer carries only yes or no.
    // _askedBanner also holds the banner until then.
    _askedBanner = info;
    _askedButton = buttonIndex;
    // The list is replaced and the index reset together, so update starts at the first piece of
    // this button and not where an earlier dialog stopped.
    _preparation = GatshaActionManager::preparation(button);
    _preparedPieces = 0;
    scheduleUpdate();
    _contentLayer->addChild(_confirmScene, kNoticeOrder);
    if (_gatshaTable) _gatshaTable->setTouchable(false);
}

void GatshaScene::answered(bool yes) {
    if (_gatshaTable) _gatshaTable->setTouchable(true);
    hz::Handle<GatshaInfo> banner = std::move(_askedBanner);
    // The members are emptied before anything else is opened: btnAction_gatshaAction refuses to
    // ask while _confirmScene is set, so a later draw depends on this.
    if (hz::Handle<PurchaseConfirmationScene> dialog = std::move(_confirmScene)) dialog->removeFromParent();
    if (!yes || !banner) return;
    const GatshaInfo::GatshaBtnInfo button = drawButton(*banner, _askedButton);
    // grant makes the same check, but testing here gives the player the message about coins
    // instead of the general one, and no play is created.
    if (gacha::balanceFor(user(), button) < button.play_number) {
        if (inMainTutorial()) return tutorialDrawRefused(kTooFewCoinsText, banner, _askedButton);
        return openNotice(kTooFewCoinsText);
    }
    // Only draws paid with gold count towards the play totals, with single draws and larger ones
    // counted apart; a ten-draw play adds one, not ten.
    if (button.coin_type == 2)
        if (MissionManager* missions = user().getMissionManager()) {
            if (button.drop_cnt == 1)
                missions->addGatshaPlayTotal(1);
            else if (button.drop_cnt > 1)
                missions->addTenGatshaPlayTotal(1);
            Global::getInstance()->localSave_mission_manager();
        }
    hz::Handle<GatshaActionManager> play =
        GatshaActionManager::create(banner, button, [this](bool again) { played(again); });
    if (!play) return;
    // The tag carries the button's index through the play, so that played can ask for the same
    // button again.
    play->setTag(_askedButton);
    _actionManager = play;
    _contentLayer->addChild(play, kSubScreenOrder);
    // The play is already in the tree and in _actionManager when connect runs. On any other
    // outcome both are undone before the notice opens, with the local handle keeping the play
    // alive until then.
    if (play->connect() != gacha::Outcome::Granted) {
        _actionManager = nullptr;
        play->removeFromParent();
        if (inMainTutorial()) return tutorialDrawRefused(kNothingDrawnText, banner, _askedButton);
        openNotice(kNothingDrawnText);
    }
}

void GatshaScene::played(bool again) {
    // The play calls this itself, so the local handle must keep it alive to the end. Emptying the
    // member also makes the screen idle again.
    hz::Handle<GatshaActionManager> play = std::move(_actionManager);
    if (!play) return;
    if (inMainTutorial()) {
        play->removeFromParent();
        if (Callback close = _closeCallback) close();
        return;
    }
    // Drawing again goes back through the dialog, with its price and balance check, and does not
    // start a play directly. Banner and button are read from the finished play before it is
    // removed.
    if (again) btnAction_gatshaAction(play->getGatshaInfo(), play->getTag());
    play->removeFromParent();
}

void GatshaScene::openNotice(const char* text) {
    // The notice clears the member when it closes; until then isIdle stays false and the page's
    // buttons do nothing.
    _noticeWindow = addNotice(*_contentLayer, createMessageNotice(text, [this] { _noticeWindow = nullptr; }));
}

void GatshaScene::tutorialDrawRefused(const char* text, GatshaInfo* info, int button) {
    // The notice is answered long after the caller's own handle is gone, so the callback captures
    // one that keeps the banner alive.
    hz::Handle<GatshaInfo> banner = info;
    // Decides now what closing the notice will do. With enough coins for the button the dialog
    // opens again for another try; otherwise the screen closes, as the player could neither draw
    // nor use the disabled close button.
    const bool affordable =
        banner && gacha::balanceFor(user(), drawButton(*banner, button)) >= drawButton(*banner, button).play_number;
    _noticeWindow = addNotice(*_contentLayer, createMessageNotice(text, [this, banner, button, affordable] {
        _noticeWindow = nullptr;
        if (affordable) return btnAction_gatshaAction(banner, button);
        // Nothing can be drawn: the list closes and the tutorial goes on.
        close();
    }));
}

// ---- other buttons ------------------------------------------------------------------------------

void GatshaScene::turnPage(bool right) {
    if (!isIdle() || !_gatshaTable) return;
    playYesSound();
    hz::TableView* table = _gatshaTable->getTableView();
    if (!table) return;
    const float x = _gatshaTable->getTableViewContentOffset().x;
    // Offsets run from 0 for the first page down to last: with three banners that is minus two
    // page widths. A step past either end is ignored, so the arrows do not wrap round.
    const float last = kPage - kPage * float(_gatshaInfos.size());
    if (!right && x + kPage <= 0) table->setContentOffset(hz::Vec2(x + kPage, 0), false);
    if (right && x - kPage >= last) table->setContentOffset(hz::Vec2(x - kPage, 0), false);
}

void GatshaScene::openContents(GatshaInfo* info) {
    _contentsListScene = GatshaContentsListScene::create(
        [this] {
            // Moving the handle out empties the member, which makes the screen idle, and keeps the
            // list alive while it is removed. The table is locked while the list is up, so it is
            // released here.
            if (hz::Handle<GatshaContentsListScene> list = std::move(_contentsListScene)) list->removeFromParent();
            if (_gatshaTable) _gatshaTable->setTouchable(true);
        },
        info->getGatshaProbabilityJson());
    if (!_contentsListScene) return;
    _contentLayer->addChild(_contentsListScene, kSubScreenOrder);
    if (_gatshaTable) _gatshaTable->setTouchable(false);
}

void GatshaScene::close() {
    playCloseSound();
    // The owner may destroy this screen inside the call, so the function runs from a local copy
    // and nothing of the screen is touched afterwards.
    if (Callback close = _closeCallback) close();
}
