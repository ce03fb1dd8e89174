// The one object behind both tutorials: the scripted main tutorial that a
// new player runs once (steps 0 to 34) and the ten one-time hints that explain
// a screen the first time it opens. It keeps the main tutorial's step, runs
// each step's action, owns the tutorial's windows, the dark cover that blocks
// the screen under them and the bobbing pointer arrow, and takes the reports
// through which the race, the party editor, the gacha and the home screen tell
// it what the player did.
//
// It is a layer that lives for the whole run and travels between scenes: the
// screen that shows the tutorial adopts the node as its child, and the node
// leaves its parent when a step leaves the screen or a hint ends. Its windows
// and its cover are its own children, so they are drawn above that screen.
//
// Nothing of it is saved but the key-value flags: "udsk_tutorial_start" (the
// main tutorial is past its gacha and not finished) and one flag per hint,
// set as soon as the hint has started. Game thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/Geometry.h"
#include "data/Record.h"
#include "scene/Scene.h"

namespace hz {
class Sprite;
class TouchListener;
}  // namespace hz
class GatshaScene;
class NoticeWindow;
class PartySelectScene;
class TransferCordPublishScene;

class TutorialManager : public hz::Layer {
public:
    using Action = std::function<void()>;

    static constexpr int kNodeOrder = 1009000;
    // The windows, among the node's children.
    static constexpr int kWindowOrder = 1090000;
    static constexpr int kCoverTag = 999;
    static constexpr int kLastMainStep = 34;
    static constexpr int kSubKinds = 10;
    // How long a race lesson waits for what it teaches (game seconds).
    static constexpr float kLessonPatience = 60;
    // What the race lessons of steps 4, 8, 14 and 20 wait for.
    static constexpr float kOperationGoal = 600;
    static constexpr int kRotationGoal = 2;
    static constexpr int kSkilGoal = 1;
    static constexpr int kChainGoal = 4;
    // The key-value flag of a main tutorial past its gacha and not finished.
    static constexpr const char* kTutorialStartFlag = "udsk_tutorial_start";
    // Set while the tutorial's draw is being saved, before that flag: the
    // start-up then tells whether the draw's save landed.
    static constexpr const char* kTutorialDrawFlag = "udsk_tutorial_draw";

    // The hints, by `subTutorialKind`.
    enum SubKind {
        kTounamentSelect = 0,
        kTounamentParticipation = 1,
        kGoalArea = 2,
        kBondAlbum = 3,
        kStatus = 4,
        kStageUp = 5,
        kChLevelUp = 6,
        kChSkilUp = 7,
        kCharacterSelect = 8,
        kMission = 9,
    };

    // Made on first use and kept for the whole run.
    static TutorialManager* getInstance();
    static TutorialManager* create();
    bool init() override;
    ~TutorialManager() override;

    HZ_FIELD(bool, IsMainTutorial)
    HZ_FIELD(bool, IsSubTutorial)
    // Set by the race while it runs: freeze it under a window, let it go on.
    HZ_FIELD(Action, GamePauseAction)
    HZ_FIELD(Action, GameResumeAction)
    // What the player did during the waiting steps 4, 8, 14 and 20; never reset.
    HZ_FIELD(float, OperationValue)
    HZ_FIELD(int, RotationValue)
    HZ_FIELD(int, SkilValue)
    HZ_FIELD(int, ChainValue)

    // ---- the main tutorial ---------------------------------------------------
    // Runs step 0; the first-run setup calls it once the terms are accepted.
    void startMainTutorial();
    // Puts the cover up and runs step 26, the first party step, whatever the
    // step was: a run stopped after the tutorial gacha goes on from there.
    void recallMainTutorial();
    // Advances by one step and runs its action; past the last step the main
    // tutorial ends and this answers false (then and ever after).
    bool nextMainScene();
    // The main tutorial runs and shows `step`.
    bool isSelectedTutorial(int step) const;
    // -1 before the first step; stays at the last step once it is over.
    int getMainTutorialStep() const { return _mainTutorialStep; }

    // Reports of the waiting steps; each acts only while its step is shown.
    // Step 4: the sideways drag of the riders, summed up to 600 points.
    void addOperationValue(float distance);
    // Step 8: a face moved forward; the second brings in the tutorial rival.
    void addRotationValue(int count);
    // Step 14: a skill fired from a face; the first lets the race go on.
    void addSkilValue(int count);
    // Step 20: the chain-combo level; level 4 lets the race run to the goal.
    void addChainValue(int level);

    // The screens the steps opened over the home screen, while open.
    GatshaScene* getOpenGatshaScene() const { return _openGatshaScene.get(); }
    PartySelectScene* getOpenPartySelectScene() const { return _openPartySelectScene.get(); }
    TransferCordPublishScene* getOpenPublishScene() const { return _openPublishScene.get(); }
    // The window of step 33 that offers the account's request again after
    // it failed, while open.
    NoticeWindow* getAccountRetryWindow() const { return _accountRetryWindow.get(); }

    // The race tells whether what the next step waits for (the tutorial
    // rival, the obstacle, the coin) could be placed.
    void setAwaitedPlaced(bool placed) { _awaitedPlaced = placed; }
    bool getAwaitedPlaced() const { return _awaitedPlaced; }

    // Run the race's pause or resume, when the race has set one.
    void action_pause();
    void action_resume();

    // ---- windows, cover and arrow -------------------------------------------
    // The tutorial's 280 x 404 window (no dim layer, 0.05 s), kept as the
    // current window: a tap anywhere closes it and runs the stored
    // continuation. The caller opens it and adds it to this node.
    NoticeWindow* createDefaultWindow();
    // That window with the title and message of `textKey` and the picture
    // `picture` of the main tutorial's picture files.
    NoticeWindow* createMainTutorialWindow(int textKey, int picture);
    // The page of every tutorial window, also as the tutorial list shows it:
    // a 280 x 404 window (no dim layer, 0.05 s, no tap callback) with the
    // title, the message and picture `picture` of the files "tutorial_0N_%03d.png"
    // (N 1 for the main tutorial, 2 for the hints), six cuts to a file.
    static NoticeWindow* createPageWindow(const std::string& title, const std::string& message, int files, int picture);
    // The 320 x 60 instruction strip at the bottom of the visible area, kept
    // as the current strip; it has no tap callback of its own.
    NoticeWindow* createSubDefaultWindow();
    // Closes the current strip, if any; it leaves by itself once closed.
    void closeSubWindow();
    NoticeWindow* getTutorialWindow() const { return _tutorialWindow.get(); }
    NoticeWindow* getInstructionWindow() const { return _instructionWindow.get(); }
    // What a tap on the current window runs after closing it.
    void setWindowTappedAction(Action action) { _windowTappedAction = std::move(action); }

    // The pointer arrow of the shared skin, turned `angle` degrees and bobbing
    // 20 points away from `position` and back for ever: up for angles above 0
    // up to 90, right above 90 up to 180, down above 180 up to 270, else left.
    static hz::Sprite* createYajirusiSprite(hz::Vec2 position, float angle);

    // The dark cover under the tutorial's windows: a dim layer (tag 999) and
    // a listener that claims and swallows every touch that nothing drawn
    // above this node takes. Putting it up twice changes nothing.
    void modal_entry();
    void modal_remove();
    bool isCovered() const { return _coverListening; }

    // Takes the node from whatever parent holds it and adds it to `screen`;
    // its windows keep opening and closing on the way.
    void adoptBy(hz::Node& screen);
    // Leaves the parent for good: actions and timers of the node stop.
    void leaveScreen();
    // Removes the windows, strips and cover layer at once (the cover's
    // listener stays until modal_remove).
    void removeEverything();
    // Leaves the main tutorial where it stands: its screens, windows, cover
    // and waits go and the node leaves its parent, as for a game started
    // anew (a course raced from the driver, a test's new run).
    void abandonMainTutorial();

    // ---- texts ---------------------------------------------------------------
    // The window texts of the main tutorial by step; other keys give "".
    static std::string loadMainTutorialTitle(int textKey);
    static std::string loadMainTutorialMsg(int textKey);
    // The hint texts as the tutorial list shows them; a page the kind does not
    // have gives "", a kind outside 0 to 9 the main text of key `page`.
    static std::string loadSubTutorialTitle(int kind, int page);
    static std::string loadSubTutorialMsg(int kind, int page);
    // The same per kind, by the kind's short name.
    static std::string loadSubTutorialTitle_TS(int page) { return loadSubTutorialTitle(kTounamentSelect, page); }
    static std::string loadSubTutorialSub_TS(int page) { return loadSubTutorialMsg(kTounamentSelect, page); }
    static std::string loadSubTutorialTitle_TP(int page) { return loadSubTutorialTitle(kTounamentParticipation, page); }
    static std::string loadSubTutorialSub_TP(int page) { return loadSubTutorialMsg(kTounamentParticipation, page); }
    static std::string loadSubTutorialTitle_GA(int page) { return loadSubTutorialTitle(kGoalArea, page); }
    static std::string loadSubTutorialSub_GA(int page) { return loadSubTutorialMsg(kGoalArea, page); }
    static std::string loadSubTutorialTitle_BA(int page) { return loadSubTutorialTitle(kBondAlbum, page); }
    static std::string loadSubTutorialSub_BA(int page) { return loadSubTutorialMsg(kBondAlbum, page); }
    static std::string loadSubTutorialTitle_S(int page) { return loadSubTutorialTitle(kStatus, page); }
    static std::string loadSubTutorialSub_S(int page) { return loadSubTutorialMsg(kStatus, page); }
    static std::string loadSubTutorialTitle_SU(int page) { return loadSubTutorialTitle(kStageUp, page); }
    static std::string loadSubTutorialSub_SU(int page) { return loadSubTutorialMsg(kStageUp, page); }
    static std::string loadSubTutorialTitle_CLU(int page) { return loadSubTutorialTitle(kChLevelUp, page); }
    static std::string loadSubTutorialSub_CLU(int page) { return loadSubTutorialMsg(kChLevelUp, page); }
    static std::string loadSubTutorialTitle_CSU(int page) { return loadSubTutorialTitle(kChSkilUp, page); }
    static std::string loadSubTutorialSub_CSU(int page) { return loadSubTutorialMsg(kChSkilUp, page); }
    static std::string loadSubTutorialTitle_CS(int page) { return loadSubTutorialTitle(kCharacterSelect, page); }
    static std::string loadSubTutorialSub_CS(int page) { return loadSubTutorialMsg(kCharacterSelect, page); }
    static std::string loadSubTutorialTitle_M(int page) { return loadSubTutorialTitle(kMission, page); }
    static std::string loadSubTutorialSub_M(int page) { return loadSubTutorialMsg(kMission, page); }

    // ---- the hints -----------------------------------------------------------
    // Each: false when its kind has been shown before; otherwise shows its
    // first page, records it as shown and answers true. A screen that gets
    // true adopts the node (the race and its result keep it in the race).
    bool isSubTutorial_Tounament_Select();
    bool isSubTutorial_Tounament_Participation();
    bool isSubTutorial_Goal_Area();
    bool isSubTutorial_Bond_Album();
    bool isSubTutorial_Status();
    bool isSubTutorial_Stage_Up();
    bool isSubTutorial_Ch_Level_Up();
    bool isSubTutorial_Ch_Skil_Up();
    bool isSubTutorial_Character_Select();
    bool isSubTutorial_Mission();

    // Shows the first page of `subTutorialKind`; another kind does nothing.
    void startSubTutorial();
    // The page functions: the next page of the kind, or false (and the hint
    // over) past its last one.
    bool nextSubTutorial_TS() { return nextSubTutorialPage(kTounamentSelect); }
    bool nextSubTutorial_TP() { return nextSubTutorialPage(kTounamentParticipation); }
    bool nextSubTutorial_GA() { return nextSubTutorialPage(kGoalArea); }
    bool nextSubTutorial_BA() { return nextSubTutorialPage(kBondAlbum); }
    bool nextSubTutorial_S() { return nextSubTutorialPage(kStatus); }
    bool nextSubTutorial_SU() { return nextSubTutorialPage(kStageUp); }
    bool nextSubTutorial_CLU() { return nextSubTutorialPage(kChLevelUp); }
    bool nextSubTutorial_CSU() { return nextSubTutorialPage(kChSkilUp); }
    bool nextSubTutorial_CS() { return nextSubTutorialPage(kCharacterSelect); }
    bool nextSubTutorial_M() { return nextSubTutorialPage(kMission); }

    int getSubTutorialKind() const { return _subTutorialKind; }
    int getSubTutorialPage() const { return _subTutorialPage; }
    // The key-value flag and the number of pages of a kind (0 to 9).
    static const char* subTutorialFlag(int kind);
    static int subTutorialPages(int kind);

    std::string describeClass() const override { return "TutorialManager"; }

private:
    using StepAction = void (TutorialManager::*)();
    static const std::array<StepAction, kLastMainStep + 1> kMainStepActions;
    static constexpr int kSubPageCount = 20;
    // The hints' pages, all kinds in order.
    static const std::array<StepAction, kSubPageCount> kSubPageActions;

    // The hints' pages, by kind and page from 1.
    void actionSS_tounament_select_1() { showSubPage(kTounamentSelect, 0); }
    void actionSS_tounament_select_2() { showSubPage(kTounamentSelect, 1); }
    void actionSS_tounament_participation_1() { showSubPage(kTounamentParticipation, 0); }
    void actionSS_tounament_participation_2() { showSubPage(kTounamentParticipation, 1); }
    void actionSS_tounament_goal_area_1() { showSubPage(kGoalArea, 0); }
    void actionSS_tounament_goal_area_2() { showSubPage(kGoalArea, 1); }
    void actionSS_tounament_goal_area_3() { showSubPage(kGoalArea, 2); }
    void actionSS_tounament_goal_area_4() { showSubPage(kGoalArea, 3); }
    void actionSS_tounament_bond_album_1() { showSubPage(kBondAlbum, 0); }
    void actionSS_tounament_bond_album_2() { showSubPage(kBondAlbum, 1); }
    void actionSS_tounament_bond_album_3() { showSubPage(kBondAlbum, 2); }
    void actionSS_tounament_bond_album_4() { showSubPage(kBondAlbum, 3); }
    void actionSS_Status_1() { showSubPage(kStatus, 0); }
    void actionSS_Status_2() { showSubPage(kStatus, 1); }
    void actionSS_Stage_Up_1() { showSubPage(kStageUp, 0); }
    void actionSS_Ch_Level_Up_1() { showSubPage(kChLevelUp, 0); }
    void actionSS_Ch_Skil_Up_1() { showSubPage(kChSkilUp, 0); }
    void actionSS_Ch_Skil_Up_2() { showSubPage(kChSkilUp, 1); }
    void actionSS_Character_Select_1() { showSubPage(kCharacterSelect, 0); }
    void actionSS_Mission_1() { showSubPage(kMission, 0); }

    // The steps; the step table names them in order.
    void actionMS_impulse_1();
    void actionMS_impulse_2();
    void actionMS_operation_1();
    void actionMS_operation_2();
    void actionMS_operation_3();
    void actionMS_rotation_1();
    void actionMS_rotation_2();
    void actionMS_rotation_3();
    void actionMS_rotation_4();
    void actionMS_rival_1();
    void actionMS_barricade_1();
    void actionMS_stage_item_1();
    void actionMS_skil_1();
    void actionMS_skil_2();
    void actionMS_skil_3();
    void actionMS_cource_1();
    void actionMS_cource_2();
    void actionMS_cource_3();
    void actionMS_chain_combo_1();
    void actionMS_chain_combo_2();
    void actionMS_chain_combo_3();
    void actionMS_goal_1();
    void actionMS_gatsha_1();
    void actionMS_gatsha_2();
    void actionMS_gatsha_3();
    void actionMS_gatsha_4();
    void actionMS_team_1();
    void actionMS_team_2();
    void actionMS_team_3();
    void actionMS_team_4();
    void actionMS_team_5();
    void actionMS_team_6();
    void actionMS_team_7();
    void actionMS_home_1();
    void actionMS_home_2();
    void showWaitingWindow(int step, int picture);
    // Step 13: fills a skill gauge so that step 14 can be done.
    void fillTutorialSkill();
    // Step 20: the party can raise the chain to its top on this ground.
    bool canChainToTheTop() const;
    // Runs `done` after a while unless step `step` has moved on by then.
    void doneAfterAWhile(int step, Action done);
    // Step 24: the free coins and the gacha list; its close leads on.
    void openTutorialGatsha();
    void gatshaClosed();
    // Step 28: the party editor; its close leads on.
    void openTutorialParty();
    void partyClosed();
    // Steps 29 and 30 without a drawn card that fits the party: the lesson
    // is left out and the editor closed.
    bool skipPartyLessonWithoutCard();
    // Step 33: the account on the service, made in the order registration
    // (left out when the device already holds an account's keys), login,
    // save, invite id, status. A request that fails for good, or cannot be
    // sent, offers itself again in a window of its own.
    void startAccountChain();
    void sendAccountRequest(int request);
    void accountRequestDone(int request);
    void accountRequestFailed(int request);
    void accountChainFinished();
    void publishClosed();

    // A window step: the window of `step` with `picture`, which runs `then`
    // when tapped away.
    void showMainWindow(int step, int picture, Action then);
    // While the window of `step` is read, the next window's words are drawn
    // into the glyph atlases a few characters a frame, and its picture file
    // (the next cut, `picture` + 1) read and decoded off the game thread, so
    // that the frame that opens it only puts it together.
    void prepareNextWindow(int step, int picture);
    struct WindowWords;
    // A few characters of the words, then the rest in later frames.
    void drawWordsAhead(const std::shared_ptr<WindowWords>& words);
    static void fillPage(NoticeWindow& window, const std::string& title, const std::string& message, int files,
                         int picture);
    // An instruction step: the strip with one line, opened and added.
    NoticeWindow* showInstruction(const std::string& text);
    // The tap of a window made by createDefaultWindow.
    void windowTapped(NoticeWindow* window);

    bool startSubTutorialOf(int kind);
    bool nextSubTutorialPage(int kind);
    void showSubPage(int kind, int page);
    // The sideways rival of step 8; false when it cannot come (no card 119,
    // or no course running).
    bool bringInTutorialRival();

    int _mainTutorialStep = -1;
    // Counts the preparations begun: one still running for an earlier window stops.
    int _preparations = 0;
    bool _awaitedPlaced = true;
    int _subTutorialPage = -1;
    int _subTutorialKind = -1;
    hz::Handle<NoticeWindow> _tutorialWindow;
    hz::Handle<NoticeWindow> _instructionWindow;
    hz::Handle<hz::TouchListener> _modalListener;
    bool _coverListening = false;
    Action _windowTappedAction;
    // The step or page action being run; cleared as soon as it returns.
    StepAction _currentMainAction = nullptr;
    StepAction _currentSubAction = nullptr;
    hz::Handle<GatshaScene> _openGatshaScene;
    hz::Handle<PartySelectScene> _openPartySelectScene;
    hz::Handle<TransferCordPublishScene> _openPublishScene;
    hz::Handle<NoticeWindow> _accountRetryWindow;
};
