// The tournament map: every course the player may see is a button on a
// scrolling map, coloured by its best rank and grey while locked. A tap shows
// the course's tickets, name, best rank, length and ground; an open course
// goes into the hand-over record, and next leads to the entry screen. The
// map also opens the missions and goes back home; its back button is built
// first, whatever else cannot be.
#pragma once

#include "data/Record.h"
#include "scene/Scene.h"
#include "widgets/ScrollView.h"

class MissionScene;
class ScrollBarView;
class StageInfo;
class UserStageInfo;
class UserStatusWindow;
namespace hz {
class Label;
class Menu;
class MenuItemSprite;
class Sprite;
class Touch;
class TouchListener;
}  // namespace hz

class TounamentSelectScene : public hz::Layer, public hz::ScrollViewDelegate {
public:
    enum Tag { kBack = 0, kMissions = 1, kNext = 2, kInfo = 3 };
    static constexpr int kMenuOrder = 900003;
    static hz::Scene* createScene();
    static TounamentSelectScene* create();
    bool init() override;
    ~TounamentSelectScene() override;

    // The map picture with the course buttons and the cursor.
    hz::Layer* createStageMap();
    void showNewestCourse();
    void selectCourse(hz::MenuItemSprite* button);
    // The course view of `course`, its right end label at 288.
    void update_courseLayer(StageInfo* course);

    void scrollViewDidScroll(hz::ScrollView* view) override;
    void scrollViewDidZoom(hz::ScrollView*) override {}
    bool onTouchBegan(hz::Touch* touch);
    void onTouchMoved(hz::Touch* touch);
    void onTouchEnded(hz::Touch* touch);
    void onTouchCancelled(hz::Touch*) {}

    hz::Menu* getStageMenu() const { return _stageMenu.get(); }
    std::string describeClass() const override { return "TounamentSelectScene"; }

private:
    void setInputsEnabled(bool enabled);
    bool blocked() const;
    void leave(hz::Scene* (*next)());

    hz::Handle<hz::Menu> _menu;
    hz::Handle<hz::Menu> _stageMenu;
    hz::Handle<hz::ScrollView> _scrollView;
    hz::Handle<ScrollBarView> _verticalBar, _horizontalBar;
    hz::Handle<hz::Label> _stageLabel;
    hz::Handle<hz::Label> _distanceLabel;
    hz::Handle<hz::Sprite> _cursor;
    hz::Handle<hz::Layer> _courseLayer;
    hz::Handle<hz::Layer> _missionLayer;
    hz::Handle<UserStatusWindow> _statusBar;
    hz::Handle<hz::MenuItemSprite> _next;
    hz::Handle<hz::MenuItemSprite> _info;
    hz::Handle<hz::Layer> _informationLayer;
    RowTable _characterRows;
    hz::TouchListener* _touchListener = nullptr;
    bool _tutorialShown = false;  // a hint was started by this opening
    bool _leaving = false;
};
