// The splash: shows its first frame, then loads and pins the textures that
// every later screen shares, lets the drawing be built where no frame waits
// for it, fades the logo in and out on white, and gives way to the title.
#pragma once

#include "graphics/Sprite.h"
#include "scene/Scene.h"

class IPLScene : public hz::Layer {
public:
    static hz::Scene* createScene();
    static IPLScene* create();
    bool init() override;
    ~IPLScene() override;
    std::string describeClass() const override { return "IPLScene"; }

    // The sheets shared by every screen, loaded and pinned in this order.
    static const char* const kSharedTextures[10];

private:
    // What the launch leaves until the first frame has been shown.
    void afterFirstFrame();
    // The logo's picture and its fades, once the drawing is built.
    void showLogo();

    hz::Sprite* _logo = nullptr;  // a child
    float _waitedForDrawing = 0;  // seconds
};
