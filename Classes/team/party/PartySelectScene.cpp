/*
 * Runs the party editor: six slots above a scrolling list of the owned cards. A tap picks a slot
 * or a card, and a second pick swaps two slots or puts the card into the slot; each change ends in
 * settle, which clears the picks and recolours the screen. The working party lives in _members and
 * _totalCost until close copies it to the player's record and saves it. Grey is state as well as
 * colour: the rules tint an item, and the tap handlers read the tint back through isGrey.
 */
#include "team/party/PartySelectScene.h"

#include <fmt/format.h>

#include <array>
#include <set>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/MissionManager.h"
#include "data/player/UserParameter.h"
#include "data/player/UserParty.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/TeamParts.h"
#include "team/cards/CharacterSelectScene.h"
#include "team/party/CharactersSortScene.h"
#include "text/Label.h"
#include "ui/InfoTable.h"
#include "ui/Notices.h"
#include "ui/ScreenParts.h"
#include "ui/ScrollMenu.h"
#include "ui/ServiceSave.h"
#include "ui/Skin.h"
#include "widgets/TableView.h"

namespace {
constexpr hz::Rect kTitlePlate{792, 856, 232, 96};
constexpr hz::Rect kCostCaption{736, 656, 256, 48};
constexpr hz::Rect kOwnedCaption{272, 496, 256, 48};
constexpr hz::Rect kSortButton{0, 848, 208, 96};
constexpr hz::Rect kCursor{272, 592, 144, 144};
constexpr hz::Rect kRemoveEntry{880, 496, 96, 96};
constexpr hz::Rect kInPartyMark{672, 368, 88, 32};
constexpr hz::Rect kEmptySlot{368, 264, 104, 104};  // hz_sys_07.png
constexpr const char* kEmptySlotSheet = "hz_sys_07.png";
constexpr const char* kSchoolMaster = "json/names/json_school_names.json";
constexpr hz::Color3B kGrey{128, 128, 128};
// Both the width of a slot picture and the distance between slot centres, so neighbouring slots
// touch.
constexpr float kSlotSide = 53;
constexpr int kTutorialArrowTag = 9281;

float half() { return hz::Director::get().getWinSize().height / 2; }
float slotX(int slot) { return 27.5f + kSlotSide * float(slot); }
ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
UserParameter* user() { return Global::getInstance()->getUserParam(); }
bool inMainTutorial() { return TutorialManager::getInstance()->getIsMainTutorial(); }

// Only the normal image counts, so a slot that tapSlot has marked, with a white pressed image, is
// still grey. A missing item or image is not grey.
bool isGrey(const hz::MenuItemSprite* item) {
    return item && item->getNormalImage() && item->getNormalImage()->getColor() == kGrey;
}
void tint(hz::MenuItemSprite* item, hz::Color3B normal, hz::Color3B pressed) {
    if (!item) return;
    if (item->getNormalImage()) item->getNormalImage()->setColor(normal);
    if (item->getSelectedImage()) item->getSelectedImage()->setColor(pressed);
}

hz::RepeatForever* blink(float fade, float hold) {
    return hz::RepeatForever::create(
        hz::Sequence::create({hz::FadeIn::create(fade), hz::DelayTime::create(hold), hz::FadeOut::create(fade)}));
}
}  // namespace

PartySelectScene* PartySelectScene::create(Callback closeCallback) {
    return hz::create<PartySelectScene>(std::move(closeCallback));
}

PartySelectScene::~PartySelectScene() { removeTouchListener(_touchListener); }

// The order matters. The frame comes first because updatePartyParamString tints its close button
// and refreshCostLabel writes its label. The slots come before the list because its rows are
// coloured by _members and _costLimit.
bool PartySelectScene::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _touchListener = addTouchListener(*this);
    _closeCallback = std::move(closeCallback);
    setLocalZOrder(kLayerOrder);
    addDimLayer(*this);
    _contentLayer = hz::Layer::create();
    addChild(_contentLayer);
    slideIn(*_contentLayer, half());
    addFrame();
    _cursorSprite = createPicture(skin::kSkin1, kCursor);
    _cursorSprite->setScale(70.0f / 144.0f);
    UserParameter* player = user();
    // Without a player or a party only the frame is shown, and close then goes straight to
    // finishAction.
    if (!player || !player->getUserParty()) return true;
    _costLimit = player->getPartyCost();
    addSlots();
    updatePartyParamString();
    refreshCostLabel();
    addList();
    if (!inMainTutorial() && TutorialManager::getInstance()->isSubTutorial_Character_Select())
        TutorialManager::getInstance()->adoptBy(*_contentLayer);
    return true;
}

// ---- building ---------------------------------------------------------------------------

void PartySelectScene::addFrame() {
    const float h = half();
    loadImage(skin::kSkin2);
    loadImage(skin::kSkin1);
    addPanel(*_contentLayer, {320, 428}, hz::Vec2(160, h - 20));
    addPicture(*_contentLayer, skin::kSkin1, kTitlePlate, hz::Vec2(73, h + 201));
    addPicture(*_contentLayer, skin::kSkin1, kCostCaption, hz::Vec2(74, h + 78));
    addPicture(*_contentLayer, skin::kSkin1, kOwnedCaption, hz::Vec2(74, h + 52));
    TextStyle right;
    right.alignment = hz::TextHAlignment::Right;
    _costLabel = addLabel(*_contentLayer, "", 18, hz::Vec2(110, h + 78), right, hz::Vec2(1, 0.5f), 1);
    UserParameter* player = user();
    addLabel(*_contentLayer, fmt::format("{}", player ? player->getUserCharacters().size() : 0), 18,
             hz::Vec2(110, h + 52), right, hz::Vec2(1, 0.5f), 1);
    addPicture(*_contentLayer, skin::kSkin1, skin::kAceMark, hz::Vec2(27.5f, h + 156.5f), 0.25f);
    addPicture(*_contentLayer, skin::kSkin1, skin::kAceAssistMark, hz::Vec2(80.5f, h + 156.5f), 0.25f);

    _buttonMenu = addMenu(*_contentLayer, 2);
    addButton(
        *_buttonMenu, skin::kSkin2, skin::kCloseCross, [this](hz::Node*) { close(); }, hz::Vec2(298, h + 196))
        ->setTag(kClose);
    addButton(
        *_buttonMenu, skin::kSkin1, kSortButton, [this](hz::Node*) { openSort(); }, hz::Vec2(265, h + 58))
        ->setTag(kSort);
    // This has to follow both addButton calls, since it reaches only buttons already in the menu.
    // The main tutorial thus allows neither closing nor sorting.
    if (inMainTutorial())
        for (const hz::Handle<hz::Node>& item : _buttonMenu->getChildren())
            setButtonUsable(static_cast<hz::MenuItem*>(item.get()), false);
    _sortLabel = addLabel(*_contentLayer, CharactersSortScene::kUnsortedText, 32, hz::Vec2(265, h + 60), {},
                          hz::Vec2(0.5f, 0.5f), 3);
}

// Puts a picture into a slot and remembers its texture and cut, which changePartyMember needs to
// swap two pictures without going back to the cards.
void PartySelectScene::setSlotImage(int slot, hz::Texture* texture, hz::Rect cut) {
    hz::MenuItemSprite* item = _memberItems[std::size_t(slot)].get();
    _slotTextures[std::size_t(slot)] = texture;
    _slotCuts[std::size_t(slot)] = cut;
    // Every slot is 53 points wide, whatever the size of its picture.
    item->setNormalImage(hz::Sprite::createWithTexture(texture, cut));
    item->setSelectedImage(hz::Sprite::createWithTexture(texture, cut));
    // The scale follows the cut: a width of 104 gives 53 / 104, about 0.51. The 128 avoids a
    // division by zero for an empty cut.
    const float width = cut.size.width > 0 ? cut.size.width : 128;
    item->setScale(kSlotSide / width);
    tint(item, hz::Color3B::kWhite, hz::Color3B::kWhite);
}

void PartySelectScene::addSlots() {
    // The local name party does not get in the way of party::kSlots below: a name before :: is
    // looked up among namespaces and types, not variables.
    const hz::HandleVector<CharacterUserParameter> party = user()->getPartyUserCharacters();
    int targetPerson = -1, targetSlot = 0;
    const auto& owned = user()->getUserCharacters();
    // In the main tutorial the seventh owned card, index 6, is the one to be placed. Its person
    // decides which slot is marked: the one holding the same person, because fitsSlot lets a
    // person in again only in place of itself, or else slot 0.
    if (inMainTutorial() && owned.size() >= 7 && owned.at(6)->getChParam())
        targetPerson = int(owned.at(6)->getChParam()->getNameIndex());
    _memberMenu = addMenu(*_contentLayer, 1);
    for (int i = 0; i < party::kSlots; ++i) {
        const hz::Vec2 at(slotX(i), half() + 124);
        CharacterUserParameter* card = std::size_t(i) < party.size() ? party.at(std::size_t(i)) : nullptr;
        _members[std::size_t(i)] = card;
        hz::MenuItemSprite* item = Global::createMenuItem(
            nullptr, {}, [this, i](hz::Node*) { tapSlot(i); }, {1, 1}, at);
        // The callback reads _members when the hold happens, because the slot may have another
        // card by then.
        item->setHoldCallback([this, i](hz::Node*) { holdCard(_members[std::size_t(i)]); });
        item->setTag(i);
        _memberItems[std::size_t(i)] = item;
        _memberMenu->addChild(item);
        if (card) {
            CharacterParameter* master = card->getChParam();
            setSlotImage(i, master ? loadImage(master->getFaceImgName()) : nullptr,
                         master ? master->getFaceIconRect() : hz::Rect(0, 0, 128, 128));
            _memberParamLabels[std::size_t(i)] =
                addLabel(*_contentLayer, "", 26, hz::Vec2(at.x, half() + 107.5f), {}, hz::Vec2(0.5f, 0.5f), 3);
            if (party::personOf(card) == targetPerson) targetSlot = i;
        } else {
            // A slot that is empty when the editor opens shows the empty frame.
            setSlotImage(i, loadImage(kEmptySlotSheet), kEmptySlot);
        }
    }
    _totalCost = party::totalCost(_members);
    if (targetPerson >= 0) {
        hz::Sprite* arrow = TutorialManager::createYajirusiSprite(hz::Vec2(slotX(targetSlot), half() + 124), 90);
        if (arrow) _contentLayer->addChild(arrow, 5, kTutorialArrowTag);
        // Greying the other slots also blocks them: in the main tutorial tapSlot returns at once
        // for a grey slot.
        for (int i = 0; i < party::kSlots; ++i)
            if (i != targetSlot) tint(_memberItems[std::size_t(i)].get(), kGrey, kGrey);
    }
}

void PartySelectScene::addList() {
    // _characterCards keeps the entries alive, while _cardOrder is the order in which they are
    // shown. This entry starts at index 0 and stays at the head after a sort, because sortCards
    // places records without a master first.
    _characterCards.pushBack(CharacterUserParameter::create());  // the remove entry: no master
    for (CharacterUserParameter* card : user()->getUserCharacters()) _characterCards.pushBack(card);
    _cardOrder.clear();
    std::set<std::string> sheets;
    for (CharacterUserParameter* card : _characterCards) {
        _cardOrder.push_back(card);
        if (card->getChParam()) sheets.insert(card->getChParam()->getFaceImgName());
    }
    // The face sheets decode off the game thread while the editor slides in,
    // so that a row scrolled into view never waits for its sheet.
    for (const std::string& sheet : sheets)
        if (Global::imageSourceOf(sheet).kind == Global::ImageSource::Kind::Archive)
            hz::TextureCache::get().addImageFromZipAsync(sheet, this, [](hz::Texture*) {});
    _characterTable = InfoTable::createWithSize(hz::Vec2(1, half() - 235), {318, 265}, {318, kEntrySide},
                                                InfoTable::kVertical, false, false);
    _characterTable->setCallback_cellMax([this] { return rowCount(int(_cardOrder.size())); });
    _characterTable->setCallback_cellData([this](hz::TableViewCell* cell, int row) { fillRow(cell, row); });
    _characterTable->reloadTable(true);
    _contentLayer->addChild(_characterTable, 1);
}

// Builds one row of the list. A reload builds the rows anew, so the pick is recognised by its
// card, not by its old button, and _selectedCardImage is pointed at the new one.
void PartySelectScene::fillRow(hz::TableViewCell* cell, int row) {
    for (int c = 0; c < kColumns; ++c) {
        const std::size_t index = std::size_t(row * kColumns + c);
        // The last row may be short: the loop ends at the first index past the list.
        if (index >= _cardOrder.size()) return;
        CharacterUserParameter* card = _cardOrder[index];
        const hz::Vec2 at(32.8f + kEntrySide * float(c), 31.8f);
        CharacterParameter* master = card ? card->getChParam() : nullptr;
        hz::Color3B colour = hz::Color3B::kWhite;
        hz::Texture* texture = nullptr;
        hz::Rect cut;
        // Any record without a master is drawn and answered as the remove entry; both callbacks
        // get null for it.
        if (!master) {
            texture = loadImage(skin::kSkin1);
            cut = kRemoveEntry;
            if (inMainTutorial()) colour = kGrey;
        } else {
            texture = loadImage(master->getFaceImgName());
            cut = master->getFaceIconRect();
            // The picked card is grey just like those the rules refuse; tapEntry tells them apart
            // by record ID.
            if (card == _selectedCard || !checkEnableCharacter(card)) colour = kGrey;
        }
        hz::MenuItemSprite* entry = Global::createMenuItem(
            texture, cut, nullptr, {kEntrySide / cut.size.width, kEntrySide / cut.size.height}, at);
        // The callback is set after creation because it captures the finished entry, which
        // tapEntry tints.
        entry->setCallback([this, entry, card = master ? card : nullptr](hz::Node*) { tapEntry(entry, card); });
        entry->setHoldCallback([this, card = master ? card : nullptr](hz::Node*) { holdCard(card); });
        tint(entry, colour, colour);
        if (master && card == _selectedCard) _selectedCardImage = entry;
        ScrollMenu* menu = ScrollMenu::create();
        menu->setName("menu");
        menu->setPosition(0, 0);
        menu->addChild(entry);
        cell->addChild(menu);
        if (!master) continue;
        if (TutorialManager::getInstance()->isSelectedTutorial(30) && colour == hz::Color3B::kWhite)
            if (hz::Sprite* arrow = TutorialManager::createYajirusiSprite(at, 90)) cell->addChild(arrow, 3, 9820);
        // Members are matched by record ID, so another card of the same person gets no mark. The
        // mark starts invisible because blink begins with a fade-in.
        for (CharacterUserParameter* member : _members)
            if (member && member->getUserRecordID() == card->getUserRecordID()) {
                hz::Sprite* mark = addPicture(*cell, skin::kSkin1, kInPartyMark, at + hz::Vec2(10, 20), 0.5f, 2);
                mark->setOpacity(0);
                mark->runAction(blink(0.4f, 0.4f));
                break;
            }
        if (const std::string text = getParamString(card); !text.empty())
            addLabel(*cell, text, 28, at + hz::Vec2(0, -19.8f), {}, hz::Vec2(0.5f, 0.5f), 2);
        // There is a single cursor sprite, so drawing the picked card's row takes it from wherever
        // it was.
        if (card == _selectedCard) moveCursor(*cell, at, 60.0f / 144.0f);
    }
}

// ---- the rules on screen ------------------------------------------------------------------

bool PartySelectScene::checkEnableCharacter(CharacterUserParameter* card) {
    TutorialManager* tutorial = TutorialManager::getInstance();
    // In these tutorial steps no card of the list can be picked; step 30, left out here, is the
    // one that lets a card through.
    for (int step : {26, 27, 28, 29, 31, 32})
        if (tutorial->isSelectedTutorial(step)) return false;
    if (!card) return false;
    if (tutorial->isSelectedTutorial(30) && _selectedMember &&
        _selectedMember->getUserRecordID() == card->getUserRecordID())
        return false;
    // Without a picked member the card counts as an addition. With a limit of 60 and a total of
    // 58, a card of 5 is refused at first (63) but fits once a member of 10 is picked (53). The
    // list is therefore reloaded whenever the picked slot changes.
    return party::fitsSlot(_members, _costLimit, *card, _selectedMember);
}

// Colours the slots by cost alone. The person rule needs no check here: a card picked first has
// passed fitsSlot with nothing replaced, so its person is not in the party. The grey of a picked
// slot is overwritten too, so callers have no slot picked by the time they call this.
bool PartySelectScene::checkEnablePartyCharacter() {
    for (int i = 0; i < party::kSlots; ++i) {
        hz::MenuItemSprite* item = _memberItems[std::size_t(i)].get();
        if (!item) continue;
        const hz::Color3B colour = party::slotOpen(_totalCost, _costLimit, _selectedCard, _members[std::size_t(i)])
                                       ? hz::Color3B::kWhite
                                       : kGrey;
        tint(item, colour, colour);
    }
    return true;
}

std::string PartySelectScene::getParamString(CharacterUserParameter* card) {
    if (!card || !card->getChParam()) return {};
    hz::Handle<CharacterParameter> grown = card->getLevelRevChParam(card->getChParam());
    if (!grown) return {};
    // The type is the sort dialog's key number, so the texts show what the list was sorted by.
    // Types 0, 1 and 13 fall through to the level.
    switch (_characterSortType) {
        case 2:
            return fmt::format("★{}", grown->getRare());
        case 3:
            switch (grown->getSuitableNo()) {
                case 0:
                    return "平坦";
                case 1:
                    return "山岳";
                case 2:
                    return "万能";
                default:
                    return {};
            }
        case 4:
            return fmt::format("{}", grown->getSprint() + grown->getClimber());
        case 5:
            return fmt::format("{}", grown->getSprint());
        case 6:
            return fmt::format("{}", grown->getClimber());
        case 7:
            return fmt::format("{}", grown->getStamina());
        case 8:
            return fmt::format("{}", grown->getCost());
        case 9: {
            // The school names are parsed when first needed and then kept. An index without a row
            // gives an empty text, for which fillRow draws no label.
            if (_schoolNameRows.empty())
                _schoolNameRows = JsonParse::schoolNames_jsonParser(team::readMaster(kSchoolMaster));
            std::string name;
            if (auto row = _schoolNameRows.find(int(grown->getSchoolIndex())); row != _schoolNameRows.end())
                if (auto field = row->second.find("name"); field != row->second.end()) name = field->second;
            hz::FileUtils::get().removeFullPathCache(kSchoolMaster);
            return name;
        }
        case 10:
            return fmt::format("{}", grown->getSpirit());
        case 11:
            // Shown as 21 times the value, so 5 reads 105; the sort compares the plain value, and
            // the scaling does not change the order.
            return fmt::format("{}", 21 * int(grown->getAcceleration()));
        case 12:
            return fmt::format("{}", 21 * int(grown->getDeceleration()));
        default:
            return fmt::format("Lv.{}", card->getChLevel());
    }
}

// Rewrites the slot texts and also guards the way out: an empty slot turns the close button grey,
// and close refuses a grey button.
void PartySelectScene::updatePartyParamString() {
    bool complete = true;
    for (int i = 0; i < party::kSlots; ++i) {
        hz::Label* label = _memberParamLabels[std::size_t(i)].get();
        CharacterUserParameter* card = _members[std::size_t(i)];
        if (!card || !label) {
            if (label) label->setString("");
            complete = false;
            continue;
        }
        if (std::string text = getParamString(card); !text.empty()) label->setString(text);
    }
    if (auto* closeButton = dynamic_cast<hz::MenuItemSprite*>(_buttonMenu->getChildByTag(kClose)))
        tint(closeButton, complete ? hz::Color3B::kWhite : kGrey, kGrey);
}

void PartySelectScene::refreshCostLabel() { _costLabel->setString(fmt::format("{}/{}", _totalCost, _costLimit)); }

// ---- picks ------------------------------------------------------------------------------------

bool PartySelectScene::held() const {
    // tapSlot, tapEntry, holdCard, openSort and close each ask this first, so the party cannot
    // change under an open dialog, card page or notice, during closing, or while the backend is
    // connecting.
    return _sortScene || _characterScene || _notice || _closing || backend().getIsConnect();
}

void PartySelectScene::reloadList() {
    if (_characterTable) _characterTable->reloadTable(false);
}

// One sprite marks the pick, in a slot or in a list row. The opacity is reset because the stopped
// blink may have left it faded.
void PartySelectScene::moveCursor(hz::Node& parent, hz::Vec2 at, float scale) {
    _cursorSprite->removeFromParent();
    _cursorSprite->stopAllActions();
    _cursorSprite->setPosition(at);
    _cursorSprite->setScale(scale);
    _cursorSprite->setOpacity(255);
    parent.addChild(_cursorSprite, 4);
    _cursorSprite->runAction(blink(0.5f, 0.7f));
}

// Ends each change to the party. The picks are cleared before the refresh because slotOpen is
// given _selectedCard and fitsSlot _selectedMember; a pick left in place would colour the screen
// for a choice that is over. _isPartyChanged makes close run ServiceSave.
void PartySelectScene::settle() {
    _selectedCard = nullptr;
    if (_selectedCardImage) tint(_selectedCardImage.get(), hz::Color3B::kWhite, hz::Color3B::kWhite);
    _selectedCardImage = nullptr;
    _selectedMember = nullptr;
    _selectedSlot = -1;
    _cursorSprite->removeFromParent();
    checkEnablePartyCharacter();
    updatePartyParamString();
    _isPartyChanged = true;
    reloadList();
}

// Clears both picks as settle does, but leaves _isPartyChanged alone, since no slot has changed.
void PartySelectScene::dropPicks() {
    if (_selectedSlot >= 0)
        tint(_memberItems[std::size_t(_selectedSlot)].get(), hz::Color3B::kWhite, hz::Color3B::kWhite);
    _selectedSlot = -1;
    if (_selectedCardImage) tint(_selectedCardImage.get(), hz::Color3B::kWhite, hz::Color3B::kWhite);
    _selectedCardImage = nullptr;
    _selectedCard = nullptr;
    _selectedMember = nullptr;
    _cursorSprite->removeFromParent();
    checkEnablePartyCharacter();
    updatePartyParamString();
    reloadList();
}

void PartySelectScene::tapSlot(int slot) {
    if (held()) return;
    hz::MenuItemSprite* item = _memberItems[std::size_t(slot)].get();
    CharacterUserParameter* card = _members[std::size_t(slot)];
    // Outside the main tutorial, a grey slot reacts only if its card is the picked one, and the
    // tap then takes the pick back.
    if (isGrey(item)) {
        if (inMainTutorial() || card != _selectedMember) return;
        playCloseSound();
        _selectedMember = nullptr;
        _selectedSlot = -1;
        _cursorSprite->removeFromParent();
        checkEnablePartyCharacter();
        updatePartyParamString();
        reloadList();
        return;
    }
    const int previousSlot = _selectedSlot;
    CharacterUserParameter* previousMember = _selectedMember;
    _selectedSlot = slot;
    playYesSound();
    _selectedMember = card;
    // _selectedSlot is what tells that a slot was picked, since an empty one has no member. Either
    // kind trades places with the tapped slot, so a card can be moved into a gap.
    if (previousSlot >= 0 && (previousMember || !_members[std::size_t(previousSlot)])) {
        changePartyMember(slot, previousSlot);
    } else if (_selectedCard) {
        changePartyCharacter();
    } else {
        tint(item, kGrey, hz::Color3B::kWhite);
        moveCursor(*_contentLayer, item->getPosition(), kSlotSide / 144.0f);
        TutorialManager* tutorial = TutorialManager::getInstance();
        // The step moves on before reloadList, because checkEnableCharacter refuses every card in
        // step 29 and the rows would be built grey.
        if (tutorial->isSelectedTutorial(29)) {
            _contentLayer->removeChildByTag(kTutorialArrowTag);
            tutorial->closeSubWindow();
            tutorial->nextMainScene();
        }
        reloadList();
    }
}

void PartySelectScene::tapEntry(hz::MenuItemSprite* entry, CharacterUserParameter* card) {
    if (held()) return;
    // Null stands for the remove entry. While usable, it empties a picked slot that holds a card;
    // otherwise it only drops the picks.
    if (!card) {
        if (isGrey(entry)) {
            playYesSound();
            return;
        }
        playYesSound();
        if (_selectedMember && _selectedSlot >= 0 && _members[std::size_t(_selectedSlot)])
            removePartyMember();
        else
            dropPicks();
        return;
    }
    if (isGrey(entry)) {
        if (_selectedCard && inMainTutorial()) return;
        // A second tap on the picked card takes the pick back; another grey card only makes a
        // sound.
        if (_selectedCard && _selectedCard->getUserRecordID() == card->getUserRecordID()) {
            tint(entry, hz::Color3B::kWhite, hz::Color3B::kWhite);
            _selectedCardImage = nullptr;
            _cursorSprite->removeFromParent();
            _selectedCard = nullptr;
            checkEnablePartyCharacter();
            updatePartyParamString();
            reloadList();
            playCloseSound();
            return;
        }
        playYesSound();
        return;
    }
    // No slot is picked at this point, since a card and a slot together become a change at once.
    // The new card just replaces the old pick.
    if (_selectedCard) {
        if (_selectedCardImage) tint(_selectedCardImage.get(), hz::Color3B::kWhite, hz::Color3B::kWhite);
        _selectedCardImage = entry;
        tint(entry, kGrey, kGrey);
        _selectedCard = card;
        checkEnablePartyCharacter();
        reloadList();
        playYesSound();
        return;
    }
    _selectedCard = card;
    _selectedCardImage = entry;
    if (_selectedSlot >= 0) {
        TutorialManager* tutorial = TutorialManager::getInstance();
        // Kept in a local because nextMainScene moves the tutorial on before the second use below.
        const bool step30 = tutorial->isSelectedTutorial(30);
        if (step30) {
            tutorial->closeSubWindow();
            tutorial->nextMainScene();
        }
        changePartyCharacter();
        // In this step the party record is filled at once instead of in close; 0 stands for an
        // empty slot.
        if (step30)
            for (int i = 0; i < party::kSlots; ++i)
                user()->getUserParty()->setMember(
                    i, _members[std::size_t(i)] ? _members[std::size_t(i)]->getUserRecordID() : 0);
        return;
    }
    tint(entry, kGrey, kGrey);
    checkEnablePartyCharacter();
    reloadList();
    playYesSound();
}

// ---- changes ----------------------------------------------------------------------------------

void PartySelectScene::changePartyMember(int slotA, int slotB) {
    // A swap changes neither the total nor the persons, so the party rules need no check here.
    std::swap(_members[std::size_t(slotA)], _members[std::size_t(slotB)]);
    // setSlotImage overwrites what is stored for slotA, so its texture and cut are saved first;
    // the handle keeps the texture alive in between.
    const hz::Handle<hz::Texture> textureA = _slotTextures[std::size_t(slotA)];
    const hz::Rect cutA = _slotCuts[std::size_t(slotA)];
    setSlotImage(slotA, _slotTextures[std::size_t(slotB)].get(), _slotCuts[std::size_t(slotB)]);
    setSlotImage(slotB, textureA.get(), cutA);
    settle();
}

void PartySelectScene::removePartyMember() {
    if (_selectedMember && _selectedSlot >= 0 && _members[std::size_t(_selectedSlot)]) {
        // The cost is taken off while the slot still has its card; once it is null, costOf would
        // give 0.
        _totalCost -= party::costOf(_members[std::size_t(_selectedSlot)]);
        _members[std::size_t(_selectedSlot)] = nullptr;
        setSlotImage(_selectedSlot, loadImage(kEmptySlotSheet), kEmptySlot);
        if (hz::Label* label = _memberParamLabels[std::size_t(_selectedSlot)].get()) label->setString("");
        refreshCostLabel();
    }
    settle();
}

void PartySelectScene::changePartyCharacter() {
    if (_selectedCard && _selectedSlot >= 0) {
        CharacterUserParameter*& slot = _members[std::size_t(_selectedSlot)];
        // The old card's cost goes off before the slot is overwritten: a total of 58 becomes 58 -
        // 10 + 12 = 60. For an empty slot costOf gives 0, so filling it only adds. The limit is
        // not tested again, because the taps that lead here turn grey cards and slots away.
        _totalCost -= party::costOf(slot);
        slot = _selectedCard;
        CharacterParameter* master = _selectedCard->getChParam();
        setSlotImage(_selectedSlot, master ? loadImage(master->getFaceImgName()) : nullptr,
                     master ? master->getFaceIconRect() : hz::Rect(0, 0, 128, 128));
        _totalCost += party::costOf(_selectedCard);
        // A slot that was empty when the editor opened has no label yet; settle writes the text
        // into it.
        if (!_memberParamLabels[std::size_t(_selectedSlot)])
            _memberParamLabels[std::size_t(_selectedSlot)] = addLabel(
                *_contentLayer, "", 26, hz::Vec2(slotX(_selectedSlot), half() + 107.5f), {}, hz::Vec2(0.5f, 0.5f), 3);
        refreshCostLabel();
    }
    settle();
}

// ---- the other screens -----------------------------------------------------------------------

void PartySelectScene::holdCard(CharacterUserParameter* card) {
    if (held() || inMainTutorial() || !card) return;
    _characterScene = CharacterSelectScene::create(
        card->getUserRecordID(),
        [this] {
            // Moving the handle out makes held let taps through again and keeps the page alive
            // until its own callback has returned.
            hz::Handle<CharacterSelectScene> page = std::move(_characterScene);
            if (page) page->removeFromParent();
            updatePartyParamString();
            reloadList();
        },
        true, false);
    if (_characterScene) _contentLayer->addChild(_characterScene, CharacterSelectScene::kLayerOrder);
}

void PartySelectScene::openSort() {
    if (held()) return;
    playYesSound();
    _sortScene =
        CharactersSortScene::create(_cardOrder, [this](const std::vector<CharacterUserParameter*>& cards, int type,
                                                       const std::string& label) { sorted(cards, type, label); });
    if (!_sortScene) return;
    _contentLayer->addChild(_sortScene, CharactersSortScene::kDialogOrder);
    // The menu is disabled only once the dialog exists, because sorted, which the dialog calls, is
    // what enables it again.
    _buttonMenu->setEnabled(false);
}

void PartySelectScene::sorted(const std::vector<CharacterUserParameter*>& cards, int type, const std::string& label) {
    // The list belongs to the dialog, so it is copied before the dialog goes. Both a sort key and
    // the dialog's close button report through here; after a close without a key the type is 0,
    // and the texts show levels.
    _cardOrder = cards;
    _characterSortType = type;
    updatePartyParamString();
    if (_characterTable) _characterTable->reloadTable(true);
    hz::Handle<CharactersSortScene> dialog = std::move(_sortScene);
    if (dialog) dialog->removeFromParent();
    _buttonMenu->setEnabled(true);
    _sortLabel->setString(label);
}

void PartySelectScene::close() {
    if (held()) return;
    if (isGrey(dynamic_cast<hz::MenuItemSprite*>(_buttonMenu->getChildByTag(kClose)))) return;
    playCloseSound();
    UserParameter* player = user();
    if (!player || !player->getUserParty()) return finishAction();
    UserParty& lineUp = *player->getUserParty();
    std::array<int, party::kSlots> saved{};
    for (int i = 0; i < party::kSlots; ++i) {
        // The record is changed in place before the save, so the old members are kept for putting
        // back if saveChange fails.
        saved[std::size_t(i)] = lineUp.getMember(i);
        lineUp.setMember(i, _members[std::size_t(i)] ? _members[std::size_t(i)]->getUserRecordID() : 0);
    }
    if (MissionManager* missions = player->getMissionManager()) party::recordFormations(_members, *missions);
    if (!team::saveChange({SaveBlock::umm, SaveBlock::up})) {
        // Nothing reached the device: the saved party stands, the editor
        // stays open with the player's changes, and says so.
        for (int i = 0; i < party::kSlots; ++i) lineUp.setMember(i, saved[std::size_t(i)]);
        _notice = addNotice(*_contentLayer, createMessageNotice(kNotSavedText, [this] { _notice = nullptr; }));
        return;
    }
    // From here on held refuses further taps, also while ServiceSave is running. An unchanged
    // party skips that step and finishes directly.
    _closing = true;
    if (!_isPartyChanged) return finishAction();
    ServiceSave::start(*this, [this] { finishAction(); });
}

void PartySelectScene::finishAction() {
    // The function is copied because the callback may destroy this editor.
    if (Callback close = _closeCallback) close();
}

// ---- the main tutorial's hook -------------------------------------------------------------------

bool PartySelectScene::hasTutorialCard() const {
    // The answer is true while the seventh owned card is still outside the party and could take
    // the marked slot under the party rules.
    const auto& owned = user()->getUserCharacters();
    if (!inMainTutorial() || owned.size() < 7 || !owned.at(6)->getChParam()) return false;
    CharacterUserParameter* card = owned.at(6);
    // The slot marked for it: the one holding the same person, else the ace.
    int targetSlot = 0;
    for (int i = 0; i < party::kSlots; ++i) {
        if (_members[std::size_t(i)] == card) return false;
        if (party::personOf(_members[std::size_t(i)]) == party::personOf(card)) targetSlot = i;
    }
    // The occupant of the marked slot is passed as the replaced card, so its cost is taken off and
    // the same person is allowed, just as if that slot had been picked.
    return party::fitsSlot(_members, _costLimit, *card, _members[std::size_t(targetSlot)]);
}

// ---- touches ----------------------------------------------------------------------------------

bool PartySelectScene::onTouchBegan(hz::Touch* touch) {
    Global::getInstance()->setTouchBeganPos(touch->getLocation());
    Global::getInstance()->setTouchPos(touch->getLocation());
    return true;
}

void PartySelectScene::onTouchMoved(hz::Touch* touch) { Global::getInstance()->setTouchPos(touch->getLocation()); }

void PartySelectScene::onTouchEnded(hz::Touch* touch) {
    // While the sort dialog is open, the end of a touch leaves the shared position as it was.
    if (!_sortScene) Global::getInstance()->setTouchPos(touch->getLocation());
}
