// A picture on screen: a rectangle cut from a texture (pixels, y down, one
// pixel to a point before scaling), tinted by its colour and opacity, drawn
// with normal or additive blending, mirrored if asked. Anchored at its centre.
//
// A sprite made without any picture is a plain block of its colour over its
// rectangle. A sprite whose picture is missing, or still loading, is a node
// like any other that draws nothing. Sprites wholly outside the visible area
// are not drawn at all, unless culling is turned off for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Object.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "scene/Node.h"

namespace hz {

class SpriteFrame;

class Sprite : public Node {
public:
    // A block of colour; give it a size with setTextureRect.
    static Sprite* create();
    // The whole picture of a file found along the search paths, or a cut of it.
    static Sprite* create(std::string_view file);
    static Sprite* create(std::string_view file, Rect rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, Rect rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Blank until the picture, loaded off the game thread, arrives; it then
    // shows `rect` of it, or all of it. Given a rect, the sprite has its size
    // from the start.
    static Sprite* createAsync(std::string_view file, std::optional<Rect> rect = std::nullopt);
    static Sprite* createFromZipAsync(std::string_view entryPath, std::optional<Rect> rect = std::nullopt);
    bool init() override;

    // The rectangle stays; a sprite that had none takes the whole texture.
    // A null texture leaves the sprite blank.
    void setTexture(Texture* texture);
    // As setTexture with the cache's picture of `file`, named by `file`.
    void setPicture(std::string_view file);
    Texture* getTexture() const { return _texture.get(); }
    // The content size follows the rectangle.
    void setTextureRect(Rect rect);
    Rect getTextureRect() const { return _rect; }
    void setSpriteFrame(SpriteFrame* frame);
    // True while the sprite draws nothing for want of its picture.
    bool isBlank() const { return _blank; }

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    void setBlendMode(BlendMode blend) { _blend = blend; }
    BlendMode getBlendMode() const { return _blend; }
    // Off: drawn even where it cannot be seen (for a sprite whose place on
    // screen is not what its transform says).
    void setCullingEnabled(bool enabled) { _culling = enabled; }
    bool isCullingEnabled() const { return _culling; }

    void draw(Renderer& renderer, const glm::mat4& transform) override;
    std::string describeClass() const override { return "Sprite"; }
    void describe(Description& description) const override;

private:
    enum class Source { File, Archive };
    void loadAsync(Source source, std::string_view name, std::optional<Rect> rect);
    void showPicture(Texture* texture, std::string_view name);

    Handle<Texture> _texture;
    Rect _rect;
    bool _hasRect = false;
    bool _blank = false;
    std::uint64_t _loadTicket = 0;  // only the latest load may show its picture
    bool _flippedX = false, _flippedY = false;
    bool _culling = true;
    BlendMode _blend = BlendMode::Normal;
    std::string _imageName;  // what the picture was asked for by, for the tree
};

}  // namespace hz
