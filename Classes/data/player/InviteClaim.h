// The redemption of a friend's invite id as a claim (see Claims): kept on the
// device before the service is asked, sent under its own request id (request
// 11, which counts the use, makes the friend's present and answers this
// player's reward in one step), and granted with this player's invite count
// in the set of saves that ends it. The invite campaign screen makes it; a
// claim left by a kill is sent and granted again the same way after the next
// start.
#pragma once

#include <string>

#include "data/save/Claims.h"

class CampaignDatas;

struct InviteClaim {
    static constexpr const char* kKind = "invite";

    // The claim of the invite that the search found as `invite`.
    static Claim make(const CampaignDatas& invite);
    // Starts request 11 under the claim's id; false when it cannot start.
    static bool send(const Claim& claim);
    // Grants the reward of request 11's answer and one entered invite, and
    // saves the set that ends the claim; false when nothing could be saved
    // (the claim stays kept, nothing is granted).
    static bool grant(const Claim& claim, const std::string& answer);
};
