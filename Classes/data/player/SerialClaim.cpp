/*
 * Builds, sends and grants the claim of a serial code; the claim's two text args carry the code
 * and its record from make to send, and grantClaim does the shared saving.
 */
#include "data/player/SerialClaim.h"

#include "core/Log.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/ServiceReward.h"
#include "data/player/UserParameter.h"

// Only builds the claim: the caller has to keep it before send.
Claim SerialClaim::make(const std::string& code, const std::string& objectId) {
    return {Claims::newId(), kKind, {{"code", picojson::value(code)}, {"object_id", picojson::value(objectId)}}};
}

bool SerialClaim::send(const Claim& claim) {
    ZUZAzuvaveManager& client = *ZUZAzuvaveManager::getInstance();
    return client.withRequestId(claim.id, [&] {
        return client.connect_save_serial_code(claimText(claim, "object_id"), claimText(claim, "code"));
    });
}

bool SerialClaim::grant(const Claim& claim, const std::string& answer) {
    auto object = claimAnswer(answer);
    auto reward = object ? ServiceReward::of(*object) : std::nullopt;
    auto serialType = object ? answerNumber(*object, "serial_type") : std::nullopt;
    if (!reward || !serialType) {
        hz::log("claims", "the answer to serial claim {} names no reward; it stays kept", claim.id);
        return false;
    }
    // The type is recorded inside grantClaim, so it is saved in the same set as the reward.
    return grantClaim(claim, *reward, [type = *serialType](UserParameter& user) { user.addReceiptSerialType(type); });
}
