// The race's pause menu: a title, a resume button and a retire button.
// Retiring asks first, then leaves for the home screen keeping nothing gained.
#pragma once

#include <functional>

#include "scene/Scene.h"

class MessageWindow;
namespace hz {
class Menu;
}

class Pause : public hz::Layer {
public:
    static Pause* create(std::function<void()> closeAction);
    bool init(std::function<void()> closeAction);

    MessageWindow* getConfirmWindow() const { return _confirmWindow.get(); }
    std::string describeClass() const override { return "Pause"; }

private:
    void openRetireQuestion();
    void closeRetireQuestion();
    void retire();

    hz::Handle<MessageWindow> _confirmWindow;
    hz::Handle<hz::Menu> _menu;
    std::function<void()> _closeAction;
};
