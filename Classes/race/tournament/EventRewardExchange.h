// The exchange after a race on the event course: the event's period, the
// list of its rewards with what the player had collected of each, the
// exchange of every reward whose ask is met, and then each reward received in
// a window of its own, one after another, with the notices of a card that
// broke its limit or turned into coins after them. Its next button goes
// through them; when the last has closed the result goes on to its save.
// The exchange is made in memory as the screen is built and saved with the
// rest of the race.
#pragma once

#include <functional>
#include <vector>

#include "race/tournament/EventRewards.h"
#include "scene/Scene.h"

class InfoTable;
class LimitBreakManager;
class MessageWindow;
class UserStageInfo;
namespace hz {
class Menu;
class TableViewCell;
}  // namespace hz

class EventRewardExchange : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kFrontOrder = 900000;
    static constexpr int kWindowOrder = 900030;

    // `course` is the event course's progress record, `finished` runs once,
    // when the last window or notice has closed.
    static EventRewardExchange* create(UserStageInfo* course, Callback finished);
    bool init(UserStageInfo* course, Callback finished);
    ~EventRewardExchange() override;

    void setup_missionRecipt();
    void update_missionRecipt(float) {}
    // Shows the next reward received, or ends the exchange after the last.
    void openRewardInfoWindow();

    const event_rewards::Masters& getMasters() const { return _masters; }
    const hz::HandleVector<EventRewardInfo>& getReceived() const { return _received; }
    InfoTable* getTable() const { return _table.get(); }
    MessageWindow* getRewardWindow() const { return _rewardWindow.get(); }
    LimitBreakManager* getNotices() const { return _notices.get(); }
    bool isRecordOpen() const { return _recordWindow != nullptr; }
    bool isFinished() const { return _finished; }
    std::string describeClass() const override { return "EventRewardExchange"; }

private:
    bool busy() const;
    void fillCell(hz::TableViewCell* cell, int index);
    void finish();

    hz::Handle<UserStageInfo> _course;
    Callback _finishedCallback;
    event_rewards::Masters _masters;
    std::vector<int> _heldBefore;  // of each reward's item, as the race left it
    hz::HandleVector<EventRewardInfo> _received;
    std::size_t _rewardIndex = 0;
    hz::Handle<InfoTable> _table;
    hz::Handle<hz::Menu> _menu;
    hz::Handle<MessageWindow> _rewardWindow;
    hz::Handle<hz::Layer> _recordWindow;
    hz::Handle<LimitBreakManager> _notices;
    bool _finished = false;
};
