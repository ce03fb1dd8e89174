// The screen of the current event: its course, its period and the rewards
// that its lost articles buy, with the player's progress. It asks the service
// for the server time first; outside the event's window it says that no
// event is held and goes home. Start leads to the entry screen with the
// event course handed over. Its back button is built first, whatever else
// cannot be.
#pragma once

#include <string>

#include "race/tournament/EventRewards.h"
#include "scene/Scene.h"

class InfoTable;
class MessageWindow;
class NoticeWindow;
class StageInfo;
class UserStatusWindow;
namespace hz {
class Menu;
class TableViewCell;
}  // namespace hz

class EventScene : public hz::Layer {
public:
    static hz::Scene* createScene();
    static EventScene* create();
    bool init() override;
    ~EventScene() override;

    // "M月D日" of a date text as the text itself gives it, on any phone.
    static std::string dayText(const std::string& dateTime);
    // Whether the server time `now` (UTC) lies in the course's window; both ends belong to it.
    static bool isHeld(const StageInfo& course, int now);

    static constexpr int kRewardWindowOrder = 900030;

    void createInfo();
    void openCancelWindow();
    // The picture of a reward, large, over a dim layer, with a close button;
    // `caption` (what and how many) along its foot.
    void openRewardWindow(const std::string& imagePath, hz::Rect sourceRect, const std::string& caption = {});
    void update_courseLayer(StageInfo* course);
    CharacterParameter* searchChParam(int id) const;
    ItemInfo* searchItemInfo(int id) const;

    InfoTable* getRewardTable() const { return _rewardTable.get(); }
    MessageWindow* getRewardWindow() const { return _rewardWindow.get(); }
    NoticeWindow* getCancelWindow() const { return _cancelWindow.get(); }
    bool isShown() const { return _shown; }
    std::string describeClass() const override { return "EventScene"; }

private:
    void leave(hz::Scene* (*next)());
    bool blocked() const;
    void fillCell(hz::TableViewCell* cell, int index);
    void setListTouchable(bool touchable);

    hz::Handle<hz::Menu> _menu;
    hz::Handle<hz::Layer> _courseLayer;
    hz::Handle<UserStatusWindow> _statusBar;
    hz::Handle<NoticeWindow> _cancelWindow;
    event_rewards::Masters _masters;  // the rewards, items and cards, as the list shows them
    hz::Handle<InfoTable> _rewardTable;
    hz::Handle<MessageWindow> _rewardWindow;
    bool _rewardClosing = false;
    bool _leaving = false;
    bool _shown = false;
};
