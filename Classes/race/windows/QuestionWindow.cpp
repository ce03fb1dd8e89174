/*
 * Assembles the race's confirmation window from the shared message window, fixing its size, place
 * and buttons so that callers supply just the title, text and two actions.
 */
#include "race/windows/QuestionWindow.h"

#include "ui/MessageWindow.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

MessageWindow* createQuestionWindow(hz::Rect title, hz::Vec2 messageOffset, std::string_view message,
                                    std::function<void()> yes, std::function<void()> no) {
    const float top = visibleOrigin().y + visibleSize().height;
    MessageWindow* window = MessageWindow::createWithWindow({160, top - 152}, {296, 304}, 0.15f, skin::kRaceWindows,
                                                            skin::kRaceWindow, 10, false);
    window->setMsgText(messageOffset, message, 12, hz::TextHAlignment::Left);
    // Each action moves into its button's handler, which drops the node argument. Neither is
    // tested before the call, so both must be callable: an empty std::function would throw.
    window->setMenuSprite({-70, -100}, {120, 56}, skin::kRaceWindows, skin::kOkButton,
                          [yes = std::move(yes)](hz::Node*) { yes(); });
    window->setMenuSprite({70, -100}, {120, 56}, skin::kRaceWindows, skin::kCancelButton,
                          [no = std::move(no)](hz::Node*) { no(); });
    window->setSprite({0, 120}, {216, 32}, skin::kRaceWindows, title);
    return window;
}
