/*
 * Shows one card over the whole screen: picture, statistics, skills and, with controls, a row of
 * the same person's cards to switch between. Both ways of opening build the frame first and fill
 * it through showCard; one starts from an owned record, the other from a master and a level.
 * _selectUserRecordID holds the choice: a tap in the row changes it, and the growth windows find
 * their card by it. Input is held back by shared state: _isAction during a slide, _isStandImgMode,
 * and the handles of an open window or album list.
 */
#include "team/cards/CharacterSelectScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/master/SkilParameter.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "scenes/home/HomeScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/TeamParts.h"
#include "team/cards/LevelUpWindow.h"
#include "team/collection/AlbumListScene.h"
#include "text/Label.h"
#include "ui/InfoTable.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"
#include "ui/UserStatusWindow.h"
#include "widgets/TableView.h"

namespace {
constexpr hz::Rect kPicture{0, 0, 512, 1024};
constexpr hz::Rect kHeaderBand{928, 0, 36, 400};
constexpr hz::Rect kPanel{0, 0, 380, 624};  // skin 2
constexpr hz::Rect kSkilTops[2] = {{384, 208, 368, 112}, {384, 416, 368, 112}};
constexpr hz::Rect kSkilMiddles[2] = {{384, 320, 368, 48}, {384, 528, 368, 48}};
constexpr hz::Rect kSkilBottoms[2] = {{384, 368, 368, 48}, {384, 576, 368, 48}};
constexpr hz::Rect kStatsFrame{0, 496, 272, 240};
constexpr hz::Rect kBottomBar{384, 0, 640, 208};  // skin 2
constexpr hz::Rect kSkilUpButton{0, 736, 136, 96};
constexpr hz::Rect kLevelUpButton{112, 400, 136, 96};
constexpr hz::Rect kAlbumsButton{352, 400, 240, 96};
constexpr hz::Rect kStar{832, 208, 32, 32};  // skin 2
constexpr hz::Rect kBackBarBody{0, 776, 704, 56}, kBackBarTop{0, 736, 704, 42}, kBackBarBottom{0, 834, 704, 14};
constexpr hz::Rect kSelectFrame{272, 592, 144, 144};
constexpr hz::Color3B kGrey{128, 128, 128}, kNotOwned{179, 179, 179};
constexpr hz::Color4B kRed{230, 30, 40, 255}, kBlue{20, 60, 200, 255};
// Draw orders of the two skill cards. switchSkilCards recognises the card at the back by kBehind,
// so no piece of the front card may carry that order.
constexpr int kBehind = 900000, kMiddle = 900001, kFront = 900002;
// The labels start at x 20 in a tab cut 368 wide, so 330 leaves 18 free at the right.
constexpr float kLabelWidth = 330;
// The information page has no owned card to work out a limit from and shows this one: level 30
// reads "30/99".
constexpr int kInformationCap = 99;
// Label 0 holds the level and its cap; labels 1 to 6 hold the values.
constexpr int kStatistics = 7;
constexpr const char* kNoSkil = "なし";

float top() { return visibleOrigin().y + visibleSize().height; }
float bottom() { return visibleOrigin().y; }
// Moves the info panels down by 44 points on a screen at least 568 high; a lower screen gets no
// offset.
float shift() { return visibleSize().height >= 568 ? -44.0f : 0.0f; }

// Any number other than 1 and 2, 0 included, gets the third word.
const char* suitableWord(int suitable) {
    switch (suitable) {
        case 1:
            return "クライマー";
        case 2:
            return "オールラウンダー";
        default:
            return "スプリンター";
    }
}

// One round lasts 1.7 s: 0.5 fading in, 0.7 held, 0.5 fading out. Callers stop the frame's actions
// before running a new one, or two blinks would drive the same opacity.
hz::RepeatForever* blink() {
    return hz::RepeatForever::create(
        hz::Sequence::create({hz::FadeIn::create(0.5f), hz::DelayTime::create(0.7f), hz::FadeOut::create(0.5f)}));
}

// The name and explanation of a skill row, or the defaults.
std::pair<std::string, std::string> skillTexts(const RowTable& rows, int index) {
    if (index <= 0) return {"", kNoSkil};
    auto row = rows.find(index);
    if (row == rows.end()) return {"", kNoSkil};
    // A row that exists but lacks a field gives an empty text for it, not the default word.
    auto text = [&](const char* key) {
        auto field = row->second.find(key);
        return field == row->second.end() ? std::string() : field->second;
    };
    return {text("name"), text("explanation")};
}

// The anchor is the label's top left corner, so a text that wraps grows downwards from `at`, past
// the edge of the top piece and over the middle one.
hz::Label* addSkilLabel(hz::Node& piece, hz::Vec2 at, hz::Color4B colour) {
    TextStyle style;
    style.text = colour;
    style.alignment = hz::TextHAlignment::Left;
    hz::Label* label = addLabel(piece, "", 24, at, style, hz::Vec2(0, 1), 1);
    label->setMaxLineWidth(kLabelWidth);
    label->setScale(1.0f);
    return label;
}
}  // namespace

CharacterSelectScene* CharacterSelectScene::create(int userRecordID, Callback closeCallback, bool withControls,
                                                   bool withBackBar) {
    return hz::create<CharacterSelectScene>(userRecordID, std::move(closeCallback), withControls, withBackBar);
}

CharacterSelectScene* CharacterSelectScene::createInformation(Callback closeCallback, CharacterParameter* master,
                                                              int level, int skilLevel, bool flag) {
    // The InformationPage value carries no data here: it picks the init overload that leads to
    // initInformation.
    return hz::create<CharacterSelectScene>(InformationPage{}, std::move(closeCallback), master, level, skilLevel,
                                            flag);
}

bool CharacterSelectScene::init(InformationPage, Callback closeCallback, CharacterParameter* master, int level,
                                int skilLevel, bool flag) {
    return initInformation(std::move(closeCallback), master, level, skilLevel, flag);
}

CharacterSelectScene::~CharacterSelectScene() {
    removeTouchListener(_touchListener);
    // The clean-up is handed to the director and not done here: while this body runs, the page's
    // members and children still hold their pictures, which would count as used.
    hz::Director::get().performInGameThread([] { hz::TextureCache::get().removeUnusedTextures(); });
}

// ---- rules of the page --------------------------------------------------------------

float CharacterSelectScene::rowLeftOffset(float x) {
    if (x + kRowPage > 0) return x;
    // Offsets are zero or negative, and this goes to the next page boundary towards the start.
    // From 2.5 pages in, trunc gives -2 and the result is -1 page.
    return (std::trunc(x / kRowPage) + 1) * kRowPage;
}

float CharacterSelectScene::rowRightOffset(float x, int cells) {
    // The offset at which the last cell touches the right edge of the row. Fewer than four cells
    // give 0, so a short row does not move.
    const float last = cells >= 4 ? kRowPage - kCellSide * float(cells) : 0.0f;
    // From the start the step is one page, to -1 page. The larger of the two values wins, so the
    // row stops at its last cell and never runs past it.
    return std::max((std::trunc(x / kRowPage) - 1) * kRowPage, last);
}

float CharacterSelectScene::skilNameScale(const std::string& name, bool information) {
    // size() counts bytes, not characters. In UTF-8 a kana takes three, so a name of three kana
    // counts 9 and is already narrowed.
    if (name.size() <= 8) return 1.0f;
    return information ? 0.9f : 0.8f;
}
float CharacterSelectScene::explanationScale(const std::string& text) { return text.size() > 27 ? 0.9f : 1.0f; }
float CharacterSelectScene::aceSkilNameScale(const std::string& name) { return name.size() > 10 ? 0.9f : 1.0f; }

// ---- building -----------------------------------------------------------------------

bool CharacterSelectScene::init(int userRecordID, Callback closeCallback, bool withControls, bool withBackBar) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    // The way out comes first, so that no missing record leaves the page
    // without one.
    if (!buildFrame(withControls, withBackBar)) return false;
    // Remembered for onEnter, which hides the nodes behind the page only when the backdrop was
    // really drawn.
    _coversScreen = addBackdrop();

    UserParameter* user = Global::getInstance()->getUserParam();
    const hz::HandleVector<CharacterParameter> masters = team::masterList<CharacterParameter>(
        JsonParse::character_jsonParser(team::readMaster("json/datas/json_character_datas.json")));
    if (masters.empty() || !user) return false;
    _selectUserRecordID = userRecordID;
    CharacterUserParameter* card = user->searchUserCharacterID(userRecordID);
    if (!card || !card->getChParam()) return false;
    const CharacterParameter& master = *card->getChParam();

    const hz::HandleVector<CharacterUserParameter> party = user->getPartyUserCharacters();
    // The order of the party decides the roles: the first card is the ace, the second the
    // assistant. An id of 0 stands for an empty place.
    _aceUserRecordID = party.size() > 0 ? party.at(0)->getUserRecordID() : 0;
    _aceAssistUserRecordID = party.size() > 1 ? party.at(1)->getUserRecordID() : 0;
    _partyMark = addPicture(*this, skin::kSkin1, skin::kAceMark, hz::Vec2(170, top() - 58));
    // Reads the chosen id, both party ids and the mark, so it comes after all four are set.
    update_symbol();

    _nameIndex = int(master.getNameIndex());
    _characterCommonDatas =
        JsonParse::character_common_jsonParser(team::readMaster("json/datas/json_character_common_datas.json"));
    if (!readSkillMasters()) return false;
    hz::Handle<CharacterParameter> grown = card->getLevelRevChParam(&master);
    if (!grown) return false;
    showCard(master, *grown, card->getChLevel(), card->getCharacterLevelLimit(master.getRare()), card->getSkilLevel(),
             false);
    // Without an item the step could not be paid, and without a skill there is nothing to raise,
    // so the button is then not usable.
    if (_mainMenu)
        if (auto* skilUp = dynamic_cast<hz::MenuItem*>(_mainMenu->getChildByTag(kSkilUp)))
            setButtonUsable(skilUp, myItemId() != 0 && master.getSkilIndex() > 0);

    _sameNameCharacters.clear();
    for (CharacterParameter* other : masters) {
        if (int(other->getNameIndex()) != _nameIndex) continue;
        // The size before the card is added is the place it will get: after two other cards of the
        // person, index 2.
        if (other->getCh_ID() == master.getCh_ID()) _selectIndex = int(_sameNameCharacters.size());
        _sameNameCharacters.pushBack(other);
    }
    setStandImage(master);
    if (withControls) {
        if (_sameNameCharacters.empty()) return false;
        addRow();
        TutorialManager* tutorial = TutorialManager::getInstance();
        if (tutorial->isSubTutorial_Status()) tutorial->adoptBy(*this);
    }
    return true;
}

// No owned record stands behind this page. The chosen id stays 0, and neither a party mark nor a
// row is made; the back bar is the way out.
bool CharacterSelectScene::initInformation(Callback closeCallback, CharacterParameter* master, int level, int skilLevel,
                                           bool) {
    if (!Layer::init() || !master) return false;
    _closeCallback = std::move(closeCallback);
    if (!buildFrame(false, true)) return false;
    _coversScreen = addBackdrop();
    _selectUserRecordID = 0;
    _nameIndex = int(master->getNameIndex());
    _characterCommonDatas =
        JsonParse::character_common_jsonParser(team::readMaster("json/datas/json_character_common_datas.json"));
    if (!readSkillMasters()) return false;
    // The static form works from a level and a master alone, where the other way of opening asks
    // the owned card.
    hz::Handle<CharacterParameter> grown = CharacterUserParameter::getLevelRevChParam(level, master);
    if (!grown) return false;
    showCard(*master, *grown, level, kInformationCap, skilLevel, true);
    setStandImage(*master);
    return true;
}

bool CharacterSelectScene::buildFrame(bool withControls, bool withBackBar) {
    _touchListener = addTouchListener(*this);
    loadImage(skin::kSkin1);
    loadImage(skin::kSkin2);
    setLocalZOrder(kLayerOrder);
    addStatusBar();
    addStandImage();
    addPanels(withControls);
    // The menu is made even without controls, and before addButtons, which fills it.
    _mainMenu = addMenu(*this, 1);
    if (withControls) addButtons();
    if (withBackBar) addBackBar();
    return true;
}

bool CharacterSelectScene::addBackdrop() {
    UserParameter* user = Global::getInstance()->getUserParam();
    const hz::HandleVector<CharacterUserParameter> party =
        user ? user->getPartyUserCharacters() : hz::HandleVector<CharacterUserParameter>();
    // The school of the party's ace, not of the card shown.
    if (party.empty() || !party.at(0)->getChParam()) return false;
    hz::Layer* backdrop = hz::Layer::create();
    // Order -1 puts the picture behind the page's other children, though it is added after them.
    addChild(backdrop, -1);
    return HomeScene::addSchoolBackdrop(*backdrop, party.at(0)->getChParam()->getSchoolIndex());
}

void CharacterSelectScene::onEnter() {
    Layer::onEnter();
    hz::Node* opener = getParent();
    // The parent is known only once the page has been added, so this cannot happen in init. The
    // test of _covered keeps a list still in use from being filled twice.
    if (!_coversScreen || !opener || !_covered.empty()) return;
    // The nodes drawn before the page; those that travel between screens
    // (the tutorial, the service's windows) keep their own ways.
    for (const hz::Handle<hz::Node>& sibling : opener->getChildren()) {
        if (sibling.get() == this) continue;
        // Siblings draw by local order, and by arrival when the orders are equal. A node that
        // would draw after the page is left alone.
        const bool before =
            sibling->getLocalZOrder() < getLocalZOrder() ||
            (sibling->getLocalZOrder() == getLocalZOrder() && sibling->getOrderOfArrival() < getOrderOfArrival());
        // Nodes hidden already are not recorded; otherwise onExit would show something that
        // another owner had hidden.
        if (!before || !sibling->isVisible() || dynamic_cast<TutorialManager*>(sibling.get()) ||
            dynamic_cast<ZUZAzuvaveManager*>(sibling.get()))
            continue;
        sibling->setVisible(false);
        _covered.push_back(sibling);
    }
}

void CharacterSelectScene::onExit() {
    // Shows again exactly the nodes that onEnter hid. The handles keep them alive until then, even
    // if the opener has dropped one meanwhile.
    for (const hz::Handle<hz::Node>& node : _covered) node->setVisible(true);
    _covered.clear();
    Layer::onExit();
}

void CharacterSelectScene::addStatusBar() {
    // The first callback switches the page's menu off, the second on again. Both test _mainMenu,
    // because buildFrame makes the bar before the menu.
    _userStatusWindow = UserStatusWindow::create(
        [this] {
            if (_mainMenu) _mainMenu->setEnabled(false);
        },
        [this] {
            if (_mainMenu) _mainMenu->setEnabled(true);
        });
    if (!_userStatusWindow) return;
    _userStatusWindow->createLevelAndCoinStatusBar(hz::Vec2(160, top() - 22));
    addChild(_userStatusWindow, kStatusBarOrder);
}

void CharacterSelectScene::addStandImage() {
    _isAction = false;
    _isStandImgMode = false;
    // The picture is a menu item, so a tap on it opens the viewing mode. Skin 1 merely fills it
    // until setStandImage gives it the card's own picture.
    _standImgItem = Global::createMenuItem(
        loadImage(skin::kSkin1), kPicture, [this](hz::Node*) { enterStandImgMode(); }, {0.5f, 0.5f},
        hz::Vec2(-60, 568));
    // With this anchor the position (-60, 568) is the picture's top left corner, and its first 60
    // points lie off the screen. The viewing mode slides it to x 0.
    _standImgItem->setAnchorPoint(hz::Vec2(0, 1));
    _standImgItem->setTouchRectRevision(0, 300, -60, -300);
    hz::Menu* menu = addMenu(*this);
    menu->addChild(_standImgItem);
}

void CharacterSelectScene::addPanels(bool withControls) {
    const float t = top(), d = shift();
    hz::Sprite* band = addPicture(*this, skin::kSkin1, kHeaderBand, hz::Vec2(160, t - 72));
    // The band is turned by 270 degrees, so its height of 400 runs across the screen: 400 x 0.8 =
    // 320 points wide, and 36 x 1.5 = 54 high.
    band->setScale(1.5f, 0.8f);
    band->setRotation(270);
    _infoLayer = hz::Layer::create();
    addChild(_infoLayer);
    addPicture(*_infoLayer, skin::kSkin2, kPanel, hz::Vec2(225, t - 240 + d));
    for (int i = 0; i < 2; ++i) {
        // The card in front has its top above its own middle, whose texts
        // hang down from the top; the same order a switch of cards sets.
        const int z = i == 0 ? kMiddle : kBehind;
        _skilTabTops[std::size_t(i)] =
            addPicture(*_infoLayer, skin::kSkin2, kSkilTops[i], hz::Vec2(228, t - 257 + d), 0.5f, i == 0 ? kFront : z);
        hz::Sprite* middle =
            addPicture(*_infoLayer, skin::kSkin2, kSkilMiddles[i], hz::Vec2(228, t - 325 + d), 0.5f, z);
        // Stretched to 80 points high so that the pieces meet. Measured down from the top without
        // the shift, the upper piece covers 229 to 285, this one 285 to 365, and the lower one 365
        // to 389.
        middle->setScale(0.5f, 80.0f / 48.0f);
        _skilTabMiddles[std::size_t(i)] = middle;
        _skilTabBottoms[std::size_t(i)] =
            addPicture(*_infoLayer, skin::kSkin2, kSkilBottoms[i], hz::Vec2(228, t - 377 + d), 0.5f, z);
    }
    addPicture(*_infoLayer, skin::kSkin1, kStatsFrame, hz::Vec2(246, t - 170 + d));
    if (withControls) addPicture(*this, skin::kSkin2, kBottomBar, hz::Vec2(160, bottom() + 52));

    for (int i = 0; i < 5; ++i)
        _rareStars[std::size_t(i)] =
            addPicture(*_infoLayer, skin::kSkin2, kStar, hz::Vec2(225 + 17 * float(i), t - 100 + d), 0.5f, 1);
    TextStyle right;
    right.alignment = hz::TextHAlignment::Right;
    _statusLabels[0] = addLabel(*_infoLayer, "", 24, hz::Vec2(205, t - 100 + d), right, hz::Vec2(1, 0.5f), 1);
    TextStyle red = right;
    red.text = kRed;
    // Distances from the top of the screen, in the order in which showCard fills the labels:
    // stamina, sprint, climber, spirit, acceleration, deceleration.
    const float rows[6] = {125, 142, 160, 180, 200, 220};
    for (int i = 1; i < kStatistics; ++i)
        _statusLabels[std::size_t(i)] =
            addLabel(*_infoLayer, "", 24, hz::Vec2(305, t - rows[i - 1] + d), red, hz::Vec2(1, 0.5f), 1);
    // The name and the cost line belong to the page and not to _infoLayer, so they stay in place
    // when that layer slides aside.
    _nameLabel = addLabel(*this, "", 38, hz::Vec2(310, t - 60), right, hz::Vec2(1, 0.5f), 1);
    _suitableCostLabel = addLabel(*this, "", 28, hz::Vec2(310, t - 80), right, hz::Vec2(1, 0.5f), 1);

    // The texts are children of the top pieces, so they change draw order together with their
    // card.
    _skilNameLabel = addSkilLabel(*_skilTabTops[0], hz::Vec2(20, 50), kBlue);
    _skilExplanationLabel = addSkilLabel(*_skilTabTops[0], hz::Vec2(20, 5), {0, 0, 0, 255});
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    _skilLevelLabel = addLabel(*_skilTabTops[0], "", 24, hz::Vec2(300, 30), left, hz::Vec2(0, 0.5f), 1);
    _skilLevelLabel->setScale(1.0f);
    _aceSkilNameLabel = addSkilLabel(*_skilTabTops[1], hz::Vec2(20, 42), kBlue);
    _aceSkilExplanationLabel = addSkilLabel(*_skilTabTops[1], hz::Vec2(20, 5), {0, 0, 0, 255});
}

void CharacterSelectScene::addButtons() {
    const float t = top(), b = bottom();
    struct Button {
        int tag;
        hz::Rect cut;
        hz::Vec2 at;
    };
    const Button buttons[] = {
        {kBack, skin::kBackButton, {28, t - 68}},   {kSkilUp, kSkilUpButton, {102, b + 200}},
        {kLevelUp, kLevelUpButton, {34, b + 200}},  {kAlbums, kAlbumsButton, {68, b + 140}},
        {kRowLeft, skin::kArrowLeft, {16, b + 44}}, {kRowRight, skin::kArrowRight, {304, b + 45}}};
    for (const Button& entry : buttons) {
        // The tag is copied into the callback, since `buttons` is gone by the time a button is
        // pressed.
        hz::MenuItemSprite* item = addButton(
            *_mainMenu, skin::kSkin1, entry.cut, [this, tag = entry.tag](hz::Node*) { pressButton(tag); }, entry.at);
        item->setTag(entry.tag);
        if (entry.tag == kRowLeft || entry.tag == kRowRight) item->runAction(team::arrowPulse());
    }
}

void CharacterSelectScene::addBackBar() {
    const float b = bottom();
    constexpr float wide = 320.0f / 704.0f;
    // The three pieces stack without a gap above the bottom edge: the lower one from 0 to 7, the
    // body from 7 to 83 (56 stretched to 76), the upper one from 83 to 104. All are narrowed from
    // 704 to 320.
    addPicture(*this, skin::kSkin2, kBackBarBody, hz::Vec2(160, b + 45), 1.0f, kBehind)->setScale(wide, 76.0f / 56.0f);
    addPicture(*this, skin::kSkin2, kBackBarTop, hz::Vec2(160, b + 93.5f), 1.0f, kBehind)->setScale(wide, 0.5f);
    addPicture(*this, skin::kSkin2, kBackBarBottom, hz::Vec2(160, b + 3.5f), 1.0f, kBehind)->setScale(wide, 0.5f);
    hz::Menu* menu = addMenu(*this, kBehind);
    addButton(
        *menu, skin::kSkin1, skin::kCloseButton,
        [this](hz::Node*) {
            // During a slide the button does nothing, so the page cannot go while its picture is
            // still moving.
            if (_isAction) return;
            close();
        },
        hz::Vec2(160, b + 46));
}

bool CharacterSelectScene::readSkillMasters() {
    _skilDatas = JsonParse::skil_jsonParser(team::readMaster("json/datas/json_skil_datas.json"));
    _aceSkilDatas = JsonParse::skil_jsonParser(team::readMaster("json/datas/json_ace_skil_datas.json"));
    // Both tables are required: either one empty makes init and initInformation fail.
    return !_skilDatas.empty() && !_aceSkilDatas.empty();
}

// Fills every text from two sources: the six values come from `grown`, the master at the given
// level, while stars, cost, terrain word and skills come from the plain master. `information`
// changes nothing but the narrowing of a long skill name, 0.9 in place of 0.8. The person's name
// is found through _nameIndex, which must be set before.
void CharacterSelectScene::showCard(const CharacterParameter& master, const CharacterParameter& grown, int level,
                                    int cap, int skilLevel, bool information) {
    showStars(master.getRare());
    auto person = _characterCommonDatas.find(_nameIndex);
    std::string name;
    if (person != _characterCommonDatas.end())
        if (auto field = person->second.find("name"); field != person->second.end()) name = field->second;
    _nameLabel->setString(name);
    _suitableText = suitableWord(master.getSuitableNo());
    _suitableCostLabel->setString(fmt::format("{}コスト {}", _suitableText, master.getCost()));
    // Terrain 2 has the longest of the three words, so its line is squeezed a little more.
    _suitableCostLabel->setScale(master.getSuitableNo() == 2 ? 0.45f : 0.5f, 0.5f);
    // The order must match the label rows set in addPanels. The last two values are shown
    // multiplied by 21, so an acceleration of 3 reads 63.
    const int values[kStatistics - 1] = {int(grown.getStamina()),           int(grown.getSprint()),
                                         int(grown.getClimber()),           int(grown.getSpirit()),
                                         int(grown.getAcceleration()) * 21, int(grown.getDeceleration()) * 21};
    _statusLabels[0]->setString(fmt::format("{}/{}", level, cap));
    for (int i = 1; i < kStatistics; ++i) _statusLabels[std::size_t(i)]->setString(fmt::format("{}", values[i - 1]));
    const auto [skilName, skilExplanation] = skillTexts(_skilDatas, master.getSkilIndex());
    const auto [aceName, aceExplanation] = skillTexts(_aceSkilDatas, master.getAceSkilIndex());
    _skilNameLabel->setString(skilName);
    _skilNameLabel->setScale(skilNameScale(skilName, information), 1.0f);
    _skilExplanationLabel->setString(skilExplanation);
    _skilExplanationLabel->setScale(explanationScale(skilExplanation), 1.0f);
    _aceSkilNameLabel->setString(aceName);
    _aceSkilNameLabel->setScale(aceSkilNameScale(aceName), 1.0f);
    _aceSkilExplanationLabel->setString(aceExplanation);
    _aceSkilExplanationLabel->setScale(explanationScale(aceExplanation), 1.0f);
    _skilLevelLabel->setString(fmt::format("{}", skilLevel));
}

void CharacterSelectScene::showStars(int rarity) {
    // In the viewing mode no star shows, whatever the rarity. The mode's flag must therefore be
    // cleared before the stars are asked for again.
    for (int i = 0; i < 5; ++i) _rareStars[std::size_t(i)]->setVisible(!_isStandImgMode && i < rarity);
}

void CharacterSelectScene::setStandImage(const CharacterParameter& master) {
    hz::Texture* picture = loadImage(master.getStandImgName());
    // If the picture cannot be loaded, the item keeps the one it has.
    if (!picture) return;
    // The normal and the pressed image are separate sprites. Changing one alone would make the
    // picture jump to another while it is held.
    for (hz::Node* image : {_standImgItem->getNormalImage(), _standImgItem->getSelectedImage()})
        if (auto* sprite = dynamic_cast<hz::Sprite*>(image)) {
            sprite->setTexture(picture);
            sprite->setTextureRect(kPicture);
        }
    // Such pictures are large: the two images hold it while it is shown.
    hz::TextureCache::get().removeTexture(picture);
}

// Returns 0 when the person is not in the table or has no such field, which callers treat as
// having no item.
int CharacterSelectScene::myItemId() const {
    auto person = _characterCommonDatas.find(_nameIndex);
    if (person == _characterCommonDatas.end()) return 0;
    auto field = person->second.find("my_item_id");
    return field == person->second.end() ? 0 : textInteger(field->second);
}

// The card is looked up by its id at every use, so the page keeps no pointer to a record. The
// result can be null, and callers test it.
CharacterUserParameter* CharacterSelectScene::selectedCard() const {
    UserParameter* user = Global::getInstance()->getUserParam();
    return user ? user->searchUserCharacterID(_selectUserRecordID) : nullptr;
}

// ---- the row of the same person ----------------------------------------------------------

void CharacterSelectScene::addRow() {
    // There is one frame for the whole row. It has no parent yet; fillCell and tapCell move it
    // into the chosen cell.
    _selectFrame = createPicture(skin::kSkin1, kSelectFrame);
    _selectFrame->setScale(kCellSide / kSelectFrame.size.width);
    _characterTable = InfoTable::createWithSize(hz::Vec2(25, bottom() + 10), {kRowPage, kCellSide},
                                                {kCellSide, kCellSide}, InfoTable::kHorizontal, false, false);
    // The callbacks are set before reloadTable, which needs them to count and fill the cells.
    _characterTable->setCallback_cellMax([this] { return int(_sameNameCharacters.size()); });
    _characterTable->setCallback_cellData([this](hz::TableViewCell* cell, int index) { fillCell(cell, index); });
    _characterTable->setCallback_cellTap(
        [this](hz::Vec2, hz::TableViewCell* cell, int index) { tapCell(cell, index); });
    _characterTable->reloadTable(true);
    addChild(_characterTable, 1);
}

void CharacterSelectScene::fillCell(hz::TableViewCell* cell, int index) {
    if (index < 0 || std::size_t(index) >= _sameNameCharacters.size()) return;
    CharacterParameter* master = _sameNameCharacters.at(std::size_t(index));
    hz::Sprite* shade = hz::Sprite::create();
    // A sprite without a picture draws a plain rectangle, tinted black here; an opacity of 160 out
    // of 255 covers about 63 %.
    shade->setTextureRect(hz::Rect(0, 0, 60, 60));
    shade->setColor({0, 0, 0});
    shade->setOpacity(160);
    shade->setPosition(33, 32);
    cell->addChild(shade);
    hz::Sprite* face = team::createFaceIcon(master, 60);
    showOnceDecoded(*face);
    face->setPosition(30, 35);
    face->setTag(kFaceTag);
    cell->addChild(face);
    UserParameter* user = Global::getInstance()->getUserParam();
    CharacterUserParameter* owned = user ? user->searchUserCharacter_chID(int(master->getCh_ID())) : nullptr;
    // The owned record travels with the face, and tapCell reads it back from there. A card the
    // player does not own leaves null, so tapping it does nothing.
    face->setUserObject(owned);
    if (owned)
        addLabel(*cell, fmt::format("Lv.{}", owned->getChLevel()), 32, hz::Vec2(30, 13), {}, hz::Vec2(0.5f, 0.5f), 1);
    else
        face->setColor(kNotOwned);
    // Cells are filled again on every reload, so the choice is kept as an index and drawn anew
    // here. That also points _selectFaceSprite at the new face.
    if (index == _selectIndex) {
        face->setColor(kGrey);
        _selectFaceSprite = face;
        // The frame has to leave its old cell first, since a node can have only one parent.
        _selectFrame->removeFromParent();
        _selectFrame->stopAllActions();
        _selectFrame->setPosition(30, 35);
        cell->addChild(_selectFrame, 2);
        _selectFrame->runAction(blink());
    }
}

void CharacterSelectScene::tapCell(hz::TableViewCell* cell, int index) {
    // Nothing switches while a window is open, the status bar is busy or the picture slides.
    // Tapping the chosen card again is ignored as well.
    if (_levelUpWindow || index == _selectIndex || statusBarBusy() || _isAction) return;
    auto* face = dynamic_cast<hz::Sprite*>(cell->getChildByTag(kFaceTag));
    auto* card = face ? dynamic_cast<CharacterUserParameter*>(face->getUserObject()) : nullptr;
    if (!card || !card->getChParam()) return;
    _selectIndex = index;
    face->setColor(kGrey);
    playYesSound();
    // White is the neutral tint, so this takes the grey off the face chosen before.
    if (_selectFaceSprite) _selectFaceSprite->setColor(hz::Color3B::kWhite);
    _selectFaceSprite = face;
    _selectFrame->removeFromParent();
    _selectFrame->stopAllActions();
    _selectFrame->setPosition(face->getPosition());
    cell->addChild(_selectFrame, 2);
    _selectFrame->runAction(blink());
    setStandImage(*card->getChParam());
    // The id changes before update_symbol, which compares it with the two party ids.
    _selectUserRecordID = card->getUserRecordID();
    update_symbol();
    update_status(card);
}

// ---- what the page shows -------------------------------------------------------------

void CharacterSelectScene::update_status(CharacterUserParameter* card) {
    if (!card || !card->getChParam()) return;
    const CharacterParameter& master = *card->getChParam();
    hz::Handle<CharacterParameter> grown = card->getLevelRevChParam(&master);
    if (!grown || _skilDatas.empty() || _aceSkilDatas.empty()) return;
    // Kept aside because showCard overwrites both.
    const std::string suitable = _suitableText;
    const float scaleX = _suitableCostLabel->getScaleX();
    showCard(master, *grown, card->getChLevel(), card->getCharacterLevelLimit(master.getRare()), card->getSkilLevel(),
             false);
    // The terrain word and its scale stay those of the first card.
    _suitableText = suitable;
    _suitableCostLabel->setString(fmt::format("{}コスト {}", _suitableText, master.getCost()));
    _suitableCostLabel->setScale(scaleX, 0.5f);
    // Set again for each card: the item belongs to the person and stays the same along the row,
    // but one card may have a skill where another has none.
    if (_mainMenu)
        if (auto* skilUp = dynamic_cast<hz::MenuItem*>(_mainMenu->getChildByTag(kSkilUp)))
            setButtonUsable(skilUp, myItemId() != 0 && master.getSkilIndex() > 0);
}

void CharacterSelectScene::update_symbol() {
    if (!_partyMark) return;
    // The test against 0 matters because an empty party place is also stored as 0: without it, a
    // page with no chosen record would match and show a mark.
    if (_selectUserRecordID != 0 && _selectUserRecordID == _aceUserRecordID) {
        _partyMark->setTextureRect(skin::kAceMark);
        _partyMark->setVisible(true);
    } else if (_selectUserRecordID != 0 && _selectUserRecordID == _aceAssistUserRecordID) {
        _partyMark->setTextureRect(skin::kAceAssistMark);
        _partyMark->setVisible(true);
    } else {
        _partyMark->setVisible(false);
    }
}

// ---- touches --------------------------------------------------------------------------------

bool CharacterSelectScene::onTouchBegan(hz::Touch*) { return true; }

void CharacterSelectScene::onTouchEnded(hz::Touch* touch) {
    if (statusBarBusy() || _albumListScene || _levelUpWindow || _isAction) return;
    const hz::Vec2 point = touch->getLocation();
    if (_isStandImgMode) {
        // In the viewing mode a touch more than 80 points above the bottom edge ends it. Touches
        // in the strip below are ignored, and none of them reaches the skill cards.
        if (point.y > bottom() + 80) leaveStandImgMode();
        return;
    }
    switchSkilCards(point);
}

void CharacterSelectScene::switchSkilCards(hz::Vec2 point) {
    // The pieces' bounding boxes are in the space of _infoLayer, so the touch is converted to it
    // before the comparison.
    const hz::Vec2 local = _infoLayer->convertToNodeSpace(point);
    for (int i = 0; i < 2; ++i) {
        for (const auto* pieces : {&_skilTabTops, &_skilTabMiddles, &_skilTabBottoms}) {
            hz::Sprite* piece = (*pieces)[std::size_t(i)].get();
            // Only the card at the back is tested. Both cards lie at the same place, so a touch
            // anywhere on them brings the hidden one forward.
            if (piece->getLocalZOrder() != kBehind || !piece->getBoundingBox().contains(local)) continue;
            playYesSound();
            // With two cards, 1 - i is the other one: a hit on card 1 puts card 0 at the back.
            const std::size_t front = std::size_t(i), back = std::size_t(1 - i);
            _infoLayer->reorderChild(_skilTabTops[front], kFront);
            _infoLayer->reorderChild(_skilTabMiddles[front], kMiddle);
            _infoLayer->reorderChild(_skilTabBottoms[front], kMiddle);
            for (hz::Sprite* other :
                 {_skilTabTops[back].get(), _skilTabMiddles[back].get(), _skilTabBottoms[back].get()})
                _infoLayer->reorderChild(other, kBehind);
            // Leaving at once is essential: after the swap the other card carries kBehind, and the
            // next round would find it under the same touch and swap back.
            return;
        }
    }
}

void CharacterSelectScene::enterStandImgMode() {
    if (statusBarBusy() || _isStandImgMode || _isAction || _albumListScene || _levelUpWindow) return;
    playYesSound();
    // The item stays off for as long as the mode lasts; leaveStandImgMode switches it on when the
    // picture is back.
    _standImgItem->setEnabled(false);
    _standImgItem->runAction(hz::Sequence::create(
        {hz::MoveTo::create(0.4f, hz::Vec2(0, 568)), hz::CallFunc::create([this] { _isAction = false; })}));
    _infoLayer->runAction(hz::MoveTo::create(0.4f, hz::Vec2(120, 0)));
    setButtonsShown(false);
    setStatusButtons(false);
    // Set here and cleared by the CallFunc once the picture has moved for 0.4 s. Until then taps,
    // buttons and closing are refused.
    _isAction = true;
    _isStandImgMode = true;
    showStars(0);
}

void CharacterSelectScene::leaveStandImgMode() {
    // Cleared right away and not at the end of the slide, so that showStars in the callback below
    // may show stars again. _isAction takes over the blocking meanwhile.
    _isStandImgMode = false;
    _isAction = true;
    _standImgItem->runAction(
        hz::Sequence::create({hz::MoveTo::create(0.3f, hz::Vec2(-60, 568)), hz::CallFunc::create([this] {
                                  // The controls return only when the picture is back in place,
                                  // together with the release of _isAction, so none of them can be
                                  // pressed half way.
                                  _isAction = false;
                                  _standImgItem->setEnabled(true);
                                  setStatusButtons(true);
                                  setButtonsShown(true);
                                  if (CharacterUserParameter* card = selectedCard())
                                      if (card->getChParam()) showStars(card->getChParam()->getRare());
                              })}));
    _infoLayer->runAction(hz::MoveTo::create(0.3f, hz::Vec2(0, 0)));
}

void CharacterSelectScene::setButtonsShown(bool shown) {
    if (!_mainMenu) return;
    // The back button and the row arrows are not in this list and stay visible; pressButton
    // refuses the arrows in the viewing mode. Tags that the menu does not have are skipped.
    for (int tag : {kAlbums, kLevelUp, kSkilUp})
        if (hz::Node* button = _mainMenu->getChildByTag(tag)) button->setVisible(shown);
}

// A page whose status bar could not be made counts as not busy.
bool CharacterSelectScene::statusBarBusy() const { return _userStatusWindow && _userStatusWindow->getIsAction(); }

void CharacterSelectScene::setStatusButtons(bool enabled) {
    if (_userStatusWindow) _userStatusWindow->setEnableButton(enabled);
}

// ---- buttons --------------------------------------------------------------------------------

void CharacterSelectScene::pressButton(int tag) {
    if (statusBarBusy()) return;
    switch (tag) {
        case kLevelUp:
        case kSkilUp:
            if (_isStandImgMode || _isAction || _levelUpWindow) return;
            playYesSound();
            if (tag == kLevelUp)
                openLvupWindow();
            else
                openSkilUpWindow();
            return;
        case kAlbums:
            if (_isStandImgMode || _isAction || _albumListScene) return;
            openAlbums();
            return;
        case kBack:
            // Unlike the other buttons, going back is allowed in the viewing mode, but not during
            // a slide.
            if (_isAction) return;
            close();
            return;
        case kRowLeft:
        case kRowRight: {
            if (_isStandImgMode || _isAction || !_characterTable) return;
            playYesSound();
            hz::TableView* table = _characterTable->getTableView();
            if (!table) return;
            const float x = _characterTable->getTableViewContentOffset().x;
            // The right arrow needs the number of cards to know where the row ends; the left one
            // only has to find a page boundary.
            const float next = tag == kRowLeft ? rowLeftOffset(x) : rowRightOffset(x, int(_sameNameCharacters.size()));
            table->setContentOffset(hz::Vec2(next, 0), false);
            return;
        }
        default:
            return;
    }
}

void CharacterSelectScene::openLvupWindow() { openGrowthWindow(true); }

void CharacterSelectScene::openSkilUpWindow() { openGrowthWindow(false); }

void CharacterSelectScene::openGrowthWindow(bool levelUp) {
    CharacterUserParameter* card = selectedCard();
    if (!card) return;
    // The window's callback passes `levelUp` on, so windowClosed knows which kind of window has
    // ended.
    LevelUpWindow* window = LevelUpWindow::create([this, levelUp] { windowClosed(levelUp); });
    if (!window) return;
    if (levelUp)
        window->setCharacterLevelUp(card);
    else
        window->setSkilLevelUp(card);
    // From here the page is locked: status bar, picture and menu are off, and the handle makes the
    // touch and button methods turn back. windowClosed undoes each of these.
    setStatusButtons(false);
    addChild(window, kWindowOrder);
    setLocalZOrder(kBusyOrder);
    _levelUpWindow = window;
    _standImgItem->setEnabled(false);
    if (_mainMenu) _mainMenu->setEnabled(false);
}

void CharacterSelectScene::windowClosed(bool levelUp) {
    // Moving the handle out leaves _levelUpWindow empty, so a new window can be opened below. The
    // local handle also keeps the old window alive to the end of this method, which runs inside
    // that window's own callback.
    hz::Handle<LevelUpWindow> window = std::move(_levelUpWindow);
    const bool retry = window && levelUp && window->getIsRetry();
    if (window) window->removeFromParent();
    // The texts are refreshed before a possible second window, and the reload after them rewrites
    // the "Lv." text in the row.
    update_status(selectedCard());
    if (_characterTable) _characterTable->reloadTable(false);
    if (retry) {
        // Another level was asked for. The new window sets the same locks again, so this returns
        // before they are released.
        openLvupWindow();
        return;
    }
    if (_mainMenu) _mainMenu->setEnabled(true);
    _standImgItem->setEnabled(true);
    setStatusButtons(true);
    setLocalZOrder(kLayerOrder);
}

void CharacterSelectScene::openAlbums() {
    if (_mainMenu) _mainMenu->setEnabled(false);
    playYesSound();
    _albumListScene = AlbumListScene::create(
        [this] {
            // Emptying the member lets pressButton open the list again, and the local handle holds
            // the list until it has been taken from the page.
            if (hz::Handle<hz::Layer> list = std::move(_albumListScene)) list->removeFromParent();
            if (_mainMenu) _mainMenu->setEnabled(true);
            setStatusButtons(true);
            setLocalZOrder(kLayerOrder);
        },
        _nameIndex);
    // The menu was switched off before the list was made, so a failure has to switch it on again.
    // The status bar and the page's order have not been touched yet.
    if (!_albumListScene) {
        if (_mainMenu) _mainMenu->setEnabled(true);
        return;
    }
    addChild(_albumListScene, kWindowOrder);
    setLocalZOrder(kBusyOrder);
    setStatusButtons(false);
}

void CharacterSelectScene::close() {
    playCloseSound();
    // Runs a copy of the callback: it may remove this page, and with it _closeCallback, while the
    // function is still running.
    if (Callback close = _closeCallback) close();
}
