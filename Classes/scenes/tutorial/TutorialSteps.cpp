// The main tutorial's steps, in order. Steps 0 and 1 greet the player on the
// home screen; steps 2 to 20 lead through the tutorial race; the later steps
// (the race's end, the gacha, the party editor and the account) come with
// those screens. An empty entry shows nothing: the tutorial then waits on
// that step.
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

void TutorialManager::actionMS_operation_3() { showInstruction("横スワイプで、キャラクターを動かしてみましょう。"); }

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

void TutorialManager::actionMS_skil_3() { showInstruction("アイコンをタップして、スキルを発動して下さい。"); }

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
        hz::Director::get().performInGameThread(
            [] { hz::Director::get().replaceScene(HomeScene::createScene(), hz::Transition::fade(0.5f)); });
    });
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
