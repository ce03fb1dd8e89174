// The named cuts of the system skin that many screens share: the framed
// panel, the title plate, the close, arrow and answer buttons, the coin icons. A cut
// that only one screen uses stays a constant beside its use.
//
// Rectangles are pixels of the sheet, y down; the art is drawn at half scale.
#pragma once

#include "core/Geometry.h"

namespace skin {

// Sheets.
inline constexpr const char* kSkin1 = "hz_sys_01.png";
inline constexpr const char* kSkin2 = "hz_sys_02.png";  // every notice window
inline constexpr const char* kCaptions = "hz_sys_04.png";
inline constexpr const char* kFrames = "hz_sys_11.png";
inline constexpr const char* kSystemPlates = "system/hz_sys_08.png";
inline constexpr const char* kRaceWindows = "system/obj_race_01.png";
inline constexpr const char* kCardSlots = "hz_sys_07.png";  // the gacha's slots, the level-up's buttons
// The same sheet as the application carries it, for what may show before the
// archives are downloaded: the backend's error windows, the download's notices.
inline constexpr const char* kPackageRaceWindows = "obj_race_01.png";

// The framed panel: a body stretched to the panel, caps above and below it
// at half height.
inline constexpr hz::Rect kPanelBody{0, 665, 640, 54};
inline constexpr hz::Rect kPanelTop{0, 624, 640, 41};
inline constexpr hz::Rect kPanelBottom{0, 719, 640, 17};

// The "x" that closes a panel, at half scale near its top right (kSkin2).
inline constexpr hz::Rect kCloseCross{754, 208, 80, 96};
// The plate under a sub-screen's title caption (kSystemPlates).
inline constexpr hz::Rect kTitlePlate{0, 832, 584, 152};
// The plain wide button of kSkin1; the words are laid over it.
inline constexpr hz::Rect kWideButton{208, 864, 420, 96};
// "閉じる", the close button of bottom bars and popups (kSkin1).
inline constexpr hz::Rect kCloseButton{792, 704, 232, 108};
// "もどる", the back button at the top left of a full screen (kSkin1).
inline constexpr hz::Rect kBackButton{0, 400, 112, 96};
// The tutorial's bobbing arrow that points at what to tap (kSkin1).
inline constexpr hz::Rect kPointerArrow{248, 400, 104, 96};

// The arrows that turn a list's pages, pointing left and right (kSkin1).
inline constexpr hz::Rect kArrowLeft{592, 400, 64, 80};
inline constexpr hz::Rect kArrowRight{656, 400, 64, 80};

// "一括受け取り", the button of a list that takes all its rewards at once (kFrames).
inline constexpr hz::Rect kReceiveAll{0, 488, 272, 104};

// The wide plate along the foot of a screen, under its texts (kSkin1).
inline constexpr hz::Rect kBottomPlate{0, 272, 672, 128};
// The race ticket (kSkin1).
inline constexpr hz::Rect kTicketIcon{784, 80, 64, 64};
// The marks "エース" and "アシスト" of the party's first two places (kSkin1).
inline constexpr hz::Rect kAceMark{544, 656, 96, 64};
inline constexpr hz::Rect kAceAssistMark{640, 656, 96, 64};
// The row of a list and the frame of a short text (kFrames).
inline constexpr hz::Rect kListRow{0, 592, 416, 128};

// The window of the race's questions and exchanges (kRaceWindows).
inline constexpr hz::Rect kRaceWindow{0, 0, 592, 608};
// The answer buttons of notices and dialogs (kRaceWindows).
inline constexpr hz::Rect kOkButton{592, 684, 240, 112};
inline constexpr hz::Rect kCancelButton{592, 800, 240, 112};

// Coin icons (kSystemPlates).
inline constexpr hz::Rect kGoldCoinIcon{720, 592, 64, 64};
inline constexpr hz::Rect kSilverCoinIcon{784, 592, 64, 64};

}  // namespace skin
