// What the main tutorial's journeys share: a new player of the real game, its
// Java activity and its embedded service, led by touch from the title through
// the tutorial race, the free gacha and the party lesson to the account and
// its transfer code; a new run of the game on the same data folder; and the
// service's records of the account. With HZ_JOURNEY_SHOTS naming a folder,
// each step is photographed there once, as it is first shown.
#pragma once

#include <set>
#include <string>

#include "data/backend/CredentialStore.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "files/KeyValueStore.h"
#include "race_journeys/RaceJourney.h"
#include "scenes/options/TransferCordPublishScene.h"
#include "support/ServiceDatabase.h"
#include "ui/NoticeWindow.h"

namespace tutorial_journey {

using namespace race_journey;

constexpr int kSlotArrowTag = 9281;
constexpr int kCardArrowTag = 9820;
constexpr hz::Vec2 kDrawButton{160, 264};
constexpr hz::Vec2 kYes{90, 263};
constexpr hz::Vec2 kRevealClose{79.5f, 46};

class TutorialJourney : public RaceJourney {
protected:
    TutorialManager* tutorial() { return TutorialManager::getInstance(); }
    // The step shown, the transfer code's (34) included; -1 outside the tutorial.
    int step() {
        if (tutorial()->getOpenPublishScene()) return TutorialManager::kLastMainStep;
        return tutorial()->getIsMainTutorial() ? tutorial()->getMainTutorialStep() : -1;
    }

    // The game started again on the same data folder, as a new process
    // would be: no client, settings read again, no tutorial under way.
    void relaunch() {
        driver.reset();
        tutorial()->abandonMainTutorial();
        ASSERT_NO_FATAL_FAILURE(launch());
    }
    long accounts() const { return serviceCount("SELECT COUNT(*) FROM accounts"); }

    // The shot of the step now shown, once a step.
    void shoot() {
        if (step() < 0 || !shotSteps.insert(step()).second) return;
        shot(std::string("step-") + (step() < 10 ? "0" : "") + std::to_string(step()));
    }
    // A tutorial window whose title holds `title`: waits for it, takes its
    // shot and taps it away.
    bool window(const char* title, int seconds = 30) {
        if (!stepUntil([&] { return shows(title); }, seconds, 5)) return false;
        driver->frames(12);
        shoot();
        press(kWindow);
        return true;
    }
    // A node of the running scene with `tag`, and where it is on the screen.
    hz::Node* tagged(int tag) {
        hz::Node* found = nullptr;
        if (hz::Scene* scene = hz::Director::get().getRunningScene())
            scene->walkInDrawingOrder([&](hz::Node& node, int) {
                if (!found && node.getTag() == tag && node.isVisibleInTree()) found = &node;
            });
        return found;
    }
    static hz::Vec2 onScreen(hz::Node& node) { return node.getParent()->convertToWorldSpace(node.getPosition()); }

    // The current step's window has opened and takes a tap.
    bool windowOpen() {
        NoticeWindow* open = tutorial()->getTutorialWindow();
        return open && open->isTapAllowed() && !hz::Director::get().isInTransition();
    }
    // Does what the current step asks, as a player who reads it, and waits
    // for the next step; false when it did not come.
    bool advance() {
        const int from = step();
        if (from < 0) return false;
        auto moved = [&] { return step() != from; };
        auto windowAway = [&] {
            if (!stepUntil([&] { return windowOpen() || moved(); }, 30, 5)) return;
            if (moved()) return;
            driver->frames(6);
            shoot();
            press(kWindow);
        };
        switch (from) {
            case 4:
                shoot();
                for (int i = 0; i < 8 && !moved(); ++i) {
                    driver->down({160, 300});
                    driver->move({240, 300});
                    driver->move({90, 300});
                    driver->up({90, 300});
                }
                break;
            case 8:
                shoot();
                for (int i = 0; i < 4 && tutorial()->getRotationValue() < 2; ++i) {
                    slideToFront(1);
                    driver->frames(20);
                }
                break;
            case 14:
                shoot();
                for (const picojson::value& v : team(race()))
                    if (flag(v.get<picojson::object>(), "skillReady"))
                        press({kFaceX, faceY(num(v.get<picojson::object>(), "place"))});
                break;
            case 20:
                shoot();
                raiseTheChain();
                // On to the goal; its area's hints are tapped away.
                stepUntil(
                    [&] {
                        if (moved()) return true;
                        press(kWindow);
                        return false;
                    },
                    240, 30);
                break;
            case 25:
                driver->frames(40);  // the list slides in
                shoot();
                press(kDrawButton);
                driver->frames(20);
                press(kYes);
                // The reveal: a tap shows the card, then its close leads on.
                stepUntil(
                    [&] {
                        press(kWindow);
                        press(kRevealClose);
                        return moved();
                    },
                    60, 30);
                break;
            case 29:
            case 30: {
                const int tag = from == 29 ? kSlotArrowTag : kCardArrowTag;
                if (!stepUntil([&] { return tagged(tag) != nullptr || moved(); }, 5)) return false;
                driver->frames(30);
                shoot();
                if (hz::Node* arrow = tagged(tag)) press(onScreen(*arrow));
                break;
            }
            case 31:
                driver->frames(12);
                shoot();
                press(kAnywhere);
                break;
            case 34:
                driver->frames(40);
                shoot();
                leaveTheTransferCode();
                break;
            default:
                windowAway();
                break;
        }
        return stepUntil(moved, 240, 5);
    }
    // Advances until step `to` is shown (or, past the last, the tutorial is over).
    bool playUntil(int to) {
        while (step() >= 0 && step() < to)
            if (!advance()) return false;
        return to > TutorialManager::kLastMainStep ? step() < 0 : step() == to;
    }
    // After the title: the download, and the tutorial resumed over the home screen.
    void resumeAtTheParty() {
        ASSERT_TRUE(stepUntil([&] { return shows("Tap Start"); }, 10)) << "the title";
        press(kAnywhere);
        ASSERT_TRUE(stepUntil([&] { return homeShown() && windowOpen(); }, 600, 10)) << "home, and the tutorial";
        EXPECT_EQ(step(), 26);
        EXPECT_TRUE(shows("チームに加えよう"));
    }

    void leaveTheTransferCode() {
        TransferCordPublishScene* code = tutorial()->getOpenPublishScene();
        ASSERT_NE(code, nullptr);
        hz::MenuItem* close = nullptr;
        code->walkInDrawingOrder([&](hz::Node& node, int) {
            if (!close) close = dynamic_cast<hz::MenuItem*>(&node);
        });
        ASSERT_NE(close, nullptr);
        press(close->convertToWorldSpace(
            hz::Vec2(close->getContentSize().width / 2, close->getContentSize().height / 2)));
        ASSERT_TRUE(stepUntil([&] { return homeShown() && tutorial()->getParent() == nullptr; }, 10)) << "home";
        EXPECT_FALSE(tutorial()->getIsMainTutorial());
    }
    bool homeShown() { return home() != nullptr; }

    // The account the tutorial made: one, holding the player's save, and the
    // device keeps its keys and runs the tutorial no more.
    void expectTheAccount(const char* name) {
        EXPECT_EQ(accounts(), 1);
        const std::string like = std::string("SELECT COUNT(*) FROM saves WHERE ud LIKE '%") + name + "%'";
        EXPECT_EQ(serviceCount(like.c_str()), 1) << "the player's save is on the service";
        EXPECT_EQ(serviceCount("SELECT COUNT(*) FROM invites"), 1);
        EXPECT_FALSE(CredentialStore::get(CredentialStore::kUserId).empty());
        EXPECT_FALSE(hz::KeyValueStore::get().getBoolForKey(TutorialManager::kTutorialStartFlag));
        EXPECT_FALSE(tutorial()->getIsMainTutorial());
    }

    std::set<int> shotSteps;
};

}  // namespace tutorial_journey
