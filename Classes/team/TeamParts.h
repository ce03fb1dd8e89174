// What the card, party, gacha and collection screens share beside their
// rules (team/Masters.h): a card's face icon, and sending the player's saved
// data to the service with a way on when the service cannot be reached.
#pragma once

#include <functional>
#include <string>

#include "core/Object.h"
#include "scene/Scene.h"
#include "team/Masters.h"
#include "ui/NoticeWindow.h"

class CharacterParameter;
namespace hz {
class Sprite;
}

namespace team {

// The card's 128 x 128 face icon, stretched to `side` points; a sprite that
// draws nothing without a master.
hz::Sprite* createFaceIcon(const CharacterParameter* master, float side);

// Sends the player's data to the service after a change that the device has
// already saved. `done` runs once: after the service's answer when the busy
// window has closed, at once when no request can be started, or when the
// player chooses to play on from the error window of an unreachable service.
// It lives as a child of `screen`, so nothing runs for a removed screen.
class ServiceSave : public hz::Node {
public:
    static constexpr const char* kGoOnText = "あとで送る";

    static void start(hz::Node& screen, std::function<void()> done);
    std::string describeClass() const override { return "ServiceSave"; }
    void update(float dt) override;

private:
    void finish(bool viaReset);

    std::function<void()> _done;
    bool _finished = false;
    bool _answered = false;
    hz::Handle<NoticeWindow> _decorated;  // the error window that has the way on
};

}  // namespace team
