/*
 * Turns the sums of a claim into a message and shows it in a notice that locks the screen's list
 * and menu until it is closed.
 */
#include "ui/RewardTotals.h"

#include <fmt/format.h>

#include "input/Menu.h"
#include "ui/InfoTable.h"
#include "ui/Notices.h"

// Kinds at 0 or below are left out. 100 gold and 2 tickets give "ゴールドコイン100枚", "チケット2枚" and the
// closing phrase, each on its own line.
std::string RewardTotals::text() const {
    std::string text;
    if (gold > 0) text += fmt::format("ゴールドコイン{}枚\n", gold);
    if (silver > 0) text += fmt::format("シルバーコイン{}枚\n", silver);
    if (tickets > 0) text += fmt::format("チケット{}枚\n", tickets);
    if (items > 0) text += fmt::format("アイテム{}個\n", items);
    if (characters > 0) text += fmt::format("キャラクター{}人\n", characters);
    return text.empty() ? text : text + "を受け取りました！";
}

NoticeWindow* showRewardNotice(hz::Node& parent, RewardTotals& totals, InfoTable* list, hz::Menu* menu,
                               std::function<void()> onClosed) {
    static const NoticeLook look{{280, 300}, {0, 30}, 36, {}, true, 0.1f};
    const std::string text = totals.text();
    // Cleared once the text is made, even if no window follows, so the next claim starts from
    // zero.
    totals.clear();
    if (text.empty()) return nullptr;
    // The list and the menu belong to the screen that holds the window.
    auto usable = [list, menu](bool on) {
        if (list) list->setTouchable(on);
        if (menu) menu->setEnabled(on);
    };
    NoticeWindow* window = addNotice(parent, createMessageNotice(
                                                 text,
                                                 [usable, onClosed = std::move(onClosed)] {
                                                     playYesSound();
                                                     // Unlocked before `onClosed` runs, so that a
                                                     // callback which locks the controls again has the
                                                     // last word.
                                                     usable(true);
                                                     if (onClosed) onClosed();
                                                 },
                                                 look));
    // Locks only if there is a window, since closing it is what unlocks them.
    if (window) usable(false);
    return window;
}
