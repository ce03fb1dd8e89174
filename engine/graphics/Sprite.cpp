/*
 * Makes sprites from files, textures, frames or background loads, and turns each visible one into
 * a single quad per draw. Pictures set at once and loads that arrive both go through setTexture,
 * which settles the blank flag, the name and, if none was set, the rectangle. A load ticket shared
 * by setTexture and loadAsync decides which picture wins when several are asked for.
 */
#include "graphics/Sprite.h"

#include "graphics/Quads.h"
#include "graphics/SpriteFrame.h"
#include "graphics/TextureCache.h"

namespace hz {

Sprite* Sprite::create() { return hz::create<Sprite>(); }

Sprite* Sprite::create(std::string_view file) {
    Sprite* sprite = create();
    sprite->setPicture(file);
    return sprite;
}

Sprite* Sprite::create(std::string_view file, Rect rect) {
    Sprite* sprite = create();
    // Set ahead of the picture, so that setTexture finds a rectangle and does not take the whole
    // texture's.
    sprite->setTextureRect(rect);
    sprite->setPicture(file);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture, Rect rect) {
    Sprite* sprite = create();
    sprite->setTextureRect(rect);
    sprite->setTexture(texture);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createAsync(std::string_view file, std::optional<Rect> rect) {
    Sprite* sprite = create();
    sprite->loadAsync(Source::File, file, rect);
    return sprite;
}

Sprite* Sprite::createFromZipAsync(std::string_view entryPath, std::optional<Rect> rect) {
    Sprite* sprite = create();
    sprite->loadAsync(Source::Archive, entryPath, rect);
    return sprite;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Sprite::loadAsync(Source source, std::string_view name, std::optional<Rect> rect) {
    if (rect) setTextureRect(*rect);
    _texture = nullptr;
    _blank = true;
    _imageName = name;
    // If a first load takes ticket 1 and a second takes 2, the first arrives to find 1 against 2
    // and is ignored, whichever finishes first.
    const std::uint64_t ticket = ++_loadTicket;
    // The cache holds this sprite until the load ends and calls back only
    // while somebody else holds it too, so `this` is alive in the callback.
    auto arrived = [this, ticket, name = std::string(name)](Texture* texture) {
        if (ticket == _loadTicket && texture) showPicture(texture, name);
    };
    TextureCache& cache = TextureCache::get();
    if (source == Source::File)
        cache.addImageAsync(name, this, std::move(arrived));
    else
        cache.addImageFromZipAsync(name, this, std::move(arrived));
}

void Sprite::showPicture(Texture* texture, std::string_view name) {
    setTexture(texture);
    // Comes after setTexture, which overwrites the name with the texture's key, or empties it for
    // a null texture; a missing file thus still shows its name in describe.
    _imageName = name;
}

void Sprite::setTexture(Texture* texture) {
    ++_loadTicket;  // a picture set now wins over one still on its way
    _texture = texture;
    _blank = texture == nullptr;
    _imageName = texture ? texture->getKey() : std::string();
    // This also sets _hasRect, so the first size sticks: after a 64 x 64 texture, a 128 x 128 one
    // shows only a 64 x 64 cut.
    if (texture && !_hasRect) setTextureRect(Rect(Vec2(), texture->getContentSize()));
}

void Sprite::setPicture(std::string_view file) { showPicture(TextureCache::get().addImage(file), file); }

void Sprite::setTextureRect(Rect rect) {
    _rect = rect;
    _hasRect = true;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        setTexture(nullptr);
        return;
    }
    // Unlike setTexture, a frame replaces any earlier rectangle; a null frame leaves it alone.
    setTextureRect(frame->getRect());
    setTexture(frame->getTexture());
}

void Sprite::draw(Renderer& renderer, const glm::mat4& transform) {
    // A null texture alone does not mean blank: a sprite fresh from create() has none either, and
    // draws as plain colour.
    if (_blank || _displayedOpacity == 0) return;
    if (_rect.size.width <= 0 || _rect.size.height <= 0) return;
    Quad quad;
    // The quad starts at the node's origin; the rectangle's own origin only picks texels. A 16 x
    // 16 cut at (32, 0) still covers 0 to 16.
    makeQuad(quad, transform, Rect(Vec2(), _rect.size), texCoordsFor(_texture.get(), _rect, _flippedX, _flippedY),
             Color4B(_displayedColor, _displayedOpacity));
    if (_culling && outsideVisibleArea(&quad, 1)) return;
    renderer.drawQuad(_texture.get(), _blend, quad);
}

void Sprite::describe(Description& description) const {
    description.image = _imageName;
    if (_hasRect) {
        description.cut = _rect;
        description.hasCut = true;
    }
}

}  // namespace hz
