// The redemption of a serial code as a claim (see Claims): kept on the device
// before the service is asked, sent under its own request id (request 9,
// which marks the code used and answers its reward in one step), and granted
// in the set of saves that ends it. The serial code screen makes it; a claim
// left by a kill is sent and granted again the same way after the next start.
#pragma once

#include <string>

#include "data/save/Claims.h"

struct SerialClaim {
    static constexpr const char* kKind = "serial";

    // The claim of `code` as the player typed it, whose search found the
    // service's record `objectId`.
    static Claim make(const std::string& code, const std::string& objectId);
    // Starts request 9 under the claim's id; false when it cannot start.
    static bool send(const Claim& claim);
    // Grants the reward of request 9's answer, records its serial type as
    // received and saves the set that ends the claim; false when nothing
    // could be saved (the claim stays kept, nothing is granted).
    static bool grant(const Claim& claim, const std::string& answer);
};
