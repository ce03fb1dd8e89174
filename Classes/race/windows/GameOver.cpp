/*
 * Plays the game over title, asks whether to continue for gold coins, and then either saves and
 * resumes the race or goes home. onContinue takes the payment and sendSave brings it to the
 * service; the continue action runs only after that save has finished. _continuePaid separates the
 * two steps, so a save can be repeated without a second payment. The price depends on the continue
 * counter in StageManager, which each payment raises.
 */
#include "race/windows/GameOver.h"

#include <fmt/format.h>
#include <algorithm>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "animation/KeyframeLibrary.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/BondAlbum.h"
#include "data/master/JsonParse.h"
#include "data/player/MissionManager.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "race/course/StageManager.h"
#include "race/windows/QuestionWindow.h"
#include "scenes/home/HomeScene.h"
#include "ui/MessageWindow.h"
#include "ui/NoticeWindow.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {

constexpr const char* kRaceSheet2 = "system/obj_race_02.png";
constexpr hz::Rect kTitle{0, 448, 640, 112};
constexpr hz::Rect kContinueTitle{592, 64, 432, 64};
constexpr hz::Rect kMiddleMark{0, 928, 48, 48};
constexpr hz::Rect kCoinIcon{288, 0, 64, 64};
constexpr int kTitleOrder = 1000001;
constexpr int kShortageOrder = 899999;
// Caps only the numbers on display; the price is checked against the real balance.
constexpr int kMostShown = 999999;
constexpr const char* kAlbumMaster = "json/datas/json_bond_album_datas.json";
constexpr const char* kContinueText =
    "ゲームオーバーになると、\n取得したアイテムは\n失われてしまいます。\nゴールドコインを{}"
    "枚消費して\nコンティニューしますか？";
constexpr const char* kPaidText = "ゴールドコインの消費は\n済んでいます。\n通信を再開して\nコンティニューしますか？";

// Without a running stage the counter is taken as 0, which gives the lowest price, 1.
int price() {
    StageManager* stage = StageManager::peekInstance();
    return continuePrice(stage ? stage->getGainItems().continueCounter : 0);
}

}  // namespace

// The counts 0, 1, 2, 3 and 4 cost 1, 3, 6, 9 and 12 coins; from there on the price stays at 12.
int continuePrice(int continues) { return std::clamp(3 * continues, 1, 12); }

GameOver* GameOver::create(std::function<void()> continueAction) {
    return hz::create<GameOver>(std::move(continueAction));
}

bool GameOver::init(std::function<void()> continueAction) {
    if (!Layer::init()) return false;
    _continueAction = std::move(continueAction);
    createSprite();
    return true;
}

GameOver::~GameOver() {
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // Only a callback belonging to this window's own pending save is taken back; one set by other
    // code stays.
    if (_awaitingSave) backend->setConnectFinishCallback(nullptr);
}

void GameOver::createSprite() {
    _titleSprite = createPicture(kRaceSheet2, kTitle);
    _titleSprite->setScale(0.5f);
    _titleSprite->setPosition(160, 484);
    _titleSprite->setOpacity(0);
    addChild(_titleSprite, kTitleOrder);
}

void GameOver::startAnimation(std::function<void()> onEnd) {
    UserParameter* user = Global::getInstance()->getUserParam();
    // Each call counts one game over and saves it at once, so this must run once per defeat.
    if (MissionManager* missions = user->getMissionManager()) missions->addGameOverTotal(1);
    Global::getInstance()->localSave_mission_manager();
    // openContinueWindow drops the title, so a later game over has to build it again.
    if (!_titleSprite) createSprite();
    _titleSprite->setPosition(160, 484);
    _titleSprite->setScale(0.5f);
    _titleSprite->setOpacity(0);
    // onEnd runs after about 3.45 seconds: 0.45 for the longer of the two parallel moves, then a
    // pause of 3.
    _titleSprite->runAction(
        hz::Sequence::create({hz::Spawn::create({hz::MoveTo::create(0.45f, {160, 384}), hz::FadeIn::create(0.4f)}),
                              hz::DelayTime::create(3.0f), hz::CallFunc::create([onEnd = std::move(onEnd)] {
                                  if (onEnd) onEnd();
                              })}));
}

void GameOver::openContinueWindow() {
    // This also runs again after a failed save, so an earlier window is removed before the new one
    // is built.
    if (_continueWindow) _continueWindow->removeFromParent();
    if (_titleSprite) _titleSprite->removeFromParent();
    _titleSprite = nullptr;
    const int cost = price();
    const int gold = Global::getInstance()->getUserParam()->getAllGoldCoin();
    MessageWindow* window = createQuestionWindow(
        kContinueTitle, {6, 58}, _continuePaid ? std::string(kPaidText) : fmt::format(kContinueText, cost),
        [this] { onContinue(); }, [this] { onGiveUp(); });
    StageManager* stage = StageManager::peekInstance();
    std::vector<int> albums = stage ? stage->getGainItems().bondsAlbumIds : std::vector<int>();
    if (!albums.empty()) {
        RowTable rows =
            JsonParse::bondAlbum_jsonParser(JsonParse::loadZipJsonFile(kAlbumMaster, JsonParse::kMasterArchive));
        const float xs[3] = {-88, 0, 80};
        std::size_t shown = 0;
        // At most three albums fit. The slot advances only for an album that was found, so an
        // unknown id leaves no gap.
        for (int id : albums) {
            if (shown == 3) break;
            auto row = rows.find(id);
            BondAlbum* album = row == rows.end() ? nullptr : BondAlbum::parseMapData(row->second);
            if (!album) continue;
            window->setSprite({xs[shown++], -20}, {80, 50}, album->getFilePath(), album->getSrc());
        }
        hz::FileUtils::get().removeFullPathCache(kAlbumMaster);
    }
    window->setSprite({0, -60}, {24, 24}, skin::kRaceWindows, kMiddleMark);
    window->setSprite({-80, -60}, {32, 32}, "system/win_sta_01.png", kCoinIcon);
    window->setText({-40, -60}, fmt::format("{}", std::min(gold, kMostShown)), 14, hz::TextHAlignment::Center);
    // With 10 coins and a price of 3 the window shows 7, and with 2 coins it shows 0. Once paid,
    // the balance already lacks the price and is shown unchanged.
    const int after = _continuePaid ? gold : (gold >= cost ? gold - cost : 0);
    window->setText({40, -60}, fmt::format("{}", std::min(after, kMostShown)), 14, hz::TextHAlignment::Center);
    addChild(window);
    window->windowOpen();
    _continueWindow = window;
}

void GameOver::onContinue() {
    if (_shortageNotice || !_continueWindow) return;
    playYesSound();
    _continueWindow->windowClose();
    // Hidden and not removed, because the shortage notice and a refused request bring the same
    // window back.
    _continueWindow->setVisible(false);
    Global* global = Global::getInstance();
    UserParameter* user = global->getUserParam();
    if (!_continuePaid) {
        // Read before addContinueCounter, which already sets the price of the next continue. The
        // balance is checked before anything is changed.
        const int cost = price();
        if (user->getAllGoldCoin() < cost) {
            showShortage();
            return;
        }
        if (MissionManager* missions = user->getMissionManager()) missions->addContinueTotal(1);
        user->consumerGoldCoin(cost);
        if (StageManager* stage = StageManager::peekInstance()) stage->addContinueCounter();
        // The coins and the mission's count land together.
        global->localSave_blocks({SaveBlock::ud, SaveBlock::umm});
        // Paid and kept on the device: a failed save never charges again.
        _continuePaid = true;
    }
    sendSave();
}

void GameOver::sendSave() {
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    _awaitingSave = true;
    // The handle keeps this object alive while the service works, so being alive proves nothing;
    // live() therefore asks for a stage and a parent.
    hz::Handle<GameOver> self(this);
    auto live = [self] { return StageManager::peekInstance() && self->getParent(); };
    backend->setConnectFinishCallback([self, live](int) {
        // The race may have been left meanwhile: only a live one goes on.
        if (!live()) return;
        ZUZAzuvaveManager::getInstance()->reset([self, live] {
            // Checked again, because the race can also be left between the answer and the end of
            // the reset.
            if (!live()) return;
            self->_awaitingSave = false;
            // Cleared only after the save has gone through, so the next game over is charged
            // again.
            self->_continuePaid = false;
            if (self->_continueAction) self->_continueAction();
        });
    });
    // While the save fails, its error window also leads back to this window.
    backend->setErrorWayOn(kBackText, [self, live] {
        if (live()) self->backToContinue();
    });
    if (!backend->connect_save_user_data()) {
        // Another request is in flight: the player may try again.
        backend->setConnectFinishCallback(nullptr);
        _awaitingSave = false;
        if (_continueWindow) {
            _continueWindow->setVisible(true);
            _continueWindow->windowOpen();
        }
    }
}

void GameOver::backToContinue() {
    // _continuePaid stays set: the new window shows the paid text, and continuing goes straight to
    // sendSave.
    _awaitingSave = false;
    openContinueWindow();
}

void GameOver::showShortage() {
    NoticeWindow* notice = NoticeWindow::createWithSystemWindow({240, 240}, nullptr, nullptr, false, 0.05f);
    notice->setText({0, 40}, "ゴールドコインが足りません。", 24, {255, 255, 255, 255}, {0, 0, 0, 255},
                    hz::TextHAlignment::Center);
    notice->setMenuSprite({60, -44}, {120, 56}, loadImage(skin::kRaceWindows), skin::kCancelButton, [this](hz::Node*) {
        if (_shortageNotice) _shortageNotice->removeFromParent();
        // While this handle is set, onContinue and onGiveUp ignore taps, so it must be empty
        // before the question window returns.
        _shortageNotice = nullptr;
        if (_continueWindow) {
            _continueWindow->setVisible(true);
            _continueWindow->windowOpen();
        }
    });
    _shortageNotice = notice;
    addChild(notice, kShortageOrder);
    notice->windowOpen();
}

void GameOver::onGiveUp() {
    if (_shortageNotice) return;
    playYesSound();
    hz::KeyframeLibrary::get().removeAllData();
    hz::Director::get().performInGameThread([] { hz::KeyframeLibrary::get().removeAllData(); });
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // The shared manager is detached first, so that it does not go down with the race.
    if (backend->getParent()) backend->removeFromParentAndCleanup(false);
    // Runs after this button callback has returned and captures nothing, so it does not need this
    // window to live on.
    hz::Director::get().performInGameThread([] { HomeScene::goHome(); });
}
