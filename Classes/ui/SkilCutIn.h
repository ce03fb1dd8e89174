// A keyframe cut-in played once (or a number of times, or until removed) over
// the screen: a skill firing, a presentation of the race, the gacha and home
// screens. When the animation ends the cut-in marks itself finished and
// queues its end callback for the game thread, so that the callback may
// remove or replace whatever is being updated.
//
// An animation that cannot be played (its file or its name is missing) counts
// as ended at once: whoever waits on the end is never left waiting.
#pragma once

#include <functional>
#include <string>

#include "animation/KeyframePlayer.h"
#include "graphics/Renderer.h"
#include "ui/Effect.h"

class SkilCutIn : public Effect {
public:
    using EndCallback = std::function<void()>;

    // `loops` 0 repeats until the cut-in is removed.
    static SkilCutIn* create(float x, float y, const std::string& animationFile, const std::string& animationName,
                             bool dim, EndCallback onEnd, int loops);
    virtual bool init(float x, float y, const std::string& animationFile, const std::string& animationName, bool dim,
                      EndCallback onEnd, int loops);
    ~SkilCutIn() override;

    using Effect::update;
    // Moves the animation to `point`.
    void update(float dt, hz::Vec2 point) override;
    // A paused cut-in holds its frame and does not end.
    void pause() override;
    void resume() override;

    void setPlayerScale(float scaleX, float scaleY);
    void setAnimeBlendFunc(hz::BlendMode blend);
    // (0, 0) without a player.
    hz::Size getPlayerContentSize() const;

    hz::KeyframePlayer* getPlayer() const { return _player.get(); }
    std::string describeClass() const override { return "SkilCutIn"; }

private:
    void finish();

    hz::Handle<hz::KeyframePlayer> _player;
    EndCallback _onEnd;
    bool _ended = false;
};
