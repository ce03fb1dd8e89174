// The invite campaign: the player's own invite id to share or copy, and,
// once, a friend's id to enter. A friend's id that the search finds is kept as
// a claim (InviteClaim) and redeemed by the service in one request, which
// counts the use, gives the id's owner a present and answers this player's 30
// gold coins; those are granted in the set of saves that ends the claim. An id
// serves 30 times. Opened from the home screen while the campaign is open.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/save/Claims.h"
#include "scene/Scene.h"
#include "widgets/TextInputBox.h"

class CampaignDatas;
class NoticeWindow;
namespace hz {
class Menu;
}

class CampaignScene : public hz::Layer, public hz::TextInputBoxDelegate {
public:
    using Callback = std::function<void()>;
    static constexpr int kDrawOrder = 900030;
    static constexpr int kMostUses = 30;
    static constexpr int kInviteeGold = 30;
    static constexpr const char* kNoIdText = "招待IDがありません";
    static constexpr const char* kEnteredText = "招待ID入力済みです";
    static constexpr const char* kOnceText = "招待報酬は1度のみです";
    static constexpr const char* kOwnIdText = "自分のIDは無効です";
    static constexpr const char* kInvalidText = "入力されたIDは無効です。";
    static constexpr const char* kUsedUpText = "入力されたIDは上限まで\n達している為利用できません。";
    static constexpr const char* kGrantedText = "報酬を獲得しました。\n※報酬は直接反映されます。";

    static CampaignScene* create(Callback closeCallback);
    virtual bool init(Callback closeCallback);
    ~CampaignScene() override;
    void update(float) override {}

    void close();
    void openMsgWindow(const std::string& text);
    // The share texts with the own id as shown.
    std::string twitterText() const;
    std::string facebookText() const;

    void editBoxEditingDidBegin(hz::TextInputBox*) override {}
    void editBoxEditingDidEnd(hz::TextInputBox*) override {}
    void editBoxTextChanged(hz::TextInputBox*, const std::string&) override {}
    void editBoxReturn(hz::TextInputBox*) override {}

    hz::TextInputBox* getInputBox() const { return _inputBox.get(); }
    hz::Menu* getMenu() const { return _menu.get(); }
    NoticeWindow* getMessageWindow() const { return _messageWindow.get(); }
    const std::string& getOwnId() const { return _ownId; }
    std::string describeClass() const override { return "CampaignScene"; }

private:
    bool busy() const;
    void decide();
    void onRequestFinished(int request);
    void onRequestRefused(int request);
    void claim(const CampaignDatas& invite);
    void grant();
    // Ends the entry: the overlay goes and the player reads `text`.
    void end(const std::string& text);
    void showEntered();
    void listen(bool on);

    Callback _closeCallback;
    hz::Handle<NoticeWindow> _messageWindow;
    std::string _ownId;
    hz::Handle<hz::TextInputBox> _inputBox;
    std::optional<Claim> _claim;  // kept and sent, not yet granted
    hz::Handle<hz::Menu> _menu;
    hz::Layer* _content = nullptr;
    bool _listening = false;  // the backend client's callbacks are this screen's
};
