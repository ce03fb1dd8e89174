// What one claim of rewards gave, summed per kind, and the window that says
// so: "ゴールドコイン100枚", one line per kind given, then "を受け取りました！".
#pragma once

#include <functional>
#include <string>

class InfoTable;
class NoticeWindow;
namespace hz {
class Menu;
class Node;
}  // namespace hz

// Said when what was received could not be saved on the device: nothing was
// granted, and the claim may be made again.
inline constexpr const char* kRewardNotSavedText =
    "保存できなかったため\n受け取れませんでした。\nもう一度お試しください。";

struct RewardTotals {
    int gold = 0, silver = 0, tickets = 0, items = 0, characters = 0;

    // Empty when nothing was given.
    std::string text() const;
    void clear() { *this = RewardTotals{}; }
};

// The summary window of `totals` (280 x 300, the text large, one OK button)
// added to `parent`, which clears the totals; none when nothing was given.
// While it is up `list` and `menu` take no touches; once it has closed they
// do again, "hiba_01" plays and `onClosed` runs.
NoticeWindow* showRewardNotice(hz::Node& parent, RewardTotals& totals, InfoTable* list, hz::Menu* menu,
                               std::function<void()> onClosed);
