// The gacha banner list: one banner on offer per page, paged sideways, each
// with its draw buttons, a contents button and a close button. A draw button
// asks first, with the price and the player's holdings; yes starts a play
// whose reveal and result run over this screen, after which the player may
// draw the same button again or return to the list.
#pragma once

#include <functional>
#include <vector>

#include "core/Object.h"
#include "data/Record.h"
#include "data/master/GatshaInfo.h"
#include "input/Menu.h"
#include "scene/Scene.h"

class GatshaActionManager;
class GatshaContentsListScene;
class InfoTable;
class NoticeWindow;
class PurchaseConfirmationScene;
namespace hz {
class TableViewCell;
}

class GatshaScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kLayerOrder = 900010;
    static constexpr float kPage = 320;
    static constexpr const char* kTooFewCoinsText = "コインが足りません。";
    static constexpr const char* kNothingDrawnText = "ガチャを引けませんでした。\nコインは使われていません。";
    static constexpr const char* kNoBannerText = "いま引けるガチャは\nありません。";

    // A banner's two draw buttons, by the index that the dialog and a play
    // carry as their tag.
    enum DrawButton { btn1 = 0, btn2 = 1 };
    static GatshaInfo::GatshaBtnInfo drawButton(const GatshaInfo& info, int buttonIndex);

    static GatshaScene* create(Callback closeCallback);
    ~GatshaScene() override;
    virtual bool init(Callback closeCallback);
    // While a draw's dialog is open, a piece a frame of that draw's
    // preparation (GatshaActionManager::preparation).
    void update(float dt) override;

    void btnAction_gatshaAction(GatshaInfo* info, int buttonIndex);
    hz::MenuItemSprite* createPurchaseBtn(hz::MenuItem::Callback callback, const GatshaInfo::GatshaBtnInfo& button);

    // The banners that a player with `loginCount` days of play is offered at
    // `now` (device-local seconds); every banner in the main tutorial.
    static hz::HandleVector<GatshaInfo> offeredBanners(const RowTable& rows, int now, int loginCount, bool tutorial);

    bool isIdle() const;
    const hz::HandleVector<GatshaInfo>& getBanners() const { return _gatshaInfos; }
    InfoTable* getTable() const { return _gatshaTable; }
    PurchaseConfirmationScene* getDialog() const { return _confirmScene.get(); }
    GatshaActionManager* getPlay() const { return _actionManager.get(); }
    NoticeWindow* getNotice() const { return _noticeWindow.get(); }
    GatshaContentsListScene* getContents() const { return _contentsListScene.get(); }
    std::string describeClass() const override { return "GatshaScene"; }

private:
    void fillPage(hz::TableViewCell* cell, int index);
    void answered(bool yes);
    void played(bool again);
    void turnPage(bool right);
    void openContents(GatshaInfo* info);
    void openNotice(const char* text);
    // The main tutorial's hook: a draw that did not happen is told, and the
    // same draw offered again; without the coins for it the list closes.
    void tutorialDrawRefused(const char* text, GatshaInfo* banner, int button);
    void close();

    Callback _closeCallback;
    InfoTable* _gatshaTable = nullptr;  // a child of the content layer
    hz::HandleVector<GatshaInfo> _gatshaInfos;
    hz::Menu* _arrowMenu = nullptr;
    hz::Handle<PurchaseConfirmationScene> _confirmScene;
    hz::Handle<GatshaContentsListScene> _contentsListScene;
    hz::Handle<GatshaActionManager> _actionManager;
    hz::Handle<NoticeWindow> _noticeWindow;
    // What the open dialog asks about: the banner and its button.
    hz::Handle<GatshaInfo> _askedBanner;
    int _askedButton = 0;
    std::vector<std::function<void()>> _preparation;
    std::size_t _preparedPieces = 0;
    hz::Layer* _contentLayer = nullptr;
};
