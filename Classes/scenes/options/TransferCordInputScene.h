// Takes an account over from another device: the player types its user id
// and transfer code, the service finds the account, its save data comes
// down, its code is renewed, and the game starts again at the title.
// Opened from the options menu, on the title and at home.
#pragma once

#include <functional>

#include "scene/Scene.h"
#include "widgets/TextInputBox.h"

class NoticeWindow;

class TransferCordInputScene : public hz::Layer, public hz::TextInputBoxDelegate {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kFailedText = "ユーザーIDまたは、パスワードが\n間違っています。\n";
    static constexpr const char* kFoundText = "データの引き継ぎに成功しました。";

    static TransferCordInputScene* create(Callback closeCallback);
    virtual bool init(Callback closeCallback);
    ~TransferCordInputScene() override;

    void editBoxEditingDidBegin(hz::TextInputBox*) override {}
    void editBoxEditingDidEnd(hz::TextInputBox*) override {}
    void editBoxTextChanged(hz::TextInputBox*, const std::string&) override {}
    void editBoxReturn(hz::TextInputBox*) override {}

    hz::TextInputBox* getUserIdBox() const { return _userIdBox.get(); }
    hz::TextInputBox* getCodeBox() const { return _codeBox.get(); }
    NoticeWindow* getNoticeWindow() const { return _noticeWindow.get(); }
    std::string describeClass() const override { return "TransferCordInputScene"; }

private:
    hz::TextInputBox* addBox(const char* placeholder, float lift);
    void decide();
    void searched();
    void finished(int request);
    void setBoxesEnabled(bool enabled);
    void listen(std::function<void(int)> step);

    Callback _closeCallback;
    hz::Handle<NoticeWindow> _noticeWindow;
    hz::Handle<hz::TextInputBox> _userIdBox;
    hz::Handle<hz::TextInputBox> _codeBox;
    hz::Layer* _content = nullptr;
    bool _listening = false;  // the backend client's finish callback is this screen's
};
