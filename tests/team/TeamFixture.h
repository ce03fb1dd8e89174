// The team screens' tests run on the built content: the master data and the
// system sheets where a download puts them, and the starter player loaded.
#pragma once

#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "scenes/StartupFixture.h"

namespace team_test {

class TeamFixture : public startup_test::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (IsSkipped()) return;
        installScreenArchives();
        Global::getInstance()->loadUserData();
    }
    static UserParameter& user() { return *Global::getInstance()->getUserParam(); }
    // What the files hold now, read into memory again.
    static void reloadFromFiles() { Global::getInstance()->loadUserData(); }
};

}  // namespace team_test
