// The reward the service answers for a claim ("reward_type",
// "reward_item_id", "reward_number"), and its grant: the reward and whatever
// else the claim changes land in memory and in one set of saves with the
// claim's end (see Claims), or not at all.
#pragma once

#include <picojson.h>

#include <functional>
#include <optional>
#include <string>

struct Claim;
class UserParameter;

struct ServiceReward {
    enum Type { kGold = 1, kSilver = 2, kTickets = 3, kItem = 4, kCard = 5 };
    int type = 0;
    int itemId = 0;
    int number = 0;

    // The reward members of an answer object; nothing when one is missing.
    static std::optional<ServiceReward> of(const picojson::object& answer);

    // Gold or silver coins, race tickets, `number` of item `itemId`, or card
    // `itemId` (a new one at level `number`); any other type gives nothing.
    void grantTo(UserParameter& user) const;
};

// Grants `reward` and `alsoChange` in memory and saves the blocks they touch
// with the end of `claim` as one set. When that set cannot be saved, memory is
// read back from the files, so that nothing granted stays unsaved to be
// saved later without the claim's end. True when the claim has ended.
bool grantClaim(const Claim& claim, const ServiceReward& reward,
                const std::function<void(UserParameter&)>& alsoChange = nullptr);

// The answer of a claim's request as an object; nothing when it is none.
std::optional<picojson::object> claimAnswer(const std::string& answer);
// A whole number member of an answer in the range of int; nothing otherwise.
std::optional<int> answerNumber(const picojson::object& answer, const char* name);

// A text argument of a claim; empty when it has none.
std::string claimText(const Claim& claim, const char* name);

// What a screen tells the player when a claim could not be kept before
// asking (nothing was asked) ...
inline constexpr const char* kClaimNotKeptText = "データを保存できなかったため\n受け取れませんでした。";
// ... and when its answer came but its grant could not be saved: the claim
// stays kept and is granted at a later start.
inline constexpr const char* kClaimKeptText = "データを保存できませんでした。\n報酬は次回の起動時に\n受け取れます。";
