// The race scene: it makes the race's four managers, loads the race's
// pictures behind the loading scene, builds the scene graph and is the only
// node whose per-frame update drives the race: every other race object is
// stepped from here, one pass per unit of the game speed (1 to 3). It owns
// the race's touches, the pause button, the overlay with the pause,
// acquisition and game-over windows, and the result layer once the goal is
// reached.
//
// The race reads its course and boosts from the hand-over record of Global.
// A course that cannot be built whole is not raced: a notice says so and the
// player goes home.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scene/Scene.h"

class CharacterManager;
class StageManager;
class SkilManager;
class ReactionManager;
class Pause;
class GameOver;
class AcquisitionWindow;
namespace hz {
class Menu;
class MenuItemSprite;
class Sprite;
class Texture;
class TouchListener;
class Touch;
}  // namespace hz

class TestRun : public hz::Layer {
public:
    static constexpr int kOverlayOrder = 999998;
    static constexpr int kWindowOrder = 999999;
    static constexpr int kOverlayDimTag = 320;

    // The result screens make the layer that takes over at the goal; it is
    // stepped once a pass while the race runs on under it.
    using GoalResultMaker = std::function<hz::Layer*(TestRun&)>;
    static void setGoalResultMaker(GoalResultMaker maker);

    static TestRun* create();
    static hz::Scene* createScene();
    bool init() override;
    ~TestRun() override;

    // Builds the race at once (the loading scene builds it a piece a frame).
    bool setup();
    void update(float dt) override;
    bool onTouchBegan(hz::Touch* touch);
    void onTouchMoved(hz::Touch* touch);
    void onTouchEnded(hz::Touch* touch);
    void setPause();
    void pause() override;
    void openPauseWindow();
    void openAcquisitionWindow();
    void openGameOverWindow();

    bool isPaused() const { return _paused; }
    bool isFinished() const { return _finished; }
    int getGameSpeed() const { return _gameSpeed; }
    bool isSetUp() const { return _setUp; }
    // The goal was reached (also before a result layer exists).
    bool isGoalReached() const;
    // A game over is showing, or was reached and continued.
    int getGameOverCount() const { return _gameOverCount; }
    hz::Node* getStageLayer() const { return _stageLayer.get(); }
    hz::Node* getUILayer() const { return _uiLayer.get(); }
    hz::Layer* getResult() const { return _result.get(); }
    Pause* getPauseWindow() const { return _pauseWindow.get(); }
    GameOver* getGameOverWindow() const { return _gameOverWindow.get(); }
    AcquisitionWindow* getAcquisitionWindow() const { return _acquisitionWindow.get(); }
    std::string describeClass() const override { return "TestRun"; }

    // The race running now, or null: what outlives a race asks before it acts.
    static TestRun* running();
    // Hands course `courseIndex` of the course table over with the saved
    // party and no boost, as the entry screen does, and changes to the race.
    // Empty on success, else why the race cannot start.
    static std::string startCourse(int courseIndex);
    // Empties what a race fills in the caches (keyframes, animations, fonts,
    // sprite frames, unused textures, cached files), a cache a frame and the
    // textures a share a frame, then runs `then` in a frame of its own.
    static void purgeCaches(std::function<void()> then = nullptr);

private:
    // The team (0), the course in two halves (1, 2) and the sounds (3),
    // each in a frame of its own; after the last, the loading is started.
    void buildPiece(int piece);
    void buildNextFrame(int piece);
    // Stops where it stands (its update and its touches) and lets go of the
    // shared managers: as it goes, and when a newer race comes, for which
    // they are made afresh.
    void standDown();
    void startLoading();
    // Says why the race cannot be run (`fault`, for the log) and goes home.
    void refuseCourse(const char* why, const std::string& fault);
    void buildPauseButton();
    // The pieces of the set-up, each to be run until it answers true; then
    // finishSetUp starts the race. Empty once asked for.
    std::vector<std::function<bool()>> setUpSteps();
    void finishSetUp();
    std::vector<std::string> effectNames() const;
    std::vector<std::string> cutInNames() const;
    // Reads a presentation's set; its sheets, decoding behind, join `sheets`.
    void preloadEffect(const std::string& name, std::vector<hz::Handle<hz::Texture>>& sheets);
    void releaseCutIns();
    void continueRace();
    void tutorialPause();
    void tutorialResume();
    void pauseUIChildren(bool pause);

    hz::Handle<hz::Sprite> _backdrop;
    hz::Handle<hz::TouchListener> _touchListener;
    std::vector<std::string> _imageList;
    hz::Handle<hz::Layer> _stageLayer;
    hz::Handle<hz::Layer> _uiLayer;
    CharacterManager* _characterManager = nullptr;
    StageManager* _stageManager = nullptr;
    SkilManager* _skilManager = nullptr;
    ReactionManager* _reactionManager = nullptr;
    hz::Handle<hz::Layer> _overlay;
    bool _paused = true;
    bool _finished = false;
    hz::Handle<Pause> _pauseWindow;
    hz::Handle<GameOver> _gameOverWindow;
    hz::Handle<AcquisitionWindow> _acquisitionWindow;
    hz::Handle<hz::Layer> _result;
    int _gameSpeed = 1;
    hz::Handle<hz::Menu> _pauseMenu;
    hz::Handle<hz::MenuItemSprite> _pauseButton;
    bool _setUpStarted = false;
    bool _setUp = false;
    bool _courseBuilt = false;
    int _gameOverCount = 0;
};
