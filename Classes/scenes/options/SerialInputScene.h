// Redeems a serial code the player types: the service looks the code up, the
// screen grants its reward on the device (once per kind of code), saves the
// player's data locally and on the service, and records the redemption.
// Opened from the options menu.
#pragma once

#include <functional>
#include <string>

#include "scene/Scene.h"
#include "widgets/TextInputBox.h"

class NoticeWindow;
class serialDatas;

class SerialInputScene : public hz::Layer, public hz::TextInputBoxDelegate {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kInvalidText =
        "入力されたシリアルコードは\n間違っているかまたは\n無効になっています。";
    static constexpr const char* kUsedText = "このシリアルコードは\n既に使用済みです。";
    static constexpr const char* kReceivedText = "この報酬は既に受取済みです。";
    static constexpr const char* kGrantedText = "報酬を獲得しました。\n※報酬は直接反映されます。";

    static SerialInputScene* create(Callback closeCallback);
    virtual bool init(Callback closeCallback);
    ~SerialInputScene() override;

    // Grants the record's reward to the player in memory: "" when granted,
    // else what the player is told.
    std::string getRewardItem(serialDatas* serial);

    void editBoxEditingDidBegin(hz::TextInputBox*) override {}
    void editBoxEditingDidEnd(hz::TextInputBox*) override {}
    void editBoxTextChanged(hz::TextInputBox*, const std::string&) override {}
    void editBoxReturn(hz::TextInputBox*) override {}

    hz::TextInputBox* getCodeBox() const { return _codeBox.get(); }
    NoticeWindow* getMessageWindow() const { return _messageWindow.get(); }
    std::string describeClass() const override { return "SerialInputScene"; }

private:
    void decide();
    void onRequestFinished(int request);
    void showMessage(const std::string& text);
    bool busy() const;

    Callback _closeCallback;
    hz::Handle<hz::TextInputBox> _codeBox;
    hz::Handle<NoticeWindow> _messageWindow;
    hz::Handle<serialDatas> _serial;
    hz::Layer* _content = nullptr;
    bool _listening = false;  // the backend client's finish callback is this screen's
};
