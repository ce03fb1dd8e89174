// The popup of one login-bonus campaign, shown after today's reward has been
// granted: the campaign's banner, three hopping runners, the seven days of
// the current week with each day's reward and a stamp on the days received
// (today's dropping in), the explanation and today's reward in words, and a
// close button, its only way out. Building it gives today's coins back to
// the shown balance, from which the grant took them.
#pragma once

#include <functional>
#include <string>

#include "scene/Scene.h"

class LoginBonusInfo;
class LoginBonusRewardInfo;
class UserLoginBonusInfo;
namespace hz {
class Label;
class Sprite;
}  // namespace hz

class LoginBonus : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kDrawOrder = 1000000;

    static LoginBonus* create(UserLoginBonusInfo* progress, LoginBonusInfo* campaign, Callback closeCallback);
    virtual bool init(UserLoginBonusInfo* progress, LoginBonusInfo* campaign, Callback closeCallback);

    // Borrowed: the manager that shows the popup keeps both.
    virtual UserLoginBonusInfo* getUserLoginBonusInfo() const { return _progress; }
    virtual void setUserLoginBonusInfo(UserLoginBonusInfo* progress) { _progress = progress; }
    virtual LoginBonusInfo* getLoginBonusInfo() const { return _campaign; }
    virtual void setLoginBonusInfo(LoginBonusInfo* campaign) { _campaign = campaign; }

    // The builders that init calls; `type` is the campaign's LoginBonusType.
    hz::Sprite* createTitleBG(int type);
    hz::Sprite* createSDCharacter(int type);
    hz::Sprite* createLoginBonusMarks();
    // The picture of a reward, null for another type or a reward missing from
    // its master; today's also writes the reward in words on the plate.
    hz::Sprite* createRewardMark(LoginBonusRewardInfo* reward, bool isToday);

    hz::Label* getRewardLabel() const { return _rewardLabel; }
    std::string describeClass() const override { return "LoginBonus"; }

private:
    UserLoginBonusInfo* _progress = nullptr;
    LoginBonusInfo* _campaign = nullptr;
    hz::Label* _explanationLabel = nullptr;  // children of the popup
    hz::Label* _rewardLabel = nullptr;
    Callback _closeCallback;
};
