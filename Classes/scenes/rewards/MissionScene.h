// The missions: the missions of the master data on two tabs, those whose
// reward is still to take and those taken. Which are cleared is judged when
// the screen opens; a cleared mission's reward is taken one by one or all at
// once, saved on the device with its receipt as one set (or not at all, and
// the player is told), then the player's data goes to the service.
// Opened from the stage select.
#pragma once

#include <functional>

#include "core/Object.h"
#include "data/player/Grants.h"
#include "scene/Scene.h"
#include "ui/Notices.h"
#include "ui/RewardTotals.h"
#include "ui/ScreenParts.h"

class InfoTable;
class MissionInfo;
class NoticeWindow;
class UserMissionInfo;
namespace hz {
class Menu;
class MenuItem;
class Sprite;
class TableViewCell;
class Touch;
class TouchListener;
}  // namespace hz

class MissionScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kReceiveAllTag = 11;
    enum Tab { kActive = 0, kReceived = 1 };
    // Reward kinds.
    enum RewardType { kGold = 0, kSilver = 1, kTickets = 2 };
    static constexpr float kPage = 192, kRowHeight = 64;
    static constexpr int kRowsShown = 3;

    static MissionScene* create(Callback onClose);
    ~MissionScene() override;
    virtual bool init(Callback onClose);

    // Grants the reward of `mission`; false for a null mission or an unknown
    // reward kind.
    bool reciptReward(MissionInfo* mission);
    void updateAllReciptRewardButton();
    // With `serviceLater`, it is said next that the service was not told.
    void openReciptMessageWin(bool serviceLater = false);
    // The missions of the selected tab.
    hz::HandleVector<MissionInfo> loadMissionDatas() const;

    virtual bool onTouchBegan(hz::Touch* touch);
    virtual void onTouchMoved(hz::Touch* touch);
    virtual void onTouchEnded(hz::Touch* touch);
    virtual void onTouchCancelled(hz::Touch*) {}

    // Where the arrows take a list of `rows` rows scrolled to `y`: a page on,
    // or back, no further than the list's ends.
    static float lowerArrowTarget(float y);
    static float upperArrowTarget(float y, int rows);

    int getSelectedTab() const { return _selectedTab; }
    int getPendingCount() const { return _pendingCount; }
    InfoTable* getList() const { return _list; }
    hz::MenuItem* getReceiveAllButton() const;
    NoticeWindow* getMessageWindow() const { return _messageWindow.get(); }
    // The notice open after a claim (a failed save, the service not told).
    NoticeWindow* getNotice() const { return _notices.getOpen(); }
    std::string describeClass() const override { return "MissionScene"; }

private:
    void addTab(Tab tab, int z);
    void selectTab(Tab tab);
    void addArrows();
    void scrollBy(bool down);
    void fillRow(hz::TableViewCell* cell, int index);
    void claimOne(UserMissionInfo* record);
    void claimAll();
    // A window, a notice or a request holds the screen.
    bool held() const;
    int countPending() const;
    void saveClaims(grants::Snapshot& before);
    void close();

    Callback _onClose;
    hz::Handle<hz::TouchListener> _touchListener;
    InfoTable* _list = nullptr;  // a child of the content layer
    hz::Handle<hz::Menu> _menu;
    hz::Menu* _arrowMenu = nullptr;
    hz::HandleVector<MissionInfo> _activeMissions, _receivedMissions;
    TabPieces _tabs[2];
    RewardTotals _totals;  // of the last claim
    int _pendingCount = 0;
    hz::Handle<NoticeWindow> _messageWindow;
    int _selectedTab = kActive;
    hz::Layer* _content = nullptr;
    bool _listening = false;
    NoticeQueue _notices;
};
