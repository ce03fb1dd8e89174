// Redeems a serial code the player types: the service looks the code up; a
// code this player may still redeem is kept as a claim (SerialClaim), which
// the service answers with its reward after marking the code used; the
// reward is granted in the set of saves that ends the claim, and then the
// player's data goes to the service. Opened from the options menu.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/save/Claims.h"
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

    // What keeps the code the search found from being claimed: "" when the
    // player may claim it, else what the player is told.
    static std::string refusalOf(const serialDatas& serial);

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
    void onRequestRefused(int request);
    void claim(const serialDatas& serial);
    void grant();
    // Ends the redemption: the overlay goes and the player reads `text`.
    void end(const std::string& text);
    void listen(bool on);
    void showMessage(const std::string& text);
    bool busy() const;

    Callback _closeCallback;
    hz::Handle<hz::TextInputBox> _codeBox;
    hz::Handle<NoticeWindow> _messageWindow;
    std::string _code;            // as typed, for the running redemption
    std::optional<Claim> _claim;  // kept and sent, not yet granted
    hz::Layer* _content = nullptr;
    bool _listening = false;  // the backend client's callbacks are this screen's
};
