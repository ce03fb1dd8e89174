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

hz::Vec2 middle() { return hz::Vec2(160, screenCentre().y); }
}  // namespace

LoginBonus* LoginBonus::create(UserLoginBonusInfo* progress, LoginBonusInfo* campaign, Callback closeCallback) {
    return hz::create<LoginBonus>(progress, campaign, std::move(closeCallback));
}

bool LoginBonus::init(UserLoginBonusInfo* progress, LoginBonusInfo* campaign, Callback closeCallback) {
    if (!Layer::init() || !progress || !campaign) return false;
    AudioManager::getInstance()->playSE("hiba_11", false, 1.0f, 0.0f, 1.0f);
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
    _rewardLabel = addLabel(*this, "", kFontSize, hz::Vec2(kTextX, plateY - kLineGap), left, hz::Vec2(0, 0.5f), 2);
    addCloseButton(*this, [this] {
        // The callback takes the popup away: both live until it returns.
        hz::Handle<LoginBonus> keep(this);
        if (Callback close = _closeCallback) close();
    });

    createTitleBG(campaign->getLoginBonusType());
    createSDCharacter(campaign->getLoginBonusType());
    createLoginBonusMarks();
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
    struct Pose {
        const char* sheet;
        hz::Rect cut;
    };
    const std::array<Pose, 3> poses = type == 2 ? std::array<Pose, 3>{{{"ch_sd_002.png", {0, 0, 256, 256}},
                                                                       {"ch_sd_001.png", {256, 0, 256, 256}},
                                                                       {"ch_sd_002.png", {0, 256, 256, 256}}}}
                                                : std::array<Pose, 3>{{{"ch_sd_001.png", {0, 256, 256, 256}},
                                                                       {"ch_sd_001.png", {256, 0, 256, 256}},
                                                                       {"ch_sd_001.png", {512, 0, 256, 256}}}};
    const float y = middle().y - 208 + 64 + 4;
    hz::Sprite* first = nullptr;
    for (std::size_t i = 0; i < poses.size(); ++i) {
        hz::Sprite* runner = addPicture(*this, poses[i].sheet, poses[i].cut, hz::Vec2(80 + 80 * float(i), y));
        hopOnTheSpot(*runner);
        if (!first) first = runner;
    }
    return first;
}

hz::Sprite* LoginBonus::createLoginBonusMarks() {
    LoginBonusInfo* campaign = getLoginBonusInfo();
    const hz::HandleVector<LoginBonusRewardInfo> rewards = login_bonus::rewardList(*campaign);
    if (rewards.empty()) return nullptr;
    const int count = getUserLoginBonusInfo()->getLoginCount() - 1;
    const int weekStart = count / 7 * 7;
    const int today = count % 7;
    const int lastDay = std::min(campaign->getRewardMax() - 1 - weekStart, 7);
    hz::Sprite* first = nullptr;
    for (const Cell& cell : kCells) {
        const hz::Vec2 at = middle() + cell.offset;
        hz::Sprite* background = addPicture(*this, kRewardsSheet, cell.background, at);
        if (!first) first = background;
        const int day = cell.day;
        if (day < 0 || day > lastDay) continue;
        LoginBonusRewardInfo* reward = rewards.at(std::size_t(weekStart + day) % rewards.size());
        if (hz::Sprite* mark = createRewardMark(reward, day == today)) {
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
        if (reward->getRewardItemType() == login_bonus::kGoldCoin) user->addGoldCoin(reward->getValue());
        if (reward->getRewardItemType() == login_bonus::kSilverCoin) user->addSilverCoind(reward->getValue());
        stamp->setLocalZOrder(1);
        stamp->setOpacity(0);
        stamp->setScale(kStampStart);
        stamp->runAction(hz::Sequence::create({
            hz::DelayTime::create(kStampDelay),
            hz::Spawn::create({hz::FadeIn::create(kStampFade), hz::ScaleTo::create(kStampShrink, 0.5f)}),
        }));
    }
    return first;
}

hz::Sprite* LoginBonus::createRewardMark(LoginBonusRewardInfo* reward, bool isToday) {
    if (!reward) return nullptr;
    hz::Sprite* mark = nullptr;
    std::string words;
    const int value = reward->getValue();
    switch (reward->getRewardItemType()) {
        case login_bonus::kGoldCoin:
            mark = createPicture(kRewardsSheet, kGoldMark);
            words = fmt::format("ゴールドコイン☓{}枚プレゼント!", value);
            break;
        case login_bonus::kSilverCoin:
            mark = createPicture(kResultSheet, kSilverMark);
            words = fmt::format("シルバーコイン☓{}枚プレゼント!", value);
            break;
        case login_bonus::kTicket:
            mark = createPicture(kRewardsSheet, kTicketMark);
            words = fmt::format("チケット☓{}枚プレゼント!", value);
            break;
        case login_bonus::kItem:
            if (hz::Handle<ItemInfo> item = login_bonus::itemMaster(reward->getRewardItemID())) {
                mark = createPicture(item->getImgName(), item->getSrc());
                words = fmt::format("{}☓{}個プレゼント!", item->getName(), value);
            }
            break;
        case login_bonus::kCharacter:
            if (hz::Handle<CharacterParameter> card = login_bonus::characterMaster(reward->getRewardItemID())) {
                mark = createPicture(card->getFaceImgName(), card->getFaceIconRect());
                words = "キャラクター１体プレゼント!";
            }
            break;
        default:
            break;
    }
    if (mark && isToday) _rewardLabel->setString(words);
    return mark;
}
