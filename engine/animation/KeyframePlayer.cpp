/*
 * Runs one animation from a single clock, _elapsed. play finds the animation in the held set and
 * resets the clock, update advances it and counts repetitions, and getFrame converts it to a frame
 * from which draw works out every part afresh. _animation is either -1 or a valid index into _set,
 * which is why setData must come before play and why drawing tests the index first. A play that
 * runs out ends inside update; one that cannot start ends through the queue in endLater.
 */
#include "animation/KeyframePlayer.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "animation/Action.h"
#include "core/MissingAssets.h"
#include "graphics/Quads.h"
#include "scene/Director.h"

namespace hz {

KeyframePlayer* KeyframePlayer::create() { return hz::create<KeyframePlayer>(); }

bool KeyframePlayer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

KeyframePlayer::~KeyframePlayer() { _alive.reset(); }

bool KeyframePlayer::setData(std::string_view name) {
    KeyframeLibrary& library = KeyframeLibrary::get();
    _dataName = name;
    _set = library.addData(name) ? library.getData(name) : nullptr;
    // The old index belongs to the previous set; kept, it would make getFrame and draw index the
    // new set, or a null one.
    _animation = -1;
    _animationName.clear();
    _playing = false;
    ++_play;
    return _set != nullptr;
}

bool KeyframePlayer::play(std::string_view animation, int loops) {
    ++_play;
    _animationName = animation;
    _loops = loops < 0 ? 1 : loops;
    _loopsDone = 0;
    _elapsed = 0;
    _firstTick = true;
    _animation = _set ? _set->indexOf(animation) : -1;
    if (_animation < 0) {
        // A missing set was reported when it was asked for; a missing name is reported here.
        if (_set)
            MissingAssets::report(fmt::format("{}#{}", KeyframeLibrary::pathFor(_dataName), animation),
                                  "no animation of that name");
        _playing = false;
        setContentSize(Size());
        // Deferred so that play returns before the callback runs; end reads _onEnd only then, so a
        // callback set just after a failed play is still called.
        endLater();
        return false;
    }
    _playing = true;
    setContentSize(_set->animation(_animation).size);
    return true;
}

void KeyframePlayer::endLater() {
    std::weak_ptr<bool> alive = _alive;
    Director::get().performInGameThread([this, alive, play = _play] {
        // The order matters: alive is a captured copy, while _play is read through this, which may
        // be gone. If play 4 fails and play 5 starts before this runs, 4 != 5 drops the stale end.
        if (alive.expired() || play != _play) return;
        end();
    });
}

void KeyframePlayer::end() {
    Handle<KeyframePlayer> keep(this);  // the callback may let go of us
    EndCallback callback = _onEnd;      // and may replace itself
    if (callback) callback(*this);
}

void KeyframePlayer::onEnter() {
    Node::onEnter();
    // Here rather than in init: a removal with clean-up unschedules us, and
    // a player added again must play on.
    scheduleUpdate();
}

void KeyframePlayer::update(float dt) {
    if (!_playing) return;
    if (_firstTick) {
        _firstTick = false;
        return;
    }
    _elapsed += dt;
    const double duration = _set->animation(_animation).duration();
    // A loop, because one long step can cover several repetitions: with 45 frames at 30 fps (1.5
    // s), endless play and _elapsed at 3.2, it goes to 1.7, then 0.2, and counts two.
    while (_elapsed >= duration - Action::kTimeTolerance) {
        ++_loopsDone;
        if (_loops != 0 && _loopsDone >= _loops) {
            _elapsed = duration;
            _playing = false;
            // State is settled before this call because the callback may start a new play, which
            // must not be overwritten. It may also release the last reference to the player, so no
            // member may be touched afterwards.
            end();
            return;
        }
        // The tolerance can end a repetition slightly early, which would leave a negative time
        // without the clamp.
        _elapsed = std::max(_elapsed - duration, 0.0);
    }
}

float KeyframePlayer::getFrame() const {
    if (_animation < 0) return 0;
    const KeyframeAnimation& animation = _set->animation(_animation);
    float frame = static_cast<float>(_elapsed * double(animation.fps));
    // Sums of frame times miss whole frames by a hair; a key must still be met exactly.
    const float whole = std::round(frame);
    // For example, 14.9996 becomes 15, so a cut given at frame 15 appears now and not one update
    // late; 14.99 stays as it is.
    if (std::fabs(frame - whole) < 1e-3f) frame = whole;
    // A finished 45-frame play has _elapsed at 1.5 s, which is frame 45; the clamp holds it at 44,
    // the last valid frame.
    return std::min(frame, float(animation.frames - 1));
}

void KeyframePlayer::draw(Renderer& renderer, const glm::mat4& transform) {
    // _playing is not tested, so a finished play keeps showing its last frame.
    if (_animation < 0 || _displayedOpacity == 0) return;
    const KeyframeAnimation& animation = _set->animation(_animation);
    const float frame = getFrame();
    const Size canvas = getContentSize();
    const glm::mat4 centred = glm::translate(transform, glm::vec3(canvas.width / 2, canvas.height / 2, 0));
    for (std::size_t i = 0; i < animation.parts.size(); ++i) {
        const KeyframePart& part = animation.parts[i];
        Texture* sheet = _set->sheet(_animation, i);
        if (!sheet) continue;
        const std::optional<KeyframeValues> values = part.valuesAt(frame);
        if (!values || values->opacity == 0) continue;
        const Rect cut = values->cut;
        if (cut.size.width <= 0 || cut.size.height <= 0) continue;

        glm::mat4 m = glm::translate(centred, glm::vec3(values->position.x, values->position.y, 0));
        // The angle is negated because glm turns counter-clockwise with y up, while keys count
        // clockwise. Scale is applied to the quad first, then rotation, then position, so the part
        // stretches along its own axes and turns about the centre of its cut.
        if (values->rotation != 0) m = glm::rotate(m, glm::radians(-values->rotation), glm::vec3(0, 0, 1));
        if (values->scaleX != 1 || values->scaleY != 1) m = glm::scale(m, glm::vec3(values->scaleX, values->scaleY, 1));
        // Multiplying before dividing keeps precision: 128 with 128 gives 16384 / 255 = 64, and
        // 255 leaves the other factor unchanged.
        const Color4B color(static_cast<std::uint8_t>(unsigned(values->color.r) * _displayedColor.r / 255),
                            static_cast<std::uint8_t>(unsigned(values->color.g) * _displayedColor.g / 255),
                            static_cast<std::uint8_t>(unsigned(values->color.b) * _displayedColor.b / 255),
                            static_cast<std::uint8_t>(unsigned(values->opacity) * _displayedOpacity / 255));
        Quad quad;
        makeQuad(quad, m, Rect(-cut.size.width / 2, -cut.size.height / 2, cut.size.width, cut.size.height),
                 texCoordsFor(sheet, cut), color);
        if (outsideVisibleArea(&quad, 1)) continue;
        const bool additive = part.additive || _blend == BlendMode::Additive;
        renderer.drawQuad(sheet, additive ? BlendMode::Additive : BlendMode::Normal, quad);
    }
}

void KeyframePlayer::describe(Description& description) const {
    if (!_dataName.empty()) description.image = KeyframeLibrary::pathFor(_dataName);
    description.text = _animationName;
}

}  // namespace hz
