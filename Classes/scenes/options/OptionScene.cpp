/*
 * Builds the options menu and keeps at most one sub-screen open over it. init lays out the panel,
 * the title and the close button; addEntries then chooses the entries and fills a scroll view with
 * a button for each. A press goes through openEntry to createEntryScreen, which maps the entry
 * number to a scene. While that scene is open both menus are disabled, and its close callback
 * removes it and enables them again.
 */
#include "scenes/options/OptionScene.h"

#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "input/Menu.h"
#include "scenes/options/PurchaseInformationScene.h"
#include "scenes/options/SerialInputScene.h"
#include "scenes/options/SupportScene.h"
#include "scenes/options/TransferCordInputScene.h"
#include "scenes/options/TransferCordPublishScene.h"
#include "scenes/options/TutorialListScene.h"
#include "ui/ScreenParts.h"
#include "ui/ScrollBarView.h"
#include "ui/ScrollMenu.h"

namespace {
constexpr hz::Rect kTitleCaption{0, 0, 240, 56};  // "オプション" (hz_sys_04.png)
constexpr hz::Rect kNamePlate{0, 448, 448, 56};   // hz_sys_04.png
constexpr float kNameFontSize = 20;
// Compared with the name's size in bytes, not characters: in UTF-8 a kana takes three, so nine
// kana make 27 and already count as long.
constexpr std::size_t kLongNameBytes = 27;
constexpr hz::Size kListView{320, 326};
constexpr float kListBottomDrop = 196;  // below the centre
constexpr hz::Color3B kDisabledTint{128, 128, 128};
constexpr const char* kSupportWord = "サポート";
constexpr float kSupportWordSize = 56;  // in the button's own units, drawn at its scale
const TextStyle kSupportWordStyle{{59, 42, 69, 255}, {255, 255, 255, 255}, 3};

struct EntryLook {
    int entry;
    hz::Rect caption;  // hz_sys_04.png
};
// The order here is the order of the list, from the top down.
constexpr EntryLook kLooks[] = {
    {OptionScene::kTransferInput, {0, 368, 350, 36}}, {OptionScene::kTransferPublish, {352, 368, 350, 36}},
    {OptionScene::kSerialCodes, {704, 368, 256, 36}}, {OptionScene::kSupport, {0, 408, 180, 36}},
    {OptionScene::kCoinBalance, {680, 408, 128, 36}}, {OptionScene::kTutorialList, {616, 448, 192, 36}},
};
}  // namespace

OptionScene* OptionScene::create(Callback closeCallback, bool fromTitle) {
    return hz::create<OptionScene>(std::move(closeCallback), fromTitle);
}

bool OptionScene::init(Callback closeCallback, bool fromTitle) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    _content = addSlideInContent(*this, kSubScreenOrder);
    addPanel(*_content, {320, 408});
    addTitle(*_content, kTitleCaption, screenCentre() + hz::Vec2(0, 207));
    if (!fromTitle) addNamePlate();
    hz::MenuItemSprite* close = addCloseButton(*_content, [this] {
        // Runs a copy, which stays alive even if closing destroys this scene and its member during
        // the call.
        if (Callback done = _closeCallback) done();
    });
    // The button's parent is the menu that holds it, which setMenusEnabled has to switch along
    // with the entry menu.
    _closeMenu = static_cast<hz::Menu*>(close->getParent());
    addEntries(fromTitle);
    return true;
}

OptionScene::~OptionScene() {
    // The list may still be held elsewhere, and must not keep a delegate that is gone.
    if (_list) _list->setDelegate(nullptr);
}

void OptionScene::addNamePlate() {
    const hz::Vec2 at = screenCentre() + hz::Vec2(0, 156);
    addPicture(*_content, "hz_sys_04.png", kNamePlate, at);
    const std::string name = Global::getInstance()->getUserParam()->getUserName();
    hz::Label* label = addLabel(*_content, name, kNameFontSize, hz::Vec2(210, at.y));
    // A long name is squeezed in width only, 0.4 against 0.5; its height stays the same.
    label->setScale(name.size() < kLongNameBytes ? 0.5f : 0.4f, 0.5f);
}

void OptionScene::addEntries(bool fromTitle) {
    const bool campaign = ZUZAzuvaveManager::getInstance()->getIsOpenSerial();
    for (const EntryLook& look : kLooks) {
        // Serial codes and support come and go together, so the list has either four entries or
        // six; from the title it has four.
        const bool listed = (look.entry != kSerialCodes && look.entry != kSupport) || (!fromTitle && campaign);
        if (listed) _entries.push_back(look.entry);
    }
    const float n = float(_entries.size());
    _list = hz::ScrollView::create(kListView);
    _list->setPosition(0, screenCentre().y - kListBottomDrop);
    _list->setDirection(hz::ScrollView::Direction::Vertical);
    // Six entries make the container 402 high, more than the view's 326, so they scroll. Four make
    // 268 and fit, which is why the bounce and the scroll bar are kept for six.
    _list->setContainerSize(hz::Size(kListView.width, kEntryStep * n));
    _list->setBounceable(_entries.size() >= 6);
    _list->setDelegate(this);
    _content->addChild(_list);

    _entryMenu = ScrollMenu::create();
    _entryMenu->setPosition(0, 0);
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        const int entry = _entries[i];
        // From the title the other entries are still listed, but greyed and without effect.
        const bool enabled = entry == kTransferInput || !fromTitle;
        // Each entry was taken from kLooks, so the search below finds its look and the pointer is
        // set before it is used.
        const EntryLook* look = nullptr;
        for (const EntryLook& candidate : kLooks)
            if (candidate.entry == entry) look = &candidate;
        // Heights in the container count up from its bottom, so the first entry gets the greatest
        // y: with six entries the first stands at 402 - 26.5 = 375.5 and the last at 40.5. With
        // four they run from 241.5 to 40.5.
        hz::MenuItemSprite* button = createStandardButton(
            look->caption, [this, entry](hz::Node*) { openEntry(entry); },
            hz::Vec2(160, kEntryStep * n - 26.5f - kEntryStep * float(i)));
        if (entry == kSupport) {
            // The sheet shares this caption's rows with the login bonus's day
            // labels and holds only its mark: the word goes on as a label.
            addLabel(*button, kSupportWord, kSupportWordSize, hz::Vec2(190, 48), kSupportWordStyle);
        }
        if (!enabled) {
            button->setEnabled(false);
            button->setColor(kDisabledTint);
            for (const auto& child : button->getChildren()) child->setColor(kDisabledTint);
        }
        _entryMenu->addChild(button);
    }
    _list->addChild(_entryMenu);
    // The list opens at its top.
    _list->setContentOffset(_list->minContainerOffset());
    if (_entries.size() >= 6) _scrollBar = ScrollBarView::create(_list, ScrollBarView::kVerticalInside);
}

void OptionScene::scrollViewDidScroll(hz::ScrollView*) {
    // There is no bar with four entries, and with six the list has this delegate before the bar is
    // made, so null is normal here.
    if (_scrollBar) _scrollBar->refresh();
}

// An unknown number gives null, which openEntry takes as nothing to open. A subclass may override
// this to supply other screens.
hz::Layer* OptionScene::createEntryScreen(int entry, Callback onClose) {
    switch (entry) {
        case kSupport:
            return SupportScene::create(std::move(onClose));
        case kTutorialList:
            return TutorialListScene::create(std::move(onClose));
        case kCoinBalance:
            return PurchaseInformationScene::create(std::move(onClose));
        case kSerialCodes:
            return SerialInputScene::create(std::move(onClose));
        case kTransferInput:
            return TransferCordInputScene::create(std::move(onClose));
        case kTransferPublish:
            return TransferCordPublishScene::create(std::move(onClose));
        default:
            return nullptr;
    }
}

void OptionScene::openEntry(int entry) {
    if (_openScreen) return;
    hz::Layer* screen = createEntryScreen(entry, [this] {
        // Moving the handle out clears _openScreen, so another entry can be opened, while the
        // local handle keeps the screen alive through its removal from the parent.
        hz::Handle<hz::Layer> closed = std::move(_openScreen);
        if (closed) closed->removeFromParent();
        setMenusEnabled(true);
    });
    // Checked before the sound and before any state changes, so a screen that cannot be made
    // leaves the menu usable.
    if (!screen) return;
    playYesSound();
    _openScreen = screen;
    // The support pages stand on the menu's own layer, the others on its content.
    if (entry == kSupport)
        addChild(screen);
    else
        _content->addChild(screen);
    // Nothing but the close callback above enables the menus again, so a screen that never ran
    // `onClose` would leave them dead.
    setMenusEnabled(false);
}

void OptionScene::setMenusEnabled(bool enabled) {
    if (_closeMenu) _closeMenu->setEnabled(enabled);
    if (_entryMenu) _entryMenu->setEnabled(enabled);
}
