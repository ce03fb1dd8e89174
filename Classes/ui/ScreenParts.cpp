/*
 * Makes the pieces that screens are put together from: pictures, panels, titles, menus, buttons,
 * labels, input boxes and tabs. The small helpers feed the larger ones: loadImage() supplies the
 * texture for pictures and buttons, and addSubScreenFrame() joins the sliding content, panel,
 * title and close button. The add functions hang the new node on the given parent or menu and
 * return it for further changes. The create functions leave it without a parent, so the caller
 * must add it.
 */
#include "ui/ScreenParts.h"

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "core/MissingAssets.h"
#include "core/Random.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "graphics/NineSliceSprite.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "graphics/TextureCache.h"
#include "scene/Director.h"
#include "ui/AudioManager.h"
#include "ui/Skin.h"

namespace {
// The caps of the panel are drawn at half the height of their cuts.
constexpr float kCapScale = 0.5f;
constexpr float kTopCapHalf = 10.25f;    // half of 20.5
constexpr float kBottomCapHalf = 4.25f;  // half of 8.5
constexpr hz::Vec2 kCaptionLift{0, 6};
}  // namespace

// x is fixed at the middle of a layout 320 points wide; only the height follows the window.
hz::Vec2 screenCentre() { return hz::Vec2(160, hz::Director::get().getWinSize().height / 2); }
hz::Vec2 visibleOrigin() { return hz::Director::get().getVisibleOrigin(); }
hz::Size visibleSize() { return hz::Director::get().getVisibleSize(); }

// The kind of path decides where the image comes from: the search paths, or a zip archive. An
// invalid path is reported and gives null, so callers can receive no texture.
hz::Texture* loadImage(std::string_view path) {
    Global::ImageSource source = Global::imageSourceOf(path);
    hz::TextureCache& cache = hz::TextureCache::get();
    switch (source.kind) {
        case Global::ImageSource::Kind::SearchPaths:
            return cache.addImage(path);
        case Global::ImageSource::Kind::Archive: {
            // Before the first download a sheet that the application also
            // carries under its bare name (the title's options) comes from there.
            hz::FileUtils& files = hz::FileUtils::get();
            // "title/options.png" becomes "options.png". Without a slash find() returns npos,
            // which wraps to 0 when 1 is added, so the whole path is kept.
            const std::string_view bare = path.substr(path.find('/') + 1);
            // The archive wins as soon as it exists; the bare file is used only while the archive
            // is absent.
            if (!files.isFileExist(source.archive) && files.isFileExist(bare)) return cache.addImage(bare);
            return cache.addImageFromZip(path);
        }
        case Global::ImageSource::Kind::Invalid:
            break;
    }
    hz::MissingAssets::report(path, "not an image path");
    return nullptr;
}

// Hides a sprite whose texture is not ready yet and tries the upload again from a scheduled check
// until it succeeds. A sprite with no texture, or with one that uploads at once, is left as it is.
void showOnceDecoded(hz::Sprite& sprite) {
    static constexpr const char* kKey = "show once decoded";
    hz::Texture* texture = sprite.getTexture();
    if (!texture || texture->tryUpload()) return;
    sprite.setVisible(false);
    // The check is scheduled on the sprite it refers to, and the key lets it be taken off again by
    // name.
    sprite.schedule(
        [&sprite](float) {
            // The texture is asked for anew each time, as it may have been exchanged during the
            // wait. If there is none any more, the wait ends and the sprite is shown.
            if (hz::Texture* shown = sprite.getTexture(); shown && !shown->tryUpload()) return;
            sprite.setVisible(true);
            // Left to the end, since dropping the schedule may also drop this lambda and its
            // captured reference.
            sprite.unschedule(kKey);
        },
        0, kKey);
}

hz::Sprite* createPicture(std::string_view path, hz::Rect cut) {
    return hz::Sprite::createWithTexture(loadImage(path), cut);
}

hz::Sprite* addPicture(hz::Node& parent, std::string_view path, hz::Rect cut, hz::Vec2 position, float scale, int z) {
    hz::Sprite* sprite = createPicture(path, cut);
    sprite->setScale(scale);
    sprite->setPosition(position);
    parent.addChild(sprite, z);
    return sprite;
}

hz::Sprite* addPictureSized(hz::Node& parent, std::string_view path, hz::Rect cut, hz::Vec2 position, hz::Size size,
                            int z) {
    hz::Sprite* sprite = addPicture(parent, path, cut, position, 1.0f, z);
    // A cut of 64 x 32 shown at 128 x 32 gets the scale (2, 1). An empty cut keeps scale 1 and so
    // avoids a division by zero.
    if (cut.size.width > 0 && cut.size.height > 0)
        sprite->setScale(size.width / cut.size.width, size.height / cut.size.height);
    return sprite;
}

hz::ColorLayer* addDimLayer(hz::Node& parent, int z) {
    // Black at 128 of 255, about half opaque.
    hz::ColorLayer* dim = hz::ColorLayer::create(hz::Color4B(0, 0, 0, 128));
    parent.addChild(dim, z);
    return dim;
}

// The body stretches both ways, while the caps stretch only in width and keep their height on tall
// and low panels alike. Each cap's centre lies half the body plus half the cap from the panel's
// centre, so the edges meet: for a body 250 high, 135.25 above and 129.25 below. `body` is
// therefore the size without the caps.
PanelPieces addPanel(hz::Node& parent, hz::Size body, hz::Vec2 centre, int z) {
    const float across = body.width / skin::kPanelBody.size.width;
    PanelPieces pieces{};
    pieces.body = addPicture(parent, skin::kSkin2, skin::kPanelBody, centre, 1.0f, z);
    pieces.body->setScale(across, body.height / skin::kPanelBody.size.height);
    pieces.top =
        addPicture(parent, skin::kSkin2, skin::kPanelTop, centre + hz::Vec2(0, body.height / 2 + kTopCapHalf), 1.0f, z);
    pieces.top->setScale(across, kCapScale);
    pieces.bottom = addPicture(parent, skin::kSkin2, skin::kPanelBottom,
                               centre - hz::Vec2(0, body.height / 2 + kBottomCapHalf), 1.0f, z);
    pieces.bottom->setScale(across, kCapScale);
    return pieces;
}

// Puts the node `drop` points below the origin and eases it up to (0, 0). Its earlier position is
// lost, so the contents must be laid out for a node resting at the origin.
void slideIn(hz::Node& node, float drop, std::function<void()> arrived) {
    node.setPosition(0, -drop);
    hz::Action* move = hz::EaseInOut::create(hz::MoveTo::create(kSlideInSeconds, hz::Vec2(0, 0)), kSlideInEaseRate);
    // The sequence runs `arrived` only when the move has ended; with an empty function the move
    // runs alone.
    if (arrived)
        node.runAction(hz::Sequence::create({move, hz::CallFunc::create(std::move(arrived))}));
    else
        node.runAction(move);
}

hz::Layer* addSlideInContent(hz::Node& screen, int z, std::function<void()> arrived) {
    screen.setLocalZOrder(z);
    // The dim layer belongs to the screen and not to the content, so it stays still while the
    // content slides.
    addDimLayer(screen);
    hz::Layer* content = hz::Layer::create();
    screen.addChild(content);
    // The content starts half a screen height below its resting place.
    slideIn(*content, screenCentre().y, std::move(arrived));
    return content;
}

// The panel, title and close button are children of the content and slide in with it. Whatever the
// caller adds to the returned layer does the same.
hz::Layer* addSubScreenFrame(hz::Node& screen, hz::Rect caption, std::function<void()> onClose, int z) {
    hz::Layer* content = addSlideInContent(screen, z);
    addPanel(*content, {320, 408});
    addTitle(*content, caption);
    addCloseButton(*content, std::move(onClose));
    return content;
}

hz::Sprite* addTitle(hz::Node& parent, hz::Rect caption, hz::Vec2 plateCentre, int z) {
    hz::Sprite* plate = addPicture(parent, skin::kSystemPlates, skin::kTitlePlate, plateCentre, 0.5f, z);
    // The caption is a sibling of the plate, not its child: moving or hiding the returned plate
    // leaves the caption where it is.
    addPicture(parent, skin::kCaptions, caption, plateCentre + kCaptionLift, 0.5f, z);
    return plate;
}

hz::Menu* addMenu(hz::Node& parent, int z) {
    hz::Menu* menu = hz::Menu::create();
    // With the menu at the origin, the positions of its items are the parent's own coordinates.
    menu->setPosition(0, 0);
    parent.addChild(menu, z);
    return menu;
}

hz::MenuItemSprite* createButton(std::string_view path, hz::Rect cut, hz::MenuItem::Callback callback,
                                 hz::Vec2 position, float scale) {
    return Global::createMenuItem(loadImage(path), cut, std::move(callback), hz::Size(scale, scale), position);
}

hz::MenuItemSprite* addButton(hz::Menu& menu, std::string_view path, hz::Rect cut, hz::MenuItem::Callback callback,
                              hz::Vec2 position, float scale) {
    hz::MenuItemSprite* item = createButton(path, cut, std::move(callback), position, scale);
    menu.addChild(item);
    return item;
}

hz::MenuItemSprite* createStandardButton(hz::Rect caption, hz::MenuItem::Callback callback, hz::Vec2 position) {
    constexpr float kScale = 0.6f;
    hz::MenuItemSprite* button = createButton(skin::kSkin1, skin::kWideButton, std::move(callback), position, kScale);
    // A child of the button, so drawn at the button's scale.
    hz::Sprite* text = createPicture(skin::kCaptions, caption);
    // Measured in the button's own points before scaling, so half the cut's size is the middle
    // whatever the scale.
    text->setPosition(skin::kWideButton.size.width / 2, skin::kWideButton.size.height / 2);
    button->addChild(text);
    return button;
}

hz::MenuItemSprite* addCloseButton(hz::Node& parent, std::function<void()> onClose, hz::Vec2 position, int z) {
    // Makes a menu for this one button, then leaves the rest to the overload that takes a menu.
    return addCloseButton(*addMenu(parent, z), std::move(onClose), position);
}

hz::MenuItemSprite* addCloseButton(hz::Menu& menu, std::function<void()> onClose, hz::Vec2 position) {
    return addButton(
        menu, skin::kSkin2, skin::kCloseCross,
        [onClose = std::move(onClose)](hz::Node*) {
            // Played before `onClose`, which may remove the screen together with this button. An
            // empty `onClose` leaves just the sound.
            playCloseSound();
            if (onClose) onClose();
        },
        position);
}

void playYesSound() { AudioManager::getInstance()->playSE("hiba_01", false, 1.0f, 0.0f, 1.0f); }
void playCloseSound() { AudioManager::getInstance()->playSE("hiba_10", false, 1.0f, 0.0f, 1.0f); }

hz::Label* createOutlinedLabel(std::string_view text, float fontSize, const TextStyle& style) {
    hz::Label* label = hz::Label::createWithTTF(text, kGameFont, fontSize);
    label->setTextColor(style.text);
    label->enableOutline(style.outline, style.outlineWidth);
    label->setAlignment(style.alignment);
    // Text is set at full size and drawn at half, so a font size of 28 looks like 14. Widths given
    // to or read from the label are therefore twice those on screen.
    label->setScale(0.5f);
    return label;
}

hz::Label* addLabel(hz::Node& parent, std::string_view text, float fontSize, hz::Vec2 position, const TextStyle& style,
                    hz::Vec2 anchor, int z) {
    hz::Label* label = createOutlinedLabel(text, fontSize, style);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent.addChild(label, z);
    return label;
}

void setTextWithin(hz::Label& label, std::string_view text, float room) {
    // The same text returns early and keeps the present scale, so a new `room` takes effect only
    // with a new text.
    if (text == label.getString()) return;
    label.setString(text);
    constexpr float kHalf = 0.5f;
    const float width = label.getContentSize().width * kHalf;
    // Only the width is squeezed, the height stays. A text 400 wide covers 200 at half scale; with
    // room for 150 the scale becomes 0.5 * 150 / 200 = 0.375, and 400 * 0.375 is 150.
    label.setScaleX(width > room ? kHalf * room / width : kHalf);
}

void hopOnTheSpot(hz::Node& runner) {
    constexpr float kHopSeconds = 0.25f, kHopHeight = 10, kHopWidth = 10, kShortestPause = 0.25f;
    // The width and the three pauses are drawn once per call and then repeated, so each runner
    // keeps a rhythm of its own.
    const float width = kHopWidth * hz::randomUnit();
    const float beforeHop = 2 * hz::randomUnit() + kShortestPause;
    const float beforeReturn = 2 * hz::randomUnit() + kShortestPause;
    const float afterReturn = 4 * hz::randomUnit() + kShortestPause;
    // The second jump undoes the width of the first, so the runner ends each round where it began
    // and does not drift.
    runner.runAction(hz::RepeatForever::create(hz::Sequence::create({
        hz::DelayTime::create(beforeHop),
        hz::JumpBy::create(kHopSeconds, hz::Vec2(width, 0), kHopHeight, 1),
        hz::DelayTime::create(beforeReturn),
        hz::JumpBy::create(kHopSeconds, hz::Vec2(-width, 0), kHopHeight, 1),
        hz::DelayTime::create(afterReturn),
    })));
}

hz::TextInputBox* addInputBox(hz::Node& parent, hz::Size size, hz::Vec2 position, std::string_view placeholder,
                              hz::TextInputBoxDelegate* delegate) {
    constexpr float kFontSize = 14, kPlaceholderSize = 12;
    hz::NineSliceSprite* clear = hz::NineSliceSprite::create();
    // The box gets a fully transparent background, so whatever the screen draws beneath serves as
    // its frame.
    clear->setOpacity(0);
    hz::TextInputBox* box = hz::TextInputBox::create(size, clear);
    box->setPosition(position);
    box->setFont(kGameFont, kFontSize);
    box->setFontColor(hz::Color4B(0, 0, 0, 255));
    box->setPlaceholder(std::string(placeholder));
    box->setPlaceholderFont(kGameFont, kPlaceholderSize);
    box->setPlaceholderFontColor(hz::Color4B(128, 128, 128, 255));
    box->setInputMode(hz::TextInputBox::InputMode::Any);
    box->setReturnKey(hz::TextInputBox::ReturnKey::Go);
    box->setDelegate(delegate);
    parent.addChild(box);
    return box;
}

// ---- tabs ------------------------------------------------------------------------

void TabPieces::setZOrder(int z) {
    // The three pieces move together, so that overlapping tabs pass in front of each other whole.
    // The handles are used unchecked and must be filled, as addTab() does.
    for (const hz::Handle<hz::Sprite>& piece : {header, body, bottom}) piece->setLocalZOrder(z);
}

// `cuts` holds the header, body and bottom in that order. The ends are drawn at half scale, and
// the body is stretched to `body` points. `headerLift` and `bottomDrop` are both distances from
// `centre`, so a drop of 100 puts the bottom's centre 100 below it.
TabPieces addTab(hz::Node& parent, std::string_view path, const hz::Rect (&cuts)[3], hz::Vec2 centre, float headerLift,
                 hz::Size body, float bottomDrop, int tag, int z) {
    TabPieces tab{addPicture(parent, path, cuts[0], centre + hz::Vec2(0, headerLift), 0.5f, z),
                  addPictureSized(parent, path, cuts[1], centre, body, z),
                  addPicture(parent, path, cuts[2], centre - hz::Vec2(0, bottomDrop), 0.5f, z)};
    // One shared tag lets the pieces of a tab be told from those of another.
    for (const hz::Handle<hz::Sprite>& piece : {tab.header, tab.body, tab.bottom}) piece->setTag(tag);
    return tab;
}

void setButtonUsable(hz::MenuItem* button, bool usable) {
    if (!button) return;
    button->setEnabled(usable);
    // White restores the picture's own colours, and 128 darkens them to about half, so the look
    // matches the enabled state.
    button->setColor(usable ? hz::Color3B::kWhite : hz::Color3B{128, 128, 128});
}
