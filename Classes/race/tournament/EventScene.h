// The screen of the current event: its course, its period and the rewards
// that its lost articles buy, with the player's progress. It asks the service
// for the server time first; outside the event's window it says that no
// event is held and goes home. Start leads to the entry screen with the
// event course handed over. Its back button is built first, whatever else
// cannot be.
#pragma once

#include <string>

#include "scene/Scene.h"

class NoticeWindow;
class StageInfo;
class UserStatusWindow;
namespace hz {
class Menu;
}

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

    void createInfo();
    void openCancelWindow();
    std::string describeClass() const override { return "EventScene"; }

private:
    void leave(hz::Scene* (*next)());
    bool blocked() const;

    hz::Handle<hz::Menu> _menu;
    hz::Handle<hz::Layer> _courseLayer;
    hz::Handle<UserStatusWindow> _statusBar;
    hz::Handle<NoticeWindow> _cancelWindow;
    hz::Handle<hz::Layer> _rewardWindow;
    bool _leaving = false;
    bool _shown = false;
};
