// Every tutorial page to read again: the 26 windows of the main tutorial and
// the 20 pages of the hints, as a scrolling list of buttons named by the
// pages' titles. A button opens its page in the tutorial's own window; a tap
// on the window closes it again. Opened from the options menu.
#pragma once

#include <functional>
#include <vector>

#include "scene/Scene.h"

class InfoTable;
class NoticeWindow;
namespace hz {
class Menu;
class TableViewCell;
}  // namespace hz

class TutorialListScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    // One entry: `kind` -1 for a main-tutorial window (then `page` is its
    // text key), else the hint's kind and its page.
    struct tutorialInfo {
        int kind;
        int page;
    };
    static constexpr int kPageCoverTag = 9892;

    static TutorialListScene* create(Callback closeCallback);
    virtual bool init(Callback closeCallback);

    // Shows one page over the list; nothing while one is open.
    void openWindow(int kind, int page, int index);

    const std::vector<tutorialInfo>& getTutorialInfos() const { return _tutorialInfos; }
    NoticeWindow* getPageWindow() const { return _pageWindow.get(); }
    InfoTable* getInfoTable() const { return _infoTable; }
    std::string describeClass() const override { return "TutorialListScene"; }

private:
    void fillCell(hz::TableViewCell* cell, int index);
    void closeWindow();

    Callback _closeCallback;
    InfoTable* _infoTable = nullptr;  // a child of the panel
    hz::Handle<hz::Menu> _closeMenu;
    hz::Layer* _panelNode = nullptr;
    std::vector<tutorialInfo> _tutorialInfos;
    hz::Handle<NoticeWindow> _pageWindow;
};
