// A named cut of a texture (pixels, y down), and the cache that keeps frames
// by name for frame animations.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/Geometry.h"
#include "core/Object.h"
#include "graphics/Texture.h"

namespace hz {

class SpriteFrame : public Object {
public:
    // A frame of a missing picture has no texture and shows nothing.
    static SpriteFrame* create(Texture* texture, Rect rect);
    static SpriteFrame* create(std::string_view file, Rect rect);
    bool init(Texture* texture, Rect rect);

    Texture* getTexture() const { return _texture.get(); }
    Rect getRect() const { return _rect; }

private:
    Handle<Texture> _texture;
    Rect _rect;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& get();

    void addSpriteFrame(SpriteFrame* frame, std::string_view name);
    // Null when no frame has that name.
    SpriteFrame* getSpriteFrameByName(std::string_view name) const;
    void removeSpriteFrameByName(std::string_view name);
    // Drops the frames that only the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    std::size_t frameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, Handle<SpriteFrame>> _frames;
};

}  // namespace hz
