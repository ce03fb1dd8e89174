// Grants the daily login bonus of every running campaign once per (UTC)
// calendar day, then shows one popup per granted campaign. The device clock
// only decides whether to ask: the grant asks the service for its time (the
// app state), decides and grants by that, saves the player's data on the
// device as one set (or grants nothing, and says so) and on the service, and
// then shows the popups one after another. From the grant on, while the
// service saves, each popup's masters, pictures, sound and words are made
// ready a piece a frame, so that the frame that opens it only builds it.
// When it is done it tells its owner whether anything was granted.
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Object.h"
#include "data/Record.h"
#include "scene/Scene.h"
#include "scenes/home/LoginBonus.h"
#include "ui/Notices.h"

class LoginBonusInfo;
class LoginBonusRewardInfo;
class UserLoginBonusInfo;

class LoginBonusManager : public hz::Layer {
public:
    // True when campaigns were granted and their popups have been shown.
    using FinishCallback = std::function<void(bool granted)>;
    static constexpr int kDrawOrder = 1090000;
    static constexpr const char* kNotCheckedText = "通信できなかったため\nログインボーナスを\n受け取れませんでした。";
    static constexpr const char* kNotSavedText = "保存できなかったため\nログインボーナスを\n受け取れませんでした。";

    static LoginBonusManager* create(FinishCallback finishCallback);
    virtual bool init(FinishCallback finishCallback);
    ~LoginBonusManager() override;
    void update(float dt) override;

    // True when a grant may be due and the service's time has been asked
    // for; then the finish callback comes exactly once. False when nothing is
    // due: the owner removes the manager and no callback comes.
    bool startLoginBonusAction();
    // Shows the next popup; false when none is left.
    bool update_loginBonusAction();
    // The popups still being made ready.
    bool isPreparing() const { return _preparedPieces < _preparation.size(); }
    // Grants one reward to the player.
    void getRewardItem(LoginBonusRewardInfo* reward);

    LoginBonus* getCurrentPopup() const { return _currentPopup.get(); }
    // The notice of a refusal or a failed save, while open.
    NoticeWindow* getNotice() const { return _notices.getOpen(); }
    int getGrantedGoldCoin() const { return _grantedGoldCoin; }
    int getGrantedSilverCoin() const { return _grantedSilverCoin; }
    std::string describeClass() const override { return "LoginBonusManager"; }

private:
    // The campaign of `row` when it is due at `time`, with its progress record
    // (made when the player has none, reset when the campaign began again).
    hz::Handle<LoginBonusInfo> dueCampaign(const JsonRow& row, std::time_t time, UserLoginBonusInfo** progress);
    // Takes (or gives back) the backend client's finish callback.
    void listen(bool on);
    void onRequestFinished(int request);
    void onRequestRefused(int request);
    void grant();
    // The rewards of `campaign`, read ahead or now.
    hz::HandleVector<LoginBonusRewardInfo> rewardsOf(const LoginBonusInfo& campaign);
    // Plans the granted popups' preparation, a piece a frame from the next.
    void prepare();
    // Gives the granted coins back to the shown balance day by day, popup by
    // popup, each popup shown once it is ready.
    void showPopups();
    bool nextPopupReady() const;
    // Shows the next popup now or, while it is not ready, once it is; the
    // finish when none is left.
    void showNextPopup();
    void tellAndFinish(const char* text, bool granted);
    // Says first that the service was not told, when it was not.
    void finish(bool granted);

    hz::HandleVector<LoginBonusInfo> _bonusInfos;
    std::size_t _nextBonusIndex = 0;
    FinishCallback _finishCallback;
    hz::Handle<LoginBonus> _currentPopup;
    // By campaign, as granted: its week, and how many preparation pieces
    // it waits for.
    std::vector<LoginBonus::Week> _weeks;
    std::vector<std::size_t> _readyAfter;
    std::vector<std::function<bool()>> _preparation;  // each answers true when it is done
    std::size_t _preparedPieces = 0;
    bool _showWhenReady = false;
    int _grantedGoldCoin = 0;
    int _grantedSilverCoin = 0;
    // The campaigns as read when the service's time was asked for, and the
    // reward list of each, by the campaign's file, read a campaign a frame
    // while the answer is awaited: the grant reads no archive of its own.
    RowTable _campaignRows;
    std::map<std::string, hz::HandleVector<LoginBonusRewardInfo>> _rewardLists;
    std::size_t _campaignsRead = 0;
    bool _waiting = false;       // the backend client's callbacks are this manager's
    bool _serviceLater = false;  // the grant could not be saved on the service
    NoticeQueue _notices;
};
