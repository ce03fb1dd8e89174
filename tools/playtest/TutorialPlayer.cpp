/*
 * Plays the main tutorial by reading its current step from the game's own state, sending the
 * touches that step needs, and running frames until the step changes. playUntil repeats advance,
 * which picks its touches by step number and treats any change of step as success. Nothing about
 * progress is stored here: the step, the open window and the arrows are looked up afresh in the
 * tutorial manager and the running scene. The last step ends differently, by waiting for home.
 */
#include "TutorialPlayer.h"

#include "Driver.h"
#include "Play.h"
#include "RacePlayer.h"
#include "input/MenuItem.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scenes/home/HomeScene.h"
#include "scenes/options/TransferCordPublishScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "ui/NoticeWindow.h"

namespace playtest {
namespace {

constexpr hz::Vec2 kWindow{160, 284};
constexpr hz::Vec2 kAnywhere{160, 300};

TutorialManager& tutorial() { return *TutorialManager::getInstance(); }

// The home is looked for among the running scene's direct children, not as the scene itself.
// During a transition the answer is false even if it is already there.
bool homeShown() {
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (!scene || hz::Director::get().isInTransition()) return false;
    for (const hz::Handle<hz::Node>& child : scene->getChildren())
        if (dynamic_cast<HomeScene*>(child.get())) return true;
    return false;
}

}  // namespace

// An open transfer code page wins over the manager's own step, so the last step is reported even
// if the main tutorial flag is already off.
int TutorialPlayer::step() {
    if (tutorial().getOpenPublishScene()) return TutorialManager::kLastMainStep;
    return tutorial().getIsMainTutorial() ? tutorial().getMainTutorialStep() : -1;
}

// The window takes taps only from the scene that runs: the tutorial's first
// window of the race waits under the race's loading until the race adopts it.
bool TutorialPlayer::windowOpen() {
    NoticeWindow* open = tutorial().getTutorialWindow();
    if (!open || !open->isTapAllowed() || hz::Director::get().isInTransition()) return false;
    const hz::Node* root = open;
    while (root->getParent()) root = root->getParent();
    return root == hz::Director::get().getRunningScene();
}

// The walk runs on to its end, but the first visible match in drawing order is kept; null when
// there is none.
hz::Node* TutorialPlayer::tagged(int tag) {
    hz::Node* found = nullptr;
    if (hz::Scene* scene = hz::Director::get().getRunningScene())
        scene->walkInDrawingOrder([&](hz::Node& node, int) {
            if (!found && node.getTag() == tag && node.isVisibleInTree()) found = &node;
        });
    return found;
}

// A node's position is in its parent's coordinates, so the parent converts it; the node must have
// one.
hz::Vec2 TutorialPlayer::onScreen(hz::Node& node) { return node.getParent()->convertToWorldSpace(node.getPosition()); }

bool TutorialPlayer::advance() {
    const int from = step();
    if (from < 0) return false;
    auto moved = [&] { return step() != from; };
    auto press = [&](hz::Vec2 at) { playtest::press(_driver, at); };
    RacePlayer thumb(_driver);
    switch (from) {
        case 4:  // sideways drags
            shoot();
            // Each drag goes 80 to the right and then 150 back to the left in one touch; no
            // further drag starts once the step has changed.
            for (int i = 0; i < 8 && !moved(); ++i) {
                _driver.down({160, 300});
                _driver.move({240, 300});
                _driver.move({90, 300});
                _driver.up({90, 300});
            }
            break;
        case 8:  // two faces slid forward
            shoot();
            // Progress is read from the rotation value, not the step, and at most four slides are
            // made.
            for (int i = 0; i < 4 && tutorial().getRotationValue() < TutorialManager::kRotationGoal; ++i) {
                thumb.slideToFront(1);
                _driver.frames(20);
            }
            break;
        case 14:  // the filled skill fired
            shoot();
            for (const picojson::value& v : RacePlayer::team(thumb.race()))
                if (RacePlayer::flag(v.get<picojson::object>(), "skillReady"))
                    press({kFaceX, faceY(RacePlayer::num(v.get<picojson::object>(), "place"))});
            break;
        case 20:  // the chain raised, and on to the goal; its area's hints are tapped away
            shoot();
            thumb.raiseTheChain();
            // The condition itself does the tapping: each check that finds the step unchanged taps
            // the window once more.
            stepUntil(
                _driver,
                [&] {
                    if (moved()) return true;
                    press(kWindow);
                    return false;
                },
                240, 30);
            break;
        case 25:                 // the free draw; a tap shows the card, then its close leads on
            _driver.frames(40);  // the list slides in
            shoot();
            press(kDrawButton);
            _driver.frames(20);
            press(kYes);
            stepUntil(
                _driver,
                [&] {
                    press(kWindow);
                    press(kRevealClose);
                    return moved();
                },
                60, 30);
            break;
        case 29:  // the arrows: the slot, then the drawn card
        case 30: {
            const int tag = from == 29 ? kSlotArrowTag : kCardArrowTag;
            // Step 29 waits for tag 9281, step 30 for 9820. A step that changes first also ends
            // the wait, and then no arrow may be left to press.
            if (!stepUntil(
                    _driver, [&] { return tagged(tag) != nullptr || moved(); }, 5))
                return false;
            _driver.frames(30);
            shoot();
            if (hz::Node* arrow = tagged(tag)) press(onScreen(*arrow));
            break;
        }
        case 31:
            _driver.frames(12);
            shoot();
            press(kAnywhere);
            break;
        case 34:
            _driver.frames(40);
            shoot();
            return leaveTheTransferCode();
        default:  // a window read and tapped away
            if (!stepUntil(
                    _driver, [&] { return windowOpen() || moved(); }, 30, 5))
                break;
            // If the step moved on unaided, a tap now could fall on the next step's window.
            if (moved()) break;
            _driver.frames(6);
            shoot();
            press(kWindow);
            break;
    }
    return stepUntil(_driver, moved, 240, 5);
}

bool TutorialPlayer::playUntil(int to) {
    while (step() >= 0 && step() < to)
        if (!advance()) return false;
    // The step must match exactly: playUntil(20) fails if the play jumps past 20 or the tutorial
    // is not running. With a target past the last step, only -1 counts as success.
    return to > TutorialManager::kLastMainStep ? step() < 0 : step() == to;
}

bool TutorialPlayer::leaveTheTransferCode() {
    TransferCordPublishScene* code = tutorial().getOpenPublishScene();
    if (!code) return false;
    hz::MenuItem* close = nullptr;
    // The first menu item in drawing order is taken as the close button.
    code->walkInDrawingOrder([&](hz::Node& node, int) {
        if (!close) close = dynamic_cast<hz::MenuItem*>(&node);
    });
    if (!close) return false;
    playtest::press(_driver, close->convertToWorldSpace(
                                 hz::Vec2(close->getContentSize().width / 2, close->getContentSize().height / 2)));
    // Home alone is not enough: the tutorial manager must also have left its parent node.
    return stepUntil(
        _driver, [&] { return homeShown() && tutorial().getParent() == nullptr; }, 10);
}

}  // namespace playtest
