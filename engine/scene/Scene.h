// Scenes, layers and colour layers: the window-sized nodes that screens are
// made of. Layers are placed by their lower left corner; their anchor, the
// centre by default, only sets the centre of scaling.
#pragma once

#include "scene/Node.h"

namespace hz {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    std::string describeClass() const override { return "Scene"; }
};

// A new scene holding the screen that `make` builds after it (none when it
// builds none): a screen's createScene is `return hz::sceneWith(&Screen::create);`.
template <class Make>
Scene* sceneWith(Make make) {
    Scene* scene = Scene::create();
    if (Node* screen = make()) scene->addChild(screen);
    return scene;
}

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    std::string describeClass() const override { return "Layer"; }
};

// A layer filled with one colour; its alpha is the opacity.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);
    bool init() override;
    bool init(Color4B color);
    bool init(Color4B color, float width, float height);
    void draw(Renderer& renderer, const glm::mat4& transform) override;
    std::string describeClass() const override { return "ColorLayer"; }
};

}  // namespace hz
