/*
 * Fills one popup panel with a level-up or skill-up confirmation, or with a notice of something
 * already gained: a player level, a raised level cap, an album level or coins for a duplicate.
 * `init` builds the dimmed frame and an empty button menu, and one of the `set...` methods then
 * fills them. A confirmation changes the card through `growth`, sends it to the service and, when
 * the save calls back, turns the same panel into its result. Nodes tagged `kKeepTag` last through
 * that change, while the others in the content layer and menu are swept away first. The window
 * does not remove itself: it ends by running the opener's close callback.
 */
#include "team/cards/LevelUpWindow.h"

#include <fmt/format.h>

#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/BondAlbum.h"
#include "data/master/CharacterCommonParameter.h"
#include "data/master/CharacterParameter.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/master/SkilParameter.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserBondAlbum.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/TeamParts.h"
#include "team/cards/CardGrowth.h"
#include "text/Label.h"
#include "ui/AudioManager.h"
#include "ui/Notices.h"
#include "ui/ScreenParts.h"
#include "ui/ServiceSave.h"
#include "ui/Skin.h"

namespace {
constexpr const char* kSheet = "hz_sys_15.png";
constexpr const char* kPoses = "ch_sd_001.png";
constexpr const char* kPoses2 = "ch_sd_002.png";
constexpr const char* kButtons = skin::kCardSlots;
// The panel, header and arrow cuts are taken from `kSheet`, while `kOk` and `kAgain` come from
// `kButtons`. The poses are 256 by 256 squares of `kPoses`, so a pose already on screen can be
// changed by moving its texture rect alone.
constexpr hz::Rect kRise{984, 0, 40, 40};
constexpr hz::Rect kLevelStats{0, 232, 488, 328};
constexpr hz::Rect kSkilPanel{0, 800, 488, 104};
constexpr hz::Rect kLevelUpHeader{0, 0, 472, 224};
constexpr hz::Rect kSkilUpHeader{0, 568, 472, 224};
constexpr hz::Rect kPlayerPanel{496, 872, 488, 104};
constexpr hz::Rect kLimitPanel{496, 344, 488, 56};
constexpr hz::Rect kLimitHeader{496, 408, 472, 224};
constexpr hz::Rect kAlbumPanel{496, 232, 488, 104};
constexpr hz::Rect kAlbumHeader{472, 0, 472, 224};
constexpr hz::Rect kCoinsPanel{0, 904, 488, 120};
constexpr hz::Rect kCoinsHeader{496, 640, 472, 224};
constexpr hz::Rect kOk{240, 160, 232, 104};
constexpr hz::Rect kAgain{544, 640, 232, 104};
constexpr hz::Rect kLevelUpPose{0, 0, 256, 256};
constexpr hz::Rect kSkilUpLeftPose{512, 0, 256, 256};
constexpr hz::Rect kSkilUpRightPose{768, 512, 256, 256};
constexpr hz::Rect kSkilUpDoneRightPose{0, 768, 256, 256};
// Rows anchor their numbers by the right edge, at most at x 278, so an arrow centred at 290 stands
// just after the new value.
constexpr float kRiseX = 290;
// These are offsets from the middle of the screen height, added to `half()`, so the contents stay
// centred whatever height the window has. Message and header share nearly the same place, because
// the result header takes over where the question stood.
constexpr float kMessageY = 120, kButtonY = -150, kHeaderY = 134;
constexpr int kFullTickets = 5;
// Acceleration and deceleration are multiplied by this for display only; the card's own values
// stay as they are.
constexpr float kAccelerationFactor = 21;

ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
void playSound(const char* name) { AudioManager::getInstance()->playSE(name, false, 1.0f, 0.0f, 1.0f); }
float half() { return hz::Director::get().getWinSize().height / 2; }
std::string number(int value) { return fmt::format("{}", value); }
}  // namespace

LevelUpWindow* LevelUpWindow::create(Callback closeCallback) {
    return hz::create<LevelUpWindow>(std::move(closeCallback));
}

bool LevelUpWindow::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    // The dimmer hangs on the window itself and everything else on `_contentLayer`, so sliding
    // that layer in takes frame, texts and buttons along without the dimmer.
    addDimLayer(*this)->setTag(kKeepTag);
    _contentLayer = hz::Layer::create();
    addChild(_contentLayer);
    slideIn(*_contentLayer, half());
    PanelPieces frame = addPanel(*_contentLayer, {280, 380});
    for (hz::Sprite* piece : {frame.body, frame.top, frame.bottom}) piece->setTag(kKeepTag);
    _buttonMenu = addMenu(*_contentLayer);
    // The menu is itself a child of the content layer. Without this tag the sweep after a save
    // would take the whole menu away, and the confirm button with it.
    _buttonMenu->setTag(kKeepTag);
    return true;
}

// ---- pieces -------------------------------------------------------------------------

bool LevelUpWindow::busy() const { return _saving || _notice || backend().getIsConnect(); }

// `_notice` counts as busy until the message is dismissed and its callback clears it. Until then
// the confirm handlers and the closing cross do nothing, so a second attempt cannot start behind
// the message.
void LevelUpWindow::tellNotSaved(const char* text) {
    _notice = addNotice(*this, createMessageNotice(text, [this] { _notice = nullptr; }));
}

void LevelUpWindow::runClose() {
    // The callback is copied before it runs. It may remove and free this window, and
    // `_closeCallback` with it, while the function is still executing. For the same reason callers
    // should touch no member after `runClose`.
    if (Callback close = _closeCallback) close();
}

void LevelUpWindow::addMessage(const std::string& text, float width) {
    // The label is left without `kKeepTag`, since the question or refusal must disappear once the
    // growth is saved. A width of 0 sets no wrapping limit, and the text then breaks only at its
    // own line feeds.
    _messageLabel = addLabel(*_contentLayer, text, 28, hz::Vec2(160, half() + kMessageY));
    if (width > 0) _messageLabel->setMaxLineWidth(width);
}

void LevelUpWindow::addRow(float y, const std::string& before, const std::string& after, float left, float right) {
    TextStyle style;
    style.alignment = hz::TextHAlignment::Right;
    addLabel(*_contentLayer, before, 28, hz::Vec2(left, y), style, hz::Vec2(1, 0.5f), 1)->setTag(kKeepTag);
    addLabel(*_contentLayer, after, 28, hz::Vec2(right, y), style, hz::Vec2(1, 0.5f), 1)->setTag(kKeepTag);
    // The arrow depends on the displayed texts being different. A caller that passes the same
    // value twice, as a blocked level-up does, gets a plain row without an arrow.
    if (before != after) addPicture(*_contentLayer, kSheet, kRise, hz::Vec2(kRiseX, y), 0.5f, 1)->setTag(kKeepTag);
}

hz::Sprite* LevelUpWindow::addIllustration(const char* sheet, hz::Rect cut, bool left) {
    // The pose is remembered by side so that the result step can hide or recut it, and it is kept
    // through the sweep for that purpose.
    hz::Sprite* pose = addPicture(*_contentLayer, sheet, cut, hz::Vec2(left ? 62 : 258, half() - 130), 0.5f, 1);
    pose->setTag(kKeepTag);
    (left ? _leftIllustration : _rightIllustration) = pose;
    return pose;
}

hz::MenuItemSprite* LevelUpWindow::addButton(const char* sheet, hz::Rect cut, hz::Vec2 position, int tag,
                                             hz::MenuItem::Callback callback) {
    // The leading `::` picks the free helper; without it the name would resolve to this method.
    // The tag given here decides whether the button outlives the sweep after a save.
    hz::MenuItemSprite* button = ::addButton(*_buttonMenu, sheet, cut, std::move(callback), position);
    button->setTag(tag);
    return button;
}

void LevelUpWindow::removeNotTagLayers() {
    // Nodes are gathered first and removed afterwards, because removing a child while walking its
    // parent's list would change the list under the loop. The handles also keep each node alive
    // until its own removal.
    std::vector<hz::Handle<hz::Node>> gone;
    for (const hz::Handle<hz::Node>& child : _contentLayer->getChildren())
        if (child->getTag() != kKeepTag) gone.push_back(child);
    if (_buttonMenu)
        for (const hz::Handle<hz::Node>& item : _buttonMenu->getChildren())
            if (item->getTag() != kKeepTag) gone.push_back(item);
    for (const hz::Handle<hz::Node>& node : gone) node->removeFromParent();
    // The message label normally goes in the sweep. Dropping the handle once it has no parent
    // keeps later code from working on a label that is no longer shown.
    if (_messageLabel && !_messageLabel->getParent()) _messageLabel = nullptr;
}

// ---- the level-up ---------------------------------------------------------------------

void LevelUpWindow::setCharacterLevelUp(CharacterUserParameter* card) {
    // The card needs its master record, from which all displayed values are grown. Without either,
    // the panel is left as `init` made it, with no buttons.
    if (!card || !card->getChParam()) return;
    _levelUpCard = card;
    const CharacterParameter* master = card->getChParam();
    // The offer only judges and prices the step. Nothing is spent until `confirmLevelUp` calls
    // `growth::levelUp`.
    const growth::LevelUpOffer offer = growth::levelUpOffer(*Global::getInstance()->getUserParam(), *card);
    const bool enabled = offer.block == growth::Block::None;
    switch (offer.block) {
        case growth::Block::AtCap:
            addMessage(kLevelCapText, 520);
            break;
        case growth::Block::TooFew:
            addMessage(kTooFewCoinsText, 520);
            break;
        case growth::Block::None:
            addMessage(fmt::format("シルバーコイン{}枚\nを消費して、\nレベルアップしますか？",
                                   Global::numberFormat(offer.price)),
                       520);
            break;
    }
    addPicture(*_contentLayer, kSheet, kLevelStats, hz::Vec2(160, half() - 20))->setTag(kKeepTag);
    // `now` is the card at its current level and `next` the same master grown one level further.
    // If the offer is blocked, `next` is `now`, so both columns match and no arrows appear. These
    // rows are kept after the save, so the result shows the same before and after values.
    hz::Handle<CharacterParameter> now = card->getLevelRevChParam(master);
    hz::Handle<CharacterParameter> next =
        enabled ? hz::Handle<CharacterParameter>(CharacterUserParameter::getLevelRevChParam(offer.level + 1, master))
                : now;
    // The order must follow the captions drawn in the `kLevelStats` picture, since the rows carry
    // numbers only. The last two are cut to whole numbers before the factor is applied, so an
    // acceleration of 3 is shown as 63.
    auto values = [](int level, const CharacterParameter& grown) {
        return std::vector<int>{level,
                                int(grown.getStaminaMax()),
                                int(grown.getSprint()),
                                int(grown.getClimber()),
                                int(grown.getSpirit()),
                                int(grown.getAcceleration()) * int(kAccelerationFactor),
                                int(grown.getDeceleration()) * int(kAccelerationFactor)};
    };
    if (now && next) {
        const std::vector<int> before = values(offer.level, *now),
                               after = values(enabled ? offer.level + 1 : offer.level, *next);
        // The seven rows run downwards 23 apart: level at +48 from the middle, stamina at +25, and
        // deceleration at 48 - 23 * 6 = -90.
        for (std::size_t k = 0; k < before.size(); ++k)
            addRow(half() + 48 - 23 * float(k), number(before[k]), number(after[k]), 190, 270);
    }
    addIllustration(kPoses, kLevelUpPose, true);
    // The cross is not given `kKeepTag`, unlike the confirm button: it belongs to the question,
    // and the finished window is closed by its own OK.
    addButton(skin::kSkin2, skin::kCloseCross, hz::Vec2(298, half() + 196), kLevelUpCloseTag,
              [this](hz::Node*) { closeConfirmation(); });
    hz::MenuItemSprite* confirm = addButton(skin::kRaceWindows, skin::kOkButton, hz::Vec2(160, half() + kButtonY),
                                            kKeepTag, [this](hz::Node*) { confirmLevelUp(); });
    _confirmButton = confirm;
    setButtonUsable(confirm, enabled);
    if (TutorialManager::getInstance()->isSubTutorial_Ch_Level_Up())
        TutorialManager::getInstance()->adoptBy(*_contentLayer);
}

// The grown card goes to the service, then `next` shows what it became.
void LevelUpWindow::sendThen(void (LevelUpWindow::*next)()) {
    // By now the card is already changed in memory. The flag is raised before the save starts, so
    // `busy()` blocks a second confirmation or a close until the callback clears it. The sweep
    // must come before `next`, because the header and buttons that `next` adds may be untagged and
    // would otherwise be removed at once.
    _saving = true;
    ServiceSave::start(*this, [this, next] {
        _saving = false;
        removeNotTagLayers();
        (this->*next)();
    });
}

// The confirm button becomes the finished window's OK, which closes it.
hz::MenuItemSprite* LevelUpWindow::confirmClosesWindow() {
    // The existing button is reused, having survived the sweep. Replacing its callback also means
    // that another tap closes the window and cannot pay for a second step. Null means that no
    // confirm button was made, so callers check the result.
    auto* confirm = dynamic_cast<hz::MenuItemSprite*>(_confirmButton.get());
    if (!confirm) return nullptr;
    confirm->setNormalImage(createPicture(kButtons, kOk));
    hz::Sprite* pressed = createPicture(kButtons, kOk);
    pressed->setColor({128, 128, 128});
    confirm->setSelectedImage(pressed);
    confirm->setCallback([this](hz::Node*) {
        playYesSound();
        runClose();
    });
    return confirm;
}

void LevelUpWindow::confirmLevelUp() {
    // A tap during a save, while a notice is open or while the backend is connected is dropped, so
    // one confirmation pays for one step.
    if (busy() || !_levelUpCard) return;
    playYesSound();
    playSound("hiba_13");
    // On false nothing is sent: the notice opens and the question stays as it was, ready for
    // another try once the message is closed.
    if (!growth::levelUp(*Global::getInstance()->getUserParam(), *_levelUpCard))
        return tellNotSaved(kLevelUpNotSavedText);
    sendThen(&LevelUpWindow::nextCharacterlavelUp);
}

void LevelUpWindow::nextCharacterlavelUp() {
    addPicture(*_contentLayer, kSheet, kLevelUpHeader, hz::Vec2(160, half() + kHeaderY));
    if (hz::MenuItemSprite* confirm = confirmClosesWindow()) {
        // OK moves from the centre at 160 to 228, and the retry button takes 92, each 68 away from
        // the middle.
        confirm->setPosition(228, half() + kButtonY);
        setButtonUsable(confirm, true);
    }
    addButton(kButtons, kAgain, hz::Vec2(92, half() + kButtonY), kKeepTag, [this](hz::Node*) {
        playYesSound();
        // The flag has to be set before the callback runs, since that is the opener's chance to
        // tell a retry from a plain close. The retry does not level up here; it only ends this
        // window.
        _isRetry = true;
        runClose();
    });
    if (_leftIllustration) _leftIllustration->setVisible(false);
}

void LevelUpWindow::closeConfirmation() {
    // Closing is refused during a save, because the save's callback still works on this window's
    // nodes.
    if (busy()) return;
    playCloseSound();
    runClose();
}

// ---- the skill-up ---------------------------------------------------------------------

void LevelUpWindow::setSkilLevelUp(CharacterUserParameter* card) {
    if (!card || !card->getChParam()) return;
    _levelUpCard = card;
    const CharacterParameter* master = card->getChParam();
    addPicture(*_contentLayer, kSheet, kSkilPanel, hz::Vec2(160, half() + 30))->setTag(kKeepTag);

    // The item spent is the person's own, whatever the item file says: a
    // missing row leaves the window without its picture and name, never
    // makes the step free.
    const RowTable people =
        JsonParse::character_common_jsonParser(team::readMaster("json/datas/json_character_common_datas.json"));
    const auto person = people.find(int(master->getNameIndex()));
    hz::Handle<CharacterCommonParameter> common =
        person == people.end()
            ? nullptr
            : hz::Handle<CharacterCommonParameter>(CharacterCommonParameter::parseMapData(person->second));
    // An id of 0 stands for no known item. It leads to the window that can only be closed, so a
    // missing person row can never reach the confirm button.
    _skilUpItemId = common ? common->getSkilUpItemID() : 0;
    std::string itemName;
    const RowTable items = JsonParse::item_jsonParser(team::readMaster("json/datas/json_item_datas.json"));
    // A missing item row costs only the picture and the name in the message. The id stays set, so
    // the offer still asks for the item.
    if (auto row = items.find(_skilUpItemId); _skilUpItemId > 0 && row != items.end()) {
        if (hz::Handle<ItemInfo> item = ItemInfo::parseMapData(row->second)) {
            addPicture(*_contentLayer, item->getImgName(), item->getSrc(), hz::Vec2(160, half() - 40))
                ->setTag(kKeepTag);
            itemName = item->getName();
        }
    }
    const growth::SkilUpOffer offer = growth::skilUpOffer(*Global::getInstance()->getUserParam(), *card, _skilUpItemId);

    const RowTable skills = JsonParse::skil_jsonParser(team::readMaster("json/datas/json_skil_datas.json"));
    // An index of 0 or less means the card has no skill and is treated like a missing skill row.
    const auto skillRow = master->getSkilIndex() > 0 ? skills.find(master->getSkilIndex()) : skills.end();
    hz::Handle<SkilParameter> skill =
        skillRow == skills.end() ? nullptr : hz::Handle<SkilParameter>(SkilParameter::parseJson(skillRow->second));
    if (!skill || _skilUpItemId <= 0) {
        // Nothing to raise: the window says so and can only be closed.
        addMessage(kNoSkilText, 0);
        addButton(skin::kSkin2, skin::kCloseCross, hz::Vec2(298, half() + 196), kSkilUpCloseTag,
                  [this](hz::Node*) { closeConfirmation(); });
        // Leaving here means that no confirm button exists, so `confirmSkilUp` cannot be reached
        // for a card without a skill or item.
        return;
    }
    const int level = card->getSkilLevel();
    if (offer.block == growth::Block::AtCap)
        addMessage(kSkilCapText, 0);
    else if (offer.block == growth::Block::TooFew)
        addMessage(
            fmt::format("{}が\n{}個足りないため\nこれ以上レベル上げ出来ません。", itemName, offer.needed - offer.owned),
            0);
    else
        addMessage(
            fmt::format("{}を{}個\n消費して、\nスキルアップしますか？", itemName, Global::numberFormat(offer.needed)),
            0);
    // The preview follows the level alone, not the offer. A player short of items still sees what
    // the next level would bring, while at the highest level both columns show the same.
    const int raise = level < growth::kMostSkilLevel ? 1 : 0;
    hz::Handle<SkilParameter> before = CharacterUserParameter::getLevelRevSkilParam(level, skill);
    hz::Handle<SkilParameter> after = CharacterUserParameter::getLevelRevSkilParam(level + raise, skill);
    // The distance is divided by 1000 and rounded to one decimal, so 1500 reads "1.5km".
    auto distance = [](const SkilParameter* grown) {
        return grown ? fmt::format("{:.1f}km", float(grown->getNecessaryDistance()) / 1000.0f) : std::string();
    };
    const std::string near = distance(before), far = distance(after);
    // The rounded texts are compared, not the raw distances, and the answer decides the arrows of
    // both rows. Distances of 1510 and 1540 both read "1.5km" and give no arrow.
    const bool rises = near != far;
    TextStyle right;
    right.alignment = hz::TextHAlignment::Right;
    const float row1 = half() + 42, row2 = half() + 19;
    addLabel(*_contentLayer, number(level), 28, hz::Vec2(178, row1), right, hz::Vec2(1, 0.5f), 1)->setTag(kKeepTag);
    addLabel(*_contentLayer, number(level + raise), 28, hz::Vec2(278, row1), right, hz::Vec2(1, 0.5f), 1)
        ->setTag(kKeepTag);
    addLabel(*_contentLayer, near, 28, hz::Vec2(178, row2), right, hz::Vec2(1, 0.5f), 1)->setTag(kKeepTag);
    addLabel(*_contentLayer, far, 28, hz::Vec2(278, row2), right, hz::Vec2(1, 0.5f), 1)->setTag(kKeepTag);
    if (rises)
        for (float y : {row1, row2})
            addPicture(*_contentLayer, kSheet, kRise, hz::Vec2(kRiseX, y), 0.5f, 1)->setTag(kKeepTag);
    addIllustration(kPoses, kSkilUpLeftPose, true);
    addIllustration(kPoses, kSkilUpRightPose, false);
    addButton(skin::kSkin2, skin::kCloseCross, hz::Vec2(298, half() + 196), kSkilUpCloseTag,
              [this](hz::Node*) { closeConfirmation(); });
    hz::MenuItemSprite* confirm = addButton(skin::kRaceWindows, skin::kOkButton, hz::Vec2(160, half() + kButtonY),
                                            kKeepTag, [this](hz::Node*) { confirmSkilUp(); });
    _confirmButton = confirm;
    setButtonUsable(confirm, offer.block == growth::Block::None);
    if (TutorialManager::getInstance()->isSubTutorial_Ch_Skil_Up()) TutorialManager::getInstance()->adoptBy(*this);
}

void LevelUpWindow::confirmSkilUp() {
    if (busy() || !_levelUpCard) return;
    playYesSound();
    playSound("hiba_13");
    // The item id found while the window was built is the one spent here, so the player pays with
    // what the message named.
    if (!growth::skilUp(*Global::getInstance()->getUserParam(), *_levelUpCard, _skilUpItemId))
        return tellNotSaved(kSkilUpNotSavedText);
    sendThen(&LevelUpWindow::nextSkilLevelUp);
}

void LevelUpWindow::nextSkilLevelUp() {
    addPicture(*_contentLayer, kSheet, kSkilUpHeader, hz::Vec2(160, half() + kHeaderY));
    if (hz::MenuItemSprite* confirm = confirmClosesWindow()) {
        setButtonUsable(confirm, true);
    }
    if (_leftIllustration) {
        // The finished pose lies directly to the right of the first one on the sheet: x 512 + 256
        // gives 768, still at y 0. Both poses were cut from `kPoses`, so changing the rect is
        // enough and no texture is swapped.
        hz::Rect cut = kSkilUpLeftPose;
        cut.origin.x += cut.size.width;
        _leftIllustration->setTextureRect(cut);
    }
    if (_rightIllustration) _rightIllustration->setTextureRect(kSkilUpDoneRightPose);
}

// ---- notices ----------------------------------------------------------------------------

void LevelUpWindow::addNoticeFrame(hz::Rect panel, hz::Rect header, const char* sound) {
    // A null sound keeps the notice silent, as the album-to-coins notice does.
    if (sound) playSound(sound);
    addPicture(*_contentLayer, kSheet, panel, hz::Vec2(160, half() + 50))->setTag(kKeepTag);
    addPicture(*_contentLayer, kSheet, header, hz::Vec2(160, half() + kHeaderY));
}

void LevelUpWindow::addNoticeOk(bool greyOnClose) {
    hz::MenuItemSprite* ok =
        addButton(kButtons, kOk, hz::Vec2(160, half() + kButtonY), kKeepTag, [this, greyOnClose](hz::Node*) {
            playCloseSound();
            // Greying and disabling the menu before the callback keeps a second tap from closing
            // twice if the opener leaves the window up for a while. `runClose` comes last, since
            // the window may be gone after it.
            if (greyOnClose) {
                for (const hz::Handle<hz::Node>& item : _buttonMenu->getChildren())
                    if (auto* button = dynamic_cast<hz::MenuItemSprite*>(item.get()))
                        if (button->getNormalImage()) button->getNormalImage()->setColor({128, 128, 128});
                _buttonMenu->setEnabled(false);
            }
            runClose();
        });
    _confirmButton = ok;
}

void LevelUpWindow::setUserLevelUp(int oldLevel, int newLevel, int oldCostLimit, int newCostLimit, int tickets) {
    addNoticeFrame(kPlayerPanel, kLevelUpHeader, "hiba_13");
    addRow(half() + 62, number(oldLevel), number(newLevel), 170, 270);
    addRow(half() + 39, number(oldCostLimit), number(newCostLimit), 170, 270);
    // The ticket line appears only when fewer than five tickets are passed in; at five or more it
    // is left out.
    if (tickets < kFullTickets) addLabel(*_contentLayer, kTicketsText, 28, hz::Vec2(160, half() - 40));
    addNoticeOk(true);
}

void LevelUpWindow::setCharacterLimitUp(CharacterUserParameter* card, int count) {
    if (!card || !card->getChParam()) return;
    const CharacterParameter* master = card->getChParam();
    addNoticeFrame(kLimitPanel, kLimitHeader, "hiba_13");
    const int rarity = master->getRare(), breaks = card->getChLevelLimit();
    // The card already carries its new breaks, so the old cap is found by taking `count` back off.
    // Rarity 4 with 3 breaks, 2 of them new, gives 40 + 5 = 45 before and 40 + 15 = 55 after.
    const int before = rarity * 10 + 5 * (breaks - count);
    int after = rarity * 10 + 5 * breaks;
    // The cap shown never passes 99: rarity 5 with 10 breaks comes to 100 and is displayed as 99.
    if (after >= 100) after = 99;
    addRow(half() + 50, number(before), number(after), 170, 270);
    hz::Sprite* face = team::createFaceIcon(master, 53);
    face->setPosition(160, half() - 10);
    face->setTag(kKeepTag);
    _contentLayer->addChild(face, 1);
    addIllustration(kPoses2, {0, 256, 256, 256}, true);
    addIllustration(kPoses2, {0, 0, 256, 256}, false);
    addNoticeOk(true);
}

void LevelUpWindow::setAlbumLevelUp(UserBondAlbum* album, BondAlbum* master, int count) {
    if (!album || !master) return;
    addNoticeFrame(kAlbumPanel, kAlbumHeader, "hiba_13");
    const int level = album->getLevel();
    // The album is already at its new level. A temporary copy with the level set back by `count`
    // lets the old recovery value come from the same calculation as the new one, without touching
    // the player's album.
    hz::Handle<UserBondAlbum> earlier = UserBondAlbum::create();
    earlier->setLevel(level - count);
    earlier->setAlbumID(album->getAlbumID());
    addRow(half() + 62, number(level - count), number(level), 170, 270);
    addRow(half() + 39, number(earlier->getLevelRevRecoveryValue(master)),
           number(album->getLevelRevRecoveryValue(master)), 170, 270);
    addPicture(*_contentLayer, master->getFilePath(), master->getSrc(), hz::Vec2(160, half() - 30), 0.35f, 1)
        ->setTag(kKeepTag);
    addIllustration(kPoses, {256, 0, 256, 256}, true);
    addIllustration(kPoses, {0, 256, 256, 256}, false);
    addNoticeOk(false);
}

void LevelUpWindow::setCharacterConvertCoin(CharacterParameter* master, int coins) {
    if (!master) return;
    addNoticeFrame(kCoinsPanel, kCoinsHeader, "hiba_27");
    TextStyle right;
    right.alignment = hz::TextHAlignment::Right;
    // The amount is only displayed; this method credits no coins to the player.
    addLabel(*_contentLayer, number(coins), 28, hz::Vec2(250, half() + 65), right, hz::Vec2(1, 0.5f), 1)
        ->setTag(kKeepTag);
    hz::Sprite* face = team::createFaceIcon(master, 53);
    face->setPosition(160, half() - 20);
    face->setTag(kKeepTag);
    _contentLayer->addChild(face, 1);
    addNoticeOk(true);
}

void LevelUpWindow::setAlbumConvertCoin(BondAlbum* master, int coins) {
    if (!master) return;
    addNoticeFrame(kCoinsPanel, kCoinsHeader, nullptr);
    TextStyle right;
    right.alignment = hz::TextHAlignment::Right;
    addLabel(*_contentLayer, number(coins), 28, hz::Vec2(250, half() + 65), right, hz::Vec2(1, 0.5f), 1)
        ->setTag(kKeepTag);
    addPicture(*_contentLayer, master->getFilePath(), master->getSrc(), hz::Vec2(160, half() - 40), 0.35f, 1)
        ->setTag(kKeepTag);
    addNoticeOk(true);
}
