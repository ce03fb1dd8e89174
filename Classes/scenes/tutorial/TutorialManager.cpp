/*
 * Drives the main tutorial's step counter and builds the windows, strips, cover and arrow that
 * both tutorials share. Advancing a step runs its entry in the step table; a window step stores a
 * continuation that the tap runs after closing the window, while a race lesson waits until a
 * reported value reaches its goal. The handles to the current window and strip decide which one is
 * answered or replaced. The cover consists of a layer and a touch listener that are tracked apart,
 * so removing the children does not by itself unblock the screen.
 */
#include "scenes/tutorial/TutorialManager.h"

#include "scenes/options/TransferCordPublishScene.h"
#include "team/gacha/GatshaScene.h"
#include "team/party/PartySelectScene.h"

#include <fmt/format.h>

#include <memory>
#include <utility>
#include <vector>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "animation/Eases.h"
#include "core/Log.h"
#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/master/StageInfo.h"
#include "graphics/Sprite.h"
#include "input/TouchDispatcher.h"
#include "race/course/StageManager.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/racers/RivalCharacter.h"
#include "scene/Director.h"
#include "scenes/home/PicturesAhead.h"
#include "text/Label.h"
#include "ui/AudioManager.h"
#include "ui/NoticeWindow.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr hz::Size kWindowSize{280, 404};
constexpr hz::Size kStripSize{320, 60};
constexpr float kSwitchSeconds = 0.05f;
// The strip's centre stands this far above the bottom of the visible area.
constexpr float kStripLift = 22;

constexpr hz::Vec2 kTitleOffset{0, 160};
constexpr hz::Vec2 kMessageOffset{0, -100};
constexpr hz::Vec2 kPictureOffset{0, 40};
// Half of a cut's 512 x 336 each way, so the picture keeps its proportions.
constexpr hz::Size kPictureSize{256, 168};
constexpr float kTitleSize = 42;
constexpr float kMessageSize = 24;
constexpr float kStripTextSize = 18;
constexpr hz::Color4B kWhite{255, 255, 255, 255};
constexpr hz::Color4B kBlack{0, 0, 0, 255};

// A picture file holds six cuts of 512 x 336, two across and three down.
constexpr int kCutsPerFile = 6;
constexpr float kCutWidth = 512;
constexpr float kCutHeight = 336;
// File numbers start at 1 while pictures count from 0: set 1, picture 13 gives 13 / 6 + 1 = 3,
// hence "tutorial_01_003.png".
std::string pictureFile(int files, int picture) {
    return fmt::format("tutorial_{:02}_{:03}.png", files, picture / kCutsPerFile + 1);
}

// Characters drawn into the glyph atlases a frame while a window is read.
constexpr std::size_t kGlyphsAFrame = 8;

constexpr float kArrowBob = 20;
constexpr float kArrowSeconds = 0.5f;
constexpr float kArrowEaseRate = 2.0f;

constexpr int kTutorialRivalCard = 119;
constexpr hz::Vec2 kTutorialRivalPoint{70, -90};
constexpr const char* kCharacterMaster = "json/datas/json_character_datas.json";

void playTapSound() { AudioManager::getInstance()->playSE("hiba_02", false, 1.0f, 0.0f, 1.0f); }
}  // namespace

// The static handle holds a reference of its own, so the node outlives each parent it is removed
// from.
TutorialManager* TutorialManager::getInstance() {
    static hz::Handle<TutorialManager> instance = TutorialManager::create();
    return instance.get();
}

TutorialManager* TutorialManager::create() { return hz::create<TutorialManager>(); }

bool TutorialManager::init() {
    if (!Layer::init()) return false;
    setLocalZOrder(kNodeOrder);
    return true;
}

TutorialManager::~TutorialManager() {
    if (_modalListener) hz::Director::get().getTouchDispatcher().removeListener(_modalListener);
}

// ---- the main tutorial ------------------------------------------------------

void TutorialManager::startMainTutorial() {
    // nextMainScene counts up first, so this lands on step 0.
    _mainTutorialStep = -1;
    nextMainScene();
}

void TutorialManager::recallMainTutorial() {
    modal_entry();
    // One short of step 26, for the same reason. The cover goes up beforehand because this entry
    // skips the steps that would have come earlier.
    _mainTutorialStep = 25;
    nextMainScene();
}

bool TutorialManager::nextMainScene() {
    ++_mainTutorialStep;
    if (_mainTutorialStep > kLastMainStep) {
        // The counter stays on the last step, so that no step is shown again.
        _mainTutorialStep = kLastMainStep;
        setIsMainTutorial(false);
        return false;
    }
    setIsMainTutorial(true);
    if (_mainTutorialStep >= 0) {
        // A step may take the node off its screen; the handle keeps it valid for the line that
        // clears the pointer. An action may also call nextMainScene itself, in which case the
        // inner call has already cleared it.
        hz::Handle<TutorialManager> keep(this);
        _currentMainAction = kMainStepActions[static_cast<std::size_t>(_mainTutorialStep)];
        if (_currentMainAction) (this->*_currentMainAction)();
        _currentMainAction = nullptr;
    }
    return true;
}

// The step alone is not enough: after the end the counter rests on 34, and only the flag tells
// that from step 34 being shown.
bool TutorialManager::isSelectedTutorial(int step) const { return getIsMainTutorial() && _mainTutorialStep == step; }

void TutorialManager::addOperationValue(float distance) {
    if (!isSelectedTutorial(4)) return;
    setOperationValue(getOperationValue() + distance);
    // Drags add up in uneven amounts and can jump over the goal, as 590 + 25 = 615 does, so
    // reaching or passing it counts. Moving on at once makes later reports fail the step test
    // above.
    if (getOperationValue() >= kOperationGoal) {
        closeSubWindow();
        nextMainScene();
    }
}

void TutorialManager::addRotationValue(int count) {
    if (!isSelectedTutorial(8)) return;
    setRotationValue(getRotationValue() + count);
    // Equality lets the goal fire once. Step 8 stays selected after the rival has been brought in,
    // so a further report that still passed here would bring in another one.
    if (getRotationValue() != kRotationGoal) return;
    closeSubWindow();
    // Once the rival is in, the race moves the tutorial on when it comes up.
    if (!bringInTutorialRival()) nextMainScene();
}

void TutorialManager::addSkilValue(int count) {
    if (!isSelectedTutorial(14)) return;
    setSkilValue(getSkilValue() + count);
    // The step does not advance here either, so again only the report that makes the total equal
    // to the goal acts.
    if (getSkilValue() != kSkilGoal) return;
    closeSubWindow();
    if (StageManager* stage = StageManager::peekInstance()) stage->setIsInterval(false);
}

// The level replaces the stored value instead of adding to it: reports of 2, 3 and 4 end the
// lesson at 4, not at their sum.
void TutorialManager::addChainValue(int level) {
    if (!isSelectedTutorial(20)) return;
    setChainValue(level);
    if (level != kChainGoal) return;
    closeSubWindow();
    removeEverything();
    if (StageManager* stage = StageManager::peekInstance()) stage->setIsInterval(false);
}

// The answer and _awaitedPlaced say different things. False means no rival joined the stage, and
// addRotationValue moves on itself; true with _awaitedPlaced still false means the rival joined
// but has no sprite to wait for.
bool TutorialManager::bringInTutorialRival() {
    RowTable cards =
        JsonParse::character_jsonParser(JsonParse::loadZipJsonFile(kCharacterMaster, JsonParse::kMasterArchive));
    auto row = cards.find(kTutorialRivalCard);
    CharacterParameter* card = row == cards.end() ? nullptr : CharacterParameter::parseMapData(row->second);
    StageManager* stage = StageManager::peekInstance();
    // Cleared before the first way out, so a value left from an earlier obstacle cannot pass for
    // this rival.
    _awaitedPlaced = false;
    if (!card) {
        hz::log("tutorial", "card {} is missing: the tutorial race goes on without its rival", kTutorialRivalCard);
        return false;
    }
    if (!stage || !stage->getStageInfo()) return false;
    hz::Handle<RivalCharacter> rival = RivalCharacter::createWithParameter(card, 0, 0, 0, 0, 0, 0.0f);
    if (!rival) return false;
    rival->setTutorialRival(true);
    stage->getStageInfo()->addStageRivalCharacter(rival);
    if (CharacterSprite* body = rival->createChSprite()) {
        body->setPosition(kTutorialRivalPoint);
        rival->setChMBasePosition(kTutorialRivalPoint);
        rival->createChShadowSprite();
        rival->updateTeamPosition(true);
        CharacterManager::getInstance()->addCharacter(rival);
        _awaitedPlaced = true;
    }
    // Without a sprite the rival never comes up: the next step moves on by itself.
    return true;
}

void TutorialManager::action_pause() {
    // The callback is copied out before it runs, so it may replace or clear the field while
    // running. When the race has set none, nothing happens.
    if (Action pause = getGamePauseAction()) pause();
}

void TutorialManager::action_resume() {
    if (Action resume = getGameResumeAction()) resume();
}

// ---- windows ----------------------------------------------------------------

NoticeWindow* TutorialManager::createDefaultWindow() {
    // A face picked up in the race is put down under the window.
    if (CharacterManager* team = CharacterManager::peekInstance()) team->removeSelectFace();
    NoticeWindow* window = NoticeWindow::createWithSystemWindow(kWindowSize, nullptr, nullptr, false, kSwitchSeconds);
    if (!window) return nullptr;
    // A window left open by a caller would stand for good: it goes first.
    if (_tutorialWindow && _tutorialWindow != window) {
        // Set before the close, so the old window removes itself when its closing is done; nobody
        // holds it as the current window after this.
        _tutorialWindow->setIsAutoFinish(true);
        _tutorialWindow->windowClose();
    }
    _tutorialWindow = window;
    // The callback carries the window's plain pointer so that windowTapped can tell which window
    // was touched. A handle stored in the window's own callback would make the window keep itself
    // alive.
    window->setDisplayTapped([this, window](hz::Touch*) { windowTapped(window); });
    window->setLocalZOrder(kWindowOrder);
    return window;
}

// The title, the message and the picture of a tutorial page: cut `picture`
// of the six cuts a picture file holds, two across and three down.
void TutorialManager::fillPage(NoticeWindow& window, const std::string& title, const std::string& message, int files,
                               int picture) {
    window.setText(kTitleOffset, title, kTitleSize, kWhite, kBlack, hz::TextHAlignment::Center);
    window.setText(kMessageOffset, message, kMessageSize, kWhite, kBlack, hz::TextHAlignment::Center);
    // A negative picture stands for a page of text alone.
    if (picture < 0) return;
    // Picture 9 is cell 3 of its file: column 3 % 2 = 1 and row 3 / 2 = 1, so the cut starts at x
    // 512, y 336.
    const int cell = picture % kCutsPerFile;
    const std::string file = pictureFile(files, picture);
    const hz::Rect cut(kCutWidth * float(cell % 2), kCutHeight * float(cell / 2), kCutWidth, kCutHeight);
    if (hz::Sprite* sprite = window.setSprite(kPictureOffset, kPictureSize, loadImage(file), cut))
        showOnceDecoded(*sprite);
}

// Unlike createDefaultWindow this leaves the current tutorial window and the race's picked-up face
// alone, so a list can show pages without disturbing a running tutorial.
NoticeWindow* TutorialManager::createPageWindow(const std::string& title, const std::string& message, int files,
                                                int picture) {
    NoticeWindow* window = NoticeWindow::createWithSystemWindow(kWindowSize, nullptr, nullptr, false, kSwitchSeconds);
    if (!window) return nullptr;
    fillPage(*window, title, message, files, picture);
    return window;
}

void TutorialManager::windowTapped(NoticeWindow* window) {
    // Only the window now shown answers: a tap that reaches one still closing
    // would otherwise close its successor and skip a step.
    if (window != _tutorialWindow.get() || window->getWinStatusMode() == kWindowClosing) return;
    // The continuation may take the node off its parent, as the last page of a hint does.
    hz::Handle<TutorialManager> keep(this);
    playTapSound();
    _tutorialWindow->setIsAutoFinish(true);
    _tutorialWindow->windowClose();
    // Cleared before the continuation runs, so that createDefaultWindow finds no old window to
    // close a second time.
    _tutorialWindow = nullptr;
    if (_windowTappedAction) {
        // Moved out and cleared first because the continuation usually opens the next window,
        // which stores its own action in the same field. Run in place, the function would be
        // overwritten while still running, and clearing the field afterwards would wipe the new
        // action.
        Action then = std::move(_windowTappedAction);
        _windowTappedAction = nullptr;
        then();
    }
}

NoticeWindow* TutorialManager::createMainTutorialWindow(int textKey, int picture) {
    NoticeWindow* window = createDefaultWindow();
    if (!window) return nullptr;
    fillPage(*window, loadMainTutorialTitle(textKey), loadMainTutorialMsg(textKey), 1, picture);
    return window;
}

// The continuation is stored only once the window exists. The preparation comes last, so it works
// on the window after this one while this one is being read.
void TutorialManager::showMainWindow(int step, int picture, Action then) {
    NoticeWindow* window = createMainTutorialWindow(step, picture);
    if (!window) return;
    _windowTappedAction = std::move(then);
    window->windowOpen();
    addChild(window);
    prepareNextWindow(step, picture);
}

// The words of a window as its labels draw them (each size has atlases of
// its own), drawn a few characters a frame.
struct TutorialManager::WindowWords {
    // Keeps the tutorial alive for as long as a queued frame callback still refers to these words.
    hz::Handle<TutorialManager> tutorial;
    int preparation = 0;
    std::vector<std::pair<std::string, float>> words;
    // Which of the texts is being drawn, and the byte in it where the next slice starts.
    std::size_t text = 0, from = 0;
};

void TutorialManager::drawWordsAhead(const std::shared_ptr<WindowWords>& left) {
    WindowWords& w = *left;
    // A newer window has raised the counter, or all texts are done: the chain ends here because
    // nothing is queued again.
    if (w.preparation != _preparations || w.text >= w.words.size()) return;
    const std::string& all = w.words[w.text].first;
    std::size_t to = w.from;
    // Counts characters, not bytes, as a UTF-8 character must not be cut in two. Ten characters of
    // three bytes each go as bytes 0 to 24 in the first frame and 24 to 30 in the next.
    for (std::size_t characters = 0; to < all.size() && characters < kGlyphsAFrame; ++characters) {
        ++to;  // past a character's first byte, then past the bytes that go on with it
        while (to < all.size() && (static_cast<unsigned char>(all[to]) & 0xC0) == 0x80) ++to;
    }
    // The label is dropped at once; it is made only so that its glyphs get drawn. Its size must be
    // the one the window will use.
    if (to > w.from)
        hz::Handle<hz::Label> warm(createOutlinedLabel(all.substr(w.from, to - w.from), w.words[w.text].second));
    w.from = to;
    if (w.from >= all.size()) ++w.text, w.from = 0;
    // One slice a call, with the rest queued anew, spreads the cost over frames.
    if (w.text < w.words.size())
        hz::Director::get().performInGameThread([left] { left->tutorial->drawWordsAhead(left); });
}

void TutorialManager::prepareNextWindow(int step, int picture) {
    const int preparation = ++_preparations;
    // The next file is loaded only when the next cut lies in another one: from picture 5 to 6 the
    // name changes from 001 to 002, from 6 to 7 it stays. A page without a picture loads nothing.
    if (picture >= 0 && pictureFile(1, picture + 1) != pictureFile(1, picture))
        pictures_ahead::load({pictureFile(1, picture + 1)}, this);
    // Steps with an empty title open no window of this kind, so the search passes over them to the
    // next step that has words.
    int next = step + 1;
    while (next <= kLastMainStep && loadMainTutorialTitle(next).empty()) ++next;
    if (next > kLastMainStep) return;
    auto words = std::make_shared<WindowWords>();
    words->tutorial = this;
    words->preparation = preparation;
    words->words = {{loadMainTutorialTitle(next), kTitleSize}, {loadMainTutorialMsg(next), kMessageSize}};
    hz::Director::get().performInGameThread([words] { words->tutorial->drawWordsAhead(words); });
}

NoticeWindow* TutorialManager::createSubDefaultWindow() {
    NoticeWindow* window = NoticeWindow::createWithSystemWindow(kStripSize, nullptr, nullptr, false, kSwitchSeconds);
    if (!window) return nullptr;
    // The old strip is closed while the field still names it; once overwritten, closeSubWindow
    // could no longer reach it.
    if (_instructionWindow && _instructionWindow != window) closeSubWindow();
    _instructionWindow = window;
    const float halfHeight = hz::Director::get().getWinSize().height / 2;
    // The height is counted from the middle of the screen: with a height of 480 and a visible
    // origin at 0 it is 22 - 240 = -218. A higher visible origin lifts the strip by as much.
    window->setPosition(0, kStripLift - (halfHeight - visibleOrigin().y));
    window->setLocalZOrder(kWindowOrder);
    return window;
}

NoticeWindow* TutorialManager::showInstruction(const std::string& text) {
    NoticeWindow* strip = createSubDefaultWindow();
    if (!strip) return nullptr;
    strip->setText(hz::Vec2(0, 0), text, kStripTextSize, kWhite, kBlack, hz::TextHAlignment::Center);
    strip->windowOpen();
    addChild(strip);
    return strip;
}

void TutorialManager::closeSubWindow() {
    if (!_instructionWindow) return;
    // The local handle keeps the strip alive through its closing while the field is already empty,
    // so a second call does nothing.
    hz::Handle<NoticeWindow> strip = std::move(_instructionWindow);
    _instructionWindow = nullptr;
    strip->setIsAutoFinish(true);
    strip->windowClose();
}

hz::Sprite* TutorialManager::createYajirusiSprite(hz::Vec2 position, float angle) {
    hz::Sprite* arrow = createPicture(skin::kSkin1, skin::kPointerArrow);
    arrow->setScale(0.5f);
    arrow->setPosition(position);
    arrow->setRotation(angle);
    // The position names the middle of the arrow's right edge, and the arrow turns around that
    // point.
    arrow->setAnchorPoint(hz::Vec2(1, 0.5f));
    // Left is the answer for 0, for negative angles and for those above 270; an angle of exactly
    // 90 still bobs up.
    hz::Vec2 bob(-kArrowBob, 0);
    if (angle > 0 && angle <= 90) {
        bob = hz::Vec2(0, kArrowBob);
    } else if (angle > 90 && angle <= 180) {
        bob = hz::Vec2(kArrowBob, 0);
    } else if (angle > 180 && angle <= 270) {
        bob = hz::Vec2(0, -kArrowBob);
    }
    auto move = [](hz::Vec2 to) {
        return hz::EaseInOut::create(hz::MoveTo::create(kArrowSeconds, to), kArrowEaseRate);
    };
    // Both moves go to fixed points, one second for the round trip. Setting the arrow's position
    // later would not shift the bobbing, since the next move heads back to the old points.
    arrow->runAction(hz::RepeatForever::create(hz::Sequence::create({move(position + bob), move(position)})));
    return arrow;
}

// ---- the cover and the node's place ------------------------------------------

void TutorialManager::modal_entry() {
    // Order 0 puts the layer below the windows, which are added at kWindowOrder.
    if (!getChildByTag(kCoverTag)) addChild(hz::ColorLayer::create(hz::Color4B(0, 0, 0, 128)), 0, kCoverTag);
    if (!_modalListener) {
        _modalListener = hz::TouchListener::create();
        _modalListener->setSwallowTouches(true);
        _modalListener->onTouchBegan = [](hz::Touch*) { return true; };
    }
    // Tested apart from the layer, because removeEverything takes the layer and leaves the
    // listener: a later call then restores the layer without registering the listener twice.
    if (!_coverListening) {
        hz::Director::get().getTouchDispatcher().addListenerWithSceneGraphPriority(_modalListener, this);
        _coverListening = true;
    }
}

void TutorialManager::modal_remove() {
    if (!_modalListener) return;
    removeChildByTag(kCoverTag);
    // The listener object is kept for the next modal_entry; only its registration ends.
    if (_coverListening) hz::Director::get().getTouchDispatcher().removeListener(_modalListener);
    _coverListening = false;
}

void TutorialManager::adoptBy(hz::Node& screen) {
    if (getParent() == &screen) return;
    // The old parent may hold the only other reference, so the node is kept alive between the two
    // parents.
    hz::Handle<TutorialManager> keep(this);
    // No cleanup, so running actions carry over to the new screen; leaveScreen cleans up and ends
    // them.
    removeFromParentAndCleanup(false);
    screen.addChild(this);
}

void TutorialManager::leaveScreen() { removeFromParentAndCleanup(true); }

// Arrows added to this node go as well. With the window handle cleared, a late tap on a removed
// window no longer matches the current one and is ignored by windowTapped. The stored continuation
// is left in place.
void TutorialManager::removeEverything() {
    removeAllChildren();
    _tutorialWindow = nullptr;
    _instructionWindow = nullptr;
}

// The step counter is not reset here; startMainTutorial does that. Until then the lowered flag
// keeps isSelectedTutorial false, so reports from the race have no effect.
void TutorialManager::abandonMainTutorial() {
    hz::Handle<TutorialManager> keep(this);
    stopAllActions();
    removeEverything();
    _openGatshaScene = nullptr;
    _openPartySelectScene = nullptr;
    _openPublishScene = nullptr;
    _accountRetryWindow = nullptr;
    _windowTappedAction = nullptr;
    // A run started anew counts the race's lessons from nothing.
    setOperationValue(0);
    setRotationValue(0);
    setSkilValue(0);
    setChainValue(0);
    // Needed after removeEverything, which took the dark layer but left the listener swallowing
    // touches.
    modal_remove();
    setIsMainTutorial(false);
    leaveScreen();
}
