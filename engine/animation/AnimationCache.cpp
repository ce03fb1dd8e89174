/*
 * Keeps animations by name in one map shared by the whole process. Whatever drops an entry first
 * moves its handle out of the map, so the release, and anything it sets off, happens once the map
 * is in order again.
 */
#include "animation/AnimationCache.h"

#include <utility>
#include <vector>

namespace hz {

AnimationCache& AnimationCache::get() {
    // Never destroyed: its animations hold textures, which must not outlive the GL context.
    static AnimationCache* cache = new AnimationCache();
    return *cache;
}

void AnimationCache::addAnimation(Animation* animation, std::string_view name) {
    if (!animation) return;
    // For a new name operator[] makes an empty handle, so old is empty; otherwise old lets go of
    // the former animation on return.
    Handle<Animation> old = std::exchange(_animations[std::string(name)], Handle<Animation>(animation));
}

Animation* AnimationCache::getAnimation(std::string_view name) const {
    auto found = _animations.find(std::string(name));
    return found == _animations.end() ? nullptr : found->second.get();
}

// No iterator is held while build runs, so build may use the cache itself. A null result is not
// cached, and the next call builds again.
Animation* AnimationCache::getOrBuildAnimation(std::string_view name, const std::function<Animation*()>& build) {
    if (Animation* cached = getAnimation(name)) return cached;
    Animation* built = build ? build() : nullptr;
    addAnimation(built, name);
    return built;
}

void AnimationCache::removeAnimation(std::string_view name) {
    auto found = _animations.find(std::string(name));
    if (found == _animations.end()) return;
    Handle<Animation> keep = std::move(found->second);  // released once the map is consistent
    _animations.erase(found);
}

void AnimationCache::removeUnusedAnimations() {
    std::vector<Handle<Animation>> unused;
    for (auto it = _animations.begin(); it != _animations.end();) {
        // A count of 1 is the map's own handle.
        if (it->second->referenceCount() == 1) {
            unused.push_back(std::move(it->second));
            it = _animations.erase(it);
        } else {
            ++it;
        }
    }
}

void AnimationCache::removeAllAnimations() {
    std::unordered_map<std::string, Handle<Animation>> all;
    // The map is already empty when the handles in all are released.
    all.swap(_animations);
}

}  // namespace hz
