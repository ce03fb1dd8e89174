// The yes/cancel dialog shown before coins are spent: a question, the
// player's holdings and two buttons, over a dim layer of its own. It answers
// through its callback and stays until the caller removes it, normally from
// that callback. It takes no touches but its buttons': callers switch off
// their own controls while it is up.
#pragma once

#include <functional>
#include <string_view>

#include "scene/Scene.h"

class PurchaseConfirmationScene : public hz::Layer {
public:
    enum BTN_ACTION_TYPE { BTN_ACTION_YES = 0, BTN_ACTION_CANCEL = 1 };
    using Callback = std::function<void(PurchaseConfirmationScene* dialog, BTN_ACTION_TYPE answer)>;
    // The holdings line's coin icon.
    static constexpr int kGoldCoins = 0;
    static constexpr int kSilverCoins = 1;

    static PurchaseConfirmationScene* create(Callback callback);
    virtual bool init(Callback callback);

    // The question, wrapped to the dialog's width.
    void setTitleText(std::string_view text);
    // "所持数", and `text` at the right end of a strip that starts with the
    // icon of coins of `type` (none for another type).
    void setPossesionText(int type, std::string_view text);

    std::string describeClass() const override { return "PurchaseConfirmationScene"; }

private:
    void answer(BTN_ACTION_TYPE type);

    Callback _callback;
};
