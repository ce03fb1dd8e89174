/*
 * Runs four presentations of the race as skills that the SkilManager updates on each pass. Each
 * sets itself up in init, reports through its move type whether the race stands, and clears
 * _isExist or changes state when its work is done. Two of them change the shared SkilStatus by
 * copying it out, editing it and writing it back, and must undo their changes when they end. The
 * rival notice and the bond-album bonus draw on a layer of their own and move on through
 * callbacks, which hold the skill's token and not the skill itself.
 */
#include "race/skills/RacePresentations.h"

#include <algorithm>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "animation/KeyframePlayer.h"
#include "data/master/CharacterParameter.h"
#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "graphics/Sprite.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/racers/RivalCharacter.h"
#include "scene/Director.h"
#include "ui/AudioManager.h"
#include "ui/BondAlbumBonus.h"
#include "ui/ScreenParts.h"
#include "ui/SkilCutIn.h"

namespace {

using Status = SkilManager::SkilStatus;
constexpr hz::Rect kRivalBanner{152, 928, 432, 80};

SkilManager* manager() { return SkilManager::getInstance(); }

// The presentation's own layer inside the skill layer.
hz::Layer* ownLayer(hz::Node* parent) {
    // A separate layer lets a presentation call removeAllChildren or remove the layer without
    // touching what other skills have placed on the manager. With a null parent the layer is still
    // returned, but it is not attached to the scene.
    hz::Layer* own = hz::Layer::create();
    if (parent) parent->addChild(own);
    return own;
}

}  // namespace

// ---- the special item ---------------------------------------------------------------------

Kira_Rina* Kira_Rina::create(Character* racer, hz::Node* layer) { return hz::create<Kira_Rina>(racer, layer); }

bool Kira_Rina::init(Character* racer, hz::Node* layer) {
    if (!SkilObject::init(racer, layer)) return false;
    AudioManager::getInstance()->stopBGM();
    AudioManager::getInstance()->playBGM("BGM05", true);
    startSkil();
    return true;
}

// Sets state 0 with a cut-in and leaves SkilStatus untouched. The boost itself waits until
// SkilObject::update finds the cut-in finished and calls efficacy_action.
void Kira_Rina::startSkil() {
    if (!_currentCharacter) return;
    _cutIn = SkilCutIn::create(160, 284, "eff_12_01", "eff_12_01_a", false, nullptr, 1);
    if (_layer) _layer->addChild(_cutIn);
    createTimeMeter();
    _skilMoveType = 0;
}

void Kira_Rina::efficacy_action() {
    Status status = manager()->getSkilStatus();
    // The timer counts passes, at 60 to the second: 7.25 s gives 435, and a kiraRinaTimeUp of 1
    // gives 495. SkilObject::update copies this value to _timerTotal right after the call, so it
    // must be set here.
    _timer = int((kSeconds + status.kiraRinaTimeUp) * 60.0f);
    status.isEffectHidden = true;
    status.isInvincible = true;
    status.isStaminaConsumption = false;
    // Multiplied in rather than assigned, so that other speed effects survive: with 1.2 already in
    // force the factor becomes 1.8, and endSkilAction divides it back to 1.2.
    status.moveSpeedRevision *= kSpeedFactor;
    manager()->setSkilStatus(status);
    _applied = true;
    CharacterSprite* body = _currentCharacter ? _currentCharacter->getCharacterSprite() : nullptr;
    if (body && body->getParent()) {
        _effect = SkilCutIn::create(body->getPositionX(), body->getPositionY() - 40, "eff_15_01", "roop_1", false,
                                    nullptr, 0);
        // The effect hangs beside the body, under the same parent, so the body's position can be
        // used for it unconverted.
        body->getParent()->addChild(_effect);
    }
}

// The base runs first, because it may start or end the boost and so create or drop _effect within
// this same pass. The effect then follows the player's racer that CharacterManager names on this
// pass, not the racer given at creation.
int Kira_Rina::update(float dt) {
    int r = SkilObject::update(dt);
    CharacterManager* team = CharacterManager::peekInstance();
    Character* lead = team ? team->getPlayer() : nullptr;
    if (_effect && lead && lead->getCharacterSprite()) {
        CharacterSprite* body = lead->getCharacterSprite();
        _effect->update(dt, {body->getPositionX(), body->getPositionY() - 40});
    }
    return r;
}

void Kira_Rina::endSkilAction() {
    SkilObject::endSkilAction();
    AudioManager::getInstance()->stopBGM();
    AudioManager::getInstance()->playBGM("BGM02", true);
    if (_effect) _effect->removeFromParent();
    _effect = nullptr;
    // Without this guard, an end before efficacy_action had run would divide out a factor that was
    // never multiplied in and reset flags this skill had not set.
    if (!_applied) return;
    Status status = manager()->getSkilStatus();
    status.isStaminaConsumption = true;
    status.isInvincible = false;
    status.isEffectHidden = false;
    status.moveSpeedRevision /= kSpeedFactor;
    manager()->setSkilStatus(status);
    _applied = false;
}

// ---- the protection -------------------------------------------------------------------------

RecoveryGameOver* RecoveryGameOver::create(Character* racer, hz::Node* layer) {
    return hz::create<RecoveryGameOver>(racer, layer);
}

bool RecoveryGameOver::init(Character* racer, hz::Node*) {
    // Passes on a null layer because this skill draws nothing.
    if (!SkilObject::init(racer, nullptr)) return false;
    _timer = kPasses;
    startSkil();
    return true;
}

void RecoveryGameOver::startSkil() {
    Status status = manager()->getSkilStatus();
    status.isInvincible = true;
    manager()->setSkilStatus(status);
}

void RecoveryGameOver::endSkil() {
    Status status = manager()->getSkilStatus();
    status.isInvincible = false;
    manager()->setSkilStatus(status);
}

// Replaces the base update entirely, so there is no cut-in or meter here. The state stays -1
// throughout, so the race is never held. With _timer at 360, the first 360 passes count down to 0
// and the next one switches the protection off.
int RecoveryGameOver::update(float) {
    if (!_isExist) return -1;
    if (_timer-- <= 0) {
        _isExist = false;
        _skilMoveType = -1;
        endSkil();
    }
    return _skilMoveType;
}

// ---- the rival notice -------------------------------------------------------------------------

RivalAdventNotice* RivalAdventNotice::create(RivalCharacter* rival, hz::Node* layer) {
    return hz::create<RivalAdventNotice>(rival, layer);
}

bool RivalAdventNotice::init(Character* racer, hz::Node* layer) {
    auto* rival = dynamic_cast<RivalCharacter*>(racer);
    StageManager* stage = StageManager::peekInstance();
    // These checks come before ownLayer, so a refused notice leaves no empty layer attached to the
    // parent.
    if (!rival || !stage || !stage->getStageInfo()) return false;
    hz::Layer* own = ownLayer(layer);
    _parent = layer;
    if (!SkilObject::init(rival, own)) return false;
    StageInfo* course = stage->getStageInfo();
    RivalCharacter* furthest = nullptr;
    for (long i = 0; i < course->getStageRivalCharacterLength(); ++i) {
        auto* each = course->getStageRivalCharacters<RivalCharacter>(i);
        if (!furthest || each->getDistanceCovered() > furthest->getDistanceCovered()) furthest = each;
    }
    // Exchanges distances so that the chosen rival becomes the furthest one while the set of
    // distances stays the same: 300 and 500 become 500 and 300. On a tie the search keeps the
    // first rival found.
    if (furthest && furthest != rival) {
        int mine = rival->getDistanceCovered();
        rival->setDistanceCovered(furthest->getDistanceCovered());
        furthest->setDistanceCovered(mine);
    }
    // _savedDistance is what the rival would have covered undisturbed. _lastDistance is the value
    // it was left with on the previous pass, so the difference between passes is what it really
    // ran.
    _savedDistance = _lastDistance = rival->getDistanceCovered();
    _skilMoveType = -1;
    _phase = 1;
    if (CharacterSprite* body = rival->getCharacterSprite()) {
        float y = body->getPositionY();
        // Starts the rival at a fixed height beyond the edge it is already past: a y of 500
        // becomes 720 and a y of -10 becomes -240. Between 0 and 480 it stays where it is.
        if (y >= 480)
            body->setPositionY(720);
        else if (y <= 0)
            body->setPositionY(-240);
    }
    return true;
}

// Covers a notice dropped before cutInEnded ran. After a normal end _layer is already null and
// nothing happens.
RivalAdventNotice::~RivalAdventNotice() {
    if (_layer) _layer->removeFromParent();
    _layer = nullptr;
}

int RivalAdventNotice::update(float) {
    // The state is read before the phases run, so the pass that starts the cut-in still answers -1
    // and the next one answers 0.
    const int state = _skilMoveType;
    // The static cast relies on init having accepted the racer through a dynamic_cast.
    auto* rival = static_cast<RivalCharacter*>(_currentCharacter);
    StageManager* stage = StageManager::peekInstance();
    if (!_isExist || !rival || !stage) return state;
    CharacterSprite* body = rival->getCharacterSprite();
    const int d = rival->getDistanceCovered();
    switch (_phase) {
        case 1:
            // Books the distance run since the last pass before it is overwritten below. With 500
            // saved, 500 last and 506 now, 506 is saved; the rival is then set to the stage's 320,
            // and a reading of 326 on the next pass raises the saved value to 512.
            _savedDistance += d - _lastDistance;
            if (body && body->getPositionY() >= 180 && body->getPositionY() <= 360) {
                showBanner();
                _phase = 2;
                // The distance is not overwritten on this pass, so the current reading becomes the
                // base for phase 2.
                _lastDistance = d;
            } else {
                rival->setDistanceCovered(stage->getDistance());
                _lastDistance = stage->getDistance();
            }
            break;
        case 2:
            _savedDistance += d - _lastDistance;
            rival->setDistanceCovered(stage->getDistance());
            _lastDistance = stage->getDistance();
            break;
        case 3: {
            _skilMoveType = 0;
            CharacterParameter* card = rival->getChParam();
            const std::string file = card ? card->getKtinImgName() : std::string();
            const Token& self = token();
            _cutIn = SkilCutIn::create(
                160, 284, file, file + "_c", true,
                [self] {
                    // live answers null once the notice has left the manager's list, so a late
                    // callback does nothing.
                    if (auto* notice = live<RivalAdventNotice>(self)) notice->cutInEnded();
                },
                1);
            if (_layer) _layer->addChild(_cutIn);
            _phase = 4;
            break;
        }
        default:
            break;
    }
    return state;
}

void RivalAdventNotice::showBanner() {
    if (!_layer) return;
    hz::Sprite* banner = createPicture("system/obj_race_01.png", kRivalBanner);
    banner->setOpacity(0);
    banner->setPosition(160, hz::Director::get().getWinSize().height / 2 + 80);
    _layer->addChild(banner);
    const Token& self = token();
    banner->runAction(
        hz::Sequence::create({hz::Spawn::create({hz::ScaleBy::create(0.5f, 0.5f), hz::FadeIn::create(0.3f)}),
                              hz::DelayTime::create(0.4f), hz::CallFunc::create([self] {
                                  auto* notice = live<RivalAdventNotice>(self);
                                  if (!notice) return;
                                  if (notice->_layer) notice->_layer->removeAllChildren();
                                  // Phase 3 starts the cut-in on the next update. Clearing the
                                  // layer first removes the banner before the cut-in is added.
                                  if (notice->_phase == 2) notice->_phase = 3;
                              })}));
}

void RivalAdventNotice::cutInEnded() {
    // Gives back the distance gathered in phases 1 and 2, replacing the stage distance that held
    // the rival in view.
    if (auto* rival = static_cast<RivalCharacter*>(_currentCharacter)) rival->setDistanceCovered(_savedDistance);
    _cutIn = nullptr;
    _isExist = false;
    _skilMoveType = -1;
    if (_layer) _layer->removeFromParent();
    _layer = nullptr;
}

// ---- the bond-album bonus -------------------------------------------------------------------------

SkilBondAlbumBonus* SkilBondAlbumBonus::create(Character* racer, hz::Node* layer) {
    return hz::create<SkilBondAlbumBonus>(racer, layer);
}

bool SkilBondAlbumBonus::init(Character* racer, hz::Node* layer) {
    if (!SkilObject::init(racer, ownLayer(layer))) return false;
    startSkil();
    return true;
}

void SkilBondAlbumBonus::startSkil() {
    if (!_currentCharacter || !_layer) return;
    _skilMoveType = 0;
    const float middle = hz::Director::get().getWinSize().height / 2;
    hz::Sprite* backdrop = hz::Sprite::createAsync("hz_sys_14.png", hz::Rect(0, 0, 1024, 1024));
    backdrop->setPosition(160, middle);
    backdrop->setScale(1.0f);
    _layer->addChild(backdrop);
    BondAlbumBonus* presentation = BondAlbumBonus::create(160, 240, false);
    if (_currentCharacter->getChParam()) _bonusTotal = presentation->entryRacerAlbums(*_currentCharacter);
    presentation->startAnimation(_currentCharacter->getTeamNo(), true);
    // A presentation that is over straight after its start leaves state -1. The first update then
    // clears the layer and ends the skill, without any recovery of stamina.
    if (!presentation->getIsExist()) {
        backdrop->setVisible(false);
        _skilMoveType = -1;
        return;
    }
    _layer->addChild(presentation);
    _bonusPresentation = presentation;
    if (CharacterSprite* body = _currentCharacter->getCharacterSprite()) {
        hz::Sprite* figure = hz::Sprite::createWithTexture(body->getTexture(), body->getTextureRect());
        figure->setScale(0.5f);
        figure->setPosition(160, middle);
        // Stays hidden until the album presentation is over, when update shows it together with
        // the sparkle.
        figure->setVisible(false);
        _layer->addChild(figure);
        _figure = figure;
    }
}

int SkilBondAlbumBonus::update(float dt) {
    int r = SkilObject::update(dt);
    // Clearing the handle makes this block run once, so the stamina is restored a single time.
    // State 0 holds the race until the sparkle's end callback sets -1.
    if (_bonusPresentation && !_bonusPresentation->getIsExist()) {
        _bonusPresentation->removeFromParent();
        _bonusPresentation = nullptr;
        if (_figure) _figure->setVisible(true);
        if (_currentCharacter) _currentCharacter->recoverStamina(float(_bonusTotal));
        const float middle = hz::Director::get().getWinSize().height / 2;
        hz::KeyframePlayer* sparkle = hz::KeyframePlayer::create();
        const Token& self = token();
        // A sparkle that cannot play ends the presentation at once.
        if (_layer && sparkle->setData("eff_07_02") && sparkle->play("start_1", 1)) {
            sparkle->setPosition(160, middle);
            sparkle->setScale(0.5f);
            sparkle->setEndCallback([self](hz::KeyframePlayer&) {
                // The state change is handed to the game thread, and the token is checked there
                // again, since the skill may be gone by the time it runs.
                hz::Director::get().performInGameThread([self] {
                    if (auto* bonus = live<SkilBondAlbumBonus>(self)) bonus->_skilMoveType = -1;
                });
            });
            _layer->addChild(sparkle);
        } else {
            _skilMoveType = -1;
        }
    }
    if (_skilMoveType == -1) {
        if (_layer) _layer->removeAllChildren();
        _isExist = false;
    }
    return r;
}

// The presentation sits on the skill's own layer and is not a direct child of the manager, so the
// pause is passed on to it here.
void SkilBondAlbumBonus::pause() {
    if (_bonusPresentation) _bonusPresentation->pause();
}

void SkilBondAlbumBonus::resume() {
    if (_bonusPresentation) _bonusPresentation->resume();
}
