/*
 * Takes an invite redemption through three steps: make packs three ids into a claim, send reads
 * them back by the same keys, and grant turns the answer into a saved reward.
 */
#include "data/player/InviteClaim.h"

#include "core/Log.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CampaignDatas.h"
#include "data/player/ServiceReward.h"
#include "data/player/UserParameter.h"

Claim InviteClaim::make(const CampaignDatas& invite) {
    return {Claims::newId(),
            kKind,
            {{"object_id", picojson::value(invite.getObjectId())},
             {"campaign_id", picojson::value(invite.getCampaignId())},
             {"user_data_id", picojson::value(invite.getUserDataId())}}};
}

bool InviteClaim::send(const Claim& claim) {
    ZUZAzuvaveManager& client = *ZUZAzuvaveManager::getInstance();
    // Sending a kept claim again reuses its id as the request id.
    return client.withRequestId(claim.id, [&] {
        return client.connect_save_campaignID(claimText(claim, "object_id"), claimText(claim, "campaign_id"),
                                              claimText(claim, "user_data_id"));
    });
}

bool InviteClaim::grant(const Claim& claim, const std::string& answer) {
    auto object = claimAnswer(answer);
    auto reward = object ? ServiceReward::of(*object) : std::nullopt;
    // An unreadable answer and one without a reward both stop here, before the player changes.
    if (!reward) {
        hz::log("claims", "the answer to invite claim {} names no reward; it stays kept", claim.id);
        return false;
    }
    // The invite count rises in a callback passed along with the reward.
    return grantClaim(claim, *reward, [](UserParameter& user) { user.addInviteCnt(1); });
}
