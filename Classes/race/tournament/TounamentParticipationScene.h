// The last screen before a race: the party, the course about to be raced,
// two paid boosts and the way back. Start checks the tickets on the status
// bar's count, asks the service for the server time, recovers the tickets on
// that clock, checks again (tickets and boost prices), spends, saves on the
// device and on the service, and only then races. A refusal or a failure
// spends nothing and gives the buttons back.
#pragma once

#include <array>

#include "scene/Scene.h"

class NoticeWindow;
class StageInfo;
class UserParameter;
class UserStageInfo;
class UserStatusWindow;
namespace hz {
class Label;
class Menu;
class Sprite;
class Touch;
class TouchListener;
}  // namespace hz

class TounamentParticipationScene : public hz::Layer {
public:
    static constexpr int kGoldBoostPrice = 10;
    static constexpr int kSilverBoostPrice = 1000;
    static constexpr int kTicketSeconds = 900;
    static constexpr int kFullTickets = 5;

    static hz::Scene* createScene();
    static TounamentParticipationScene* create();
    bool init() override;
    ~TounamentParticipationScene() override;

    // The tickets recovered on the server clock `now` (a text read as local time).
    static void updateTicket(UserParameter& user, int now);
    // What the race costs, spent when everything is there: the boosts that
    // cannot be paid any more go off (and the answer says so), the tickets
    // start their recovery clock when they fall below five. False, with
    // nothing spent, when the tickets do not suffice.
    struct Spent {
        bool ok = false;
        bool boostDropped = false;
    };
    static Spent spend(UserParameter& user, int tickets, bool& silverBoost, bool& goldBoost, int now);

    bool onTouchBegan(hz::Touch* touch);
    void onTouchMoved(hz::Touch* touch);
    void onTouchEnded(hz::Touch* touch);
    void onTouchCancelled(hz::Touch*) {}

    bool isStarted() const { return _started; }
    hz::Layer* getPartyEditor() const { return _partyEditor.get(); }
    hz::Layer* getGacha() const { return _gachaLayer.get(); }
    NoticeWindow* getNotice() const { return _noticeWindow.get(); }
    bool isGoldBoost() const { return _isGoldBoost; }
    bool isSilverBoost() const { return _isSilverBoost; }
    void update_partyInfo();
    // The course view of `course` in the course layer.
    void update_courseLayer(StageInfo* course);
    std::string describeClass() const override { return "TounamentParticipationScene"; }

private:
    bool blocked() const;
    void start();
    void appStateAnswered();
    void refused();
    void openNotice(const char* text);
    void leave(hz::Scene* (*next)());
    void openPartyEditor();
    void openGacha();
    // Takes a sub-screen down from inside its own callback and gives the buttons back.
    void closeSubScreen(hz::Handle<hz::Layer>& field);
    void setInputsEnabled(bool enabled);

    hz::Handle<hz::Menu> _menu;
    bool _started = false;
    bool _leaving = false;
    bool _spent = false;  // the race's costs are saved on the device
    hz::Handle<hz::Sprite> _goldBoostMark, _silverBoostMark;
    bool _isSilverBoost = false, _isGoldBoost = false;
    hz::Handle<UserStageInfo> _handedStage;
    hz::Handle<hz::Layer> _courseLayer;
    std::array<hz::Handle<hz::Sprite>, 6> _faces;
    std::array<hz::Handle<hz::Label>, 6> _levels;
    hz::Handle<UserStatusWindow> _statusBar;
    hz::Handle<NoticeWindow> _noticeWindow;
    hz::Handle<hz::Layer> _backdrop;  // the ace's school
    hz::Handle<hz::Layer> _partyEditor;
    hz::Handle<hz::Layer> _gachaLayer;
    hz::TouchListener* _touchListener = nullptr;
};
