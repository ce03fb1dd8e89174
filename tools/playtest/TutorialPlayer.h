// A new player in the main tutorial, by touch: each step done as its window
// asks (the race's lessons with the racer's thumb, the free draw, the drawn
// card put into the party, the transfer code left), then the next awaited.
// The tutorial journeys and the bot play it with this.
#pragma once

#include <functional>

#include "core/Geometry.h"

namespace hz {
class Node;
}

namespace playtest {

class Driver;

inline constexpr int kSlotArrowTag = 9281;
inline constexpr int kCardArrowTag = 9820;
inline constexpr hz::Vec2 kDrawButton{160, 264};
inline constexpr hz::Vec2 kYes{90, 263};
inline constexpr hz::Vec2 kRevealClose{79.5f, 46};

class TutorialPlayer {
public:
    // `shoot` is called on each step as it is about to be done, the step's
    // window (or what it points at) on the screen.
    explicit TutorialPlayer(Driver& driver, std::function<void()> shoot = nullptr)
        : _driver(driver), _shoot(std::move(shoot)) {}

    // The step shown, the transfer code's (34) included; -1 outside the tutorial.
    static int step();
    // The current step's window has opened and takes a tap.
    static bool windowOpen();
    // A visible node of the running scene with `tag`, and where it is on the screen.
    static hz::Node* tagged(int tag);
    static hz::Vec2 onScreen(hz::Node& node);

    // Does what the current step asks, as a player who reads it, and waits
    // for the next step; false when it did not come.
    bool advance();
    // Advances until step `to` is shown (or, past the last, the tutorial is over).
    bool playUntil(int to);
    // Closes the transfer code's page: home, the tutorial over.
    bool leaveTheTransferCode();

private:
    void shoot() {
        if (_shoot) _shoot();
    }

    Driver& _driver;
    std::function<void()> _shoot;
};

}  // namespace playtest
