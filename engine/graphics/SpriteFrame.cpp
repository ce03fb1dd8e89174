/*
 * Keeps cuts of textures by name, each name holding one counted reference to its frame. Removals
 * take the handles out of the map first and let them go afterwards.
 */
#include "graphics/SpriteFrame.h"

#include <vector>

#include "graphics/TextureCache.h"

namespace hz {

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect) { return hz::create<SpriteFrame>(texture, rect); }

SpriteFrame* SpriteFrame::create(std::string_view file, Rect rect) {
    // When the picture is missing the frame is still made, with its rectangle and a null texture.
    return create(TextureCache::get().addImage(file), rect);
}

bool SpriteFrame::init(Texture* texture, Rect rect) {
    _texture = texture;
    _rect = rect;
    return true;
}

SpriteFrameCache& SpriteFrameCache::get() {
    // Never destroyed: its frames hold textures, which must not outlive the GL context.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, std::string_view name) {
    // A name already present gets the new frame in place of the old; a null frame leaves the old
    // entry as it was.
    if (frame) _frames[std::string(name)] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    auto found = _frames.find(std::string(name));
    // The pointer carries no reference of its own, so a caller that keeps it past a removal needs
    // a handle.
    return found == _frames.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(std::string_view name) {
    auto found = _frames.find(std::string(name));
    if (found == _frames.end()) return;
    Handle<SpriteFrame> keep = std::move(found->second);  // released once the map is consistent
    _frames.erase(found);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<Handle<SpriteFrame>> unused;
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 is the map's own handle; a sprite frame held elsewhere counts 2 or more and
        // stays.
        if (it->second->referenceCount() == 1) {
            unused.push_back(std::move(it->second));
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    std::unordered_map<std::string, Handle<SpriteFrame>> all;
    // The map is already empty when the frames are released, as `all` goes out of scope.
    all.swap(_frames);
}

}  // namespace hz
