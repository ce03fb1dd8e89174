// Shows the player's user id and transfer code, to take the account to
// another device; a tap on either copies it. Opened from the options menu.
#pragma once

#include <functional>
#include <string>

#include "scene/Scene.h"

namespace hz {
class Label;
class Menu;
class Sprite;
class Touch;
class TouchListener;
}  // namespace hz

class TransferCordPublishScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static TransferCordPublishScene* create(Callback closeCallback);
    virtual bool init(Callback closeCallback);
    ~TransferCordPublishScene() override;

    // The user id broken after its 19th and its 37th character, where it is that long.
    static std::string brokenUserId(const std::string& id);
    // "コピーしました" for half a second.
    void pushToast();

    bool onTouchBegan(hz::Touch* touch);
    void onTouchMoved(hz::Touch* touch);
    void onTouchEnded(hz::Touch* touch);
    void onTouchCancelled(hz::Touch*) {}

    hz::Label* getUserIdLabel() const { return _userIdLabel; }
    hz::Label* getCodeLabel() const { return _codeLabel; }
    std::string describeClass() const override { return "TransferCordPublishScene"; }

private:
    void copy(const std::string& text);

    Callback _closeCallback;
    hz::Handle<hz::Menu> _closeMenu;
    hz::Label* _userIdLabel = nullptr;  // children of the content layer
    hz::Label* _codeLabel = nullptr;
    hz::Sprite* _codeFrame = nullptr;
    hz::Handle<hz::TouchListener> _touchListener;
    hz::Layer* _content = nullptr;
};
