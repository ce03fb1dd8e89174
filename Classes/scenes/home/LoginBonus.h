// The popup of one login-bonus campaign, shown after today's reward has been
// granted: the campaign's banner, three hopping runners, the seven days of
// the current week with each day's reward and a stamp on the days received
// (today's dropping in), the explanation and today's reward in words, and a
// close button, its only way out. Building it gives today's coins back to
// the shown balance, from which the grant took them.
//
// What it shows of the masters (its week) and its pictures, sound and words
// may be made ready a piece a frame before it is built (see Week and
// prepare), so that the frame that opens it only puts it together.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Object.h"
#include "data/Record.h"
#include "data/master/LoginBonusInfo.h"
#include "data/master/LoginBonusRewardInfo.h"

#include "scene/Scene.h"

class UserLoginBonusInfo;
namespace hz {
class Label;
class Sprite;
}  // namespace hz

class LoginBonus : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kDrawOrder = 1000000;

    // The days of the current week a popup shows, read from the masters: a
    // read a step, so that no frame holds them all.
    class Week {
    public:
        struct Day {
            hz::Handle<LoginBonusRewardInfo> reward;  // null: the list holds no reward that day
            std::string picture;                      // empty: no mark (another type, or not in its master)
            hz::Rect cut;
            std::string words;  // the reward in words
        };
        Week(UserLoginBonusInfo* progress, LoginBonusInfo* campaign);
        // Reads the next master the week needs; true once all are read.
        bool readStep();
        // All the steps at once.
        void read() {
            while (!readStep()) {
            }
        }
        bool isRead() const { return _step == Step::Done; }

        // The campaign's list holds rewards; the day of the week that is
        // today (0 to 6), and the days shown, to the last of the week or of
        // the campaign.
        bool hasRewards() const { return _hasRewards; }
        int getToday() const { return _today; }
        const std::vector<Day>& getDays() const { return _days; }
        // Every picture the popup draws of this week, its campaign's included.
        std::vector<std::string> pictures() const;
        // The campaign's explanation and today's reward in words.
        std::vector<std::string> words() const;

    private:
        enum class Step { Rewards, Items, Cards, Done };
        bool needs(int rewardType) const;

        hz::Handle<LoginBonusInfo> _campaign;
        int _loginCount = 0;
        Step _step = Step::Rewards;
        bool _hasRewards = false;
        int _today = 0;
        std::vector<Day> _days;
    };

    // The popup of the read `week` (read now when it is not).
    static LoginBonus* create(UserLoginBonusInfo* progress, LoginBonusInfo* campaign, Callback closeCallback,
                              Week week);
    static LoginBonus* create(UserLoginBonusInfo* progress, LoginBonusInfo* campaign, Callback closeCallback);
    virtual bool init(UserLoginBonusInfo* progress, LoginBonusInfo* campaign, Callback closeCallback, Week week);

    // What building a popup would do, done ahead, each in a frame of its
    // own (with its week's pictures loaded ahead): its sound decoded; the
    // glyphs of the next few characters of `text` (one of a week's words)
    // from byte `from` drawn, answering where the next call goes on (the
    // size of `text` at its end).
    static void prepareSound();
    static std::size_t drawWords(const std::string& text, std::size_t from);

    // Borrowed: the manager that shows the popup keeps both.
    virtual UserLoginBonusInfo* getUserLoginBonusInfo() const { return _progress; }
    virtual void setUserLoginBonusInfo(UserLoginBonusInfo* progress) { _progress = progress; }
    virtual LoginBonusInfo* getLoginBonusInfo() const { return _campaign; }
    virtual void setLoginBonusInfo(LoginBonusInfo* campaign) { _campaign = campaign; }

    // The builders that init calls; `type` is the campaign's LoginBonusType.
    hz::Sprite* createTitleBG(int type);
    hz::Sprite* createSDCharacter(int type);
    hz::Sprite* createLoginBonusMarks(const Week& week);
    // The picture of a day's reward, null when it has none; today's also
    // writes the reward in words on the plate.
    hz::Sprite* createRewardMark(const Week::Day& day, bool isToday);

    hz::Label* getRewardLabel() const { return _rewardLabel; }
    std::string describeClass() const override { return "LoginBonus"; }

private:
    UserLoginBonusInfo* _progress = nullptr;
    LoginBonusInfo* _campaign = nullptr;
    hz::Label* _explanationLabel = nullptr;  // children of the popup
    hz::Label* _rewardLabel = nullptr;
    Callback _closeCallback;
};
