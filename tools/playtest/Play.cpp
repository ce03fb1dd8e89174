/*
 * Waits and taps by stepping the driver's frames, and finds text only outside scene changes.
 */
#include "Play.h"

#include "scene/Director.h"

namespace playtest {

bool stepUntil(Driver& driver, const std::function<bool()>& holds, int seconds, int every) {
    for (int frame = 0; frame < seconds * 60; frame += every) {
        if (holds()) return true;
        driver.frames(every);
    }
    // The last frames may have met it; 300 seconds by 10 frames make at most 1801 calls.
    return holds();
}

void press(Driver& driver, hz::Vec2 at) {
    driver.tap(at);
    driver.frames(6);
}

bool shows(Driver& driver, const std::string& text) {
    return !hz::Director::get().isInTransition() && driver.showsText(text);
}

}  // namespace playtest
