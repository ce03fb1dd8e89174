/*
 * Reads a reward out of a service answer and grants it together with the end of its claim. A
 * caller passes the answer through claimAnswer and ServiceReward::of, then hands the result to
 * grantClaim, which checks the blocks, changes the shared user in memory and saves. If the save
 * fails, memory is loaded again from the files, so the order of check, change and save matters.
 */
#include "data/player/ServiceReward.h"

#include "core/Log.h"
#include "data/master/JsonParse.h"
#include "data/player/Grants.h"
#include "data/player/UserParameter.h"
#include "data/save/Claims.h"
#include "data/save/Global.h"

namespace {

// The block the reward goes to beside the user data, if another.
std::optional<SaveBlock> rewardBlock(int type) {
    if (type == ServiceReward::kItem) return SaveBlock::ui;
    if (type == ServiceReward::kCard) return SaveBlock::uc;
    return std::nullopt;
}

// The set that ends the claim: the user data, and the block the reward went to.
bool saveWithEnd(int type, const std::string& claimId) {
    Global& global = *Global::getInstance();
    switch (type) {
        case ServiceReward::kItem:
            return global.localSave_blocks({SaveBlock::ud, SaveBlock::ui}, claimId);
        case ServiceReward::kCard:
            return global.localSave_blocks({SaveBlock::ud, SaveBlock::uc}, claimId);
        default:
            return global.localSave_blocks({SaveBlock::ud}, claimId);
    }
}

}  // namespace

std::optional<ServiceReward> ServiceReward::of(const picojson::object& answer) {
    auto type = answerNumber(answer, "reward_type"), itemId = answerNumber(answer, "reward_item_id"),
         number = answerNumber(answer, "reward_number");
    if (!type || !itemId || !number) return std::nullopt;
    return ServiceReward{*type, *itemId, *number};
}

void ServiceReward::grantTo(UserParameter& user) const {
    switch (type) {
        case kGold:
            user.addGoldCoin(number);
            break;
        case kSilver:
            user.addSilverCoind(number);
            break;
        case kTickets:
            user.addTicket(number);
            break;
        case kItem:
            // Here itemId is the master id itself, not a position in a master list as in a
            // present's gift.
            grants::grantItem(user, itemId, number, grants::Unknown::KeepUnlinked);
            break;
        case kCard:
            grants::grantCard(user, itemId, number, grants::Unknown::KeepUnlinked);
            break;
        // An unknown type does not stop grantClaim: it still saves the user data and ends the
        // claim.
        default:
            hz::log("claims", "a reward of type {} is not one the game knows; nothing is given", type);
            break;
    }
}

bool grantClaim(const Claim& claim, const ServiceReward& reward,
                const std::function<void(UserParameter&)>& alsoChange) {
    Global& global = *Global::getInstance();
    // A block that may not be written (its file could not be read) keeps the
    // claim for a later start, with nothing granted.
    const std::optional<SaveBlock> other = rewardBlock(reward.type);
    // Tested before anything changes, so this exit has nothing to undo. Coins and tickets have no
    // second block, and only the user data is tested for them.
    if (!global.isBlockWritable(SaveBlock::ud) || (other && !global.isBlockWritable(*other))) {
        hz::log("claims", "claim {} is not granted: a block it changes may not be written", claim.id);
        return false;
    }
    UserParameter& user = *global.getUserParam();
    reward.grantTo(user);
    // Runs before the save, so that its change goes to the files with the reward; an empty
    // function is skipped, as calling one would throw.
    if (alsoChange) alsoChange(user);
    if (saveWithEnd(reward.type, claim.id)) return true;
    hz::log("claims", "the grant of claim {} could not be saved; it stays kept for the next start", claim.id);
    global.localLoad_all_user_data();
    // After a failed save the kept claims decide: if this one is no longer found it has ended, and
    // the caller is told true.
    return !Claims::find(claim.id);
}

std::optional<picojson::object> claimAnswer(const std::string& answer) {
    picojson::value value;
    if (!JsonParse::parseValue(answer, value) || !value.is<picojson::object>()) return std::nullopt;
    return value.get<picojson::object>();
}

// A number with a fraction is refused, not rounded: 5.0 gives 5, while 5.5 or the text "5" gives
// nothing.
std::optional<int> answerNumber(const picojson::object& answer, const char* name) {
    auto found = answer.find(name);
    if (found == answer.end() || !found->second.is<double>()) return std::nullopt;
    const double value = found->second.get<double>();
    if (value != double(static_cast<long long>(value)) || value < -2147483648.0 || value > 2147483647.0)
        return std::nullopt;
    return int(value);
}

std::string claimText(const Claim& claim, const char* name) {
    auto found = claim.args.find(name);
    return found != claim.args.end() && found->second.is<std::string>() ? found->second.get<std::string>() : "";
}
