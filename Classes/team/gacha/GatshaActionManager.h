// One play of a gacha: the draw on the device, the grant and the payment
// saved as one set, then the presentation: the opening, one reveal per
// result from the highest rarity down, the queued limit-break and coin
// notices, and a result screen that closes or draws the same button again
// through the finish callback.
#pragma once

#include <functional>
#include <vector>

#include "core/Object.h"
#include "data/master/CharacterParameter.h"
#include "data/master/GatshaInfo.h"
#include "data/master/GatshaItemInfo.h"
#include "data/master/ItemInfo.h"
#include "input/Menu.h"
#include "input/TouchDispatcher.h"
#include "scene/Scene.h"
#include "team/gacha/GatshaDraw.h"

class CharacterSelectScene;
class ItemViewer;
class LimitBreakManager;
class SkilCutIn;
namespace hz {
class Sprite;
}

class GatshaActionManager : public hz::Layer {
public:
    using FinishCallback = std::function<void(bool again)>;
    static constexpr int kSkipOrder = 900020;

    static GatshaActionManager* create(GatshaInfo* info, GatshaInfo::GatshaBtnInfo button, FinishCallback callback);
    // The pieces that make a play of `button` ready before it starts, one
    // for each of the frames while the player is asked: the reveal's
    // pictures and cut-ins read and decoding, its sound decoded. A play not
    // made ready loads them as it starts.
    static std::vector<std::function<void()>> preparation(const GatshaInfo::GatshaBtnInfo& button);
    ~GatshaActionManager() override;

    bool onTouchBegan(hz::Touch* touch);
    void onTouchMoved(hz::Touch* touch);
    void onTouchEnded(hz::Touch* touch);
    void onTouchCancelled(hz::Touch*) {}
    virtual GatshaInfo::GatshaBtnInfo getGatshaBtnInfo() const { return _gatshaBtnInfo; }
    virtual void setGatshaBtnInfo(GatshaInfo::GatshaBtnInfo button) { _gatshaBtnInfo = button; }
    virtual GatshaInfo* getGatshaInfo() const { return _gatshaInfo; }
    virtual void setGatshaInfo(GatshaInfo* info) { _gatshaInfo = info; }
    virtual bool init(GatshaInfo* info, GatshaInfo::GatshaBtnInfo button, FinishCallback callback);

    // The whole play; the outcome says why nothing was given or taken.
    gacha::Outcome connect();
    // The draw with the process's lrand48 over the banner's tiers: fills the
    // results, in draw order.
    void getGatshaResult();
    // One item draw from a tier's list: appends at most one entry to the results.
    void getGatshaResultItem(const hz::HandleVector<GatshaItemInfo>& list);
    void start();
    void rareSort();
    void startAnim();
    void draw_items();
    void draw_item(GatshaItemInfo* result);
    void draw_character(GatshaItemInfo* result);

    const hz::HandleVector<GatshaItemInfo>& getResults() const { return _resultItems; }
    const gacha::Granted& getGranted() const { return _granted; }
    bool isWaitingTap() const { return _isWaitingTap; }
    // The grid, the item's card or the card's page is up, with its buttons.
    bool showsResult() const { return _showsResult; }
    int getRevealIndex() const { return _revealIndex; }
    hz::Menu* getButtonMenu() const { return _buttonMenu.get(); }
    LimitBreakManager* getLimitBreakManager() const { return _limitBreakManager.get(); }
    std::string describeClass() const override { return "GatshaActionManager"; }

private:
    void endReveal();
    void showResult();
    void addResultButtons(bool withAgain);
    void addBottomBar(float centreY);
    void addWindow();
    void finish(bool again);
    void openDetail(GatshaItemInfo* result);
    hz::Sprite* revealPicture(GatshaItemInfo* result);
    // The reveal covers the whole screen with opaque pictures: what is drawn
    // below it is hidden until the play finishes, so that it is not drawn
    // for nothing in every frame.
    void hideWhatLiesBelow();
    void showWhatLiesBelow();

    FinishCallback _finishCallback;
    GatshaInfo::GatshaBtnInfo _gatshaBtnInfo;
    GatshaInfo* _gatshaInfo = nullptr;  // the list holds it
    hz::HandleVector<GatshaItemInfo> _resultItems;
    hz::Handle<SkilCutIn> _cutIn;
    hz::Sprite* _revealSprite = nullptr;  // a child of this layer
    hz::HandleVector<ItemInfo> _itemMasters;
    hz::HandleVector<CharacterParameter> _characterMasters;
    gacha::Granted _granted;
    int _revealIndex = 0;
    hz::Handle<LimitBreakManager> _limitBreakManager;
    hz::Handle<ItemViewer> _itemViewer;
    hz::Handle<CharacterSelectScene> _characterScene;
    hz::Handle<hz::Menu> _buttonMenu;
    bool _isWaitingTap = false;
    bool _showsResult = false;
    bool _finished = false;
    hz::TouchListener* _touchListener = nullptr;
    hz::HandleVector<hz::Node> _hiddenBelow;
};
