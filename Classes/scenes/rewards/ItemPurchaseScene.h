// The shop: silver coins and race tickets for gold coins, from the store's
// catalogue, on two tabs. A purchase is confirmed, then paid and granted in
// one set of saves on the device (or not at all, and the player is told),
// then the player's data goes to the service. Opened from the status bar.
#pragma once

#include <functional>

#include "core/Object.h"
#include "scene/Scene.h"
#include "ui/Notices.h"
#include "ui/ScreenParts.h"

class InfoTable;
class LawNotationScene;
class NoticeWindow;
class PurchaseConfirmationScene;
class StoreInfo;
namespace hz {
class Sprite;
class TableViewCell;
class Touch;
class TouchListener;
}  // namespace hz

// Where the shop was opened from; it always opens on its silver-coin tab.
using ITEM_PURCHASE_MODE_TYPE = int;

class ItemPurchaseScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    // Tabs, and the offers' item types.
    enum Tab { kSilverCoins = 1, kTickets = 2 };
    static constexpr int kMostShown = 999999;
    static constexpr const char* kTooFewCoinsText = "コインが足りないため\n購入できませんでした。";
    static constexpr const char* kBoughtText = "購入しました。\n※データは直接反映されます。";
    static constexpr const char* kNotSavedText = "保存できなかったため\n購入できませんでした。";

    static ItemPurchaseScene* create(Callback onClose, ITEM_PURCHASE_MODE_TYPE mode);
    ~ItemPurchaseScene() override;
    virtual bool init(Callback onClose, ITEM_PURCHASE_MODE_TYPE mode);

    // The offers of the selected tab.
    hz::HandleVector<StoreInfo> loadStoreLsit() const;

    virtual bool onTouchBegan(hz::Touch* touch);
    virtual void onTouchMoved(hz::Touch* touch);
    virtual void onTouchEnded(hz::Touch* touch);
    virtual void onTouchCancelled(hz::Touch*) {}

    int getSelectedTab() const { return _selectedTab; }
    InfoTable* getList() const { return _list; }
    PurchaseConfirmationScene* getDialog() const { return _dialog.get(); }
    NoticeWindow* getNotice() const { return _notices.getOpen(); }
    std::string describeClass() const override { return "ItemPurchaseScene"; }

private:
    void addTab(Tab tab, int z);
    void selectTab(Tab tab);
    void fillRow(hz::TableViewCell* cell, int index);
    void rowTapped(int index);
    void answered(bool yes);
    void buy(StoreInfo& offer);
    // With `serviceLater`, it is said next that the service was not told.
    void openNotice(const char* text, bool serviceLater = false);
    void openLegalNotices();
    void close();
    // A dialog, the legal notices, a notice or a request holds the shop.
    bool held() const;

    Callback _onClose;
    InfoTable* _list = nullptr;  // a child of the content layer
    hz::HandleVector<StoreInfo> _silverOffers, _ticketOffers;
    hz::Handle<PurchaseConfirmationScene> _dialog;
    hz::Handle<LawNotationScene> _lawNotation;
    int _selectedTab = kSilverCoins;
    TabPieces _tabs[2];
    hz::Handle<hz::TouchListener> _touchListener;
    hz::Handle<StoreInfo> _buying;
    NoticeQueue _notices;
    hz::Layer* _content = nullptr;
    bool _listening = false;
};
