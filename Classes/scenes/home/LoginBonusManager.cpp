/*
 * Carries a login bonus from the check for a due campaign to the owner's finish callback, as a
 * chain of backend requests. startLoginBonusAction begins to listen and asks for the app state;
 * the answer leads to grant, which changes the player, saves on the device and asks the service to
 * save; that request's end, good or bad, leads to showPopups. The frames in between are used by
 * update, first for reward lists and then for preparation pieces. Paths that wait on a reset or a
 * notice hold a Handle to the manager, so it lives until they have run.
 */
#include "scenes/home/LoginBonusManager.h"

#include <iterator>

#include "core/Clock.h"
#include "core/Log.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/LoginBonusInfo.h"
#include "data/master/LoginBonusRewardInfo.h"
#include "data/player/Grants.h"
#include "data/player/UserLoginBonusInfo.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "scenes/home/LoginBonus.h"
#include "scenes/home/LoginBonusRewards.h"
#include "scenes/home/PicturesAhead.h"

namespace {
UserParameter& user() { return *Global::getInstance()->getUserParam(); }
int now() { return int(hz::Clock::seconds()); }

// Compares calendar dates, not elapsed time: a grant at 23:59 leaves the next one open two minutes
// later, at 00:01.
bool sameUtcDay(const std::string& lastGrant, std::time_t time) {
    const std::tm last = Global::convertTMFromDateTime(lastGrant);
    const std::tm day = Global::convertTMFromTimeStamp(int(time));
    return last.tm_year == day.tm_year && last.tm_mon == day.tm_mon && last.tm_mday == day.tm_mday;
}
}  // namespace

LoginBonusManager* LoginBonusManager::create(FinishCallback finishCallback) {
    return hz::create<LoginBonusManager>(std::move(finishCallback));
}

bool LoginBonusManager::init(FinishCallback finishCallback) {
    if (!Layer::init()) return false;
    _finishCallback = std::move(finishCallback);
    scheduleUpdate();
    return true;
}

void LoginBonusManager::update(float) {
    if (_waiting && _campaignsRead < _campaignRows.size()) {
        // The index moves on even when the row cannot be parsed, so a bad row is not tried again
        // in the next frame. Campaigns that share a reward list file have it read once.
        auto row = std::next(_campaignRows.begin(), std::ptrdiff_t(_campaignsRead++));
        hz::Handle<LoginBonusInfo> campaign(LoginBonusInfo::parseMapData(row->second));
        if (campaign && !_rewardLists.contains(campaign->getRewardListJson()))
            _rewardLists[campaign->getRewardListJson()] = login_bonus::rewardList(*campaign);
        return;
    }
    if (isPreparing()) {
        // Out of the list while it runs, back in until it is done.
        std::function<bool()> piece = std::move(_preparation[_preparedPieces]);
        if (!piece || piece())
            ++_preparedPieces;
        else
            _preparation[_preparedPieces] = std::move(piece);
        return;
    }
    if (_showWhenReady && nextPopupReady()) showNextPopup();
}

LoginBonusManager::~LoginBonusManager() {
    // An answer still on its way must not reach a manager that has gone.
    if (_waiting) ZUZAzuvaveManager::getInstance()->clearCallbacks();
}

// _waiting has to match who owns the callbacks: the destructor goes by it, and the callbacks hold
// a bare `this`. It also lets update read reward lists ahead, so those not yet read when listening
// stops stay unread.
void LoginBonusManager::listen(bool on) {
    _waiting = on;
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    if (on)
        backend->setCallbacks([this](int request) { onRequestFinished(request); },
                              [this](int request) { onRequestRefused(request); });
    else
        backend->clearCallbacks();
}

// Not a pure query: it may add or reset the player's progress record even when it then answers
// null. It serves twice, with the device's time to decide whether to ask and with the service's
// time to grant. `progress` is written only when a campaign is returned.
hz::Handle<LoginBonusInfo> LoginBonusManager::dueCampaign(const JsonRow& row, std::time_t time,
                                                          UserLoginBonusInfo** progress) {
    hz::Handle<LoginBonusInfo> campaign(LoginBonusInfo::parseMapData(row));
    if (!campaign) return nullptr;
    const int start = Global::convertDateTimeFromTimeStamp(campaign->getStartDate(), false);
    const int end = Global::convertDateTimeFromTimeStamp(campaign->getEndDate(), false);
    if (time < start || time > end) return nullptr;
    UserLoginBonusInfo* record = user().searchUserLoginBonusInfo(campaign->getRecordID());
    if (!record) {
        record = UserLoginBonusInfo::create();
        record->setRecordID(campaign->getRecordID());
        user().addUserLoginBonusInfo(record);
    } else {
        // A campaign that began again starts from its first day.
        if (Global::convertDateTimeFromTimeStamp(record->getStartDate(), false) < start) record->reset();
        if (!record->getLastLoginDae().empty() && sameUtcDay(record->getLastLoginDae(), time)) return nullptr;
    }
    if (record->getLoginCount() >= campaign->getRewardMax()) return nullptr;
    *progress = record;
    return campaign;
}

bool LoginBonusManager::startLoginBonusAction() {
    _campaignRows = login_bonus::campaignRows();
    _rewardLists.clear();
    _campaignsRead = 0;
    const RowTable& rows = _campaignRows;
    if (rows.empty()) return false;
    _bonusInfos.clear();
    bool due = false;
    for (const auto& [id, row] : rows) {
        UserLoginBonusInfo* progress = nullptr;
        // The call stands before `|| due` so that it runs for every row; the other way round, the
        // first due campaign would keep the later ones from having their records made or reset.
        due = dueCampaign(row, now(), &progress) || due;
    }
    if (!due) return false;
    _nextBonusIndex = 0;
    listen(true);
    if (ZUZAzuvaveManager::getInstance()->connect_load_appState()) return true;
    // Another request holds the client: the next visit asks again.
    listen(false);
    return false;
}

void LoginBonusManager::onRequestFinished(int request) {
    if (request == ZUZAzuvaveManager::load_app_state) return grant();
    listen(false);
    if (request == ZUZAzuvaveManager::save_user_data) return showPopups();
    hz::Handle<LoginBonusManager> self(this);
    ZUZAzuvaveManager::getInstance()->reset([self] { self->finish(false); });
}

void LoginBonusManager::onRequestRefused(int request) {
    listen(false);
    if (request == ZUZAzuvaveManager::save_user_data) {
        // The grant is saved on the device; the service's copy waits.
        _serviceLater = true;
        return showPopups();
    }
    // Without the service's time nothing is granted; the next visit asks again.
    hz::Handle<LoginBonusManager> self(this);
    ZUZAzuvaveManager::getInstance()->reset([self] { self->tellAndFinish(kNotCheckedText, false); });
}

void LoginBonusManager::grant() {
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // Taken before the loop, so that it holds the state before the first change: dueCampaign alone
    // can already add or reset a record.
    grants::Snapshot before(user());
    const int server = Global::convertDateTimeFromTimeStamp(backend->getNewDateTime(), true);
    if (_campaignRows.empty()) _campaignRows = login_bonus::campaignRows();
    for (const auto& [id, row] : _campaignRows) {
        UserLoginBonusInfo* progress = nullptr;
        hz::Handle<LoginBonusInfo> campaign = dueCampaign(row, server, &progress);
        if (!campaign) continue;
        progress->addLoginCount(1);
        progress->setIsLoginBonusAction(true);
        progress->setLastLoginDae(Global::convertTimeStampFromDateTime(server, true));
        // Keeps dueCampaign from resetting the record on the next visit, which it does while this
        // date lies before the campaign's start.
        progress->setStartDate(campaign->getStartDate());
        const hz::HandleVector<LoginBonusRewardInfo> rewards = rewardsOf(*campaign);
        if (rewards.empty()) continue;
        // The reward of the day: the list over again once it has run out.
        const std::size_t day = std::size_t(progress->getLoginCount() - 1) % rewards.size();
        // With the login count just raised to 12 and 5 rewards, the day is 11 % 5 = 1 and the loop
        // looks for record ID 2. A campaign without a match gets no popup.
        LoginBonusRewardInfo* reward = nullptr;
        for (LoginBonusRewardInfo* row : rewards)
            if (row->getRecordID() == int(day) + 1) reward = row;
        if (!reward) continue;
        getRewardItem(reward);
        _bonusInfos.pushBack(campaign);
    }
    hz::Handle<LoginBonusManager> self(this);
    if (_bonusInfos.empty()) {
        listen(false);
        backend->reset([self] { self->finish(false); });
        return;
    }
    // The day's rewards and the progress land as one set, or not at all.
    if (!before.save({SaveBlock::ud, SaveBlock::uc, SaveBlock::ui, SaveBlock::ul})) {
        _bonusInfos.clear();
        _grantedGoldCoin = _grantedSilverCoin = 0;
        listen(false);
        backend->reset([self] { self->tellAndFinish(kNotSavedText, false); });
        return;
    }
    // Placed before the request so that the pieces can run while the service saves. It comes after
    // the counts were raised, because a Week copies the login count when it is made.
    prepare();
    if (backend->connect_save_user_data()) return;
    // Saved on the device, the grant stands; the service's copy waits.
    listen(false);
    _serviceLater = true;
    showPopups();
}

// The key is the reward list's file, as in update; a list that was not reached while waiting is
// read here on the spot.
hz::HandleVector<LoginBonusRewardInfo> LoginBonusManager::rewardsOf(const LoginBonusInfo& campaign) {
    auto read = _rewardLists.find(campaign.getRewardListJson());
    return read != _rewardLists.end() ? read->second : login_bonus::rewardList(campaign);
}

// The sound takes one piece and a campaign three: its week, its pictures and its glyphs. With two
// campaigns there are 7 pieces and _readyAfter holds 4 and 7. These count pieces, not frames, as a
// piece runs again until it answers true.
void LoginBonusManager::prepare() {
    _weeks.clear();
    _readyAfter.clear();
    _preparation.clear();
    _preparedPieces = 0;
    _preparation.emplace_back([] {
        LoginBonus::prepareSound();
        return true;
    });
    for (std::size_t i = 0; i < _bonusInfos.size(); ++i) {
        LoginBonusInfo* campaign = _bonusInfos.at(i);
        _weeks.emplace_back(user().searchUserLoginBonusInfo(campaign->getRecordID()), campaign);
        // The pieces keep an index rather than a reference, because _weeks may move its elements
        // as later campaigns are added.
        _preparation.emplace_back([this, i] { return _weeks[i].readStep(); });
        // What the week shows is known once it has been read.
        _preparation.emplace_back([this, i] {
            pictures_ahead::load(_weeks[i].pictures(), this);
            return true;
        });
        // `text` and `from` live in the piece itself and carry its place from frame to frame,
        // which is why update puts the same piece back. An empty text is passed over in one call.
        _preparation.emplace_back([this, i, text = std::size_t(0), from = std::size_t(0)]() mutable {
            const std::vector<std::string> words = _weeks[i].words();
            if (text < words.size()) from = LoginBonus::drawWords(words[text], from);
            if (text < words.size() && from >= words[text].size()) ++text, from = 0;
            return text >= words.size();
        });
        _readyAfter.push_back(_preparation.size());
    }
}

bool LoginBonusManager::nextPopupReady() const {
    // An index past the planned popups counts as ready, so that showNextPopup can go on to the
    // finish after the last one.
    return _nextBonusIndex >= _readyAfter.size() || _preparedPieces >= _readyAfter[_nextBonusIndex];
}

void LoginBonusManager::showNextPopup() {
    // Until it is ready, the frames' update comes back here.
    _showWhenReady = !nextPopupReady();
    if (_showWhenReady) return;
    hz::Handle<LoginBonusManager> keep(this);  // the owner may let go of it when it finishes
    if (!update_loginBonusAction()) finish(true);
}

// Has to come after the device save and the service's answer, so that neither sees the lowered
// balance. For example, 1000 gold with 100 and 50 granted was saved as 1150, drops back to 1000
// here, and then goes to 1100 and 1150 as the two popups are built.
void LoginBonusManager::showPopups() {
    // The saves hold the granted coins; the popups give them back to the
    // shown balance one day at a time.
    user().addSilverCoind(-_grantedSilverCoin);
    user().consumerGoldCoin(_grantedGoldCoin);
    hz::Handle<LoginBonusManager> self(this);
    ZUZAzuvaveManager::getInstance()->resetThen([self] { self->showNextPopup(); });
}

void LoginBonusManager::tellAndFinish(const char* text, bool granted) {
    hz::Handle<LoginBonusManager> self(this);
    _notices.tell(*this, {text}, [self, granted] { self->finish(granted); });
}

void LoginBonusManager::getRewardItem(LoginBonusRewardInfo* reward) {
    const int value = reward->getValue(), id = reward->getRewardItemID();
    switch (reward->getRewardItemType()) {
        case login_bonus::kGoldCoin:
            user().addGoldCoin(value);
            // The totals run over all campaigns of the grant and hold coins only, since coins
            // alone are taken back and then replayed by the popups.
            _grantedGoldCoin += value;
            break;
        case login_bonus::kSilverCoin:
            user().addSilverCoind(value);
            _grantedSilverCoin += value;
            break;
        case login_bonus::kTicket:
            user().addTicket(value);
            break;
        case login_bonus::kItem:
            grants::grantItem(user(), id, value, grants::Unknown::Drop);
            break;
        case login_bonus::kCharacter:
            grants::grantCard(user(), id, value, grants::Unknown::Drop);
            break;
        default:
            break;
    }
}

bool LoginBonusManager::update_loginBonusAction() {
    if (_nextBonusIndex >= _bonusInfos.size()) return false;
    LoginBonusInfo* campaign = _bonusInfos.at(_nextBonusIndex);
    UserLoginBonusInfo* progress = user().searchUserLoginBonusInfo(campaign->getRecordID());
    if (!progress) return false;
    // The popup is this manager's child: it cannot outlive it.
    auto closed = [this] {
        hz::Handle<LoginBonusManager> keep(this);
        // The popup's own close handler still holds it, so it can be removed in the middle of its
        // callback.
        if (_currentPopup) _currentPopup->removeFromParent();
        _currentPopup = nullptr;
        showNextPopup();
    };
    LoginBonus* popup = _nextBonusIndex < _weeks.size()
                            ? LoginBonus::create(progress, campaign, closed, _weeks[_nextBonusIndex])
                            : LoginBonus::create(progress, campaign, closed);
    if (!popup) return false;
    _currentPopup = popup;
    addChild(popup);
    ++_nextBonusIndex;
    return true;
}

void LoginBonusManager::finish(bool granted) {
    // The flag is cleared as it is read, so the notice comes first and its callback, calling
    // finish again, passes on to the owner.
    if (granted && std::exchange(_serviceLater, false)) return tellAndFinish(kServiceSaveLaterText, true);
    // Taken out before the call, so a second finish finds nothing and the owner hears only once.
    FinishCallback done = std::exchange(_finishCallback, nullptr);
    if (done) done(granted);
}
