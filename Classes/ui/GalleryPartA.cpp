// Gallery pieces: the windows, the dialog, the item viewer, the web and image
// window and the typewriter label. Each opens as a screen would open it;
// closing or answering leaves a line saying what happened.
#include <BuildSettings.h>

#include <string>

#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "graphics/Sprite.h"
#include "ui/ItemViewer.h"
#include "ui/MessageWindow.h"
#include "ui/NoticeWindow.h"
#include "ui/Notices.h"
#include "ui/PurchaseConfirmationScene.h"
#include "ui/ScenarioLabel.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"
#include "ui/SystemWindow.h"
#include "ui/ToolkitGallery.h"

namespace {

constexpr const char* kItemMaster = "json/datas/json_item_datas.json";
constexpr hz::Rect kPose{0, 0, 256, 256};  // ch_sd_001.png
constexpr const char* kSupportPage = "/hibazaka-app/game/";

// Does nothing when no child has the name.
void removeNamed(hz::Node& parent, std::string_view name) {
    if (hz::Node* child = parent.getChildByName(name)) parent.removeChild(child);
}

// What the piece did, shown low on the backdrop.
void report(ToolkitGallery& gallery, const std::string& what) {
    addLabel(gallery, what, 24, hz::Vec2(160, visibleOrigin().y + 40));
}

// Both buttons go through one close function: it starts the window's closing and leaves the
// removal and the report to the callback given to windowClose. The buttons differ only in their
// sound and in the answer they pass.
void messageWindow(ToolkitGallery& gallery) {
    MessageWindow* window = MessageWindow::createWithWindow(screenCentre(), {296, 304}, 0.15f, skin::kRaceWindows,
                                                            skin::kRaceWindow, 10, true);
    window->setTitleText({0, 110}, "リタイア", 20);
    window->setMsgText({0, 30}, "レースをリタイアしますか？\n獲得したものは失われます。", 12,
                       hz::TextHAlignment::Center);
    // The window is captured as a plain pointer: a handle stored in the window's own buttons would
    // keep it alive through itself.
    auto close = [&gallery, window](bool yes) {
        window->windowClose([&gallery, window, yes] {
            window->removeFromParent();
            report(gallery, yes ? "はい" : "いいえ");
        });
    };
    window->setMenuSprite({-70, -90}, {120, 56}, skin::kRaceWindows, skin::kOkButton, [close](hz::Node*) {
        playYesSound();
        close(true);
    });
    window->setMenuSprite({70, -90}, {120, 56}, skin::kRaceWindows, skin::kCancelButton, [close](hz::Node*) {
        playCloseSound();
        close(false);
    });
    gallery.addChild(window, kNoticeOrder);
    window->windowOpen();
}

// The common frame of a sub-screen, as the item box has it.
void subScreenFrame(ToolkitGallery& gallery) {
    constexpr hz::Rect kItemBoxCaption{688, 56, 264, 48};
    // The named layer holds the whole sub-screen, and the sliding content is its child. Removing
    // that one layer therefore takes the panel, title, text and button with it.
    hz::Layer* screen = hz::Layer::create();
    screen->setName("sub-screen");
    hz::Layer* content = addSlideInContent(*screen, kSubScreenOrder);
    addPanel(*content, {320, 408});
    addTitle(*content, kItemBoxCaption);
    addLabel(*content, "ここに中身が入ります", 28, screenCentre());
    addCloseButton(*content, [&gallery] {
        // Must be the same name as set above, or the sub-screen would stay.
        removeNamed(gallery, "sub-screen");
        report(gallery, "閉じました");
    });
    gallery.addChild(screen);
}

// The callback only plays the sound and reports; it does not remove the notice itself.
void notice(ToolkitGallery& gallery) {
    addNotice(gallery, createMessageNotice("チケットが足りません。", [&gallery] {
                  playYesSound();
                  report(gallery, "閉じました");
              }));
}

void noticeChoice(ToolkitGallery& gallery) {
    // One callback serves both buttons and tells them apart by its argument.
    addNotice(gallery, createChoiceNotice("データを引き継ぎますか？",
                                          [&gallery](bool yes) { report(gallery, yes ? "OK" : "キャンセル"); }));
}

void noticePanel(ToolkitGallery& gallery) {
    NoticeWindow* window = NoticeWindow::createWithSystemWindow({280, 300}, nullptr, nullptr, true, 0.1f);
    window->setTitleText({0, 120}, "お知らせ", 32, hz::Color3B::kBlack, hz::Color4B(255, 127, 0, 255));
    window->setMsgText({0, 70}, "ゴールドコイン5枚\nシルバーコイン300枚\nを受け取りました！", 28, hz::Color3B::kWhite,
                       hz::Color3B::kBlack, hz::TextHAlignment::Center);
    // The picture is a cut from the system plates, while the OK button below is cut from the race
    // window sheet, so each call loads its own image.
    window->setSprite({0, 0}, {64, 64}, loadImage(skin::kSystemPlates), skin::kGoldCoinIcon);
    window->setFinishBtn(loadImage(skin::kRaceWindows), skin::kOkButton);
    window->setCloseBtn();
    // Neither button is given a handler of its own here; the report hangs on the end of the
    // window's closing instead.
    window->setWinCloseFinishCallback([&gallery] { report(gallery, "閉じました"); });
    window->setIsAutoFinish(true);
    addNotice(gallery, window);
}

void dialog(ToolkitGallery& gallery) {
    // The callback uses the dialog it is handed, because the outer variable has no value yet while
    // the callback is being built.
    PurchaseConfirmationScene* dialog =
        PurchaseConfirmationScene::create([&gallery](PurchaseConfirmationScene* d, int answer) {
            d->removeFromParent();
            // Any answer other than BTN_ACTION_YES is reported as a cancel.
            report(gallery, answer == PurchaseConfirmationScene::BTN_ACTION_YES ? "はい" : "キャンセル");
        });
    dialog->setTitleText("ゴールドコイン10枚を\n購入しますか？\n");
    // Sample text: the 120 is fixed and is not read from the player's data.
    dialog->setPossesionText(PurchaseConfirmationScene::kGoldCoins, "120");
    gallery.addChild(dialog);
}

// The first item of the master data, or a stand-in when it cannot be read.
hz::Handle<ItemInfo> sampleItem() {
    RowTable rows = JsonParse::item_jsonParser(JsonParse::loadZipJsonFile(kItemMaster, JsonParse::kMasterArchive));
    if (!rows.empty())
        if (ItemInfo* item = ItemInfo::parseMapData(rows.begin()->second)) return item;
    // Filled by hand with an id, a name, an explanation and a picture with its cut, so the viewer
    // has something to show without the master data.
    hz::Handle<ItemInfo> item = ItemInfo::create();
    item->setItemID(1);
    item->setName("スキルアップの本");
    item->setExplanation("スキルのレベルが1上がる");
    item->setImgName("item/item_001.png");
    item->setSrc({0, 0, 128, 128});
    return item;
}

void itemViewer(ToolkitGallery& gallery) {
    // The viewer is removed by name, since its pointer is not set until create has returned.
    // Either answer removes it; only the reported line differs.
    ItemViewer* viewer = ItemViewer::create(
        sampleItem(),
        [&gallery](bool yes) {
            removeNamed(gallery, "viewer");
            report(gallery, yes ? "はい" : "閉じました");
        },
        false);
    viewer->setName("viewer");
    gallery.addChild(viewer, kDialogOrder);
}

// Shared by the web and image windows. The name given here is the one their close callbacks look
// for, so a change must be made in all three places.
void slideInSystemWindow(ToolkitGallery& gallery, SystemWindow* window) {
    window->setName("system window");
    // Twice the centre height is one full screen: with the centre at y 284 the window starts at
    // -568, just out of sight.
    const hz::Vec2 below(0, -screenCentre().y * 2);
    window->setLayerPos(below);
    // The same offset is given for closing, so the window is set to leave the way it came.
    window->setCloseDiffPos(below);
    window->startLayerMove({0, 0}, kSlideInSeconds);
    gallery.addChild(window, kSubScreenOrder);
}

void webWindow(ToolkitGallery& gallery) {
    // The host comes from the build settings and only the page's path is fixed here, so the piece
    // follows the build it is part of.
    std::string url = std::string(build_settings::kSupportHost) + kSupportPage;
    slideInSystemWindow(gallery, SystemWindow::createWithWebWindow(screenCentre(), {280, 460}, url, [&gallery] {
                            removeNamed(gallery, "system window");
                            report(gallery, "閉じました");
                        }));
}

void imageWindow(ToolkitGallery& gallery) {
    // Opens like the web window, but is given an image file and the part of it to cut out instead
    // of an address.
    slideInSystemWindow(
        gallery, SystemWindow::createWithImageWindow(screenCentre(), {256, 256}, "ch_sd_001.png", kPose, [&gallery] {
            removeNamed(gallery, "system window");
            report(gallery, "閉じました");
        }));
}

void typewriter(ToolkitGallery& gallery) {
    addPanel(gallery, {300, 120}, screenCentre());
    ScenarioLabel* label =
        ScenarioLabel::create("ヒバリ坂へようこそ！\n坂の上のゴールまで、みんなで走ろう。", kGameFont, 28);
    label->setDispCycle(3);
    label->setDispSpeed(1);
    label->setScenarioText(label->getScenarioText());
    label->setTextColor(hz::Color4B(0, 0, 0, 255));
    label->enableOutline(hz::Color4B(255, 255, 255, 255), 2);
    // Measured before the scaling by 0.5, so a line is at most 270 wide on screen and the font
    // size of 28 appears as 14.
    label->setMaxLineWidth(540);
    label->setScale(0.5f);
    // Anchored at its top left corner, so the text starts at the position below and grows to the
    // right and down.
    label->setAnchorPoint({0, 1});
    // Starting 135 left of the centre, a full line of 270 ends 135 right of it. That leaves 15
    // free on each side of the 300 wide panel.
    label->setPosition(screenCentre() + hz::Vec2(-135, 40));
    gallery.addChild(label);
}

}  // namespace

// Adds this group to the gallery's table. Each row has a name, a description and the function that
// opens the piece on the gallery it is given. Those functions are local to this source file, so a
// new piece can be reached from elsewhere only through a row here. Rows are appended, so pieces
// already in the table keep their places.
void addGalleryPiecesPartA(std::vector<ToolkitGallery::Piece>& table) {
    table.push_back({"message-window", "a skin-framed window with a question and two buttons", messageWindow});
    table.push_back({"sub-screen-frame", "dim layer, sliding panel, title plate and close button", subScreenFrame});
    table.push_back({"notice", "the usual notice: a text and OK", notice});
    table.push_back({"notice-choice", "a notice with OK and cancel", noticeChoice});
    table.push_back({"notice-panel", "a notice with title, message, picture, OK and x", noticePanel});
    table.push_back({"dialog", "the yes/cancel dialog before coins are spent", dialog});
    table.push_back({"item-viewer", "the page of an item just received", itemViewer});
    table.push_back({"web-window", "a support page in a framed window", webWindow});
    table.push_back({"image-window", "a picture in a framed window", imageWindow});
    table.push_back({"typewriter", "a text typed out character by character; a tap shows it all", typewriter});
}
