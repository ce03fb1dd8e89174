#include "ui/RewardTotals.h"

#include <fmt/format.h>

#include "ui/Notices.h"

std::string RewardTotals::text() const {
    std::string text;
    if (gold > 0) text += fmt::format("ゴールドコイン{}枚\n", gold);
    if (silver > 0) text += fmt::format("シルバーコイン{}枚\n", silver);
    if (tickets > 0) text += fmt::format("チケット{}枚\n", tickets);
    if (items > 0) text += fmt::format("アイテム{}個\n", items);
    if (characters > 0) text += fmt::format("キャラクター{}人\n", characters);
    return text.empty() ? text : text + "を受け取りました！";
}

NoticeWindow* createRewardNotice(const std::string& text, std::function<void()> onClosed) {
    static const NoticeLook look{{280, 300}, {0, 30}, 36, {}, true, 0.1f};
    return createMessageNotice(text, std::move(onClosed), look);
}
