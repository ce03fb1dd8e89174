/*
 * Lets the player choose boosts and party for a handed-over course, and takes payment before the
 * race begins. start asks the backend for its state; appStateAnswered then recovers tickets,
 * charges the player, saves on the device first and the service second, and leave opens the race.
 * refused handles a failure: before payment it reopens this screen, after payment it goes on to
 * the race, with _spent telling the two apart. The party editor and the gacha are child screens
 * that share closeSubScreen, and blocked keeps other actions from starting meanwhile.
 */
#include "race/tournament/TounamentParticipationScene.h"

#include <fmt/format.h>

#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CharacterParameter.h"
#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/Grants.h"
#include "data/player/MissionManager.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/MenuItem.h"
#include "input/TouchDispatcher.h"
#include "race/TestRun.h"
#include "race/tournament/CourseView.h"
#include "race/tournament/TounamentSelectScene.h"
#include "scenes/home/HomeScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/gacha/GatshaScene.h"
#include "team/party/PartySelectScene.h"
#include "ui/Notices.h"
#include "ui/ScreenParts.h"
#include "ui/ServiceSave.h"
#include "ui/Skin.h"
#include "ui/UserStatusWindow.h"

namespace {
constexpr hz::Rect kBoostPlate{0, 848, 606, 120};
constexpr hz::Rect kCheck{832, 248, 56, 56};
constexpr int kBackendOrder = 1100000;
constexpr const char* kShortTickets = "チケットが足りません。";
constexpr const char* kBoostDropped = "コインが足りないため、\nブーストを外しました。";

float top() { return visibleOrigin().y + visibleSize().height; }
float bottom() { return visibleOrigin().y; }
Stage_Bring_Sth_Item& handOver() { return *Global::getInstance()->getStageBringSthItem(); }
UserParameter& user() { return *Global::getInstance()->getUserParam(); }
ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
// Gives 0 when the client holds no server time; appStateAnswered tests for that case itself before
// it uses the number.
int serverNow() {
    const std::string& now = backend().getNewDateTime();
    return now.empty() ? 0 : Global::convertDateTimeFromTimeStamp(now, false);
}
}  // namespace

hz::Scene* TounamentParticipationScene::createScene() { return hz::sceneWith(&TounamentParticipationScene::create); }

TounamentParticipationScene* TounamentParticipationScene::create() { return hz::create<TounamentParticipationScene>(); }

// The touch listener was registered for this object and the client's callbacks capture it, so both
// ties are cut before it goes.
TounamentParticipationScene::~TounamentParticipationScene() {
    removeTouchListener(_touchListener);
    backend().leaveScreen(*this);
}

// Adds the tickets earned since the recovery clock was last set and moves the clock on. A full
// count is left alone, and so is a larger one, which is not cut down to the limit.
void TounamentParticipationScene::updateTicket(UserParameter& player, int now) {
    if (player.getUserTicket() > kFullTickets - 1) return;
    const int ref = player.getTicketRecoveryTime();
    // A stored time later than now gives no interval to count, so the tickets are filled up and
    // the clock restarts at now.
    if (now < ref) {
        player.setUserTicket(kFullTickets);
        player.setTicketRecoveryTime(now);
        return;
    }
    // Whole intervals become tickets and the remainder stays on the clock. With 1 ticket and two
    // intervals plus 10 seconds gone, k is 2, the count becomes 3 and the clock is set to now -
    // 10, so those seconds count towards the next ticket.
    const int k = (now - ref) / kTicketSeconds;
    if (k > 0) player.setTicketRecoveryTime(now - (now - ref) % kTicketSeconds);
    player.setUserTicket(std::min(kFullTickets, player.getUserTicket() + k));
}

// Charges the tickets and the chosen boosts in memory; saving is left to the caller. The boost
// flags are references, so a boost dropped here is off for the caller as well.
TounamentParticipationScene::Spent TounamentParticipationScene::spend(UserParameter& player, int tickets,
                                                                      bool& silverBoost, bool& goldBoost, int now) {
    Spent spent;
    // Too few tickets return with the player and both flags untouched.
    if (player.getUserTicket() < tickets) return spent;
    // The gacha, a level-up or the shop may have spent since a boost was
    // switched on: a boost that cannot be paid now goes off.
    if (silverBoost && player.getSilverCoin() < kSilverBoostPrice) silverBoost = false, spent.boostDropped = true;
    // Each boost is checked against its own currency, so one can be dropped while the other is
    // kept and paid.
    if (goldBoost && player.getAllGoldCoin() < kGoldBoostPrice) goldBoost = false, spent.boostDropped = true;
    MissionManager* missions = player.getMissionManager();
    if (silverBoost) {
        player.addSilverCoind(-kSilverBoostPrice);
        if (missions) missions->addSilverCoinUseTotal(kSilverBoostPrice);
    }
    if (goldBoost) {
        player.consumerGoldCoin(kGoldBoostPrice);
        if (missions) missions->addGoldCoinUseTotal(kGoldBoostPrice);
    }
    const int before = player.getUserTicket();
    player.setUserTmpTicket(before);
    player.addTicket(-tickets);
    // The clock runs from the moment the count falls below five.
    if (before >= kFullTickets && player.getUserTicket() < kFullTickets) {
        // Going from 5 to 4 starts the clock at now. A player with 7 who pays 1 still has 6 and
        // needs no clock, and one who was already below the limit keeps the clock that is running.
        player.setTicketRecoveryTime(now);
        player.setTicketTmpRecoveryTime(now);
    }
    if (missions) missions->addStagePlayTotal(1);
    spent.ok = true;
    return spent;
}

// Returns true even when the backdrop cannot be made. The faces, the boost marks and the status
// bar are then not built, which is why later methods test them before use.
bool TounamentParticipationScene::init() {
    if (!Layer::init()) return false;
    _touchListener = addTouchListener(*this);
    // Read once here; the back button, start and the payment use this member and not the shared
    // item.
    _handedStage = handOver().userStageInfo;
    _menu = addMenu(*this, 1);
    // The way back comes first: whatever cannot be built, it can always be taken.
    addButton(*_menu, skin::kSkin1, skin::kBackButton,
              [this](hz::Node*) {
                  if (blocked()) return;
                  playCloseSound();
                  if (!_handedStage)
                      leave(&HomeScene::createScene);
                  else
                      leave(&TounamentSelectScene::createScene);
              },
              {28, top() - 80});
    // The backdrop has a layer of its own, so openPartyEditor can empty and refill it without
    // touching the rest of the screen.
    _backdrop = hz::Layer::create();
    addChild(_backdrop);
    if (!course_view::addAceBackdrop(*_backdrop)) return true;
    _menu->setLocalZOrder(2);

    _statusBar = UserStatusWindow::create([this] { _menu->setEnabled(false); }, [this] { _menu->setEnabled(true); });
    if (_statusBar) {
        _statusBar->createLevelAndCoinStatusBar({160, top() - 22});
        _statusBar->createTicketStatusBar({240, top() - 68}, true, false, false);
        addChild(_statusBar, 900000);
    }
    hz::Sprite* panel = addPicture(*this, skin::kSkin1, skin::kBottomPlate, {160, bottom() - 20});
    panel->setAnchorPoint({0.5f, 0});
    panel->setScale(0.5f, 200.0f / 128.0f);

    const float cy = screenCentre().y;
    addButton(*_menu, skin::kSkin2, {768, 400, 256, 104}, [this](hz::Node*) { start(); }, {160, bottom() + 34});
    // Builds either plate, with gold choosing its texts, pictures, price and flag. It may capture
    // by reference because it runs only inside init; the button's handler outlives init and so
    // holds this and gold by value.
    auto boost = [&](bool gold, float y) {
        hz::MenuItemSprite* button = addButton(*_menu, skin::kSkin2, kBoostPlate,
                                               [this, gold](hz::Node*) {
                                                   if (blocked()) return;
                                                   UserParameter& player = user();
                                                   bool& on = gold ? _isGoldBoost : _isSilverBoost;
                                                   // For whole numbers, more than the price less 1
                                                   // means at least the price, so the exact amount is
                                                   // enough.
                                                   const bool affordable =
                                                       gold ? player.getAllGoldCoin() > kGoldBoostPrice - 1
                                                            : player.getSilverCoin() > kSilverBoostPrice - 1;
                                                   if (!affordable) return;
                                                   on ? playCloseSound() : playYesSound();
                                                   // A tap changes the flag and its mark and takes no
                                                   // coins; spend does that once the race is started.
                                                   on = !on;
                                                   (gold ? _goldBoostMark : _silverBoostMark)->setVisible(on);
                                               },
                                               {160, cy + y});
        // The pictures and labels hang under the button's normal image, so they move with it and
        // use the plate's coordinates, not the screen's.
        hz::Node& plate = *button->getNormalImage();
        const float s = 2.0f;  // the plate's own points: the button is drawn at half scale
        addPicture(plate, skin::kSkin2, gold ? hz::Rect{752, 304, 96, 96} : hz::Rect{848, 304, 96, 96}, {60, 60}, 1);
        addPicture(plate, skin::kSkin2, gold ? hz::Rect{864, 208, 40, 40} : hz::Rect{904, 208, 40, 40}, {475, 90}, 1);
        TextStyle left;
        left.alignment = hz::TextHAlignment::Left;
        addLabel(plate, gold ? "キラ★リナCD" : "黒メニー", 32, {130, 90}, left, {0, 0.5f})->setScale(s / 2);
        addLabel(plate, gold ? "一定時間無敵状態でスタートダッシュできる。" : "ゴール前に奇跡を起こす。", 24, {130, 30},
                 left, {0, 0.5f})
            ->setScale(gold ? 0.8f : 1.0f, 1.0f);
        // The price starts just right of its coin, so that four digits clear it.
        addLabel(plate, fmt::format("{}", gold ? kGoldBoostPrice : kSilverBoostPrice), 24, {500, 90}, {}, {0, 0.5f})
            ->setScale(1.0f);
        hz::Sprite* mark = addPicture(plate, skin::kSkin2, kCheck, {435, 100}, 1.0f);
        mark->setVisible(false);
        (gold ? _goldBoostMark : _silverBoostMark) = mark;
    };
    boost(true, 113);
    boost(false, 48);
    addButton(*_menu, skin::kSkin2, {608, 856, 288, 168}, [this](hz::Node*) { openGacha(); }, {160, cy - 24});

    // Six columns, 53 apart: index 2 lies at 27.5 + 106 = 133.5. Faces and labels start out empty,
    // and update_partyInfo fills them, so it has to run after this loop.
    for (int i = 0; i < 6; ++i) {
        _faces[std::size_t(i)] =
            addPicture(*this, skin::kSkin1, {0, 0, 0, 0}, {27.5f + 53.0f * float(i), bottom() + 130});
        _levels[std::size_t(i)] = addLabel(*this, "", 26, {27.5f + 53.0f * float(i), bottom() + 115.5f});
    }
    update_partyInfo();
    addPicture(*this, skin::kSkin1, skin::kAceMark, {27.5f, bottom() + 169.5f});
    addPicture(*this, skin::kSkin1, skin::kAceAssistMark, {80.5f, bottom() + 169.5f});

    // The client is attached only when there is a course; without one, start returns before it
    // would use the client.
    if (_handedStage) {
        _courseLayer = hz::Layer::create();
        update_courseLayer(_handedStage->getStageInfo());
        addChild(_courseLayer);
        backend().removeFromParent();
        addChild(&backend(), kBackendOrder);
        if (TutorialManager::getInstance()->isSubTutorial_Tounament_Participation())
            TutorialManager::getInstance()->adoptBy(*this);
    }
    return true;
}

void TounamentParticipationScene::update_courseLayer(StageInfo* course) {
    course_view::update_courseLayer(_courseLayer, course);
}

// Runs in init and again when the party editor closes. The sprites are reused, so both branches
// set texture, rectangle, colour and text, and nothing of an earlier member remains.
void TounamentParticipationScene::update_partyInfo() {
    hz::HandleVector<CharacterUserParameter> party = user().getPartyUserCharacters();
    for (std::size_t i = 0; i < _faces.size(); ++i) {
        hz::Sprite* face = _faces[i].get();
        CharacterUserParameter* member = i < party.size() ? party[i] : nullptr;
        CharacterParameter* card = member ? member->getChParam() : nullptr;
        if (card) {
            face->setTexture(loadImage(card->getFaceImgName()));
            face->setTextureRect(card->getFaceIconRect());
            face->setColor({255, 255, 255});
            _levels[i]->setString(fmt::format("Lv.{}", member->getChLevel()));
        } else {
            face->setTexture(loadImage(skin::kSkin1));
            face->setTextureRect({0, 0, 128, 128});
            // Each channel is 25 times a number from 0 to 9, so at most 225, which fits its byte.
            // The tint of an empty place can change with each refresh.
            face->setColor({std::uint8_t(25 * (lrand48() % 10)), std::uint8_t(25 * (lrand48() % 10)),
                            std::uint8_t(25 * (lrand48() % 10))});
            _levels[i]->setString("");
        }
        // Brings the blank plate's 128 to 53, the distance between two columns.
        face->setScale(0.4140625f);
    }
}

// _started stays set from Start until a refusal, so neither boosts nor party can change while the
// payment is under way.
bool TounamentParticipationScene::blocked() const {
    return _leaving || _started || _noticeWindow || _partyEditor || _gachaLayer ||
           (_statusBar && _statusBar->getIsAction());
}

// Accepts the touch wherever it lands; whether it hit a face is decided when the finger lifts.
bool TounamentParticipationScene::onTouchBegan(hz::Touch* touch) {
    Global::getInstance()->setTouchBeganPos(touch->getLocation());
    Global::getInstance()->setTouchPos(touch->getLocation());
    return true;
}

void TounamentParticipationScene::onTouchMoved(hz::Touch* touch) {
    Global::getInstance()->setTouchPos(touch->getLocation());
}

void TounamentParticipationScene::onTouchEnded(hz::Touch* touch) {
    Global::getInstance()->setTouchPos(touch->getLocation());
    if (blocked()) return;
    for (const hz::Handle<hz::Sprite>& face : _faces) {
        if (!face || !face->getParent()) continue;
        // The bounding box is in the parent's coordinates, so the touch is brought into that space
        // before the test.
        const hz::Vec2 at = face->getParent()->convertToNodeSpace(touch->getLocation());
        if (face->getBoundingBox().contains(at)) {
            openPartyEditor();
            return;
        }
    }
}

void TounamentParticipationScene::setInputsEnabled(bool enabled) {
    if (_menu) _menu->setEnabled(enabled);
    if (_statusBar) _statusBar->setEnableButton(enabled);
}

// Shared end of the party editor and the gacha. field refers to the scene's own member and is
// emptied first, because blocked takes a set member for an open screen.
void TounamentParticipationScene::closeSubScreen(hz::Handle<hz::Layer>& field) {
    hz::Handle<hz::Layer> screen = std::move(field);
    field = nullptr;
    if (!screen) return;
    removeChild(screen);
    // Kept until the next frame: the callback that runs now is the screen's own.
    hz::Director::get().performInGameThread([screen] {});
    setInputsEnabled(true);
    // The gacha or a card's level-up may have spent what a boost costs.
    UserParameter& player = user();
    bool dropped = false;
    // The same price checks as in spend, made early so that the marks are right before Start is
    // tapped. Nothing is charged here, and losing both boosts opens a single notice.
    if (_isGoldBoost && player.getAllGoldCoin() < kGoldBoostPrice) _isGoldBoost = false, dropped = true;
    if (_isSilverBoost && player.getSilverCoin() < kSilverBoostPrice) _isSilverBoost = false, dropped = true;
    if (_goldBoostMark) _goldBoostMark->setVisible(_isGoldBoost);
    if (_silverBoostMark) _silverBoostMark->setVisible(_isSilverBoost);
    if (dropped) openNotice(kBoostDropped);
}

void TounamentParticipationScene::openPartyEditor() {
    if (blocked() || !_faces[0]) return;
    _partyEditor = PartySelectScene::create([this] {
        closeSubScreen(_partyEditor);
        // The party as the editor saved it; a new ace brings its school.
        update_partyInfo();
        _backdrop->removeAllChildren();
        course_view::addAceBackdrop(*_backdrop);
    });
    // Inputs are locked further down, once the editor exists, so a failed create leaves this
    // screen usable.
    if (!_partyEditor) return;
    playYesSound();
    addChild(_partyEditor, _partyEditor->getLocalZOrder());
    setInputsEnabled(false);
}

void TounamentParticipationScene::openGacha() {
    if (blocked()) return;
    playYesSound();
    _gachaLayer = GatshaScene::create([this] { closeSubScreen(_gachaLayer); });
    if (!_gachaLayer) return;
    addChild(_gachaLayer, _gachaLayer->getLocalZOrder());
    setInputsEnabled(false);
}

void TounamentParticipationScene::openNotice(const char* text) {
    // The tap on the notice empties the member, and that is what lets blocked open the screen
    // again.
    _noticeWindow = addNotice(*this, createMessageNotice(text, [this] {
        playYesSound();
        _noticeWindow = nullptr;
    }));
}

// Starts the chain of requests and spends nothing itself; the charge waits for the answer, because
// it needs the server's time.
void TounamentParticipationScene::start() {
    if (blocked() || !_handedStage || !_handedStage->getStageInfo()) return;
    playYesSound();
    UserParameter& player = user();
    if (player.getUserTmpTicket() < _handedStage->getConsumeTicket(_handedStage->getStageInfo())) {
        openNotice(kShortTickets);
        return;
    }
    // Set before the request goes out, so a second tap cannot send another one while the first is
    // open.
    _started = true;
    if (_statusBar) _statusBar->setEnableButton(false);
    backend().setCallbacks(
        [this](int request) {
            // The same callback serves both requests of the chain: 3 leads to the race, any other
            // number to the payment step.
            if (request == 3) {
                backend().reset([this] { leave(&TestRun::createScene); });
                return;
            }
            appStateAnswered();
        },
        [this](int) { refused(); });
    if (!backend().connect_load_appState()) refused();
}

// Serves failures on both sides of the payment. Before it, the buttons come back for another try;
// after it, returning here would make the player pay again for the same race.
void TounamentParticipationScene::refused() {
    backend().reset();
    if (_spent) {
        // The device holds what the race cost; the service takes it with its next save.
        leave(&TestRun::createScene);
        return;
    }
    _started = false;
    if (_statusBar) _statusBar->setEnableButton(true);
    openNotice("通信に失敗しました。\nもう一度お試しください。");
}

void TounamentParticipationScene::appStateAnswered() {
    UserParameter& player = user();
    const int now = serverNow();
    // Without the server's time nothing is spent.
    if (backend().getNewDateTime().empty()) {
        refused();
        return;
    }
    // Recovery comes before the charge, so tickets that fell due in the meantime count towards
    // this entry.
    updateTicket(player, now);
    StageInfo* course = _handedStage->getStageInfo();
    // Taken after the recovery and before the charge, so it sees the player as they stand just
    // before paying.
    grants::Snapshot before(player);
    const Spent spent = spend(player, _handedStage->getConsumeTicket(course), _isSilverBoost, _isGoldBoost, now);
    if (!spent.ok) {
        backend().reset();
        _started = false;
        if (_statusBar) _statusBar->setEnableButton(true);
        openNotice(kShortTickets);
        return;
    }
    // spend may have switched a flag off, so the marks are set from the flags again.
    _silverBoostMark->setVisible(_isSilverBoost);
    _goldBoostMark->setVisible(_isGoldBoost);
    if (spent.boostDropped) openNotice(kBoostDropped);
    // The tickets, the boosts and the statistic land together, or nothing is spent.
    if (!before.save({SaveBlock::ud, SaveBlock::umm})) {
        backend().reset();
        _started = false;
        if (_statusBar) _statusBar->setEnableButton(true);
        openNotice("データを保存できませんでした。");
        return;
    }
    // Set after the device save has succeeded and before the service is called, so refused takes a
    // payment as made only when it is stored here.
    _spent = true;
    Stage_Bring_Sth_Item& hand = handOver();
    // The race gets the boosts that were paid for, not those that were tapped. They are written
    // before the request, since its failure can lead straight to leave.
    hand.isSilverBoost = _isSilverBoost;
    hand.isGoldBoost = _isGoldBoost;
    hand.userStageInfo = _handedStage;
    // The device holds what the race costs: offline, the race may go on and
    // the service takes it with its next save.
    backend().setErrorWayOn(ServiceSave::kGoOnText, [this] { leave(&TestRun::createScene); });
    if (!backend().connect_save_user_data()) leave(&TestRun::createScene);
}

// Several callbacks can end here, and _leaving lets only the first change the scene. The client
// loses its callbacks, which capture this, before the change is queued, and the queued lambda
// holds next alone.
void TounamentParticipationScene::leave(hz::Scene* (*next)()) {
    if (_leaving) return;
    _leaving = true;
    backend().clearCallbacks();
    backend().leaveScreen(*this);
    hz::Director::get().performInGameThread(
        [next] { hz::Director::get().replaceScene(next(), hz::Transition::fade(0.5f)); });
}
