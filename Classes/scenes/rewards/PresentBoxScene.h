// The present box: what the service holds for the player, claimed one by one
// or all at once. Each claim is kept on the device before the service is
// asked, the present that the service's answer names is granted in the set of
// saves that ends the claim, and the player's data then goes to the service
// (see PresentClaim): a cut-off run never loses a present nor grants it
// twice. A present the service refuses is granted nothing and leaves the box;
// the player is told. Opened from the status bar.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "data/player/PresentClaim.h"
#include "data/save/Claims.h"
#include "scene/Scene.h"
#include "ui/Notices.h"
#include "ui/RewardTotals.h"

class InfoTable;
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
    using ItemType = PresentClaim::ItemType;
    static constexpr const char* kNothingText = "受け取れるプレゼントは\n届いていません。";
    static constexpr const char* kNotLoadedText =
        "プレゼントを\n読み込めませんでした。\nあとでもう一度\nお試しください。";
    static constexpr const char* kRefusedText = "受け取れない\nプレゼントが\nありました。";

    static PresentBoxScene* create(Callback onClose);
    ~PresentBoxScene() override;
    virtual bool init(Callback onClose);

    // Grants `present`, whose claim the service answered with `answer`, and
    // adds it to the totals; false when it could not be saved (nothing is
    // granted then, and the present stays to be claimed again).
    bool reciptReward(PresentInfo* present, const Claim& claim, const std::string& answer);
    void updateAllReciptRewardButton();
    // Shows what the last claim granted and clears the totals.
    void openReciptMessageWin();

    InfoTable* getList() const { return _list; }
    hz::MenuItem* getReceiveAllButton() const;
    const hz::HandleVector<PresentInfo>& getPresents() const { return _presents; }
    NoticeWindow* getMessageWindow() const { return _messageWindow.get(); }
    // The notice open after a claim or the loading (a refusal, a failed save).
    NoticeWindow* getNotice() const { return _notices.getOpen(); }
    std::string describeClass() const override { return "PresentBoxScene"; }

private:
    void listen(bool on);
    void onLoaded();
    void onRefused(int request);
    // Says so when the box is empty; lists the presents from the top.
    void showNothing();
    void fillRow(hz::TableViewCell* cell, int index);
    // Whether the device could grant `present` now.
    bool claimable(const PresentInfo& present) const;
    bool busy() const;
    void claimOne(PresentInfo* present);
    void claimAll();
    // Sends the claim of the next queued present; when none is left, saves
    // the player's data on the service and tells what came.
    void reportNext();
    void onReported();
    void finishClaim();
    void tellResults();
    void close();

    Callback _onClose;
    InfoTable* _list = nullptr;  // a child of the content layer
    hz::Handle<hz::Menu> _menu;
    RewardTotals _totals;  // of the claim under way
    hz::HandleVector<PresentInfo> _presents;
    PresentInfo* _reporting = nullptr;  // one of _presents
    std::optional<Claim> _claim;        // its claim, sent
    hz::HandleVector<PresentInfo> _reportQueue;
    int _pendingCount = 0;
    hz::Handle<NoticeWindow> _messageWindow;
    PresentMasters _masters;
    hz::Layer* _content = nullptr;
    bool _listening = false;
    // What the claim under way met, told after its summary.
    bool _grantedAny = false, _notSaved = false, _serviceLater = false;
    int _refusedCount = 0;
    std::vector<std::string> _afterSummary;
    NoticeQueue _notices;
};
