// The ad-tracking kit. Nothing here talks to an advertiser: the calls the game
// makes are recorded (and logged without their values) so that tests and the
// driver can see them.
#pragma once

#include <string>
#include <vector>

namespace hz {

class FoxPlugin {
public:
    static void sendConversion(const std::string& name);
    static void addParameter(const std::string& key, const std::string& value);
    static void sendLtv(int eventId);

    struct Call {
        std::string kind;  // "conversion", "parameter" or "ltv"
        std::string key, value;
        int eventId = 0;
    };
    static std::vector<Call> recordedCalls();
    static void clearRecord();
};

}  // namespace hz
