/*
 * Runs the albums as a chain in which each one starts the next. Albums must be registered before
 * startAnimation, which ends the effect if it finds none and otherwise puts up the cut-in and
 * calls showAlbum. The action sequence there calls nextAlbum, which shows the following album or
 * fades everything out. _current is the place in the list that both share, and _bonusPoints is the
 * sum shown so far. The end only clears the exist flag, which the owner reads to remove the
 * effect.
 */
#include "ui/BondAlbumBonus.h"

#include <algorithm>

#include "animation/Actions.h"
#include "data/master/BondAlbum.h"
#include "data/master/JsonParse.h"
#include "data/player/UserBondAlbum.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "race/racers/Character.h"
#include "ui/AudioManager.h"
#include "ui/NumberSprite.h"
#include "ui/ScreenParts.h"
#include "ui/SkilCutIn.h"

namespace {
constexpr const char* kSheet = "system/obj_race_02.png";
constexpr const char* kAlbumMaster = "json/datas/json_bond_album_datas.json";
constexpr hz::Vec2 kCentre{160, 304};
constexpr int kAlbumOrder = 1000001;
// One above the albums and the banner, so the caption, the plus and the digits stay in front of
// them.
constexpr int kFrontOrder = 1000002;

// The banner slides in from the right: each piece moves to its x in 0.15 s.
constexpr float kSlideSeconds = 0.15f;
constexpr hz::Rect kBanner{816, 352, 208, 672};
constexpr hz::Vec2 kBannerStart{385, 119};
constexpr float kBannerX = 110;
constexpr hz::Rect kCaption{0, 800, 272, 64};
constexpr float kCaptionStartX = 456, kCaptionDrop = 18, kCaptionX = 140;
constexpr hz::Rect kPlus{800, 112, 80, 112};
constexpr float kPlusStartX = 496, kPlusLift = 10, kPlusX = 218;

// An album zooms in from 5 times as wide and 5 more high, stands, and leaves.
constexpr float kZoomSeconds = 0.2f;
constexpr float kStandSeconds = 0.2f;
constexpr float kLeaveSeconds = 0.2f;
constexpr float kLeaveX = -320;
constexpr float kFadeSeconds = 0.2f;

// The counter's digits: the cut of digit d is (80 d, 112, 80, 112).
constexpr hz::Rect kDigitZero{0, 112, 80, 112};
constexpr hz::Vec2 kDigitBase{281, 87};
constexpr float kOneDigitHeight = 48;
constexpr float kDigitsHeight = 43.2f;
constexpr float kDigitAspect = 0.7f;
constexpr float kDigitJumpSeconds = 0.15f;
constexpr float kDigitJumpHeight = 20;
}  // namespace

BondAlbumBonus* BondAlbumBonus::create(float f1, float f2, bool dim) { return hz::create<BondAlbumBonus>(f1, f2, dim); }

bool BondAlbumBonus::init(float, float, bool dim) {
    if (!Effect::init()) return false;
    if (dim) addDimLayer(*this);
    _bonusPoints = 0;
    _current = 0;
    return true;
}

// Left empty on purpose of the base class's removal: Effect::update would take the effect out of
// its parent before the owner had read the flag.
void BondAlbumBonus::update(float) {}

void BondAlbumBonus::update(float, hz::Vec2) {}

// The albums, banner and digits run their actions on themselves, so pausing the effect alone would
// leave them moving.
void BondAlbumBonus::pause() { pauseWithChildren(); }

void BondAlbumBonus::resume() { resumeWithChildren(); }

// The picture is only prepared here and held by its handle in the list; showAlbum adds it to the
// effect when its turn comes.
void BondAlbumBonus::entryBondAlbum(std::string_view imagePath, hz::Rect sourceRect, int bonus) {
    hz::Sprite* picture = createPicture(imagePath, sourceRect);
    picture->setScale(0.5f);
    picture->setPosition(kCentre);
    picture->setLocalZOrder(kAlbumOrder);
    _albums.push_back({picture, bonus});
}

int BondAlbumBonus::entryRacerAlbums(const Character& lead) {
    UserParameter* user = Global::getInstance()->getUserParam();
    // Without a player record or a card record for the lead nothing is registered and the sum is
    // 0.
    if (!user || !lead.getChParam()) return 0;
    std::vector<hz::Handle<BondAlbum>> kept;
    for (const auto& [id, row] :
         JsonParse::bondAlbum_jsonParser(JsonParse::loadZipJsonFile(kAlbumMaster, JsonParse::kMasterArchive))) {
        BondAlbum* album = BondAlbum::parseMapData(row);
        // Narrowed to the lead's albums once, so that the walk over the racers behind does not go
        // through the whole master table each time. Rows that give no album are passed over.
        if (album && album->getPropertyChIndex() == lead.nameIndex()) kept.emplace_back(album);
    }
    int total = 0;
    for (const Character* behind = lead.getBackCharacter(); behind && behind->getChParam();
         behind = behind->getBackCharacter()) {
        for (const BondAlbum* album : kept) {
            if (album->getCombinationChIndex() != behind->nameIndex()) continue;
            const UserBondAlbum* owned = user->searchUserBondAlbum(album->getAlbumID());
            // An album the player does not own adds neither a picture nor points.
            if (!owned) continue;
            const int value = owned->getLevelRevRecoveryValue(album);
            entryBondAlbum(album->getFilePath(), album->getSrc(), value);
            total += value;
        }
    }
    return total;
}

void BondAlbumBonus::startAnimation(int, bool show) {
    if (_albums.empty()) {
        setIsExist(false);
        return;
    }
    _show = show;
    _cutIn = SkilCutIn::create(kCentre.x, kCentre.y, "eff_16_01", "roop_1", false, nullptr, 0);
    // It fades with the presentation.
    _cutIn->setCascadeOpacityEnabled(true);
    addChild(_cutIn);
    if (show) addBanner();
    showAlbum();
}

void BondAlbumBonus::addBanner() {
    auto slideIn = [](hz::Sprite* piece, float x) {
        piece->runAction(hz::MoveTo::create(kSlideSeconds, hz::Vec2(x, piece->getPositionY())));
    };
    hz::Sprite* banner = addPicture(*this, kSheet, kBanner, kBannerStart, 1.0f, kAlbumOrder);
    banner->setRotation(270);
    // The cut is 208 by 672 and both factors come to 0.625, giving 130 by 420. After the 270
    // degree turn the long side lies across the screen.
    banner->setScale(130 / kBanner.size.width, 420 / kBanner.size.height);
    slideIn(banner, kBannerX);
    hz::Sprite* caption =
        addPicture(*this, kSheet, kCaption, hz::Vec2(kCaptionStartX, kBannerStart.y - kCaptionDrop), 0.5f, kFrontOrder);
    slideIn(caption, kCaptionX);
    hz::Sprite* plus =
        addPicture(*this, kSheet, kPlus, hz::Vec2(kPlusStartX, caption->getPositionY() + kPlusLift), 0.5f, kFrontOrder);
    slideIn(plus, kPlusX);
}

void BondAlbumBonus::showAlbum() {
    // The picture to show is the one at _current; nextAlbum raises that before calling here again.
    if (_current >= _albums.size()) return;
    const BondAlbumBonusStatus& album = _albums[_current];
    hz::Sprite* picture = album.picture;
    picture->setOpacity(0);
    // Read before the picture is enlarged, as this is the scale the zoom comes back to: 0.5 from
    // entryBondAlbum, blown up to 2.5 wide and 5.5 high.
    const float sx = picture->getScaleX(), sy = picture->getScaleY();
    picture->setScale(sx * 5, sy + 5);
    // nextAlbum is called before the move out, so the next album zooms in while this one slides
    // away. A new album therefore starts every 0.2 + 0.2 = 0.4 s, and the last one leaves during
    // the closing fade.
    picture->runAction(hz::Sequence::create({
        hz::Spawn::create({hz::FadeIn::create(kZoomSeconds), hz::ScaleTo::create(kZoomSeconds, sx, sy)}),
        hz::DelayTime::create(kStandSeconds),
        hz::CallFunc::create([this] { nextAlbum(); }),
        hz::MoveTo::create(kLeaveSeconds, hz::Vec2(kLeaveX, picture->getPositionY())),
    }));
    addChild(picture);
    AudioManager::getInstance()->playSE("hiba_20", false, 1.0f, 0.0f, 1.0f);
    if (_show) update_BonusPoint(album.bonus);
}

void BondAlbumBonus::nextAlbum() {
    ++_current;
    if (_current < _albums.size()) {
        showAlbum();
        return;
    }
    // Needed for the fade on the effect to reach its children.
    setCascadeOpacityEnabled(true);
    runAction(hz::Sequence::create({
        hz::FadeOut::create(kFadeSeconds),
        hz::CallFunc::create([this] { setIsExist(false); }),
    }));
}

void BondAlbumBonus::update_BonusPoint(int value) {
    // Added in a wider type so that two large ints cannot overflow. The result is then held
    // between 0 and kMaxPoints: 990 + 20 gives 999, and a negative sum gives 0.
    const long long sum = static_cast<long long>(_bonusPoints) + value;
    _bonusPoints = sum >= kMaxPoints + 1 ? kMaxPoints : static_cast<int>(std::max(sum, 0LL));
    // Never more than the three places in _digits.
    const int digits = std::min(countDigits(_bonusPoints), int(_digits.size()));
    const float height = digits == 1 ? kOneDigitHeight : kDigitsHeight;
    const float width = kDigitAspect * height;
    for (int i = 0; i < digits; ++i) {
        hz::Handle<hz::Sprite>& digit = _digits[std::size_t(i)];
        // A digit sprite is made when the sum first needs that place, then reused for every later
        // album.
        if (!digit) {
            digit = addPicture(*this, kSheet, kDigitZero, kDigitBase, 1.0f, kFrontOrder);
            // Anchored at its foot, so the digits keep one base line when their height drops from
            // 48 to 43.2.
            digit->setAnchorPoint(hz::Vec2(digit->getAnchorPoint().x, 0));
        }
        hz::Rect cut = kDigitZero;
        cut.origin.x = kDigitZero.size.width * float(digitAt(_bonusPoints, i));
        digit->setTextureRect(cut);
        digit->setScale(width / kDigitZero.size.width, height / kDigitZero.size.height);
        // Place 0 is the rightmost, and each further one stands a width to the left. One digit
        // stands at x 281; three digits, 30.24 wide, stand at about 305.2, 275.0 and 244.7.
        digit->setPositionX(kDigitBase.x + 0.4f * width * float(digits - 1) - width * float(i));
        // An unfinished jump would go on moving the digit, so it is stopped before the height is
        // reset.
        digit->stopAllActions();
        digit->setPositionY(kDigitBase.y);
        digit->setOpacity(0);
        digit->runAction(hz::Spawn::create({
            hz::JumpBy::create(kDigitJumpSeconds, hz::Vec2(0, 0), kDigitJumpHeight, 1),
            hz::FadeIn::create(kDigitJumpSeconds),
        }));
    }
}
