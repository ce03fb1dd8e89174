// The ten one-time hints: each shows its pages the first time its screen or
// moment comes and never again (its key-value flag is set as it starts).
#include "files/KeyValueStore.h"
#include "scenes/tutorial/TutorialManager.h"
#include "scenes/tutorial/TutorialTexts.h"
#include "ui/NoticeWindow.h"

namespace {

// The race and its result keep the node in the race scene and hold the race
// still while their pages are up.
bool isRaceKind(int kind) { return kind == TutorialManager::kGoalArea || kind == TutorialManager::kBondAlbum; }
}  // namespace

// The table is indexed by tutorial_texts::subPageIndex(kind, page), so its rows must stay in the
// order that function counts in: kinds ascending, and the pages of a kind side by side. A row
// added or moved here without the texts would show one hint's page in place of another's.
const std::array<TutorialManager::StepAction, TutorialManager::kSubPageCount> TutorialManager::kSubPageActions = {
    &TutorialManager::actionSS_tounament_select_1,
    &TutorialManager::actionSS_tounament_select_2,
    &TutorialManager::actionSS_tounament_participation_1,
    &TutorialManager::actionSS_tounament_participation_2,
    &TutorialManager::actionSS_tounament_goal_area_1,
    &TutorialManager::actionSS_tounament_goal_area_2,
    &TutorialManager::actionSS_tounament_goal_area_3,
    &TutorialManager::actionSS_tounament_goal_area_4,
    &TutorialManager::actionSS_tounament_bond_album_1,
    &TutorialManager::actionSS_tounament_bond_album_2,
    &TutorialManager::actionSS_tounament_bond_album_3,
    &TutorialManager::actionSS_tounament_bond_album_4,
    &TutorialManager::actionSS_Status_1,
    &TutorialManager::actionSS_Status_2,
    &TutorialManager::actionSS_Stage_Up_1,
    &TutorialManager::actionSS_Ch_Level_Up_1,
    &TutorialManager::actionSS_Ch_Skil_Up_1,
    &TutorialManager::actionSS_Ch_Skil_Up_2,
    &TutorialManager::actionSS_Character_Select_1,
    &TutorialManager::actionSS_Mission_1,
};

// A kind without a flag and a kind whose flag is already set are both turned away before any state
// changes, so a hint that is running keeps its kind and page. The kind is stored first because
// startSubTutorial takes it from the field.
bool TutorialManager::startSubTutorialOf(int kind) {
    const char* flag = subTutorialFlag(kind);
    hz::KeyValueStore& store = hz::KeyValueStore::get();
    if (!flag || store.getBoolForKey(flag)) return false;
    _subTutorialKind = kind;
    startSubTutorial();
    store.setBoolForKey(flag, true);
    return true;
}

bool TutorialManager::isSubTutorial_Tounament_Select() { return startSubTutorialOf(kTounamentSelect); }
bool TutorialManager::isSubTutorial_Tounament_Participation() { return startSubTutorialOf(kTounamentParticipation); }
bool TutorialManager::isSubTutorial_Goal_Area() { return startSubTutorialOf(kGoalArea); }
bool TutorialManager::isSubTutorial_Bond_Album() { return startSubTutorialOf(kBondAlbum); }
bool TutorialManager::isSubTutorial_Status() { return startSubTutorialOf(kStatus); }
bool TutorialManager::isSubTutorial_Stage_Up() { return startSubTutorialOf(kStageUp); }
bool TutorialManager::isSubTutorial_Ch_Level_Up() { return startSubTutorialOf(kChLevelUp); }
bool TutorialManager::isSubTutorial_Ch_Skil_Up() { return startSubTutorialOf(kChSkilUp); }
bool TutorialManager::isSubTutorial_Character_Select() { return startSubTutorialOf(kCharacterSelect); }
bool TutorialManager::isSubTutorial_Mission() { return startSubTutorialOf(kMission); }

void TutorialManager::startSubTutorial() {
    if (_subTutorialKind < 0 || _subTutorialKind >= kSubKinds) return;
    // One before the first page, because nextSubTutorialPage counts up before it looks.
    _subTutorialPage = -1;
    nextSubTutorialPage(_subTutorialKind);
}

// With two pages the counter goes -1, 0, 1 and shows a page each at 0 and 1; the third call
// reaches 2, shows nothing, lowers the running flag and answers false. That last call comes from
// the final page's tap, so leaving it out would keep IsSubTutorial raised.
bool TutorialManager::nextSubTutorialPage(int kind) {
    ++_subTutorialPage;
    if (_subTutorialPage >= subTutorialPages(kind)) {
        setIsSubTutorial(false);
        return false;
    }
    setIsSubTutorial(true);
    const int index = tutorial_texts::subPageIndex(kind, _subTutorialPage);
    if (index >= 0) {
        // The handle keeps the node alive until the action pointer has been cleared, whatever the
        // page does to the node's parent.
        hz::Handle<TutorialManager> keep(this);
        _currentSubAction = kSubPageActions[static_cast<std::size_t>(index)];
        (this->*_currentSubAction)();
        _currentSubAction = nullptr;
    }
    return true;
}

void TutorialManager::showSubPage(int kind, int page) {
    const tutorial_texts::SubPage* text = tutorial_texts::subPage(kind, page);
    if (!text) return;
    // The cover and the pause belong to the whole hint, not to a page: they are put up on page 0
    // and taken back by the last page's tap, with the pages between lying on the same cover.
    if (page == 0) {
        modal_entry();
        if (isRaceKind(kind)) action_pause();
    }
    NoticeWindow* window = createDefaultWindow();
    if (!window) return;
    // The page's index in the table is also its picture number in the second set of files: index 7
    // is cut 1 of tutorial_02_002.png.
    fillPage(*window, text->title, text->message, 2, tutorial_texts::subPageIndex(kind, page));

    const bool last = page + 1 >= subTutorialPages(kind);
    if (!last) {
        _windowTappedAction = [this, kind] { nextSubTutorialPage(kind); };
    } else if (isRaceKind(kind)) {
        // The node stays with its parent here, since the race scene goes on using it; only the
        // cover goes and the race runs again.
        _windowTappedAction = [this, kind] {
            action_resume();
            modal_remove();
            nextSubTutorialPage(kind);
        };
    } else {
        // A hint outside the race takes the node off its screen, so the next screen can adopt it.
        // The closing call to nextSubTutorialPage then only ends the hint, and needs no parent.
        _windowTappedAction = [this, kind] {
            modal_remove();
            removeEverything();
            leaveScreen();
            nextSubTutorialPage(kind);
        };
    }
    window->windowOpen();
    addChild(window);
}
