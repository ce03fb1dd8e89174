// The splash: loads and pins the textures that every later screen shares,
// fades the logo in and out on white, then gives way to the title.
#pragma once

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
};
