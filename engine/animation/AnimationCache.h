// Frame animations kept by name for the whole run, so that each is built once
// and shared by every sprite that shows it.
//
// The cache holds what it lists, and so the textures of those animations;
// removeUnusedAnimations drops the ones that nothing else holds (no Animate
// runs them), after which a texture purge can free their pictures.
//
// Game thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "animation/Animation.h"

namespace hz {

class AnimationCache {
public:
    static AnimationCache& get();

    // Replaces what was cached under `name`; a null animation is ignored.
    void addAnimation(Animation* animation, std::string_view name);
    // Null when nothing is cached under `name`.
    Animation* getAnimation(std::string_view name) const;
    // The animation cached under `name`, built with `build` and cached first
    // when there is none. Null, with nothing cached, when `build` gives null.
    Animation* getOrBuildAnimation(std::string_view name, const std::function<Animation*()>& build);
    void removeAnimation(std::string_view name);
    // Drops the animations that only the cache holds.
    void removeUnusedAnimations();
    void removeAllAnimations();
    std::size_t animationCount() const { return _animations.size(); }

private:
    AnimationCache() = default;
    std::unordered_map<std::string, Handle<Animation>> _animations;
};

}  // namespace hz
