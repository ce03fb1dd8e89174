// The interstitial advertisement module. Nothing here talks to an advertiser:
// the game creates the advertisement with its account's key and spot id and
// later asks for it to be shown, and those calls are recorded (and logged
// without the key) so that tests and the driver can see them.
#pragma once

#include <string>
#include <vector>

namespace hz {

class NendInterstitialModule {
public:
    static void createNADInterstitial(const std::string& apiKey, const std::string& spotId);
    static void showNADInterstitialView();

    struct Call {
        std::string kind;  // "create" or "show"
        std::string apiKey, spotId;
    };
    static std::vector<Call> recordedCalls();
    static void clearRecord();
};

}  // namespace hz
