// The main tutorial's steps, in order. Steps 0 and 1 greet the player on the
// home screen; the later steps lead through the tutorial race (2 to 21), the
// gacha (22 to 25), the party editor (26 to 32) and the account (33, 34), and
// come with those screens. An empty entry shows nothing: the tutorial then
// waits on that step.
#include "scenes/tutorial/TutorialManager.h"

const std::array<TutorialManager::StepAction, TutorialManager::kLastMainStep + 1> TutorialManager::kMainStepActions = {
    &TutorialManager::actionMS_impulse_1,
    &TutorialManager::actionMS_impulse_2,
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
