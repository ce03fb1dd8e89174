// What one claim of rewards gave, summed per kind, and the window that says
// so: "ゴールドコイン100枚", one line per kind given, then "を受け取りました！".
#pragma once

#include <functional>
#include <string>

class NoticeWindow;

struct RewardTotals {
    int gold = 0, silver = 0, tickets = 0, items = 0, characters = 0;

    // Empty when nothing was given.
    std::string text() const;
    void clear() { *this = RewardTotals{}; }
};

// The summary window: 280 x 300, the text large, one OK button.
NoticeWindow* createRewardNotice(const std::string& text, std::function<void()> onClosed);
