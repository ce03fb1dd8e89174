// Sending the player's saved data to the service after a change that the
// device has already saved, with a way on when the service cannot be reached.
#pragma once

#include <functional>
#include <string>

#include "core/Object.h"
#include "scene/Node.h"

// `done` runs once: after the service's answer when the busy window has
// closed, after a refusal, at once when no request can be started, or when
// the player chooses to play on from the error window of an unreachable
// service (the service takes the data with its next save). It lives as a
// child of `screen`, so nothing runs for a removed screen.
class ServiceSave : public hz::Node {
public:
    static constexpr const char* kGoOnText = "あとで送る";

    static void start(hz::Node& screen, std::function<void()> done);
    std::string describeClass() const override { return "ServiceSave"; }

private:
    void finish();

    std::function<void()> _done;
    bool _finished = false;
};
