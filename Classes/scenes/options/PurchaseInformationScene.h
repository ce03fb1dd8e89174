// The coin balance page: how many gold coins the player holds, paid and
// free, as they stood when the page was built. Opened from the options menu.
#pragma once

#include <functional>
#include <string>

#include "scene/Scene.h"

class PurchaseInformationScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kDrawOrder = 1000020;
    static constexpr int kMostShown = 999999;

    static PurchaseInformationScene* create(Callback closeCallback);
    virtual bool init(Callback closeCallback);

    // A balance as the page shows it: "," between groups of three, at most 999,999.
    static std::string balanceText(int coins);
    std::string describeClass() const override { return "PurchaseInformationScene"; }

private:
    void addRow(hz::Rect caption, float lift, int coins);

    Callback _closeCallback;
    hz::Layer* _content = nullptr;
};
