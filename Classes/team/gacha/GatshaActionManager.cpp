/*
 * Runs one gacha play from the draw to the result screen. connect checks the balance, draws into
 * _resultItems and has the results granted before it calls start, so the reveal shows what is
 * already settled. The steps then chain through callbacks: the opening leads to startAnim, which
 * shows one result per tap; endReveal follows the last one and plays the limit breaks, if there
 * are any; showResult builds the closing screen. _revealIndex and _isWaitingTap carry the reveal's
 * progress, and finish reports to the caller once.
 */
#include "team/gacha/GatshaActionManager.h"

#include <stdlib.h>

#include <algorithm>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "animation/KeyframeLibrary.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "files/KeyValueStore.h"
#include "graphics/Sprite.h"
#include "scenes/home/PicturesAhead.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/TeamParts.h"
#include "team/cards/CharacterSelectScene.h"
#include "team/gacha/LimitBreakManager.h"
#include "text/Label.h"
#include "ui/AudioManager.h"
#include "ui/ItemViewer.h"
#include "ui/ScreenParts.h"
#include "ui/ServiceSave.h"
#include "ui/SkilCutIn.h"
#include "ui/Skin.h"

namespace {
constexpr const char* kReveal = "hz_sys_13.png";
constexpr const char* kPresentation = "hz_sys_14.png";
constexpr const char* kRevealLight = "hz_sys_12.png";
constexpr const char* kRevealSound = "hiba_26";
// Used by both preparation and start, so the set loaded ahead is the one that is played.
const char* openingFile(const GatshaInfo::GatshaBtnInfo& button) {
    return button.coin_type == 2 ? "gacha_b" : "gacha_a";
}
constexpr const char* kRevealFile = "gacha_c";
constexpr hz::Rect kBackdrop{0, 0, 640, 928}, kBand{0, 936, 640, 88};
constexpr hz::Rect kItemFrame{648, 0, 248, 232}, kSkip{648, 240, 176, 64};
constexpr hz::Rect kWholeSheet{0, 0, 1024, 1024};
constexpr hz::Rect kPicture{0, 0, 512, 1024};
constexpr hz::Rect kSlot{368, 264, 104, 104}, kNewBadge{280, 368, 80, 32};  // hz_sys_07.png
constexpr hz::Rect kAgain{736, 696, 288, 104};                              // skin 2
constexpr hz::Rect kBarBody{0, 776, 704, 56}, kBarTop{0, 736, 704, 42}, kBarBottom{0, 834, 704, 14};
constexpr hz::Color3B kGoldTint{255, 253, 95};
// Order values of the result screen: bars, slots and buttons lie at kOver, faces and badges one
// higher so that they cover their slots, and detail pages above both.
constexpr int kOver = 900000, kAbove = 900001, kDetail = 900002;
constexpr const char* kStoredText = "アイテムボックスへ格納されました";

float half() { return hz::Director::get().getWinSize().height / 2; }
float originY() { return visibleOrigin().y; }
// Dereferences the user record without a test, so connect checks it for null before the first use.
UserParameter& user() { return *Global::getInstance()->getUserParam(); }
bool inMainTutorial() { return TutorialManager::getInstance()->getIsMainTutorial(); }
}  // namespace

GatshaActionManager* GatshaActionManager::create(GatshaInfo* info, GatshaInfo::GatshaBtnInfo button,
                                                 FinishCallback callback) {
    return hz::create<GatshaActionManager>(info, button, std::move(callback));
}

// Covers a manager that is destroyed before finish ran: whatever it hid is shown again. After
// finish the list is empty and the call does nothing.
GatshaActionManager::~GatshaActionManager() {
    removeTouchListener(_touchListener);
    showWhatLiesBelow();
}

// Hands back the loading steps without running them, so the caller decides when each one runs. The
// opening's file name is copied into its step, which therefore does not depend on the button
// afterwards.
std::vector<std::function<void()>> GatshaActionManager::preparation(const GatshaInfo::GatshaBtnInfo& button) {
    // The cut-ins' sets stay in the library, their sheets and the pictures in
    // the texture cache; their decodes go up a few a frame before the reveal.
    return {
        [] { loadImage(kReveal); },
        [] { loadImage(kPresentation); },
        [] { loadImage(kRevealLight); },
        [file = std::string(openingFile(button))] { hz::KeyframeLibrary::get().addData(file); },
        [] { hz::KeyframeLibrary::get().addData(kRevealFile); },
        [] { AudioManager::getInstance()->preloadSE(kRevealSound); },
    };
}

// Climbs from this node to the root and, on each level, hides the siblings drawn before the branch
// that leads here: those with a lower order, or with the same order and an earlier arrival. The
// ancestors stay visible, since hiding one would hide the reveal too. Without a parent nothing is
// hidden, so the manager must be in the scene before connect reaches start.
void GatshaActionManager::hideWhatLiesBelow() {
    for (hz::Node* node = this; node->getParent(); node = node->getParent()) {
        for (hz::Node* sibling : node->getParent()->getChildren()) {
            const bool before = sibling->getLocalZOrder() < node->getLocalZOrder() ||
                                (sibling->getLocalZOrder() == node->getLocalZOrder() &&
                                 sibling->getOrderOfArrival() < node->getOrderOfArrival());
            // The service's node shows its error window over whatever is open.
            if (sibling == node || !before || !sibling->isVisible() || dynamic_cast<ZUZAzuvaveManager*>(sibling))
                continue;
            sibling->setVisible(false);
            // Nodes that were already invisible were skipped above, so showWhatLiesBelow does not
            // bring up something that another part had hidden.
            _hiddenBelow.pushBack(sibling);
        }
    }
}

void GatshaActionManager::showWhatLiesBelow() {
    for (hz::Node* node : _hiddenBelow) node->setVisible(true);
    _hiddenBelow.clear();
}

bool GatshaActionManager::init(GatshaInfo* info, GatshaInfo::GatshaBtnInfo button, FinishCallback callback) {
    if (!Layer::init()) return false;
    _finishCallback = std::move(callback);
    _gatshaInfo = info;
    _gatshaBtnInfo = button;
    _touchListener = addTouchListener(*this);
    return true;
}

// ---- the play ------------------------------------------------------------------------------

gacha::Outcome GatshaActionManager::connect() {
    if (!Global::getInstance()->getUserParam()) return gacha::Outcome::NoMasters;
    // A balance equal to play_number is enough: with a play_number of 5, a balance of 5 goes on
    // and 4 ends here, before anything is drawn.
    if (gacha::balanceFor(user(), _gatshaBtnInfo) < _gatshaBtnInfo.play_number) return gacha::Outcome::TooFewCoins;
    getGatshaResult();
    _characterMasters = team::masterList<CharacterParameter>(
        JsonParse::character_jsonParser(team::readMaster("json/datas/json_character_datas.json")));
    _itemMasters =
        team::masterList<ItemInfo>(JsonParse::item_jsonParser(team::readMaster("json/datas/json_item_datas.json")));
    // The main tutorial's hook: a kill while the draw is saved is told apart
    // from one before it (see below).
    hz::KeyValueStore& store = hz::KeyValueStore::get();
    if (inMainTutorial()) store.setBoolForKey(TutorialManager::kTutorialDrawFlag, true);
    const gacha::Outcome outcome =
        gacha::grant(user(), _resultItems, _gatshaBtnInfo, _characterMasters, _itemMasters, _granted);
    if (outcome != gacha::Outcome::Granted) {
        if (inMainTutorial()) store.setBoolForKey(TutorialManager::kTutorialDrawFlag, false);
        // A refused play keeps no results, so nothing is left over to be revealed.
        _resultItems.clear();
        return outcome;
    }
    // The limit break scene is prepared here but joins the screen in endReveal; until then the
    // member alone refers to it.
    if (!_granted.limitBroken.empty() || !_granted.converted.empty()) {
        _limitBreakManager = LimitBreakManager::create([this] {
            // The handle moves to a local, so the member is already empty when showResult runs,
            // while the scene whose callback this is stays alive until the callback returns.
            hz::Handle<LimitBreakManager> done = std::move(_limitBreakManager);
            if (done) done->removeFromParent();
            showResult();
        });
        for (CharacterUserParameter* card : _granted.limitBroken) _limitBreakManager->entryLimitCharacter(card);
        for (CharacterUserParameter* card : _granted.converted) _limitBreakManager->entryBreakCharacter(card);
    }
    if (inMainTutorial()) {
        // Only once the cards are saved: a tutorial resumed from here draws no more.
        store.setBoolForKey(TutorialManager::kTutorialStartFlag, true);
        // Cleared after the start flag is set, so there is no moment between the two lines at
        // which neither flag stands.
        store.setBoolForKey(TutorialManager::kTutorialDrawFlag, false);
        TutorialManager::getInstance()->closeSubWindow();
    } else {
        // The play stands on the device now; the service hears of it while
        // the reveal plays, and never holds the reveal up.
        ServiceSave::start(*this, nullptr);
    }
    start();
    return outcome;
}

// Draws in two stages: drawTiers settles which list each draw uses and passes it to
// getGatshaResultItem, which takes one entry from it. Both stages take their numbers from lrand48,
// which gives non-negative values below 2^31. A null info is read as an empty text.
void GatshaActionManager::getGatshaResult() {
    _resultItems.clear();
    const std::vector<gacha::Tier> tiers = gacha::readTiers(_gatshaInfo ? _gatshaInfo->getGatshaProbabilityJson() : "");
    gacha::drawTiers(
        tiers, _gatshaBtnInfo, [] { return lrand48(); },
        [this](const hz::HandleVector<GatshaItemInfo>& list) { getGatshaResultItem(list); });
}

void GatshaActionManager::getGatshaResultItem(const hz::HandleVector<GatshaItemInfo>& list) {
    // A list that yields no item adds nothing, so there can be fewer results than draws.
    if (GatshaItemInfo* item = gacha::drawItem(list, [] { return lrand48(); })) _resultItems.pushBack(item);
}

// ---- the reveal ----------------------------------------------------------------------------

void GatshaActionManager::start() {
    AudioManager::getInstance()->playBGM("BGM03", true);
    // Each result's picture decodes while the opening plays.
    std::vector<std::string> pictures;
    for (GatshaItemInfo* result : _resultItems) {
        // Rarity 0 marks an item and any other value a character card. The same test decides
        // throughout which master list an id belongs to.
        if (result->getRare() == 0) {
            if (ItemInfo* item = team::atPosition(_itemMasters, result->getItemId()))
                pictures.push_back(item->getImgName());
        } else if (CharacterParameter* card = team::atPosition(_characterMasters, result->getItemId())) {
            pictures.push_back(card->getStandImgName());
        }
    }
    // unique drops only neighbouring repeats, so the names are sorted first: a, b, a becomes a, a,
    // b and then a, b.
    std::sort(pictures.begin(), pictures.end());
    pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
    pictures_ahead::load(pictures, this);
    const float h = hz::Director::get().getWinSize().height;
    // The band is opaque and fills the screen.
    addPictureSized(*this, kReveal, kBand, hz::Vec2(160, h / 2), {320, h});
    hideWhatLiesBelow();
    addPicture(*this, kReveal, kBackdrop, hz::Vec2(160, 232));
    hz::Sprite* light = addPicture(*this, kPresentation, kWholeSheet, hz::Vec2(160, h / 2));
    if (_gatshaBtnInfo.coin_type == 2) light->setColor(kGoldTint);
    // A play with a single drop gets no skip button.
    if (_gatshaBtnInfo.drop_cnt != 1) {
        _buttonMenu = addMenu(*this, kSkipOrder);
        addButton(
            *_buttonMenu, kReveal, kSkip,
            [this](hz::Node*) {
                playYesSound();
                _isWaitingTap = false;
                // Moving the index past the last result makes startAnim go straight to endReveal;
                // with ten results it becomes 10.
                _revealIndex = int(_resultItems.size());
                startAnim();
            },
            hz::Vec2(276, originY() + visibleSize().height - 16));
        // Kept hidden during the opening, whose end sets _revealIndex back to 0 and would undo a
        // skip. startAnim shows the button with the first result.
        _buttonMenu->setVisible(false);
    }
    const char* file = openingFile(_gatshaBtnInfo);
    const char* animation = _gatshaBtnInfo.drop_cnt == 1 ? "anime_01" : "anime_02";
    _cutIn = SkilCutIn::create(
        160, h / 2, file, animation, false,
        [this] {
            if (_cutIn) _cutIn->removeFromParent();
            _cutIn = nullptr;
            _revealIndex = 0;
            // Sorted before the first result is shown. The grid of draw_items reads the same list
            // later and so has the same order.
            rareSort();
            startAnim();
        },
        1);
    // If the opening cannot be made, the reveal begins at once.
    if (!_cutIn) return startAnim();
    // The animation is fitted to the screen from a 640 by 1136 layout, each axis by itself: a
    // visible area of 320 by 568 gives 0.5 on both.
    _cutIn->setPlayerScale(visibleSize().width / 640, visibleSize().height / 1136);
    addChild(_cutIn);
}

void GatshaActionManager::rareSort() {
    // The handles keep the results alive while _resultItems is emptied and filled again.
    std::vector<hz::Handle<GatshaItemInfo>> sorted;
    for (GatshaItemInfo* result : _resultItems) sorted.emplace_back(result);
    // Highest rarity first, items last: 3, 5, 0, 5 becomes 5, 5, 3, 0. The stable sort leaves the
    // two 5s in the order they were drawn.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a->getRare() > b->getRare(); });
    _resultItems.clear();
    for (const auto& result : sorted) _resultItems.pushBack(result.get());
}

// Returns a sprite in every case, which startAnim relies on when it runs the waiting action on it,
// and onTouchEnded when it tests for a picture.
hz::Sprite* GatshaActionManager::revealPicture(GatshaItemInfo* result) {
    const float y = originY() + 256;
    auto slide = [&](hz::Sprite* picture, float x) {
        // Each picture starts transparent at x 320, then fades in while it slides left to its
        // place within a quarter of a second.
        picture->setPosition(320, y);
        picture->setOpacity(0);
        picture->runAction(hz::Spawn::create({hz::FadeIn::create(0.25f), hz::MoveTo::create(0.25f, hz::Vec2(x, y))}));
        addChild(picture);
        return picture;
    };
    if (result->getRare() == 0) {
        if (ItemInfo* item = team::atPosition(_itemMasters, result->getItemId())) {
            slide(createPicture(kReveal, kItemFrame), 160)->setScale(0.5f);
            hz::Sprite* picture = slide(createPicture(item->getImgName(), item->getSrc()), 160);
            picture->setScale(0.5f);
            return picture;
        }
    } else if (CharacterParameter* card = team::atPosition(_characterMasters, result->getItemId())) {
        hz::Sprite* picture = slide(createPicture(card->getStandImgName(), kPicture), 128);
        picture->setScale(0.5f);
        return picture;
    }
    // A result without master data still takes its turn, with nothing to show.
    return slide(hz::Sprite::create(), 160);
}

// Clears the previous result, shows the one at _revealIndex and moves the index on. With three
// results, the first three calls show 0, 1 and 2, and the fourth goes to endReveal.
void GatshaActionManager::startAnim() {
    if (_revealIndex >= int(_resultItems.size())) return endReveal();
    if (_cutIn) _cutIn->removeFromParent();
    _cutIn = nullptr;
    if (_revealSprite) _revealSprite->removeFromParent();
    _revealSprite = nullptr;
    if (_buttonMenu) _buttonMenu->setVisible(true);
    GatshaItemInfo* result = _resultItems.at(std::size_t(_revealIndex));
    loadImage(kRevealLight);
    static const char* const kByRarity[] = {"anime_06", "anime_01", "anime_02", "anime_03", "anime_04", "anime_05"};
    const int rare = result->getRare();
    // Rarities 1 to 5 pick the entry of their own number, so 3 plays anime_03. Items and values
    // outside that range fall back to entry 0, which is anime_06.
    const char* animation = rare >= 1 && rare <= 5 ? kByRarity[rare] : kByRarity[0];
    AudioManager::getInstance()->playSE(kRevealSound, false, 1.0f, 0.0f, 1.0f);
    _cutIn = SkilCutIn::create(
        160, half(), kRevealFile, animation, false,
        [this] {
            // The animation is paused and not removed when it ends, so it stays behind the picture
            // until the next startAnim or endReveal takes it away.
            if (_cutIn) _cutIn->pause();
        },
        1);
    if (_cutIn) {
        _cutIn->setPlayerScale(visibleSize().width / 640, visibleSize().height / 1136);
        addChild(_cutIn);
    }
    _revealSprite = revealPicture(result);
    // Taps count 1.25 seconds after the picture appears, well after its slide of 0.25 seconds, so
    // a tap cannot cut the entrance short.
    _revealSprite->runAction(
        hz::Sequence::create({hz::DelayTime::create(1.25f), hz::CallFunc::create([this] { _isWaitingTap = true; })}));
    ++_revealIndex;
}

void GatshaActionManager::endReveal() {
    // The skip menu goes first because addResultButtons stores its own menu in the same member.
    if (_buttonMenu) {
        _buttonMenu->removeFromParent();
        _buttonMenu = nullptr;
    }
    if (_cutIn) _cutIn->removeFromParent();
    _cutIn = nullptr;
    if (_revealSprite) _revealSprite->removeFromParent();
    _revealSprite = nullptr;
    if (_limitBreakManager) {
        addChild(_limitBreakManager, kDetail);
        // True means the limit breaks are playing and their callback will call showResult. False
        // means there is nothing to wait for, so the scene is dropped and showResult is called
        // below.
        if (_limitBreakManager->startAction()) return;
        _limitBreakManager->removeFromParent();
        _limitBreakManager = nullptr;
    }
    showResult();
}

void GatshaActionManager::showResult() {
    AudioManager::getInstance()->playBGM("HZ_Menu_M1", true);
    _isWaitingTap = false;
    _showsResult = true;
    // One result gets a page of its own; any other number, zero included, goes to the grid.
    if (_resultItems.size() == 1) {
        GatshaItemInfo* result = _resultItems.at(0);
        if (result->getRare() == 0)
            draw_item(result);
        else
            draw_character(result);
        return;
    }
    draw_items();
}

// ---- the result screens ------------------------------------------------------------------------

void GatshaActionManager::addWindow() { addPanel(*this, {280, 408}); }

void GatshaActionManager::addBottomBar(float centreY) {
    // Brings the strips from 704 to the 320 of the bar. At half height they are 21 and 7 high, so
    // the offsets 48.5 and 41.5 make them meet the body's edges, 38 above and below its centre.
    constexpr float wide = 320.0f / 704.0f;
    addPictureSized(*this, skin::kSkin2, kBarBody, hz::Vec2(160, centreY), {320, 76}, kOver);
    addPicture(*this, skin::kSkin2, kBarTop, hz::Vec2(160, centreY + 48.5f), 1.0f, kOver)->setScale(wide, 0.5f);
    addPicture(*this, skin::kSkin2, kBarBottom, hz::Vec2(160, centreY - 41.5f), 1.0f, kOver)->setScale(wide, 0.5f);
}

void GatshaActionManager::addResultButtons(bool withAgain) {
    _buttonMenu = addMenu(*this, kOver);
    addButton(
        *_buttonMenu, skin::kSkin1, skin::kCloseButton,
        [this](hz::Node*) {
            // An open detail blocks both buttons, so the screen cannot be finished underneath it.
            if (_itemViewer || _characterScene) return;
            playCloseSound();
            finish(false);
        },
        hz::Vec2(79.5f, originY() + 46));
    hz::MenuItemSprite* again = addButton(
        *_buttonMenu, skin::kSkin2, kAgain,
        [this](hz::Node*) {
            if (_itemViewer || _characterScene) return;
            playYesSound();
            finish(true);
        },
        hz::Vec2(234, originY() + 46));
    // The button keeps its place and is made unusable instead of being left out.
    if (!withAgain) setButtonUsable(again, false);
}

void GatshaActionManager::draw_items() {
    addWindow();
    addBottomBar(originY() + 45);
    hz::Menu* frames = addMenu(*this, kOver);
    for (std::size_t i = 0; i < _resultItems.size(); ++i) {
        GatshaItemInfo* result = _resultItems.at(i);
        // Four slots to a row, 60 apart, with rows 72 apart: index 5 is in the second column of
        // the second row, at x 127 and 46 above the middle.
        const hz::Vec2 at(67 + 60 * float(i % 4), half() + 118 - 72 * float(i / 4));
        hz::MenuItemSprite* frame = addButton(
            *frames, "hz_sys_07.png", kSlot, [this, result](hz::Node*) { openDetail(result); }, at);
        frame->setUserObject(result);
        const int id = result->getItemId();
        const bool item = result->getRare() == 0;
        if (item) {
            if (ItemInfo* master = team::atPosition(_itemMasters, id))
                addPictureSized(*this, master->getImgName(), master->getSrc(), at, {52, 52}, kAbove);
        } else if (CharacterParameter* master = team::atPosition(_characterMasters, id)) {
            hz::Sprite* face = team::createFaceIcon(master, 52);
            face->setPosition(at);
            addChild(face, kAbove);
        }
        // Items and characters are numbered separately, so the id is searched in the list of its
        // own kind. If the same new id was drawn twice, both slots get the badge.
        const std::vector<int>& fresh = item ? _granted.newItemIds : _granted.newCharacterIds;
        if (std::find(fresh.begin(), fresh.end(), id) != fresh.end())
            addPicture(*this, "hz_sys_07.png", kNewBadge, at + hz::Vec2(0, 33), 0.5f, kAbove);
    }
    addResultButtons(true);
}

void GatshaActionManager::openDetail(GatshaItemInfo* result) {
    // One detail at a time: a second tap on a slot is ignored until the first detail has closed.
    if (_itemViewer || _characterScene) return;
    playYesSound();
    auto closed = [this] {
        if (_buttonMenu) _buttonMenu->setVisible(true);
        // Moving the handle out empties the member, and empty members are what let the slots and
        // the bottom buttons react again.
        if (hz::Handle<ItemViewer> viewer = std::move(_itemViewer)) viewer->removeFromParent();
        if (hz::Handle<CharacterSelectScene> page = std::move(_characterScene)) page->removeFromParent();
    };
    if (result->getRare() == 0) {
        ItemInfo* master = team::atPosition(_itemMasters, result->getItemId());
        if (!master) return;
        _itemViewer = ItemViewer::create(
            master, [closed](bool) { closed(); }, false);
        if (!_itemViewer) return;
        addChild(_itemViewer, kDetail);
    } else {
        // The result carries a character id, while the page is opened by the record id of the
        // player's own card, so the card is looked up first.
        CharacterUserParameter* card = user().searchUserCharacter_chID(result->getItemId());
        if (!card) return;
        _characterScene = CharacterSelectScene::create(card->getUserRecordID(), closed, false, true);
        if (!_characterScene) return;
        addChild(_characterScene, kDetail);
    }
    // Reached once a detail is up. The early returns above leave the buttons visible, since no
    // closing callback would bring them back.
    if (_buttonMenu) _buttonMenu->setVisible(false);
}

void GatshaActionManager::draw_item(GatshaItemInfo* result) {
    addWindow();
    addBottomBar(originY() + 56);
    if (ItemInfo* master = team::atPosition(_itemMasters, result->getItemId())) {
        addPicture(*this, master->getImgName(), master->getSrc(), hz::Vec2(160, half() + 100), 0.5f, kOver);
        addPictureSized(*this, skin::kFrames, skin::kListRow, hz::Vec2(160, half()), {270, 100}, kOver);
        TextStyle left;
        left.alignment = hz::TextHAlignment::Left;
        addLabel(*this, master->getName(), 28, hz::Vec2(40, half() + 30), left, hz::Vec2(0, 0.5f), kOver);
        addLabel(*this, master->getExplanation(), 28, hz::Vec2(40, half() + 10), left, hz::Vec2(0, 0.5f), kOver);
        addLabel(*this, kStoredText, 28, hz::Vec2(160, half() - 30), {}, hz::Vec2(0.5f, 0.5f), kOver);
    }
    // Added even when the item has no master data, so the screen can still be left.
    addResultButtons(true);
}

// The page is not stored in _characterScene, because the bottom buttons ignore taps while that
// member is set. Its closing callback ends the whole screen through finish.
void GatshaActionManager::draw_character(GatshaItemInfo* result) {
    // The page is this screen's result, not a detail over it: the buttons
    // below stay live.
    if (CharacterUserParameter* card = user().searchUserCharacter_chID(result->getItemId()))
        if (CharacterSelectScene* page = CharacterSelectScene::create(
                card->getUserRecordID(), [this] { finish(false); }, false, false))
            addChild(page);
    addBottomBar(originY() + 56);
    // During the main tutorial the button for another play is shown but unusable.
    addResultButtons(!inMainTutorial());
}

void GatshaActionManager::finish(bool again) {
    // The close button, the again button and the character page's callback can all lead here; the
    // first one decides the answer and later calls are dropped.
    if (_finished) return;
    _finished = true;
    showWhatLiesBelow();
    // Called last and through a local copy, because the caller may destroy this manager inside it.
    if (FinishCallback done = _finishCallback) done(again);
}

// ---- touches ---------------------------------------------------------------------------------

bool GatshaActionManager::onTouchBegan(hz::Touch* touch) {
    Global::getInstance()->setTouchBeganPos(touch->getLocation());
    Global::getInstance()->setTouchPos(touch->getLocation());
    return true;
}

void GatshaActionManager::onTouchMoved(hz::Touch* touch) { Global::getInstance()->setTouchPos(touch->getLocation()); }

void GatshaActionManager::onTouchEnded(hz::Touch* touch) {
    Global::getInstance()->setTouchPos(touch->getLocation());
    // A tap counts when the wait set up in startAnim has run out and a picture is showing.
    // Clearing the flag before the next startAnim makes one tap advance one result.
    if (!_isWaitingTap || !_revealSprite) return;
    _isWaitingTap = false;
    startAnim();
}
