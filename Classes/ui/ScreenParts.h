// The pieces most screens are built from, each made in one place: pictures
// by path, the dim layer, the framed panel, the slide-in of a sub-screen's
// content, the title plate, the close button, buttons and the outlined label
// at half scale, and the two button sounds. A screen's init then reads as a
// list of steps:
//
//     _content = addSlideInContent(*this, kSubScreenOrder);
//     addPanel(*_content, {320, 408});
//     addTitle(*_content, kItemBoxCaption);
//     addCloseButton(*_content, std::move(onClose));
//
// Positions are design points; "the centre" is (160, half the window height).
// Every helper returns the node it made (borrowed: the parent holds it).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/Geometry.h"
#include "input/Menu.h"
#include "input/TouchDispatcher.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "text/Label.h"
#include "widgets/TextInputBox.h"

namespace hz {
class Sprite;
class Texture;
}  // namespace hz

// The game's one font.
inline constexpr const char* kGameFont = "fonts/FOT-PopJoyStd-B.ttf";
// Drawing orders shared by the screens.
inline constexpr int kPopupMenuOrder = 800000;
inline constexpr int kNoticeOrder = 800030;
inline constexpr int kSubScreenOrder = 1000000;
inline constexpr int kDialogOrder = 1000020;

// ---- places --------------------------------------------------------------

// (160, half the window height).
hz::Vec2 screenCentre();
// The lower left corner and the size of what the phone shows.
hz::Vec2 visibleOrigin();
hz::Size visibleSize();

// ---- pictures ------------------------------------------------------------

// The picture of `path`: "folder/name.png" from the archive "data/folder", a
// bare name along the search paths. While that archive has not been
// downloaded, a picture of the same name that the application carries
// stands in for it. Null, logged and reported once, when it
// is missing or the path is malformed.
hz::Texture* loadImage(std::string_view path);
// Keeps `sprite` hidden until its picture's background decode is done and
// the picture is up, so that the frame that first shows it never waits for
// the decode. For a sprite whose visibility nothing else sets.
void showOnceDecoded(hz::Sprite& sprite);
// A cut of that picture; always a sprite, which draws nothing when the
// picture is missing.
hz::Sprite* createPicture(std::string_view path, hz::Rect cut);
// The same at `scale` (art is drawn at half size), added to `parent`.
hz::Sprite* addPicture(hz::Node& parent, std::string_view path, hz::Rect cut, hz::Vec2 position, float scale = 0.5f,
                       int z = 0);
// Scaled so that the cut fills `size` points.
hz::Sprite* addPictureSized(hz::Node& parent, std::string_view path, hz::Rect cut, hz::Vec2 position, hz::Size size,
                            int z = 0);

// A little runner hopping on the spot for ever: a hop of 0 to 10 points to
// the right and one back, 10 high and 0.25 s each, with random pauses of
// 0.25 to 2.25 s before each and 0.25 to 4.25 s after the pair.
void hopOnTheSpot(hz::Node& runner);

// ---- the frame of a screen -------------------------------------------------

// A black layer of alpha 128 over the whole screen.
hz::ColorLayer* addDimLayer(hz::Node& parent, int z = 0);

// The framed panel of the system skin: its body stretched to `body` points
// and centred on `centre`, a cap 20.5 points high just above it and one 8.5
// points high just below (so the frame is 29 points taller than the body).
struct PanelPieces {
    hz::Sprite* body;
    hz::Sprite* top;
    hz::Sprite* bottom;
};
PanelPieces addPanel(hz::Node& parent, hz::Size body, hz::Vec2 centre = screenCentre(), int z = 0);

// Moves `node` from `drop` points below its place up to (0, 0) in 0.45 s,
// eased in and out with rate 2, then runs `arrived`.
inline constexpr float kSlideInSeconds = 0.45f;
inline constexpr float kSlideInEaseRate = 2.0f;
void slideIn(hz::Node& node, float drop, std::function<void()> arrived = {});
// A sub-screen's frame: puts `screen` at drawing order `z`, gives it the dim
// layer, and adds the content layer that slides in from half the window
// height below (then runs `arrived`); everything but the dim layer goes into
// that content.
hz::Layer* addSlideInContent(hz::Node& screen, int z, std::function<void()> arrived = {});

// The whole frame of a sub-screen in one: the slide-in content (returned)
// with the 320 x 408 panel, the title plate with `caption` and the close
// button running `onClose`.
hz::Layer* addSubScreenFrame(hz::Node& screen, hz::Rect caption, std::function<void()> onClose,
                             int z = kSubScreenOrder);

// The title plate with the screen's caption, a cut of hz_sys_04.png, 6
// points above the plate's centre; both at half scale. Returns the plate.
hz::Sprite* addTitle(hz::Node& parent, hz::Rect caption, hz::Vec2 plateCentre = screenCentre() + hz::Vec2(0, 192),
                     int z = 0);

// ---- buttons ---------------------------------------------------------------

// A window-sized menu at (0, 0) for a screen's buttons.
hz::Menu* addMenu(hz::Node& parent, int z = 0);
// A button cut from the picture of `path` (see loadImage), pressed when
// grey, at `scale`. It plays no sound: the callback does.
hz::MenuItemSprite* createButton(std::string_view path, hz::Rect cut, hz::MenuItem::Callback callback,
                                 hz::Vec2 position, float scale = 0.5f);
hz::MenuItemSprite* addButton(hz::Menu& menu, std::string_view path, hz::Rect cut, hz::MenuItem::Callback callback,
                              hz::Vec2 position, float scale = 0.5f);
// The wide button of the sub-screens (hz_sys_01.png) at 0.6 with its caption,
// a cut of hz_sys_04.png, on it. It plays no sound: the callback does.
hz::MenuItemSprite* createStandardButton(hz::Rect caption, hz::MenuItem::Callback callback, hz::Vec2 position);
// The "x" of the system skin at half scale, in a menu of its own added to
// `parent`. Pressing it plays "hiba_10", then runs `onClose`.
hz::MenuItemSprite* addCloseButton(hz::Node& parent, std::function<void()> onClose,
                                   hz::Vec2 position = screenCentre() + hz::Vec2(138, 206), int z = 0);
// The same in `menu`, among the screen's other buttons (switched off with them).
hz::MenuItemSprite* addCloseButton(hz::Menu& menu, std::function<void()> onClose, hz::Vec2 position);

// "hiba_01": yes, OK, open, select. "hiba_10": close, cancel, back.
void playYesSound();
void playCloseSound();

// ---- touches ---------------------------------------------------------------

// A listener of one touch at a time at `screen`'s place in the scene graph,
// passing touches on to what lies below, that calls the screen's
// onTouchBegan, onTouchMoved, onTouchEnded and onTouchCancelled. The screen
// removes it in its destructor with removeTouchListener.
template <class Screen>
hz::TouchListener* addTouchListener(Screen& screen) {
    hz::TouchListener* listener = hz::TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [&screen](hz::Touch* touch) { return screen.onTouchBegan(touch); };
    listener->onTouchMoved = [&screen](hz::Touch* touch) { screen.onTouchMoved(touch); };
    listener->onTouchEnded = [&screen](hz::Touch* touch) { screen.onTouchEnded(touch); };
    listener->onTouchCancelled = [&screen](hz::Touch* touch) { screen.onTouchCancelled(touch); };
    hz::Director::get().getTouchDispatcher().addListenerWithSceneGraphPriority(listener, &screen);
    return listener;
}
inline void removeTouchListener(hz::TouchListener* listener) {
    if (listener) hz::Director::get().getTouchDispatcher().removeListener(listener);
}

// ---- tabs ------------------------------------------------------------------

// One tab of a tabbed panel: its header (half scale) `headerLift` points above
// `centre`, its body stretched to `body` on it, its bottom (half scale)
// `bottomDrop` below; all three tagged `tag`, at drawing order `z`.
struct TabPieces {
    hz::Handle<hz::Sprite> header, body, bottom;
    void setZOrder(int z);
};
TabPieces addTab(hz::Node& parent, std::string_view path, const hz::Rect (&cuts)[3], hz::Vec2 centre, float headerLift,
                 hz::Size body, float bottomDrop, int tag, int z);

// A button that takes no press shows grey; one that does, white.
void setButtonUsable(hz::MenuItem* button, bool usable);

// ---- text input ------------------------------------------------------------

// A text box of the sub-screens, clear over the field picture beneath it: the
// game font in black, a grey placeholder large enough to read, any text, the
// keyboard's Go key. `delegate` may be null.
hz::TextInputBox* addInputBox(hz::Node& parent, hz::Size size, hz::Vec2 position, std::string_view placeholder,
                              hz::TextInputBoxDelegate* delegate);

// ---- labels ----------------------------------------------------------------

// Black text with a white outline of 2 unless a screen says otherwise.
struct TextStyle {
    hz::Color4B text{0, 0, 0, 255};
    hz::Color4B outline{255, 255, 255, 255};
    int outlineWidth = 2;
    hz::TextHAlignment alignment = hz::TextHAlignment::Center;
};
inline constexpr TextStyle kWhiteOnBlack{{255, 255, 255, 255}, {0, 0, 0, 255}, 2, hz::TextHAlignment::Center};
// A label made at `fontSize` and drawn at half scale, so that it shows at
// half that size.
hz::Label* createOutlinedLabel(std::string_view text, float fontSize, const TextStyle& style = {});
hz::Label* addLabel(hz::Node& parent, std::string_view text, float fontSize, hz::Vec2 position,
                    const TextStyle& style = {}, hz::Vec2 anchor = hz::Vec2(0.5f, 0.5f), int z = 0);
// Sets the text of a label drawn at half scale and narrows it to at most
// `room` points across. Setting the same text again costs next to nothing,
// so a screen may call it every frame.
void setTextWithin(hz::Label& label, std::string_view text, float room);
