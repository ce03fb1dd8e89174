// What the main tutorial's journeys share: a new player of the real game, its
// Java activity and its embedded service, led by touch from the title through
// the tutorial race, the free gacha and the party lesson to the account and
// its transfer code; a new run of the game on the same data folder; and the
// service's records of the account. With HZ_JOURNEY_SHOTS naming a folder,
// each step is photographed there once, as it is first shown.
#pragma once

#include <set>
#include <string>

#include "TutorialPlayer.h"
#include "data/backend/CredentialStore.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "files/KeyValueStore.h"
#include "race_journeys/RaceJourney.h"
#include "support/ServiceDatabase.h"

namespace tutorial_journey {

using namespace race_journey;

using playtest::kDrawButton;
using playtest::kRevealClose;
using playtest::kYes;

class TutorialJourney : public RaceJourney {
protected:
    TutorialManager* tutorial() { return TutorialManager::getInstance(); }
    // The step shown, the transfer code's (34) included; -1 outside the tutorial.
    int step() { return playtest::TutorialPlayer::step(); }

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
    bool windowOpen() { return playtest::TutorialPlayer::windowOpen(); }
    // Does what the current step asks, as a player who reads it (each step
    // shot once), and waits for the next step; false when it did not come.
    bool advance() {
        return playtest::TutorialPlayer(*driver, [this] { shoot(); }).advance();
    }
    // Advances until step `to` is shown (or, past the last, the tutorial is over).
    bool playUntil(int to) {
        return playtest::TutorialPlayer(*driver, [this] { shoot(); }).playUntil(to);
    }
    // After the title: the download, and the tutorial resumed over the home screen.
    void resumeAtTheParty() {
        ASSERT_TRUE(stepUntil([&] { return shows("Tap Start"); }, 10)) << "the title";
        press(kAnywhere);
        ASSERT_TRUE(stepUntil([&] { return homeShown() && windowOpen(); }, 600, 10)) << "home, and the tutorial";
        EXPECT_EQ(step(), 26);
        EXPECT_TRUE(shows("チームに加えよう"));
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
