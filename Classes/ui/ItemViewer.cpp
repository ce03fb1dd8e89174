/*
 * Lays out a screen that shows one item over a school backdrop, with its picture, name and
 * explanation and one or two buttons. init adds the pieces one after another, and the buttons come
 * last. A button only plays its sound and passes true or false to the callback; taking the screen
 * away is left to the caller. The status bar switches the button menu off and on through its two
 * callbacks, so the two parts are tied together for as long as the screen lives.
 */
#include "ui/ItemViewer.h"

#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/master/SchoolInfo.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"
#include "ui/UserStatusWindow.h"

namespace {
constexpr const char* kSchoolNames = "json/names/json_school_names.json";
constexpr int kBackdropSchool = 1;
constexpr int kStatusBarOrder = 900003;

constexpr hz::Rect kTitleBand{928, 0, 36, 400};  // skin 1, stood on its side
constexpr float kTitleBandDrop = 72;
constexpr hz::Size kPanelBody{280, 408};
constexpr float kStatusBarDrop = 22;

// The footer (skin 2): a body with a cap above and one below, 56 points up.
constexpr hz::Rect kFooterBody{0, 776, 704, 56};
constexpr hz::Rect kFooterTop{0, 736, 704, 42};
constexpr hz::Rect kFooterBottom{0, 834, 704, 14};
constexpr float kFooterLift = 56;
constexpr float kFooterHalf = 38;

constexpr float kPictureLift = 100;
constexpr hz::Size kNameFrameSize{270, 100};
constexpr float kFontSize = 28;
constexpr float kTextLeft = 40;
// Keeps a long explanation inside the frame (label units, drawn at half).
constexpr float kExplanationWidth = 480;
// Half the height of one line of those labels, in points.
constexpr float kLineHalf = 7.5f;
constexpr const char* kStoredNote = "アイテムボックスへ格納されました";

constexpr hz::Rect kYesButton{736, 696, 288, 104};  // skin 2
constexpr float kButtonLift = 46;
constexpr float kCloseX = 79.5f;
constexpr float kYesX = 234;
}  // namespace

ItemViewer* ItemViewer::create(ItemInfo* item, Callback callback, bool withYesButton) {
    return hz::create<ItemViewer>(item, std::move(callback), withYesButton);
}

bool ItemViewer::init(ItemInfo* item, Callback callback, bool withYesButton) {
    if (!Layer::init()) return false;
    // The item may be null: addItem then leaves out the picture and shows empty texts, while the
    // frame, the note and the buttons still appear.
    _item = item;
    _callback = std::move(callback);
    addSchoolBackground();
    addTitleBand();
    addPanel(*this, kPanelBody, screenCentre());
    addStatusBar();
    addFooter();
    addItem();
    addButtons(withYesButton);
    return true;
}

ItemViewer::~ItemViewer() {
    // The status bar's callbacks reach the buttons: let it go first.
    if (_statusBar) _statusBar->removeFromParent();
    _statusBar = nullptr;
}

void ItemViewer::addSchoolBackground() {
    RowTable schools =
        JsonParse::schoolNames_jsonParser(JsonParse::loadZipJsonFile(kSchoolNames, JsonParse::kMasterArchive));
    auto row = schools.find(kBackdropSchool);
    // Without the school's row, or when it cannot be parsed, the screen goes on without a
    // backdrop.
    if (row == schools.end()) return;
    hz::Handle<SchoolInfo> school = SchoolInfo::parseMap(row->second);
    if (!school) return;
    const hz::Rect strip = school->getBGSrc();
    hz::Sprite* backdrop = addPicture(*this, school->getBgImgName(), strip, screenCentre(), 1.0f);
    // The horizontal scale is a flat 320, which fills the width from a strip one unit wide. The
    // vertical one follows the strip's height: a strip 1136 high is drawn at 0.5.
    backdrop->setScale(320, 568 / strip.size.height);
}

void ItemViewer::addTitleBand() {
    const float top = visibleOrigin().y + visibleSize().height;
    hz::Sprite* band = addPicture(*this, skin::kSkin1, kTitleBand, hz::Vec2(160, top - kTitleBandDrop), 1.0f);
    // Scaling comes before the turn in the band's own axes: 36 x 1.5 is 54 and 400 x 0.8 is 320,
    // so once on its side the band is 320 wide and 54 high.
    band->setScale(1.5f, 0.8f);
    band->setRotation(270);
}

void ItemViewer::addStatusBar() {
    // The bar is made before the menu exists, so both callbacks look up `_buttons` when they run
    // instead of capturing it. They must not fire before addButtons has set it.
    _statusBar =
        UserStatusWindow::create([this] { _buttons->setEnabled(false); }, [this] { _buttons->setEnabled(true); });
    if (!_statusBar) return;
    const float top = visibleOrigin().y + visibleSize().height;
    _statusBar->createLevelAndCoinStatusBar(hz::Vec2(160, top - kStatusBarDrop));
    addChild(_statusBar, kStatusBarOrder);
}

void ItemViewer::addFooter() {
    const float bottom = visibleOrigin().y;
    const float across = 320 / kFooterBody.size.width;
    hz::Sprite* body = addPicture(*this, skin::kSkin2, kFooterBody, hz::Vec2(160, bottom + kFooterLift), 1.0f);
    // The body is stretched to 76 points, twice kFooterHalf, and so reaches from 18 to 94 points
    // above the bottom edge.
    body->setScale(across, 76 / kFooterBody.size.height);
    // The cap is 42 high at half scale, so 21 points; lifting its centre by half of that, 10.5,
    // sets its lower edge on the body's top at 94. The lower cap works the same way with 7 and
    // 3.5.
    addPicture(*this, skin::kSkin2, kFooterTop, hz::Vec2(160, bottom + kFooterLift + kFooterHalf + 10.5f), 1.0f)
        ->setScale(across, 0.5f);
    addPicture(*this, skin::kSkin2, kFooterBottom, hz::Vec2(160, bottom + kFooterLift - kFooterHalf - 3.5f), 1.0f)
        ->setScale(across, 0.5f);
}

void ItemViewer::addItem() {
    const hz::Vec2 centre = screenCentre();
    if (_item)
        addPicture(*this, _item->getImgName(), _item->getSrc(), centre + hz::Vec2(0, kPictureLift), 0.5f, kDrawOrder);
    // Centred on x 160, the frame spans 25 to 295. The texts start at 40 and the explanation wraps
    // after 240 points, at 280, which keeps it inside.
    addPictureSized(*this, skin::kFrames, skin::kListRow, centre, kNameFrameSize, kDrawOrder);
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    const hz::Vec2 leftMiddle(0, 0.5f);
    addLabel(*this, _item ? _item->getName() : "", kFontSize, hz::Vec2(kTextLeft, centre.y + 30), left, leftMiddle,
             kDrawOrder);
    // A one-line explanation stands where a centred one would; a longer one
    // runs down from there instead of up over the name.
    addLabel(*this, _item ? _item->getExplanation() : "", kFontSize, hz::Vec2(kTextLeft, centre.y + 10 + kLineHalf),
             left, hz::Vec2(0, 1), kDrawOrder)
        ->setMaxLineWidth(kExplanationWidth);
    addLabel(*this, kStoredNote, kFontSize, hz::Vec2(160, centre.y - 30), {}, hz::Vec2(0.5f, 0.5f), kDrawOrder);
}

void ItemViewer::addButtons(bool withYesButton) {
    const float y = visibleOrigin().y + kButtonLift;
    // Both buttons go into this one menu, so disabling it for the status bar stops them together.
    _buttons = addMenu(*this, kDrawOrder);
    addButton(
        *_buttons, skin::kSkin1, skin::kCloseButton,
        [this](hz::Node*) {
            playCloseSound();
            answer(false);
        },
        hz::Vec2(withYesButton ? kCloseX : 160, y));
    // A lone close button stands in the middle at 160; with the second one it moves left to 79.5
    // to make room.
    if (!withYesButton) return;
    addButton(
        *_buttons, skin::kSkin2, kYesButton,
        [this](hz::Node*) {
            playYesSound();
            answer(true);
        },
        hz::Vec2(kYesX, y));
}

void ItemViewer::answer(bool yes) {
    // Without a callback a tap only plays its sound and the screen stays.
    if (!_callback) return;
    Callback run = _callback;  // the caller removes the viewer in it
    // The viewer may be gone when this returns, so no member may be used after it.
    run(yes);
}
