/*
 * Sets up scenes and layers at the Director's window size and draws the filled layer. ColorLayer's
 * init overloads chain from no arguments to a colour to an explicit size, and store the colour as
 * the node's own colour and opacity; draw then uses the displayed values.
 */
#include "scene/Scene.h"

#include "graphics/Renderer.h"
#include "scene/Director.h"

namespace hz {

Scene* Scene::create() { return hz::create<Scene>(); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::get().getWinSize());
    return true;
}

Layer* Layer::create() { return hz::create<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::get().getWinSize());
    return true;
}

ColorLayer* ColorLayer::create(Color4B color) { return hz::create<ColorLayer>(color); }

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    return hz::create<ColorLayer>(color, width, height);
}

bool ColorLayer::init() { return init(Color4B(0, 0, 0, 0)); }

bool ColorLayer::init(Color4B color) {
    Size size = Director::get().getWinSize();
    return init(color, size.width, size.height);
}

bool ColorLayer::init(Color4B color, float width, float height) {
    // The qualified call matters: a plain init() would lead back here and recurse without end. It
    // also sets the window size, so the requested size has to follow.
    if (!Layer::init()) return false;
    setContentSize(Size(width, height));
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(Renderer& renderer, const glm::mat4& transform) {
    if (_displayedOpacity == 0) return;
    Size size = getContentSize();
    renderer.drawRect(transform, Rect(0, 0, size.width, size.height), Color4B(_displayedColor, _displayedOpacity));
}

}  // namespace hz
