// (Being built: the pause, acquisition and game-over windows.)
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "race/windows/AcquisitionWindow.h"
#include "race/windows/GameOver.h"
#include "race/windows/Pause.h"
#include "ui/MessageWindow.h"
#include "ui/NoticeWindow.h"

Pause* Pause::create(std::function<void()> closeAction) { return hz::create<Pause>(std::move(closeAction)); }
bool Pause::init(std::function<void()> closeAction) {
    // Stored before the base init runs, so the callback is kept even when that returns false.
    _closeAction = std::move(closeAction);
    return Layer::init();
}
void Pause::openRetireQuestion() {}
void Pause::closeRetireQuestion() {}
void Pause::retire() {}

AcquisitionWindow* AcquisitionWindow::create(const STAGE_GAIN_ITEM_STATUS& gains) {
    return hz::create<AcquisitionWindow>(gains);
}
bool AcquisitionWindow::init(const STAGE_GAIN_ITEM_STATUS&) { return Layer::init(); }
void AcquisitionWindow::setStatus(const STAGE_GAIN_ITEM_STATUS&) {}
void AcquisitionWindow::openAnimation() {}

// Three coins per continue already made, held between 1 and 12: 0 gives 0, raised to 1; 2 gives 6;
// 4 gives exactly 12; 5 gives 15, cut to 12. A negative count also costs 1.
int continuePrice(int continues) { return continues * 3 < 1 ? 1 : continues * 3 > 12 ? 12 : continues * 3; }
GameOver* GameOver::create(std::function<void()> continueAction) {
    return hz::create<GameOver>(std::move(continueAction));
}
bool GameOver::init(std::function<void()> continueAction) {
    _continueAction = std::move(continueAction);
    return Layer::init();
}
GameOver::~GameOver() = default;
void GameOver::createSprite() {}
// Runs `onEnd` before returning, so the caller must be ready for it during the call itself; an
// empty one is skipped.
void GameOver::startAnimation(std::function<void()> onEnd) {
    if (onEnd) onEnd();
}
void GameOver::openContinueWindow() {}
void GameOver::onContinue() {}
void GameOver::onGiveUp() {}
