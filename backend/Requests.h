// What the request handlers share, and the handlers themselves: one function
// for each of the game's sixteen requests. A handler reads its arguments, does
// its checks and changes in one transaction and returns the answer; a refusal
// is thrown.
#pragma once

#include <picojson.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Args.h"
#include "AttemptLimiter.h"
#include "Clock.h"
#include "Database.h"
#include "Faults.h"
#include "Service.h"

namespace backend {

// A request that the service will not carry out: the HTTP status and a short
// reason for the answer's "error" member (never the caller's data).
struct Refusal {
    int status;
    const char* reason;
};

struct Reward {
    int type = 0;
    int itemId = 0;
    int number = 0;
};

struct AppState {
    std::string statusCode = "0";
    std::string message;
    bool openCampaign = true;
    bool maintenance = false;
};

// The rules of the invite campaign: how often an invite id may be used, what
// its owner receives for each use and what the friend who uses it receives.
struct InviteCampaign {
    int maxUses = 30;
    Reward inviteeReward{1, 0, 30};
    Reward reward{1, 0, 30};
    int milestoneEvery = 10;  // every such use gives the milestone reward instead
    Reward milestone{5, 201, 1};
    std::string message = "招待キャンペーン%d人目報酬";  // %d: the use's number
};

// The request as the handlers see it.
struct Call {
    const Args& args;
    std::string token;      // the caller's session token, or empty
    std::string address;    // the caller's network address
    std::string requestId;  // the same on every retry of one call, or empty
    std::string origin;     // "http://" and the host the caller reached the service by, or empty
};

struct Answer {
    picojson::value body;
    std::string session;  // a session opened by the request, handed to the caller
};

class Core {
public:
    Core(const Settings& settings, Database& db, Clock& clock, FaultPlan& faults)
        : settings(settings), db(db), clock(clock), faults(faults) {}

    AppState appState() const {
        std::lock_guard lock(_mutex);
        return _state;
    }
    void setAppState(AppState state) {
        std::lock_guard lock(_mutex);
        _state = std::move(state);
    }
    InviteCampaign campaign() const {
        std::lock_guard lock(_mutex);
        return _campaign;
    }
    void setCampaign(InviteCampaign campaign) {
        std::lock_guard lock(_mutex);
        _campaign = std::move(campaign);
    }

    void log(std::string_view line) const { settings.log(line); }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

    const Settings& settings;  // its log is always set
    Database& db;
    Clock& clock;
    FaultPlan& faults;
    AttemptLimiter limiter;
    std::string secret;     // keys the passwords derived from request ids
    std::string decoyHash;  // checked when a user id is unknown, so that it takes as long
    int port = 0;

private:
    mutable std::mutex _mutex;
    AppState _state;
    InviteCampaign _campaign;
};

// Ends the request with 429 when the key has no attempt left.
void takeAttempt(Core& core, const std::string& key, AttemptRule rule);

// The account of the caller's session; 401 without one.
std::int64_t sessionAccount(Transaction& tx, const Call& call);
// The account's data object id, when it has saved once.
std::optional<std::string> dataObjectOf(Transaction& tx, std::int64_t account);
// 403 unless `doid` is the account's own data object id.
void requireOwnDataObject(Transaction& tx, std::int64_t account, const std::string& doid);

// Counts the caller's entered invite once and gives the invite's owner the
// campaign's reward; later calls give the same use number. 409 when the invite
// is used up. Request 11 enters and counts an invite in one transaction.
struct CountedInvite {
    std::int64_t useNumber;
    std::string presentObjectId;
};
CountedInvite countInvite(Core& core, Transaction& tx, std::int64_t invitee);

// Claims (a serial code, an invite, a present): the device keeps a claim
// under its request id and sends it again after a restart, so a repeat of the
// id must get the first answer again, whatever has changed since. Both run
// inside the claim's own transaction, so that the answer is kept exactly when
// the claim is carried out. A claim sent without a request id is answered
// afresh each time.
std::optional<Answer> firstAnswer(Transaction& tx, std::int64_t account, const Call& call, std::string_view request);
Answer rememberAnswer(Transaction& tx, std::int64_t account, const Call& call, std::string_view request, Answer answer);
// A claim's answer: `members` and the reward the caller is to grant, as
// "reward_type", "reward_item_id" and "reward_number".
picojson::value withReward(picojson::object members, const Reward& reward);

// The JSON values answers are made of.
picojson::value number(std::int64_t value);
picojson::value text(std::string value);

// Requests 0 to 15.
Answer userRegistration(Core& core, const Call& call);
Answer login(Core& core, const Call& call);
Answer logout(Core& core, const Call& call);
Answer saveUserData(Core& core, const Call& call);
Answer loadUserData(Core& core, const Call& call);
Answer loadNotices(Core& core, const Call& call);
Answer searchUserStatus(Core& core, const Call& call);
Answer updateUserStatus(Core& core, const Call& call);
Answer searchSerialCode(Core& core, const Call& call);
Answer saveSerialCode(Core& core, const Call& call);
Answer searchCampaignId(Core& core, const Call& call);
Answer saveCampaignId(Core& core, const Call& call);
Answer loadPresents(Core& core, const Call& call);
Answer savePresent(Core& core, const Call& call);
Answer loadAppState(Core& core, const Call& call);
Answer createCampaignId(Core& core, const Call& call);

}  // namespace backend
