// The team screens' tests run on the built content: the master data and the
// system sheets where a download puts them, and the starter player loaded.
#pragma once

#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "files/KeyValueStore.h"
#include "scenes/StartupFixture.h"

namespace team_test {

class TeamFixture : public startup_test::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (IsSkipped()) return;
        loadPlayer();
        // The hints of the team screens were read before.
        for (const char* flag :
             {"udsk_tutorial_sss", "udsk_tutorial_ssclu", "udsk_tutorial_sscsu", "udsk_tutorial_sscs"})
            hz::KeyValueStore::get().setBoolForKey(flag, true);
    }
    // What the files hold now, read into memory again.
    static void reloadFromFiles() { Global::getInstance()->loadUserData(); }
};

}  // namespace team_test
