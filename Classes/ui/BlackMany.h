// The black-many presentation: a cut-in, then the pictures it was given fly
// across the screen three at a time, and the whole fades out. Nothing in the
// game shows it today; it is kept complete beside the other effects.
#pragma once

#include <string>

#include "core/Object.h"
#include "graphics/Sprite.h"
#include "ui/Effect.h"

class BlackMany : public Effect {
public:
    static BlackMany* create(hz::Vec2 position, bool dim);
    bool init(hz::Vec2 position, bool dim);

    // Adds a picture, cut from its asset archive, to the list shown in groups of three.
    void entrySprite(const std::string& imagePath, hz::Rect sourceRect);
    // Ends at once without pictures; else plays the cut-in, then the groups.
    void startAnimation();

    std::size_t getPictureCount() const { return _pictures.size(); }
    std::string describeClass() const override { return "BlackMany"; }

private:
    void startGroup();

    hz::Vec2 _position;
    hz::HandleVector<hz::Sprite> _pictures;
    std::size_t _group = 0;    // index of the group showing
    int _finishedInGroup = 0;  // pictures of that group that have left
};
