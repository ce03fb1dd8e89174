// The main tutorial's steps, in order. Steps 0 and 1 greet the player on the
// home screen; steps 2 to 21 lead through the tutorial race; 22 to 25 draw
// the free gacha and 26 to 32 put a drawn card into the party, both over the
// home screen; 33 makes the account on the service (TutorialAccount.cpp) and
// 34 shows its transfer code.
#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "core/Log.h"
#include "data/master/StageInfo.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "race/TestRun.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/skills/SkilManager.h"
#include "scene/Director.h"
#include "scenes/home/HomeScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/gacha/GatshaScene.h"
#include "team/party/PartySelectScene.h"
#include "ui/AudioManager.h"
#include "ui/NoticeWindow.h"

namespace {

// The course of the tutorial race.
StageInfo* tutorialCourse() {
    StageInfo* course = StageInfo::create();
    course->setStageIndex(0);
    course->setStageRoadMax(5000);
    course->setStageMiddleResult(2500);
    course->setStageTemperature(0);
    course->setStageTounamentName("チュートリアル");
    course->setStageMapTableName("json_tutorial_stage_map.json");
    course->setStageObjectTableName("json_tutorial_stage_objs.json");
    course->setStageRivalTableName("json_stage_tutorial_rival.json");
    course->setStageHidden(true);
    course->setStageGroupIndex(999);
    course->setrewardTableName("json_stage_tutorial_drop_albums.json");
    course->setExpMoDulus(0.0f);
    return course;
}

void letTheRaceRun() {
    if (StageManager* stage = StageManager::peekInstance()) stage->setIsInterval(false);
}

}  // namespace

const std::array<TutorialManager::StepAction, TutorialManager::kLastMainStep + 1> TutorialManager::kMainStepActions = {
    &TutorialManager::actionMS_impulse_1,     &TutorialManager::actionMS_impulse_2,
    &TutorialManager::actionMS_operation_1,   &TutorialManager::actionMS_operation_2,
    &TutorialManager::actionMS_operation_3,   &TutorialManager::actionMS_rotation_1,
    &TutorialManager::actionMS_rotation_2,    &TutorialManager::actionMS_rotation_3,
    &TutorialManager::actionMS_rotation_4,    &TutorialManager::actionMS_rival_1,
    &TutorialManager::actionMS_barricade_1,   &TutorialManager::actionMS_stage_item_1,
    &TutorialManager::actionMS_skil_1,        &TutorialManager::actionMS_skil_2,
    &TutorialManager::actionMS_skil_3,        &TutorialManager::actionMS_cource_1,
    &TutorialManager::actionMS_cource_2,      &TutorialManager::actionMS_cource_3,
    &TutorialManager::actionMS_chain_combo_1, &TutorialManager::actionMS_chain_combo_2,
    &TutorialManager::actionMS_chain_combo_3, &TutorialManager::actionMS_goal_1,
    &TutorialManager::actionMS_gatsha_1,      &TutorialManager::actionMS_gatsha_2,
    &TutorialManager::actionMS_gatsha_3,      &TutorialManager::actionMS_gatsha_4,
    &TutorialManager::actionMS_team_1,        &TutorialManager::actionMS_team_2,
    &TutorialManager::actionMS_team_3,        &TutorialManager::actionMS_team_4,
    &TutorialManager::actionMS_team_5,        &TutorialManager::actionMS_team_6,
    &TutorialManager::actionMS_team_7,        &TutorialManager::actionMS_home_1,
    &TutorialManager::actionMS_home_2,
};

void TutorialManager::actionMS_impulse_1() {
    modal_entry();
    showMainWindow(0, 0, [this] {
        removeEverything();
        nextMainScene();
    });
}

void TutorialManager::actionMS_impulse_2() {
    showMainWindow(1, 1, [this] {
        modal_remove();
        removeEverything();
        nextMainScene();
    });
}

// ---- the tutorial race --------------------------------------------------------

void TutorialManager::actionMS_operation_1() {
    Stage_Bring_Sth_Item* handOver = Global::getInstance()->getStageBringSthItem();
    UserStageInfo* progress = UserStageInfo::create();
    progress->setUserRecordID(0);
    progress->setStageIndex(0);
    progress->setStageInfo(tutorialCourse());
    handOver->userStageInfo = progress;
    leaveScreen();
    hz::Director::get().performInGameThread(
        [] { hz::Director::get().replaceScene(TestRun::createScene(), hz::Transition::fade(0.5f)); });
    modal_entry();
    showMainWindow(2, 2, [this] { nextMainScene(); });
}

void TutorialManager::actionMS_operation_2() {
    showMainWindow(3, 3, [this] {
        modal_remove();
        nextMainScene();
    });
}

void TutorialManager::actionMS_operation_3() {
    showInstruction("横スワイプで、キャラクターを動かしてみましょう。");
    doneAfterAWhile(4, [this] { addOperationValue(kOperationGoal); });
}

void TutorialManager::actionMS_rotation_1() {
    modal_entry();
    action_pause();
    showMainWindow(5, 4, [this] { nextMainScene(); });
}

void TutorialManager::actionMS_rotation_2() {
    showMainWindow(6, 5, [this] { nextMainScene(); });
}

void TutorialManager::actionMS_rotation_3() {
    showMainWindow(7, 6, [this] {
        action_resume();
        modal_remove();
        nextMainScene();
    });
}

void TutorialManager::actionMS_rotation_4() {
    showInstruction("後ろにいるキャラクターのアイコンを前方にスワイプして、\nローテーションをしてください。");
    doneAfterAWhile(8, [this] {
        setRotationValue(kRotationGoal - 1);
        addRotationValue(1);
    });
}

// Steps 9 to 11 wait for something the race placed; when it could not be
// placed, the step moves on by itself once its window is closed.
void TutorialManager::showWaitingWindow(int step, int picture) {
    modal_entry();
    action_pause();
    showMainWindow(step, picture, [this] {
        action_resume();
        modal_remove();
        if (!_awaitedPlaced) nextMainScene();
    });
}

void TutorialManager::actionMS_rival_1() { showWaitingWindow(9, 7); }

void TutorialManager::actionMS_barricade_1() { showWaitingWindow(10, 8); }

void TutorialManager::actionMS_stage_item_1() { showWaitingWindow(11, 9); }

void TutorialManager::actionMS_skil_1() {
    modal_entry();
    action_pause();
    showMainWindow(12, 10, [this] { nextMainScene(); });
}

void TutorialManager::actionMS_skil_2() {
    showMainWindow(13, 11, [this] {
        action_resume();
        modal_remove();
        fillTutorialSkill();
        nextMainScene();
    });
}

void TutorialManager::fillTutorialSkill() {
    CharacterManager* team = CharacterManager::peekInstance();
    if (!team) return;
    // The first sub, or else the first racer of the party whose skill can
    // fire; with none the race is let go, so that it cannot stand for ever.
    Character* chosen = team->getPlayerTeamPartyCharacter(2);
    if (!chosen || !chosen->getSkil() || !chosen->getSkilParameter()) {
        chosen = nullptr;
        for (int slot = 0; slot < CharacterManager::kTeamSize && !chosen; ++slot) {
            Character* racer = team->getPlayerTeamPartyCharacter(slot);
            if (racer && racer->getSkil() && racer->getSkilParameter()) chosen = racer;
        }
    }
    if (chosen) {
        chosen->getSkil()->addSkilActivationTimer(100000);
    } else {
        letTheRaceRun();
    }
}

void TutorialManager::actionMS_skil_3() {
    showInstruction("アイコンをタップして、スキルを発動して下さい。");
    doneAfterAWhile(14, [this] {
        if (getSkilValue() >= kSkilGoal) return;
        setSkilValue(kSkilGoal - 1);
        addSkilValue(1);
    });
}

void TutorialManager::actionMS_cource_1() {
    if (StageManager* stage = StageManager::peekInstance()) stage->setIsInterval(true);
    modal_entry();
    action_pause();
    showMainWindow(15, 12, [this] { nextMainScene(); });
}

void TutorialManager::actionMS_cource_2() {
    showMainWindow(16, 13, [this] { nextMainScene(); });
}

void TutorialManager::actionMS_cource_3() {
    showMainWindow(17, 14, [this] { nextMainScene(); });
}

void TutorialManager::actionMS_chain_combo_1() {
    showMainWindow(18, 15, [this] { nextMainScene(); });
}

void TutorialManager::actionMS_chain_combo_2() {
    showMainWindow(19, 16, [this] {
        action_resume();
        modal_remove();
        nextMainScene();
    });
}

void TutorialManager::actionMS_chain_combo_3() {
    if (!canChainToTheTop()) {
        // Nothing to rotate to: the race runs on to the goal.
        letTheRaceRun();
        return;
    }
    showInstruction("クライマーやオールラウンダーと交代して\nチェーンコンボLvMAXにしてください。");
    doneAfterAWhile(20, [this] {
        if (getChainValue() < kChainGoal) addChainValue(kChainGoal);
    });
}

// A lesson that waits for what it teaches lets the race go on after a while
// without it, as it does once the player has done it: a player who does not
// get it is never held there for good.
void TutorialManager::doneAfterAWhile(int step, Action done) {
    runAction(hz::Sequence::create({hz::DelayTime::create(kLessonPatience), hz::CallFunc::create([this, step, done] {
                                        if (isSelectedTutorial(step)) done();
                                    })}));
}

// The race's result reached its score phase: the end of the race's lessons,
// and home.
void TutorialManager::actionMS_goal_1() {
    modal_entry();
    action_pause();
    showMainWindow(21, 17, [this] {
        removeEverything();
        action_resume();
        modal_remove();
        leaveScreen();
        setGamePauseAction(nullptr);
        setGameResumeAction(nullptr);
        hz::Director::get().performInGameThread([] { HomeScene::goHome(); });
    });
}

// ---- the gacha -------------------------------------------------------------------

// From here the cover stays up until the transfer code has been shown: the
// gacha list, the party editor and the windows stand above it.
void TutorialManager::actionMS_gatsha_1() {
    modal_entry();
    showMainWindow(22, 18, [this] { nextMainScene(); });
}

void TutorialManager::actionMS_gatsha_2() {
    showMainWindow(23, 19, [this] { nextMainScene(); });
}

void TutorialManager::actionMS_gatsha_3() {
    showMainWindow(24, 20, [this] {
        openTutorialGatsha();
        nextMainScene();
    });
}

void TutorialManager::actionMS_gatsha_4() { showInstruction("ガチャを引いてください。"); }

void TutorialManager::openTutorialGatsha() {
    if (UserParameter* user = Global::getInstance()->getUserParam()) user->addGoldCoin(30);
    _openGatshaScene = GatshaScene::create([this] { gatshaClosed(); });
    if (_openGatshaScene) addChild(_openGatshaScene);
}

// Run by the gacha at the end of its reveal (or by its close when it had
// nothing to offer): the list goes and the party act begins.
void TutorialManager::gatshaClosed() {
    hz::Handle<GatshaScene> list = std::move(_openGatshaScene);
    if (!list) return;
    // The list is still inside its own callback: it goes in a later frame.
    list->removeFromParent();
    hz::Director::get().performInGameThread([list] {});
    closeSubWindow();
    if (isSelectedTutorial(25)) nextMainScene();
}

// ---- the party ----------------------------------------------------------------------

void TutorialManager::actionMS_team_1() {
    showMainWindow(26, 21, [this] { nextMainScene(); });
}

void TutorialManager::actionMS_team_2() {
    showMainWindow(27, 22, [this] { nextMainScene(); });
}

void TutorialManager::actionMS_team_3() {
    showMainWindow(28, 23, [this] {
        openTutorialParty();
        nextMainScene();
    });
}

void TutorialManager::openTutorialParty() {
    _openPartySelectScene = PartySelectScene::create([this] { partyClosed(); });
    if (_openPartySelectScene) addChild(_openPartySelectScene);
}

void TutorialManager::actionMS_team_4() {
    if (skipPartyLessonWithoutCard()) return;
    showInstruction("チームメンバーをタップしてください。");
}

void TutorialManager::actionMS_team_5() {
    if (skipPartyLessonWithoutCard()) return;
    showInstruction("入れ替えたいキャラクターをタップしてください。");
}

bool TutorialManager::skipPartyLessonWithoutCard() {
    PartySelectScene* editor = _openPartySelectScene.get();
    if (editor && editor->hasTutorialCard()) return false;
    // The draw brought no card the party can take (a card already owned
    // raised a level limit instead): nothing to put in, so the editor closes
    // and the tutorial goes on after the lesson.
    hz::log("tutorial", "no drawn card fits the party: the party lesson is left out");
    _mainTutorialStep = 31;
    if (editor) {
        editor->finishAction();
    } else {
        nextMainScene();
    }
    return true;
}

void TutorialManager::actionMS_team_6() {
    NoticeWindow* strip = showInstruction("キャラクターを組み込むことができました。\nタップしてください。");
    if (!strip) return;
    strip->setDisplayTapped([this, strip](hz::Touch*) {
        if (strip != _instructionWindow.get() || !isSelectedTutorial(31)) return;
        AudioManager::getInstance()->playSE("hiba_02", false, 1.0f, 0.0f, 1.0f);
        if (PartySelectScene* editor = _openPartySelectScene.get()) {
            editor->finishAction();
        } else {
            closeSubWindow();
            nextMainScene();
        }
    });
}

// The editor's close: it goes, and the last lesson window follows.
void TutorialManager::partyClosed() {
    hz::Handle<PartySelectScene> editor = std::move(_openPartySelectScene);
    if (!editor) return;
    editor->removeFromParent();
    hz::Director::get().performInGameThread([editor] {});
    closeSubWindow();
    nextMainScene();
}

void TutorialManager::actionMS_team_7() {
    showMainWindow(32, 24, [this] { nextMainScene(); });
}

bool TutorialManager::canChainToTheTop() const {
    CharacterManager* team = CharacterManager::peekInstance();
    StageManager* stage = StageManager::peekInstance();
    if (!team || !stage) return false;
    const int type = int(stage->getStageCourseType());
    if (type == 2) return false;
    // Two racers that suit the ground can rotate with each other to any level.
    int suited = 0;
    team->getPlayerTeam([&](Character* racer, unsigned) {
        CharacterParameter* card = racer->getChParam();
        if (card && (card->getSuitableNo() == type || card->getSuitableNo() == 2)) ++suited;
    });
    return suited >= 2;
}
