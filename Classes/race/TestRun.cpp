#include "race/TestRun.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "animation/AnimationCache.h"
#include "animation/KeyframeLibrary.h"
#include "core/Log.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/master/SkilParameter.h"
#include "data/master/StageInfo.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteFrame.h"
#include "graphics/TextureCache.h"
#include "input/Menu.h"
#include "input/MenuItem.h"
#include "input/TouchDispatcher.h"
#include "race/course/ReactionManager.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RivalCharacter.h"
#include "race/skills/ActiveSkils.h"
#include "race/skills/SkilManager.h"
#include "race/windows/AcquisitionWindow.h"
#include "race/windows/GameOver.h"
#include "race/windows/Pause.h"
#include "scenes/home/HomeScene.h"
#include "scenes/startup/LoadingScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "text/FontAtlas.h"
#include "ui/AudioManager.h"
#include "ui/NoticeWindow.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {

constexpr const char* kBackdrop = "hz_sys_10.png";
constexpr hz::Rect kBackdropCut{0, 0, 640, 960};
constexpr float kStartDelay = 2.0f;
constexpr int kWarmUpSteps = 240;
constexpr int kWarmUpStepsAFrame = 60;
constexpr hz::Rect kPauseButton{0, 266, 75, 79};
constexpr hz::Color3B kGrey{128, 128, 128};
constexpr int kUIOrder = 800000;
constexpr const char* kRaceSounds[] = {"hiba_03", "hiba_02", "hiba_06", "hiba_04",
                                       "hiba_05", "hiba_01", "hiba_07", "hiba_08"};
// The presentations of the race: top speed, the special CD, an ill-suited
// lead, the heal sparkle, the album bonus and the goal area.
constexpr const char* kRaceEffects[] = {"eff_10_01", "eff_12_01", "eff_17_01", "eff_07_02", "eff_16_01", "eff_13_01"};
constexpr const char* kRaceImages[] = {"system/win_sta_01.png",  "eff/eff_01.png",         "system/obj_race_01.png",
                                       "system/obj_race_02.png", "album/album_00_001.png", "album/album_01_001.png"};
// Drawn later in the race (the shadows; the album bonus's backdrop, a file of
// the package), loaded with the rest so that no picture is read mid-race.
constexpr const char* kLaterImages[] = {"system/shadow_01.png"};
constexpr const char* kPackageSheets[] = {skin::kSkin1, skin::kSkin2, "hz_sys_07.png", "hz_sys_14.png"};

TestRun* gRunning = nullptr;
TestRun::GoalResultMaker& goalResultMaker() {
    static TestRun::GoalResultMaker maker;
    return maker;
}

void playSE(const char* name) { AudioManager::getInstance()->playSE(name, false, 1.0f, 0.0f, 1.0f); }

// Waits for the decode of every texture under `node` and puts it on the GPU:
// a texture first drawn in the race would otherwise cost its decode and
// upload in that frame.
void makeResident(const hz::Node& node) {
    if (const auto* sprite = dynamic_cast<const hz::Sprite*>(&node))
        if (hz::Texture* texture = sprite->getTexture()) texture->getName();
    for (const hz::Handle<hz::Node>& child : node.getChildren()) makeResident(*child);
}

// The textures of the sprites under `node`, each once, in drawing order.
std::vector<hz::Handle<hz::Texture>> texturesUnder(const hz::Node& node) {
    std::vector<hz::Handle<hz::Texture>> textures;
    std::set<const hz::Texture*> seen;
    std::function<void(const hz::Node&)> walk = [&](const hz::Node& at) {
        if (const auto* sprite = dynamic_cast<const hz::Sprite*>(&at))
            if (hz::Texture* texture = sprite->getTexture(); texture && seen.insert(texture).second)
                textures.emplace_back(texture);
        for (const hz::Handle<hz::Node>& child : at.getChildren()) walk(*child);
    };
    walk(node);
    return textures;
}

// What a race leaves in the caches goes when it does, a cache a frame and
// its textures a share a frame, so that the home screen's first frames after
// the race do not carry all of it.
constexpr std::size_t kPurgedTextureBytesAFrame = 8u << 20;

void purgeCachesFrom(int piece, std::function<void()> then) {
    bool more = false;
    switch (piece) {
        case 0:
            hz::KeyframeLibrary::get().removeAllData();
            break;
        case 1:
            hz::AnimationCache::get().removeUnusedAnimations();
            // The glyph pages; the fonts stay read for the next screen's labels.
            hz::FontCache::dropAtlases();
            break;
        case 2:
            hz::SpriteFrameCache::get().removeUnusedSpriteFrames();
            break;
        case 3:
            more = hz::TextureCache::get().removeUnusedTextures(kPurgedTextureBytesAFrame);
            break;
        case 4:
            hz::FileUtils::get().purgeCachedEntries();
            break;
        default:
            if (then) then();
            return;
    }
    const int next = more ? piece : piece + 1;
    hz::Director::get().performInGameThread([next, then = std::move(then)] { purgeCachesFrom(next, then); });
}

// Every picture that nothing shows, and the keyframe sets that hold the
// sheets of the screens before: in one go, before new loads come into the
// cache (a load finished and not yet shown would be unused too).
void dropUnusedPictures() {
    hz::KeyframeLibrary::get().removeAllData();
    hz::TextureCache::get().removeUnusedTextures();
}

// Whether a racer's cut-in can show in the race. The team's do (its skills,
// the ace and the ace assist). A rival's shows in its notice halfway, which
// picks a marked rival (one that drops something), and in the goal area's
// face-off, which shows the leads of rival teams that are marked or have a
// marked one behind them (who takes the lead there); the rest never show one.
bool showsCutIn(const Character& racer) {
    const auto* rival = dynamic_cast<const RivalCharacter*>(&racer);
    if (!rival) return true;
    if (rival->getDrop() > 0) return true;
    const auto* behind = dynamic_cast<const RivalCharacter*>(rival->getBackCharacter());
    return rival->getTeamPositionNo() == 0 && behind && behind->getDrop() > 0;
}

// The managers that a race shares with its racers, course and skills.
void releaseManagers() {
    StageManager::releaseInstance();
    CharacterManager::releaseInstance();
    SkilManager::releaseInstance();
    ReactionManager::releaseInstance();
}

// Takes the sheets out of the texture cache, one a frame; each is freed then
// unless something still shows it.
void releaseSheets(const std::shared_ptr<std::vector<hz::Handle<hz::Texture>>>& sheets) {
    if (sheets->empty()) return;
    hz::TextureCache::get().removeTexture(sheets->back().get());
    sheets->pop_back();
    if (!sheets->empty()) hz::Director::get().performInGameThread([sheets] { releaseSheets(sheets); });
}

}  // namespace

void TestRun::purgeCaches(std::function<void()> then) { purgeCachesFrom(0, std::move(then)); }

void TestRun::setGoalResultMaker(GoalResultMaker maker) { goalResultMaker() = std::move(maker); }

TestRun* TestRun::running() { return gRunning; }

TestRun* TestRun::create() { return hz::create<TestRun>(); }

hz::Scene* TestRun::createScene() { return hz::sceneWith(&TestRun::create); }

bool TestRun::init() {
    if (!Layer::init()) return false;
    if (gRunning) {
        gRunning->standDown();
        releaseManagers();
    }
    gRunning = this;
    hz::Sprite* backdrop = hz::Sprite::create(kBackdrop, kBackdropCut);
    backdrop->setScale(0.5f, 0.5916667f);
    backdrop->setPosition(160, hz::Director::get().getWinSize().height / 2);
    addChild(backdrop);
    _backdrop = backdrop;

    _characterManager = CharacterManager::getInstance();
    _stageManager = StageManager::getInstance();
    _reactionManager = ReactionManager::getInstance();
    SkilManager::getInstance();
    // The team, the course and the sounds are read a piece a frame while the
    // change to the race fades in; the loading starts a while after them.
    buildNextFrame(0);
    return true;
}

void TestRun::standDown() {
    unscheduleUpdate();
    if (_touchListener) hz::Director::get().getTouchDispatcher().removeListener(_touchListener);
    _touchListener = nullptr;
    _stageManager = nullptr;
    _characterManager = nullptr;
    _skilManager = nullptr;
    _reactionManager = nullptr;
}

void TestRun::buildNextFrame(int piece) {
    hz::Handle<TestRun> self(this);
    hz::Director::get().performInGameThread([self, piece] {
        if (gRunning == self.get()) self->buildPiece(piece);
    });
}

void TestRun::buildPiece(int piece) {
    // The managers as they stand now: a race that ends as this one begins
    // lets go of those it shared.
    _characterManager = CharacterManager::getInstance();
    _stageManager = StageManager::getInstance();
    switch (piece) {
        case 0:
            if (!_characterManager->testCreateTeam())
                return refuseCourse("パーティのキャラクターを\n読み込めませんでした。\nホームに戻ります。",
                                    "no racer in the party");
            break;
        case 1:
        case 2:
            _courseBuilt = piece == 1 ? _stageManager->testCreateStageGround() : _stageManager->testCreateStageRest();
            if (!_courseBuilt)
                return refuseCourse("コースを読み込めませんでした。\nホームに戻ります。",
                                    _stageManager->getBuildFault());
            break;
        default:
            for (const char* sound : kRaceSounds) AudioManager::getInstance()->preloadSE(sound);
            runAction(hz::Sequence::create(
                {hz::DelayTime::create(kStartDelay), hz::CallFunc::create([this] { startLoading(); })}));
            return;
    }
    buildNextFrame(piece + 1);
}

void TestRun::refuseCourse(const char* why, const std::string& fault) {
    hz::log("race", "the race cannot start: {}", fault);
    // Nothing of the race is kept: the course is not raced and the player goes home.
    NoticeWindow* notice = NoticeWindow::createWithSystemWindow({240, 240}, nullptr, nullptr, true, 0.1f);
    notice->setText({0, 30}, why, 24, {0, 0, 0, 255}, {255, 255, 255, 255}, hz::TextHAlignment::Center);
    notice->setMenuSprite({0, -60}, {120, 56}, loadImage(skin::kRaceWindows), skin::kOkButton, [notice](hz::Node*) {
        playYesSound();
        notice->windowClose();
        hz::Director::get().performInGameThread([] { HomeScene::goHome(); });
    });
    addChild(notice, kNoticeOrder);
    notice->windowOpen();
}

void TestRun::startLoading() {
    _imageList.assign(std::begin(kRaceImages), std::end(kRaceImages));
    auto add = [this](const std::string& path) { _imageList.push_back(path); };
    _characterManager->getStageImagesLength(add);
    _stageManager->getStageImagesLength(add);
    for (const char* later : kLaterImages) add(later);
    // The faces of the goal area's face-off: the team's and the rivals'.
    std::set<std::string> faces;
    auto addFace = [&](CharacterParameter* card) {
        if (card && card->getHomeFaceImgName().size() >= 3 && faces.insert(card->getHomeFaceImgName()).second)
            add(card->getHomeFaceImgName());
    };
    for (const hz::Handle<Character>& racer : _characterManager->getCharacters()) addFace(racer->getChParam());
    if (StageInfo* course = _stageManager->getStageInfo())
        for (long i = 0; i < course->getStageRivalCharacterLength(); ++i)
            addFace(course->getStageRivalCharacters<Character>(i)->getChParam());
    // The screens before the race are gone by now; what they left in the
    // caches goes before the race's own pictures come, so that a race and
    // its result never hold the home screen's sheets beside their own.
    dropUnusedPictures();
    // The package's sheets decode beside the loading's and go up with them;
    // the set-up waits until they are up rather than the game thread.
    auto sheets = std::make_shared<std::vector<hz::Handle<hz::Texture>>>();
    for (const char* sheet : kPackageSheets)
        if (hz::Texture* texture = hz::TextureCache::get().addImage(sheet)) sheets->emplace_back(texture);
    hz::Director::get().performInGameThread([this, sheets] {
        if (gRunning != this) return;
        LoadingScene* loading = _imageList.empty() ? nullptr : LoadingScene::create();
        if (!loading) {
            setup();
            return;
        }
        // The race is built under the loading scene, a piece a frame, once
        // its pictures are in.
        loading->addSetUpStep([sheets] {
            return std::all_of(sheets->begin(), sheets->end(), [](const auto& t) { return t->tryUpload(); });
        });
        for (std::function<bool()>& step : setUpSteps()) loading->addSetUpStep(std::move(step));
        loading->start_global_imageLoad(_imageList, [this] { finishSetUp(); });
        hz::Director::get().pushScene(loading);
    });
}

bool TestRun::setup() {
    for (const std::function<bool()>& step : setUpSteps())
        while (!step()) {
        }
    finishSetUp();
    return true;
}

// The race's set-up in pieces, each small enough for one frame under the
// loading scene, in the order the race has always been built in; nothing of
// the race runs between them, so the race starts as if built in one go.
std::vector<std::function<bool()>> TestRun::setUpSteps() {
    std::vector<std::function<bool()>> steps;
    if (_setUpStarted) return steps;
    _setUpStarted = true;
    auto alive = [this] { return gRunning == this; };
    // The course and the racers.
    steps.push_back([this, alive] {
        if (!alive()) return true;
        _touchListener = hz::TouchListener::create();
        _touchListener->onTouchBegan = [this](hz::Touch* touch) { return onTouchBegan(touch); };
        _touchListener->onTouchMoved = [this](hz::Touch* touch) { onTouchMoved(touch); };
        _touchListener->onTouchEnded = [this](hz::Touch* touch) { onTouchEnded(touch); };
        _touchListener->onTouchCancelled = [](hz::Touch*) {};
        hz::Director::get().getTouchDispatcher().addListenerWithSceneGraphPriority(_touchListener, this);

        _stageLayer = hz::Layer::create();
        _stageManager->createStage(_stageLayer);
        _stageManager->resetStageChip();
        _characterManager->setDrawLayer(_stageLayer);
        _uiLayer = hz::Layer::create();
        _characterManager->setFrontDrawLayer(_uiLayer);
        _stageManager->setFrontLayer(_uiLayer);
        return true;
    });
    steps.push_back([this, alive] {
        if (alive()) _characterManager->setPlayerTeamLayer();
        return true;
    });
    steps.push_back([this, alive] {
        if (alive()) _stageManager->createStageChLayer();
        return true;
    });
    // The presentations, one read a frame, their sheets decoding behind;
    // the set-up goes on once all of them are up.
    steps.push_back([this, alive, names = std::vector<std::string>(), next = std::size_t(0), listed = false,
                     sheets = std::vector<hz::Handle<hz::Texture>>()]() mutable {
        if (!alive()) return true;
        if (!listed) {
            names = effectNames();
            listed = true;
        }
        if (next < names.size()) {
            preloadEffect(names[next++], sheets);
            return false;
        }
        return std::all_of(sheets.begin(), sheets.end(), [](const auto& t) { return t->tryUpload(); });
    });
    steps.push_back([this, alive] {
        if (!alive()) return true;
        addChild(_stageLayer);
        _overlay = hz::Layer::create();
        addChild(_overlay, kOverlayOrder);
        addDimLayer(*_overlay, kOverlayOrder)->setTag(kOverlayDimTag);
        _overlay->setVisible(false);
        buildPauseButton();
        _stageManager->createStageStatus(_uiLayer);
        _uiLayer->addChild(_reactionManager);
        return true;
    });
    // The course's warm-up, a share a frame.
    steps.push_back([this, alive, done = 0]() mutable {
        if (!alive()) return true;
        for (int i = 0; i < kWarmUpStepsAFrame && done < kWarmUpSteps; ++i, ++done)
            _stageManager->update(0.0f, _stageLayer);
        return done >= kWarmUpSteps;
    });
    steps.push_back([this, alive] {
        if (!alive()) return true;
        _stageManager->startAction(_uiLayer);
        addChild(_uiLayer);
        // The race stands on its own road now: the loading backdrop goes.
        if (_backdrop) _backdrop->removeFromParent();
        _backdrop = nullptr;
        // The skills' layer sits on the race's own layer, above the status display.
        _skilManager = SkilManager::getInstance();
        addChild(_skilManager);
        return true;
    });
    // Every picture of the race on the GPU, one a frame.
    steps.push_back([this, alive, textures = std::vector<hz::Handle<hz::Texture>>(), next = std::size_t(0),
                     listed = false]() mutable {
        if (!alive()) return true;
        if (!listed) {
            textures = texturesUnder(*this);
            listed = true;
        }
        // One a frame, each once its decode is done.
        if (next < textures.size() && textures[next]->tryUpload()) ++next;
        return next >= textures.size();
    });
    return steps;
}

void TestRun::finishSetUp() {
    if (_setUp || gRunning != this) return;
    _setUp = true;
    _imageList.clear();
    AudioManager::getInstance()->stopBGM();
    AudioManager::getInstance()->playBGM("BGM02", true);

    _finished = false;
    _paused = false;
    _pauseWindow = nullptr;
    _gameOverWindow = nullptr;
    _acquisitionWindow = nullptr;
    _result = nullptr;
    scheduleUpdate();

    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    backend->removeFromParentAndCleanup(false);
    addChild(backend, 1100000);
    TutorialManager* tutorial = TutorialManager::getInstance();
    tutorial->adoptBy(*this);
    tutorial->setGamePauseAction([this] { tutorialPause(); });
    tutorial->setGameResumeAction([this] { tutorialResume(); });
    if (tutorial->getIsMainTutorial()) {
        _pauseButton->getNormalImage()->setColor(kGrey);
        _pauseMenu->setEnabled(false);
    }
    // Whatever the last pieces brought (the backend's and the tutorial's
    // windows) is on the GPU too.
    makeResident(*this);
}

// The animations the race plays as it runs, read before the race is shown
// rather than in the frame that first plays one: the race's own
// presentations, the cut-ins and the skill effect of each racer of the team.
std::vector<std::string> TestRun::effectNames() const {
    std::vector<std::string> names(std::begin(kRaceEffects), std::end(kRaceEffects));
    names.insert(names.end(), {"eff_14_01", "eff_15_01"});
    const std::vector<std::string> cutIns = cutInNames();
    names.insert(names.end(), cutIns.begin(), cutIns.end());
    for (const hz::Handle<Character>& racer : _characterManager->getCharacters()) {
        CharacterParameter* card = racer->getChParam();
        if (!card) continue;
        if (SkilParameter* skill = racer->getTeamNo() == -1 ? card->getSkilParam() : nullptr)
            if (const char* effect = activeSkilEffectFile(skill->getEfficacyType())) names.push_back(effect);
    }
    return names;
}

// The cut-in of every racer who can show one, each once. Each is cut from a
// 1024 x 1024 sheet of its own, so a racer who never shows one has none loaded.
std::vector<std::string> TestRun::cutInNames() const {
    std::vector<std::string> names;
    for (const hz::Handle<Character>& racer : _characterManager->getCharacters()) {
        CharacterParameter* card = racer->getChParam();
        if (!card || card->getKtinImgName().empty() || !showsCutIn(*racer)) continue;
        if (std::find(names.begin(), names.end(), card->getKtinImgName()) == names.end())
            names.push_back(card->getKtinImgName());
    }
    return names;
}

// Once the result shows, the race plays no cut-in again: their sheets, the
// largest pictures of the race, go one a frame (a cut-in still on the screen
// keeps its own until it ends), and the result has their room.
void TestRun::releaseCutIns() {
    auto sheets = std::make_shared<std::vector<hz::Handle<hz::Texture>>>();
    hz::KeyframeLibrary& library = hz::KeyframeLibrary::get();
    for (const std::string& name : cutInNames())
        if (const hz::KeyframeSet* set = library.getData(name))
            for (std::size_t a = 0; a < set->getData().animations.size(); ++a)
                for (std::size_t p = 0; p < set->getData().animations[a].parts.size(); ++p)
                    if (hz::Texture* sheet = set->sheet(int(a), p);
                        sheet && std::find(sheets->begin(), sheets->end(), sheet) == sheets->end())
                        sheets->emplace_back(sheet);
    // The race's other sets go too; a set the result plays is read again
    // from its file, its sheets still in the texture cache.
    library.removeAllData();
    releaseSheets(sheets);
}

// Its sheets are decoded and on the GPU before the race is shown, so that the
// first play of a cut-in does not wait for them.
void TestRun::preloadEffect(const std::string& name, std::vector<hz::Handle<hz::Texture>>& sheets) {
    hz::KeyframeLibrary& library = hz::KeyframeLibrary::get();
    if (!library.addData(name)) return;
    const hz::KeyframeSet* set = library.getData(name);
    if (!set) return;
    for (std::size_t a = 0; a < set->getData().animations.size(); ++a)
        for (std::size_t p = 0; p < set->getData().animations[a].parts.size(); ++p)
            if (hz::Texture* sheet = set->sheet(int(a), p)) sheets.emplace_back(sheet);
}

void TestRun::buildPauseButton() {
    hz::Texture* sheet = loadImage("system/win_sta_01.png");
    hz::Sprite* normal = hz::Sprite::createWithTexture(sheet, kPauseButton);
    hz::Sprite* pressed = hz::Sprite::createWithTexture(sheet, kPauseButton);
    pressed->setColor(kGrey);
    _pauseButton = hz::MenuItemSprite::create(normal, pressed, [this](hz::Node*) {
        if (_finished || (_stageManager && _stageManager->isGoal())) return;
        setPause();
    });
    _pauseButton->setScale(0.6f);
    _pauseMenu = hz::Menu::create({_pauseButton.get()});
    _pauseMenu->setPosition(0, 0);
    _pauseButton->setPosition(28, visibleOrigin().y + visibleSize().height - 30);
    _uiLayer->addChild(_pauseMenu, kUIOrder);
}

TestRun::~TestRun() {
    // A race that faded in over this one has the shared managers and the
    // music now, and the service's node and the tutorial once it has taken
    // them in: only what is still this race's goes with it.
    const bool newest = gRunning == this || gRunning == nullptr;
    if (gRunning == this) gRunning = nullptr;
    // Nothing that outlives the race may call back into it.
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    if (newest || backend->getParent() == this) backend->setConnectFinishCallback(nullptr);
    if (backend->getParent() == this) removeChild(backend, false);
    TutorialManager* tutorial = TutorialManager::getInstance();
    if (newest || tutorial->getParent() == this) {
        tutorial->setGamePauseAction(nullptr);
        tutorial->setGameResumeAction(nullptr);
    }
    if (tutorial->getParent() == this) tutorial->leaveScreen();
    removeAllChildren();
    standDown();
    if (!newest) return;
    AudioManager::getInstance()->stopBGM();
    AudioManager::getInstance()->playBGM("HZ_Menu_M1", true);
    releaseManagers();
    hz::Director::get().performInGameThread([] { purgeCaches(); });
}

bool TestRun::isGoalReached() const { return _stageManager && _stageManager->isGoal(); }

// ---- the frame --------------------------------------------------------------------------

void TestRun::update(float dt) {
    if (_paused || _finished) return;
    for (int pass = 0; pass < _gameSpeed; ++pass) {
        if (_result) _result->update(dt);
        if (_skilManager) {
            _skilManager->update(dt);
            if (_skilManager->getSkilMoveType() == 0) return;
        }
        _characterManager->update(dt);
        if (!_finished && _characterManager->isGameOver()) {
            _finished = true;
            ++_gameOverCount;
            _overlay->setVisible(true);
            openGameOverWindow();
        }
        if (_reactionManager) _reactionManager->update(dt);
        _stageManager->update(dt, _stageLayer);
        if (_stageManager->isGoal() && !_result && _uiLayer && goalResultMaker()) {
            _result = goalResultMaker()(*this);
            if (_result) {
                _uiLayer->addChild(_result);
                releaseCutIns();
            }
        }
    }
}

bool TestRun::onTouchBegan(hz::Touch* touch) {
    if (_paused || _finished) return false;
    _characterManager->onTouchBegan(touch);
    Global::getInstance()->setTouchBeganPos(touch->getLocation());
    Global::getInstance()->setTouchPos(touch->getLocation());
    if (_stageManager->isGoalArea() && !_stageManager->isGoal()) {
        _gameSpeed = _gameSpeed % 3 + 1;
        _stageManager->changeGameSpeed(_gameSpeed);
        playSE("hiba_02");
    }
    return true;
}

void TestRun::onTouchMoved(hz::Touch* touch) {
    if (_paused || _finished) return;
    _characterManager->onTouchMoved(touch);
    Global::getInstance()->setTouchPos(touch->getLocation());
}

void TestRun::onTouchEnded(hz::Touch* touch) {
    if (_paused || _finished) return;
    _characterManager->onTouchEnded(touch);
    Global::getInstance()->setTouchPos(touch->getLocation());
}

// ---- pause, game over and continue -------------------------------------------------------------

void TestRun::pauseUIChildren(bool pause) {
    if (!_uiLayer) return;
    for (const hz::Handle<hz::Node>& child : _uiLayer->getChildren())
        for (const hz::Handle<hz::Node>& grandchild : child->getChildren())
            pause ? grandchild->pause() : grandchild->resume();
}

void TestRun::pause() { setPause(); }

void TestRun::setPause() {
    if (_paused || !_characterManager) return;
    _paused = true;
    _overlay->setVisible(true);
    playSE("hiba_02");
    _characterManager->onPause();
    if (_skilManager) _skilManager->onPause();
    _stageManager->onPause();
    pauseUIChildren(true);
    openPauseWindow();
}

void TestRun::openPauseWindow() {
    if (!_pauseWindow) {
        _pauseWindow = Pause::create([this] {
            playYesSound();
            _characterManager->onResume();
            if (_skilManager) _skilManager->onResume();
            _stageManager->onResume();
            pauseUIChildren(false);
            _paused = false;
            _overlay->setVisible(false);
            _pauseWindow->setVisible(false);
            if (_acquisitionWindow) _acquisitionWindow->setVisible(false);
        });
        _overlay->addChild(_pauseWindow, kWindowOrder);
    }
    _pauseWindow->setVisible(true);
    openAcquisitionWindow();
}

void TestRun::openAcquisitionWindow() {
    if (!_stageManager) return;
    STAGE_GAIN_ITEM_STATUS gains = _stageManager->getGainItems();
    if (!_acquisitionWindow) {
        _acquisitionWindow = AcquisitionWindow::create(gains);
        _overlay->addChild(_acquisitionWindow, kWindowOrder);
    }
    _acquisitionWindow->setStatus(gains);
    _acquisitionWindow->setVisible(true);
    _acquisitionWindow->openAnimation();
}

void TestRun::openGameOverWindow() {
    if (!_gameOverWindow) {
        playSE("hiba_24");
        _gameOverWindow = GameOver::create([this] { continueRace(); });
        _overlay->addChild(_gameOverWindow, GameOver::kDrawOrder);
    }
    _gameOverWindow->setVisible(true);
    _gameOverWindow->startAnimation([this] {
        _gameOverWindow->openContinueWindow();
        openAcquisitionWindow();
    });
}

void TestRun::continueRace() {
    _characterManager->restart();
    _skilManager->playSkil_recoveryGameOver(nullptr);
    _finished = false;
    _gameOverWindow->setVisible(false);
    if (_acquisitionWindow) _acquisitionWindow->setVisible(false);
    _overlay->setVisible(false);
}

void TestRun::tutorialPause() {
    _paused = true;
    _characterManager->onPause();
    if (_skilManager) _skilManager->onPause();
    _stageManager->onPause();
    pauseUIChildren(true);
}

void TestRun::tutorialResume() {
    _paused = false;
    _characterManager->onResume();
    if (_skilManager) _skilManager->onResume();
    _stageManager->onResume();
    pauseUIChildren(false);
}

std::string TestRun::startCourse(int courseIndex) {
    RowTable courses = JsonParse::stageData_jsonParser(
        JsonParse::loadZipJsonFile("json/datas/json_stage_datas.json", JsonParse::kMasterArchive));
    if (courses.empty()) return "the master data has not been downloaded yet";
    auto row = courses.find(courseIndex);
    StageInfo* course = row == courses.end() ? nullptr : StageInfo::parseMapData(row->second);
    if (!course) return "the course table has no course " + std::to_string(courseIndex);
    Global* global = Global::getInstance();
    UserParameter* user = global->getUserParam();
    if (user->getPartyUserCharacters().empty()) global->loadUserData();
    if (user->getPartyUserCharacters().empty()) return "the player has no party";
    UserStageInfo* progress = user->searchUserStageInfo(courseIndex);
    if (!progress) {
        progress = UserStageInfo::create();
        progress->setStageIndex(courseIndex);
    }
    progress->setStageInfo(course);
    Stage_Bring_Sth_Item* handOver = global->getStageBringSthItem();
    handOver->isSilverBoost = false;
    handOver->isGoldBoost = false;
    handOver->userStageInfo = progress;
    hz::Director::get().replaceScene(createScene(), hz::Transition::fade(0.5f));
    return {};
}
