// A node that plays one keyframe animation of a data set (KeyframeData.h):
// the cut-ins and effects the game drops onto its screens.
//
// It is placed, scaled, ordered and faded like any node; its content size is
// the animation's canvas, centred on its position (the anchor starts at the
// centre). Its parts draw in order, each tinted and faded with the player.
//
// The player advances from its own per-frame update, so it stands still while
// it is paused (a node pausing its children pauses the player too) and while
// it is outside the running scene. On the frame a play starts it shows the
// first frame and counts no time, as actions do. When the last repetition
// ends it holds the last frame and calls the end callback once. An animation
// that cannot be played (no data set, or no animation of that name) is
// reported as a missing asset and ends at once: its callback runs at the end
// of the next frame, so that nothing waits for it. The callback never reaches
// a destroyed player, and may remove or release the player.
//
// The player holds its data set, which therefore outlives a drop of all the
// library's sets for as long as the player plays it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "animation/KeyframeLibrary.h"
#include "graphics/Renderer.h"
#include "scene/Node.h"

namespace hz {

class KeyframePlayer : public Node {
public:
    using EndCallback = std::function<void(KeyframePlayer&)>;

    static KeyframePlayer* create();
    bool init() override;
    ~KeyframePlayer() override;

    // Takes data set `name` from the library, loading it when the library
    // lacks it, and stops what was playing (without its end). False when the
    // set cannot be had; a later play then ends at once.
    bool setData(std::string_view name);
    const std::string& getDataName() const { return _dataName; }

    // Plays `animation` from its first frame, `loops` times over; 0 repeats
    // until the player is removed (a negative count plays once). False when
    // it cannot be played, in which case the end comes in the next frame.
    bool play(std::string_view animation, int loops = 1);
    // Runs when a play ends, once per play.
    void setEndCallback(EndCallback callback) { _onEnd = std::move(callback); }

    bool isPlaying() const { return _playing; }
    const std::string& getAnimationName() const { return _animationName; }
    // The frame shown, fractions included: the keys are met between frames.
    float getFrame() const;
    // Repetitions that have ended in the current play.
    int getLoopsDone() const { return _loopsDone; }

    // Additive makes every part additive; Normal leaves each part its own.
    void setBlendMode(BlendMode blend) { _blend = blend; }
    BlendMode getBlendMode() const { return _blend; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const glm::mat4& transform) override;
    std::string describeClass() const override { return "KeyframePlayer"; }
    void describe(Description& description) const override;

private:
    void endLater();
    void end();

    std::string _dataName;
    Handle<KeyframeSet> _set;
    std::string _animationName;
    int _animation = -1;  // index in _set, -1 when nothing can be shown
    int _loops = 1;
    int _loopsDone = 0;
    double _elapsed = 0;  // seconds into the current repetition
    bool _playing = false;
    bool _firstTick = false;
    unsigned _play = 0;  // counts plays, so that an end meant for an earlier one is dropped
    BlendMode _blend = BlendMode::Normal;
    EndCallback _onEnd;
    // Expires with the player: what is queued for later checks it first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace hz
