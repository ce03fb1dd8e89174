/*
 * Turns a player's login count and a campaign into the rewards of the current seven-day window,
 * then lays a popup out from them. Week is a small state machine: a call of readStep loads at most
 * one master, fills in the days that need it and moves on. Its picture and word lists are complete
 * only after the last step, while init finishes any reading still open, so an unread Week works
 * too. Building also changes shared state: today's coins are added to the player's balance through
 * Global, so a granted day must be built once and no more.
 */
#include "scenes/home/LoginBonus.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "animation/Actions.h"
#include "data/master/CharacterParameter.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/master/LoginBonusInfo.h"
#include "data/master/LoginBonusRewardInfo.h"
#include "data/player/UserLoginBonusInfo.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "scenes/home/LoginBonusRewards.h"
#include "text/Label.h"
#include "ui/AudioManager.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr const char* kRewardsSheet = "hz_sys_03.png";
constexpr const char* kResultSheet = "hz_sys_07.png";
constexpr const char* kBannerSheet = "hz_sys_08.png";
constexpr hz::Size kPanelBody{320, 408};
constexpr hz::Rect kPlate{0, 272, 672, 128};  // the bottom plate (kSkin1)
constexpr float kPlateLift = 28, kLineGap = 11, kTextX = 10, kFontSize = 28;

// The week: nine cells in reading order, the day each shows (-1: none).
struct Cell {
    hz::Vec2 offset;  // from (160, half the window height)
    hz::Rect background;
    int day;
};
constexpr hz::Rect kA{680, 640, 168, 128}, kB{856, 640, 168, 128}, kC{680, 768, 168, 128}, kD{856, 768, 168, 152};
// Days 0 to 5 fill the upper two rows; in the last row day 6 sits between two cells that get a
// background and nothing else.
constexpr std::array<Cell, 9> kCells = {{
    {{-90, 90}, kA, 0},
    {{0, 90}, kB, 1},
    {{90, 90}, kA, 2},
    {{-90, 20}, kB, 3},
    {{0, 20}, kA, 4},
    {{90, 20}, kB, 5},
    {{-90, -50}, kC, -1},
    {{0, -56}, kD, 6},
    {{90, -50}, kC, -1},
}};
constexpr hz::Size kMarkSize{38, 38};
constexpr hz::Rect kStamp{472, 512, 104, 112};
constexpr float kStampDelay = 2.0f, kStampFade = 0.2f, kStampShrink = 0.4f, kStampStart = 4;

constexpr hz::Rect kGoldMark{928, 104, 96, 96}, kTicketMark{604, 416, 80, 72};  // kRewardsSheet
constexpr hz::Rect kSilverMark{0, 368, 136, 136};                               // kResultSheet

constexpr const char* kOpeningSound = "hiba_11";
// Characters whose glyphs are drawn ahead in one frame: about half a
// millisecond each on a slow device.
constexpr int kGlyphsAFrame = 8;

hz::Vec2 middle() { return hz::Vec2(160, screenCentre().y); }

// The runners' poses by the campaign's LoginBonusType.
struct Pose {
    const char* sheet;
    hz::Rect cut;
};
// Any type but 2, including the 0 passed when there is no campaign, gets the second set. The list
// of pictures to load and the drawing both ask here, so a sheet added to a pose is listed without
// further work.
std::array<Pose, 3> posesOf(int type) {
    if (type == 2)
        return {{{"ch_sd_002.png", {0, 0, 256, 256}},
                 {"ch_sd_001.png", {256, 0, 256, 256}},
                 {"ch_sd_002.png", {0, 256, 256, 256}}}};
    return {{{"ch_sd_001.png", {0, 256, 256, 256}},
             {"ch_sd_001.png", {256, 0, 256, 256}},
             {"ch_sd_001.png", {512, 0, 256, 256}}}};
}

}  // namespace

// ---- the week -------------------------------------------------------------------

LoginBonus::Week::Week(UserLoginBonusInfo* progress, LoginBonusInfo* campaign)
    : _campaign(campaign), _loginCount(progress ? progress->getLoginCount() : 0) {
    // With either one missing there is nothing to read, and starting at Done keeps readStep from
    // dereferencing a null campaign.
    if (!progress || !campaign) _step = Step::Done;
}

bool LoginBonus::Week::needs(int rewardType) const {
    return std::any_of(_days.begin(), _days.end(),
                       [&](const Day& day) { return day.reward && day.reward->getRewardItemType() == rewardType; });
}

// The step is moved on before its work is done, so the early returns that call readStep again go
// to the next step instead of repeating this one. A step with nothing to load thus costs no call
// of its own.
bool LoginBonus::Week::readStep() {
    switch (_step) {
        case Step::Rewards: {
            const hz::HandleVector<LoginBonusRewardInfo> rewards = login_bonus::rewardList(*_campaign);
            _step = Step::Items;
            _hasRewards = !rewards.empty();
            // With no rewards _days stays empty, so both later steps are passed over and this same
            // call answers true.
            if (!_hasRewards) return readStep();
            // The login count is one-based and already includes today's grant. A count of 9 gives
            // 8 here, so the week starts at 7 and today is day 1, the second cell.
            const int count = _loginCount - 1;
            const int weekStart = count / 7 * 7;
            _today = count % 7;
            // The last day to show, counted from the week's start: with a reward maximum of 10 and
            // a week starting at 7 it is 2, so three days are listed. In a longer campaign the
            // loop's own bound stops at day 6.
            const int lastDay = std::min(_campaign->getRewardMax() - 1 - weekStart, 7);
            for (int day = 0; day <= lastDay && day < 7; ++day) {
                Day shown;
                // A list shorter than the campaign starts over: with 5 rewards, day 1 of a week
                // starting at 7 is 8 % 5, the entry at position 3. The grant wraps the same way
                // but looks the entry up by record ID, so the two agree only while ID n stands at
                // position n - 1.
                shown.reward = rewards.at(std::size_t(weekStart + day) % rewards.size());
                const int value = shown.reward->getValue();
                switch (shown.reward->getRewardItemType()) {
                    case login_bonus::kGoldCoin:
                        shown.picture = kRewardsSheet, shown.cut = kGoldMark;
                        shown.words = fmt::format("ゴールドコイン☓{}枚プレゼント!", value);
                        break;
                    case login_bonus::kSilverCoin:
                        shown.picture = kResultSheet, shown.cut = kSilverMark;
                        shown.words = fmt::format("シルバーコイン☓{}枚プレゼント!", value);
                        break;
                    case login_bonus::kTicket:
                        shown.picture = kRewardsSheet, shown.cut = kTicketMark;
                        shown.words = fmt::format("チケット☓{}枚プレゼント!", value);
                        break;
                    default:  // from its master, in a step of its own
                        break;
                }
                _days.push_back(std::move(shown));
            }
            return false;
        }
        case Step::Items:
            _step = Step::Cards;
            if (!needs(login_bonus::kItem)) return readStep();
            {
                const RowTable items = login_bonus::itemRows();
                for (Day& day : _days) {
                    if (!day.reward || day.reward->getRewardItemType() != login_bonus::kItem) continue;
                    // An item absent from the master leaves the day's picture empty, which later
                    // means no mark, and no words if the day is today.
                    if (hz::Handle<ItemInfo> item = login_bonus::itemMaster(items, day.reward->getRewardItemID())) {
                        day.picture = item->getImgName(), day.cut = item->getSrc();
                        day.words = fmt::format("{}☓{}個プレゼント!", item->getName(), day.reward->getValue());
                    }
                }
            }
            return false;
        case Step::Cards:
            _step = Step::Done;
            if (!needs(login_bonus::kCharacter)) return true;
            {
                const RowTable cards = login_bonus::cardRows();
                for (Day& day : _days) {
                    if (!day.reward || day.reward->getRewardItemType() != login_bonus::kCharacter) continue;
                    if (hz::Handle<CharacterParameter> card =
                            login_bonus::characterMaster(cards, day.reward->getRewardItemID())) {
                        day.picture = card->getFaceImgName(), day.cut = card->getFaceIconRect();
                        day.words = "キャラクター１体プレゼント!";
                    }
                }
            }
            return true;
        // Calling again after the end changes nothing and keeps answering true, which init relies
        // on when it is given a finished week.
        case Step::Done:
            break;
    }
    return true;
}

std::vector<std::string> LoginBonus::Week::pictures() const {
    std::vector<std::string> pictures = {skin::kSkin1, skin::kSkin2, skin::kCaptions, kRewardsSheet};
    if (_campaign && _campaign->getLoginBonusType() == 1) pictures.push_back(kBannerSheet);
    for (const Pose& pose : posesOf(_campaign ? _campaign->getLoginBonusType() : 0)) pictures.push_back(pose.sheet);
    for (const Day& day : _days)
        if (!day.picture.empty()) pictures.push_back(day.picture);
    std::sort(pictures.begin(), pictures.end());
    pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
    return pictures;
}

std::vector<std::string> LoginBonus::Week::words() const {
    std::vector<std::string> words;
    if (_campaign) words.push_back(_campaign->getExplanation());
    // The cast turns a negative day into a huge index: a login count of 0 makes _today -1, which
    // fails the size test instead of reading before the vector. Words without a picture are left
    // out because createRewardMark does not write them either.
    if (std::size_t(_today) < _days.size() && !_days[std::size_t(_today)].picture.empty())
        words.push_back(_days[std::size_t(_today)].words);
    return words;
}

// ---- the popup ------------------------------------------------------------------

void LoginBonus::prepareSound() { AudioManager::getInstance()->preloadSE(kOpeningSound); }

// Works on whole UTF-8 characters, so a cut never falls inside one. For ten kana of 3 bytes each
// the first call returns 24 and the second 30, the size, which tells the caller to stop. A `from`
// already at the end draws nothing and comes back unchanged.
std::size_t LoginBonus::drawWords(const std::string& text, std::size_t from) {
    std::size_t to = from;
    for (int characters = 0; to < text.size() && characters < kGlyphsAFrame; ++characters) {
        ++to;  // past a character's first byte, then past the bytes that go on with it
        while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
    }
    // A label of the same font, size and outline draws its glyphs into the
    // atlas that the popup's labels share.
    if (to > from) hz::Handle<hz::Label> warm(createOutlinedLabel(text.substr(from, to - from), kFontSize));
    return to;
}

LoginBonus* LoginBonus::create(UserLoginBonusInfo* progress, LoginBonusInfo* campaign, Callback closeCallback,
                               Week week) {
    return hz::create<LoginBonus>(progress, campaign, std::move(closeCallback), std::move(week));
}

LoginBonus* LoginBonus::create(UserLoginBonusInfo* progress, LoginBonusInfo* campaign, Callback closeCallback) {
    return create(progress, campaign, std::move(closeCallback), Week(progress, campaign));
}

bool LoginBonus::init(UserLoginBonusInfo* progress, LoginBonusInfo* campaign, Callback closeCallback, Week week) {
    if (!Layer::init() || !progress || !campaign) return false;
    week.read();
    AudioManager::getInstance()->playSE(kOpeningSound, false, 1.0f, 0.0f, 1.0f);
    setUserLoginBonusInfo(progress);
    setLoginBonusInfo(campaign);
    addDimLayer(*this);
    setLocalZOrder(kDrawOrder);
    _closeCallback = std::move(closeCallback);
    addPanel(*this, kPanelBody, middle());

    const float plateY = visibleOrigin().y + kPlateLift;
    addPicture(*this, skin::kSkin1, kPlate, hz::Vec2(160, plateY), 0.5f, 1);
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    _explanationLabel = addLabel(*this, campaign->getExplanation(), kFontSize, hz::Vec2(kTextX, plateY + kLineGap),
                                 left, hz::Vec2(0, 0.5f), 2);
    // Starts empty and is filled by createRewardMark, so it has to exist before
    // createLoginBonusMarks runs below. It stays empty when today's reward has no picture.
    _rewardLabel = addLabel(*this, "", kFontSize, hz::Vec2(kTextX, plateY - kLineGap), left, hz::Vec2(0, 0.5f), 2);
    addCloseButton(*this, [this] {
        // The callback takes the popup away: both live until it returns.
        hz::Handle<LoginBonus> keep(this);
        if (Callback close = _closeCallback) close();
    });

    createTitleBG(campaign->getLoginBonusType());
    createSDCharacter(campaign->getLoginBonusType());
    createLoginBonusMarks(week);
    return true;
}

hz::Sprite* LoginBonus::createTitleBG(int type) {
    const hz::Vec2 at = middle() + hz::Vec2(0, 208 - 30);
    if (type == 1) {
        hz::Sprite* banner = addPicture(*this, kBannerSheet, {0, 832, 564, 152}, at);
        addPicture(*this, skin::kCaptions, {0, 152, 352, 48}, at + hz::Vec2(0, 5));
        return banner;
    }
    if (type == 2) return addPicture(*this, skin::kCaptions, {0, 872, 584, 152}, at);
    return nullptr;
}

hz::Sprite* LoginBonus::createSDCharacter(int type) {
    const std::array<Pose, 3> poses = posesOf(type);
    const float y = middle().y - 208 + 64 + 4;
    hz::Sprite* first = nullptr;
    for (std::size_t i = 0; i < poses.size(); ++i) {
        hz::Sprite* runner = addPicture(*this, poses[i].sheet, poses[i].cut, hz::Vec2(80 + 80 * float(i), y));
        hopOnTheSpot(*runner);
        if (!first) first = runner;
    }
    return first;
}

// Walks the nine cells once, drawing a background in each, and adds mark, caption and stamp to
// those that have a day. Days after today leave the loop with no stamp, earlier ones with a plain
// stamp, and only today goes on to the coins and the animation. Returns the first background, or
// null when the campaign has no rewards.
hz::Sprite* LoginBonus::createLoginBonusMarks(const Week& week) {
    if (!week.hasRewards()) return nullptr;
    const std::vector<Week::Day>& days = week.getDays();
    const int today = week.getToday();
    hz::Sprite* first = nullptr;
    for (const Cell& cell : kCells) {
        const hz::Vec2 at = middle() + cell.offset;
        hz::Sprite* background = addPicture(*this, kRewardsSheet, cell.background, at);
        if (!first) first = background;
        const int day = cell.day;
        if (day < 0 || std::size_t(day) >= days.size()) continue;
        const Week::Day& shown = days[std::size_t(day)];
        if (hz::Sprite* mark = createRewardMark(shown, day == today)) {
            // The two axes are scaled apart, so pictures of different shapes fill the same 38 by
            // 38 square: the 80 by 72 ticket gets 0.475 across and about 0.53 down.
            mark->setScale(kMarkSize.width / mark->getContentSize().width,
                           kMarkSize.height / mark->getContentSize().height);
            mark->setPosition(at);
            addChild(mark);
        }
        addPicture(*this, skin::kCaptions, {0, 256 + 56 * float(day), 136, 56},
                   at + hz::Vec2(0, cell.background.size.height / 4 - 6));
        if (day > today) continue;
        hz::Sprite* stamp = addPicture(*this, kRewardsSheet, kStamp, at);
        if (day != today) continue;
        UserParameter* user = Global::getInstance()->getUserParam();
        LoginBonusRewardInfo* reward = shown.reward;
        // The manager took the granted coins out of the shown balance before the first popup, and
        // they return here. Only coins are handled because tickets, items and characters were
        // never taken out.
        if (reward->getRewardItemType() == login_bonus::kGoldCoin) user->addGoldCoin(reward->getValue());
        if (reward->getRewardItemType() == login_bonus::kSilverCoin) user->addSilverCoind(reward->getValue());
        stamp->setLocalZOrder(1);
        stamp->setOpacity(0);
        stamp->setScale(kStampStart);
        // The stamp waits unseen at scale 4 for 2 seconds, then fades in over 0.2 while shrinking
        // to 0.5 over 0.4, so it lands 2.4 seconds after the action starts.
        stamp->runAction(hz::Sequence::create({
            hz::DelayTime::create(kStampDelay),
            hz::Spawn::create({hz::FadeIn::create(kStampFade), hz::ScaleTo::create(kStampShrink, 0.5f)}),
        }));
    }
    return first;
}

// The sprite comes back without a parent: the caller scales, places and adds it. The label is
// written only when the sprite was made, so the plate never names a reward that has no mark.
hz::Sprite* LoginBonus::createRewardMark(const Week::Day& day, bool isToday) {
    if (!day.reward || day.picture.empty()) return nullptr;
    hz::Sprite* mark = createPicture(day.picture, day.cut);
    if (mark && isToday) _rewardLabel->setString(day.words);
    return mark;
}
