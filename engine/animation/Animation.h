// A frame animation: pictures shown one after another on a sprite, each for
// the same time (0.1 s unless told otherwise), the whole run `loops` times.
// The frames are cuts of one texture or any sprite frames; they hold their
// textures, so an animation keeps its pictures through a texture purge.
// Run it on a sprite with Animate (Animate.h).
#pragma once

#include <cstddef>
#include <vector>

#include "core/Geometry.h"
#include "core/Object.h"
#include "graphics/SpriteFrame.h"
#include "graphics/Texture.h"

namespace hz {

class Animation : public Object {
public:
    static constexpr float kDefaultDelay = 0.1f;

    static Animation* create(const std::vector<SpriteFrame*>& frames = {}, float delayPerUnit = kDefaultDelay,
                             unsigned loops = 1);
    // Cuts of `texture` (pixels, y down). A null texture gives frames that
    // show nothing, as a missing picture does.
    static Animation* createWithRects(Texture* texture, const std::vector<Rect>& rects,
                                      float delayPerUnit = kDefaultDelay, unsigned loops = 1);
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    void addSpriteFrame(SpriteFrame* frame);
    void addFrame(Texture* texture, Rect rect);
    const HandleVector<SpriteFrame>& getFrames() const { return _frames; }

    // Seconds each frame shows; not below 0.
    void setDelayPerUnit(float seconds);
    float getDelayPerUnit() const { return _delay; }
    // Runs of the frames one Animate shows; at least 1.
    void setLoops(unsigned loops) { _loops = loops < 1 ? 1 : loops; }
    unsigned getLoops() const { return _loops; }
    // Seconds of all the loops.
    float getDuration() const { return _delay * float(_frames.size()) * float(_loops); }

private:
    HandleVector<SpriteFrame> _frames;
    float _delay = kDefaultDelay;
    unsigned _loops = 1;
};

}  // namespace hz
