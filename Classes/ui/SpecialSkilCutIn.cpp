/*
 * Runs a chain of stages by polling. init starts the base player and pauses it; update then
 * watches the exist flag of the presentation and after it that of the sparkle, and each stage
 * removes its node and starts the next. A null handle marks a stage that is over or not yet
 * reached. The player is resumed either in init, when there are no albums, or in update once the
 * sparkle has ended.
 */
#include "ui/SpecialSkilCutIn.h"

#include <algorithm>

#include "data/master/CharacterParameter.h"
#include "graphics/Sprite.h"
#include "race/racers/Character.h"
#include "scene/Director.h"
#include "ui/BondAlbumBonus.h"
#include "ui/ScreenParts.h"

namespace {
constexpr const char* kBackdrop = "hz_sys_14.png";
constexpr hz::Rect kBackdropCut{0, 0, 1024, 1024};
constexpr const char* kSparkleFile = "eff_07_02";
constexpr const char* kSparkleName = "start_1";
}  // namespace

SpecialSkilCutIn* SpecialSkilCutIn::create(float x, float y, const std::string& animationFile,
                                           const std::string& animationName, Character* racer, bool dim,
                                           EndCallback onEnd, int loops) {
    return hz::create<SpecialSkilCutIn>(x, y, animationFile, animationName, racer, dim, std::move(onEnd), loops);
}

bool SpecialSkilCutIn::init(float x, float y, const std::string& animationFile, const std::string& animationName,
                            Character* racer, bool dim, EndCallback onEnd, int loops) {
    // The cut-in's own dim would cover the backdrop: the one dim goes under it.
    if (!SkilCutIn::init(x, y, animationFile, animationName, false, std::move(onEnd), loops)) return false;
    _racer = racer;
    // From back to front the dim lies at -2, the backdrop at -1, the face at 0, the presentation
    // at 1 and the sparkle at 2.
    if (dim) addDimLayer(*this, -2);
    // Square, and as high as the screen is, so that it covers the whole of it.
    const float side = std::max(visibleSize().width, hz::Director::get().getWinSize().height);
    _backdrop = addPictureSized(*this, kBackdrop, kBackdropCut, screenCentre(), {side, side}, -1);
    // The base init has already called play, so the player must be held here until the bonus is
    // over.
    if (getPlayer()) getPlayer()->pause();

    CharacterParameter* master = racer ? racer->getChParam() : nullptr;
    if (master) {
        _face = addPicture(*this, master->getFaceImgName(), master->getFaceIconRect(), {x, y}, 1.0f, 0);
        _face->setVisible(false);
    }

    _presentation = BondAlbumBonus::create(160, 240, false);
    addChild(_presentation, 1);
    if (racer) _bonusTotal = _presentation->entryRacerAlbums(*racer);
    // Without albums the later stages are skipped as a whole: the face stays hidden and
    // recoverStamina is not called.
    if (_presentation->getAlbumCount() == 0) {
        _presentation->removeFromParent();
        _presentation = nullptr;
        _backdrop->setVisible(false);
        if (getPlayer()) getPlayer()->resume();
        return true;
    }
    _presentation->startAnimation(0, true);
    return true;
}

void SpecialSkilCutIn::update(float dt) {
    // This test comes before the sparkle's. A sparkle that cannot be played is marked as ended
    // while it is being created, so the next test removes it and resumes the player within the
    // same update.
    if (_presentation && !_presentation->getIsExist()) presentationEnded();
    if (_sparkle && !_sparkle->getIsExist()) {
        _sparkle->removeFromParent();
        _sparkle = nullptr;
        if (getPlayer()) getPlayer()->resume();
    }
    SkilCutIn::update(dt);
}

// Runs once, because it clears the handle that update tests before calling it; the stamina is
// therefore added a single time.
void SpecialSkilCutIn::presentationEnded() {
    _presentation->removeFromParent();
    _presentation = nullptr;
    if (_face) _face->setVisible(true);
    if (_racer) _racer->recoverStamina(float(_bonusTotal));
    _sparkle = SkilCutIn::create(160, screenCentre().y, kSparkleFile, kSparkleName, false, nullptr, 1);
    addChild(_sparkle, 2);
}
