/*
 * Draws a grid of sort buttons over a private copy of a card list and reports the result to the
 * opener. A press goes from pressKey through sortAction to sortCards, which compares cards by
 * keyValue, and then to the callback with the list, the key and its text; close reports the list
 * without sorting it. The opener may remove the dialog inside the callback, so nothing of the
 * dialog is touched after it.
 */
#include "team/party/CharactersSortScene.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/master/CharacterParameter.h"
#include "data/player/CharacterUserParameter.h"
#include "graphics/Sprite.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
// Entry key - 1 names a key, so the order has to match the cases of keyValue and sortAction.
constexpr const char* kLabels[CharactersSortScene::kKeys] = {"レベル",   "レア度",   "得意地形", "速度合算", "平坦速度",
                                                             "山岳速度", "スタミナ", "コスト",   "学校",     "気合",
                                                             "闘争心",   "根性",     "入手"};

// The value a key compares, from the card and its master grown to its level.
double keyValue(int key, const CharacterUserParameter& card, const CharacterParameter& master) {
    // Level and acquisition are read from the card itself, so these two keys need no grown master.
    if (key == 1) return card.getChLevel();
    if (key == 13) return card.getCreated();
    hz::Handle<CharacterParameter> grown = CharacterUserParameter::getLevelRevChParam(card.getChLevel(), &master);
    // Without a grown copy the plain master is compared. The handle has to outlive the switch,
    // since c refers into it.
    const CharacterParameter& c = grown ? *grown : master;
    switch (key) {
        case 2:
            return c.getRare();
        case 3:
            return c.getSuitableNo();
        case 4:
            return double(unsigned(c.getSprint() + c.getClimber()));
        case 5:
            return c.getSprint();
        case 6:
            return c.getClimber();
        case 7:
            return c.getStamina();
        case 8:
            return c.getCost();
        case 9:
            return c.getSchoolIndex();
        case 10:
            return c.getSpirit();
        case 11:
            return c.getAcceleration();
        case 12:
            return c.getDeceleration();
        default:
            // An unknown key makes all cards with a master equal, which leaves their order
            // unspecified.
            return 0;
    }
}
}  // namespace

CharactersSortScene* CharactersSortScene::create(const Cards& cards, SortCallback sortCallback) {
    return hz::create<CharactersSortScene>(cards, std::move(sortCallback));
}

const char* CharactersSortScene::keyLabel(int key) { return key >= 1 && key <= kKeys ? kLabels[key - 1] : ""; }

void CharactersSortScene::sortCards(Cards& cards, int key) {
    if (cards.empty()) return;
    std::sort(cards.begin(), cards.end(), [key](CharacterUserParameter* a, CharacterUserParameter* b) {
        const CharacterParameter* masterA = a ? a->getChParam() : nullptr;
        const CharacterParameter* masterB = b ? b->getChParam() : nullptr;
        // This test comes before the one for A so that two records without a master compare as
        // equal, which std::sort needs for a valid ordering.
        if (!masterB) return false;
        if (!masterA) return true;
        return keyValue(key, *a, *masterA) > keyValue(key, *b, *masterB);
    });
}

bool CharactersSortScene::init(const Cards& cards, SortCallback sortCallback) {
    if (!Layer::init()) return false;
    addDimLayer(*this);
    _characters = cards;
    for (CharacterUserParameter* card : cards) _held.pushBack(card);
    const float h = hz::Director::get().getWinSize().height;
    _contentLayer = hz::Layer::create();
    addChild(_contentLayer);
    slideIn(*_contentLayer, h / 2);
    _sortCallback = std::move(sortCallback);
    setLocalZOrder(kDialogOrder);

    addPanel(*_contentLayer, {320, 376});
    hz::Menu* menu = addMenu(*_contentLayer);
    addButton(
        *menu, skin::kSkin2, skin::kCloseCross, [this](hz::Node*) { close(); }, hz::Vec2(298, h / 2 + 190));
    const float xs[3] = {54, 160, 266}, ys[4] = {87, 29, -29, -87};
    TextStyle label;
    label.outlineWidth = 4;
    for (int key = 1; key <= kKeys; ++key) {
        // Keys 1 to 12 fill three columns row by row: key 5 gives column 4 % 3 = 1 and row 4 / 3 =
        // 1, so x is 160 and y is 29 above the middle. Key 13 stands alone below the grid.
        const hz::Vec2 at =
            key <= 12 ? hz::Vec2(xs[(key - 1) % 3], h / 2 + ys[(key - 1) / 3]) : hz::Vec2(160, h / 2 - 145);
        hz::MenuItemSprite* button = addButton(
            *menu, skin::kSkin1, skin::kWideButton, [this, key](hz::Node*) { pressKey(key); }, at);
        button->setScale(96.0f / skin::kWideButton.size.width, 0.5f);
        addLabel(*_contentLayer, keyLabel(key), 32, at + hz::Vec2(0, 2), label, hz::Vec2(0.5f, 0.5f), 1);
    }
    return true;
}

void CharactersSortScene::pressKey(int key) {
    playYesSound();
    _sortType = key;
    sortAction();
}

void CharactersSortScene::sortAction() {
    switch (_sortType) {
        case 1:
            sort_level();
            break;
        case 2:
            sort_rare();
            break;
        case 3:
            sort_suitable();
            break;
        case 4:
            sort_speed();
            break;
        case 5:
            sort_sprint_speed();
            break;
        case 6:
            sort_climber_speed();
            break;
        case 7:
            sort_sutamina();
            break;
        case 8:
            sort_cost();
            break;
        case 9:
            sort_school();
            break;
        case 10:
            sort_spirit();
            break;
        case 11:
            sort_acceleration();
            break;
        case 12:
            sort_deceleration();
            break;
        case 13:
            sort_acquisition();
            break;
        default:
            break;
    }
    // The copy keeps the function alive if the callback destroys the dialog.
    if (SortCallback callback = _sortCallback)
        callback(_characters, _sortType, fmt::format("{}順", keyLabel(_sortType)));
}

void CharactersSortScene::close() {
    playCloseSound();
    if (SortCallback callback = _sortCallback) callback(_characters, _sortType, kUnsortedText);
}
