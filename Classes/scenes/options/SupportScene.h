// The support pages: three buttons that open the game's guide, the contact
// form and the terms on the support web site in the desktop's browser.
#pragma once

#include <functional>
#include <string>

#include "scene/Scene.h"

namespace hz {
class Menu;
}

class SupportScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static SupportScene* create(Callback closeCallback);
    virtual bool init(Callback closeCallback);

    // The address of one page: the support site's base and `path`.
    static std::string pageAddress(const std::string& path);
    std::string describeClass() const override { return "SupportScene"; }

private:
    Callback _closeCallback;
    hz::Handle<hz::Menu> _menu;
    hz::Layer* _content = nullptr;
};
