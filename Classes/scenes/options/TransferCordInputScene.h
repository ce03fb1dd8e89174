// Takes an account over from another device: the player types its user id
// and transfer code, the service finds the account, its save data comes
// down, its code is renewed, and the game starts again at the title.
// Opened from the options menu, on the title and at home.
//
// Until the found account's save data is on the device, the device stays the
// account it was: its own account keys are put back while the player reads
// the found notice, and for good when the service refuses the load, so that
// no save of this device's data ever goes out as the found account's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scene/Scene.h"
#include "widgets/TextInputBox.h"

class NoticeWindow;

class TransferCordInputScene : public hz::Layer, public hz::TextInputBoxDelegate {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kFailedText = "ユーザーIDまたは、パスワードが\n間違っています。\n";
    static constexpr const char* kFoundText = "データの引き継ぎに成功しました。";
    static constexpr const char* kLoadRefusedText =
        "データを受け取れなかったため\n引き継ぎを中止しました。\nこの端末のデータは\nそのままです。";
    static constexpr const char* kNoDataText =
        "引き継ぐデータがないため\n引き継ぎを中止しました。\nこの端末のデータは\nそのままです。";
    static constexpr const char* kRenewRefusedText =
        "データは引き継ぎましたが、\n引き継ぎコードを\n更新できませんでした。\nタイトルに戻ります。";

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
    // The account keys of the device (the credentials and the key-value
    // store's account keys), to put one account's back.
    struct AccountKeys {
        std::string userId, password;
        std::vector<std::string> values;
        static AccountKeys read();
        void write() const;
    };

    hz::TextInputBox* addBox(const char* placeholder, float lift);
    void decide();
    void searched();
    void load();
    void finished(int request);
    void refused(int request);
    // The transfer stops before any data came: this device's own account
    // again (logged in again when it has one), then `text`.
    void stopWithOwnAccount(const char* text);
    void tell(const char* text, std::function<void()> then = nullptr);
    // Ends the request state and tells the player `text`.
    void endWith(const char* text, std::function<void()> then = nullptr);
    static void restartAtTitle();
    void setBoxesEnabled(bool enabled);
    void listen(bool on);

    Callback _closeCallback;
    hz::Handle<NoticeWindow> _noticeWindow;
    hz::Handle<hz::TextInputBox> _userIdBox;
    hz::Handle<hz::TextInputBox> _codeBox;
    hz::Layer* _content = nullptr;
    AccountKeys _ownKeys;             // this device's, before the search
    AccountKeys _foundKeys;           // the found account's, from the search
    const char* _stopText = nullptr;  // told once this device's own login has been tried
    bool _listening = false;          // the backend client's callbacks are this screen's
};
