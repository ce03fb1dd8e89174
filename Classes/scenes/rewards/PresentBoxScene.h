// The present box: what the service holds for the player, claimed one by one
// or all at once. A claim is reported to the service first, then granted on
// the device and saved there, then the player's data goes to the service; a
// cut-off run therefore never grants a present twice. Opened from the status
// bar.
#pragma once

#include <functional>

#include "core/Object.h"
#include "scene/Scene.h"
#include "ui/RewardTotals.h"

class CharacterParameter;
class InfoTable;
class ItemInfo;
class NoticeWindow;
class PresentInfo;
namespace hz {
class Menu;
class MenuItem;
class TableViewCell;
}  // namespace hz

class PresentBoxScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kReceiveAllTag = 11;
    // Present kinds.
    enum ItemType { kGold = 1, kSilver = 2, kTicket = 3, kItem = 4, kCharacter = 5 };

    static PresentBoxScene* create(Callback onClose);
    ~PresentBoxScene() override;
    virtual bool init(Callback onClose);

    // Grants `present` and adds it to the totals; false when nothing could be
    // granted (a null present, an unknown kind, an item or card that the master
    // data lacks), which leaves it unreceived.
    bool reciptReward(PresentInfo* present);
    void updateAllReciptRewardButton();
    // Shows what the last claim granted and clears the totals.
    void openReciptMessageWin();

    InfoTable* getList() const { return _list; }
    hz::MenuItem* getReceiveAllButton() const;
    const hz::HandleVector<PresentInfo>& getPresents() const { return _presents; }
    NoticeWindow* getMessageWindow() const { return _messageWindow.get(); }
    std::string describeClass() const override { return "PresentBoxScene"; }

private:
    void onLoaded();
    // Says so when the box is empty; lists the presents from the top.
    void showNothing();
    void fillRow(hz::TableViewCell* cell, int index);
    // Whether `present` could be granted now.
    bool claimable(const PresentInfo& present) const;
    void claimOne(PresentInfo* present);
    void claimAll();
    // Reports the next queued present, or when none is left saves the
    // player's data; then shows what was granted.
    void reportNext();
    bool report(PresentInfo& present);
    void granted(PresentInfo& present);
    void finishClaim();
    void close();
    void listen(bool on);
    ItemInfo* itemAt(int itemId) const;
    CharacterParameter* cardAt(int itemId) const;

    Callback _onClose;
    InfoTable* _list = nullptr;  // a child of the content layer
    hz::Handle<hz::Menu> _menu;
    RewardTotals _totals;  // of the claim under way
    hz::HandleVector<PresentInfo> _presents;
    PresentInfo* _reporting = nullptr;  // one of _presents
    hz::HandleVector<PresentInfo> _reportQueue;
    int _pendingCount = 0;
    hz::Handle<NoticeWindow> _messageWindow;
    hz::HandleVector<ItemInfo> _itemMasters;
    hz::HandleVector<CharacterParameter> _characterMasters;
    hz::Layer* _content = nullptr;
    bool _listening = false;
};
