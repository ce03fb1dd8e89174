// What the tests of the screens that ask the service for something share:
// a fresh service and devices for each case of a table, a kill of the game
// (a new client and the save blocks read back from the files), and a request
// that the service refuses after an outage, as when it lost the device's
// session while its maintenance window was up.
#pragma once

#include "LinkFixture.h"
#include "OtherPlayer.h"
#include "data/save/Claims.h"

namespace link_test {

class ClaimFixture : public LinkFixture {
protected:
    // A fresh service and fresh devices, this one being "a".
    void restartEverything() {
        drain();
        Manager::purgeInstance();
        BackendLink::stop();
        fs::remove_all(folder / "device-a");
        fs::remove_all(folder / "device-b");
        useDevice("a");
        ASSERT_TRUE(BackendLink::start(options));
        attachClient();
    }

    // The game is killed and started again: a new client with no session,
    // the records read back from the files, and the login of the next start.
    void kill() {
        restart();
        ASSERT_TRUE(Global::getInstance()->loadUserData());
        ASSERT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
    }

    // The service is down when `path` is sent next: the maintenance window,
    // then `meanwhile`, then its retry.
    void downOnce(const char* path) { service().injectFault(path, {backend::Fault::Kind::Unavailable}, 1); }
    void retryAfter(const std::function<void()>& meanwhile) {
        ASSERT_TRUE(showsError(Manager::kMaintenanceText));
        if (meanwhile) meanwhile();
        pressErrorButton();
    }

    // A screen has let go of the client's callbacks: the fixture's again,
    // with the same client and session.
    void listenAgain() {
        client().removeFromParent();
        attachClient();
    }

    // The client has let go: no request, no overlay, no window.
    void expectIdle() {
        EXPECT_FALSE(client().getIsConnect());
        EXPECT_FALSE(client().getChildByTag(Manager::kDimLayerTag));
        EXPECT_EQ(client().getErrorWindow(), nullptr);
    }

    long serviceCount(const char* sql) const { return hz::test::serviceCount(folder / "device-a" / "service.db", sql); }

    UserParameter& user() { return *Global::getInstance()->getUserParam(); }
};

}  // namespace link_test
