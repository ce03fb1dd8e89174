// Requests 10, 11 and 15: each account makes one invite id and redeems one
// friend's id once. The redemption is one request: the friend's count, the
// friend's present and the caller's own reward are set here, in one
// transaction, never by the device.
#include <fmt/format.h>

#include "Requests.h"
#include "Secrets.h"

namespace backend {

namespace {

std::string presentMessage(const InviteCampaign& campaign, std::int64_t useNumber) {
    std::string message = campaign.message;
    auto at = message.find("%d");
    if (at != std::string::npos) message.replace(at, 2, std::to_string(useNumber));
    return message;
}

struct Invite {
    std::int64_t owner;
    std::string inviteId, objectId, alias;
    std::int64_t uses;
};

template <typename Key>
std::optional<Invite> findInvite(Transaction& tx, std::string_view column, const Key& value) {
    auto row = tx.query(
        fmt::format("SELECT account_id, invite_id, object_id, alias, uses FROM invites WHERE {} = ?", column), value);
    if (!row.step()) return std::nullopt;
    return Invite{row.integer(0), row.text(1), row.text(2), row.text(3), row.integer(4)};
}

// The invite `inviteId` as the caller may redeem it: the caller's own id, any
// id once the caller has redeemed one, and every id while the campaign is
// closed are unknown.
Invite redeemableInvite(Core& core, Transaction& tx, std::int64_t account, const std::string& inviteId) {
    auto invite = core.appState().openCampaign ? findInvite(tx, "invite_id", inviteId) : std::nullopt;
    if (!invite || invite->owner == account ||
        tx.integer("SELECT 1 FROM redemptions WHERE invitee_id = ? AND use_number IS NOT NULL", account))
        throw Refusal{404, "unknown invite id"};
    return *invite;
}

}  // namespace

CountedInvite countInvite(Core& core, Transaction& tx, std::int64_t invitee) {
    auto row = tx.query(
        "SELECT r.inviter_id, r.use_number, p.object_id FROM redemptions r LEFT JOIN presents p ON p.id = r.present_id "
        "WHERE r.invitee_id = ?",
        invitee);
    if (!row.step()) throw Refusal{409, "no invite entered"};
    std::int64_t inviter = row.integer(0);
    if (!row.isNull(1)) return {row.integer(1), row.text(2)};  // counted already: a retry
    InviteCampaign campaign = core.campaign();
    if (!tx.exec("UPDATE invites SET uses = uses + 1 WHERE account_id = ? AND uses < ?", inviter, campaign.maxUses))
        throw Refusal{409, "the invite is used up"};
    std::int64_t useNumber = *tx.integer("SELECT uses FROM invites WHERE account_id = ?", inviter);
    const Reward& reward = useNumber % campaign.milestoneEvery == 0 ? campaign.milestone : campaign.reward;
    std::string objectId = newObjectId();
    tx.exec(
        "INSERT INTO presents(object_id, account_id, item_type, item_id, number, message, created) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        objectId, inviter, reward.type, reward.itemId, reward.number, presentMessage(campaign, useNumber),
        core.clock.now());
    tx.exec("UPDATE redemptions SET use_number = ?, present_id = ? WHERE invitee_id = ?", useNumber, tx.lastInsertId(),
            invitee);
    return {useNumber, objectId};
}

Answer createCampaignId(Core& core, const Call& call) {
    std::string doid = call.args.text("data_object_id", 1);
    return core.db.run(Database::Mode::Write, [&](Transaction& tx) {
        std::int64_t account = sessionAccount(tx, call);
        requireOwnDataObject(tx, account, doid);
        auto invite = findInvite(tx, "account_id", account);
        if (!invite) {
            std::string inviteId = newInviteId();
            while (tx.integer("SELECT 1 FROM invites WHERE invite_id = ?", inviteId)) inviteId = newInviteId();
            tx.exec("INSERT INTO invites(account_id, invite_id, object_id, alias) VALUES (?, ?, ?, ?)", account,
                    inviteId, newObjectId(), newObjectId());
            invite = findInvite(tx, "account_id", account);
        }
        picojson::object body{{"campaign_id", text(invite->inviteId)}, {"object_id", text(invite->objectId)}};
        return Answer{picojson::value(std::move(body)), {}};
    });
}

Answer searchCampaignId(Core& core, const Call& call) {
    std::string inviteId = call.args.text("campaign_id", 1);
    return core.db.run(Database::Mode::Read, [&](Transaction& tx) {
        std::int64_t account = sessionAccount(tx, call);
        std::string attempts = fmt::format("codes:{}", account);
        takeAttempt(core, attempts, core.settings.limits.unknownCodesPerAccount);
        Invite invite = redeemableInvite(core, tx, account, inviteId);
        core.limiter.giveBack(attempts);
        // A used-up id is shown with its count; the search enters nothing.
        picojson::object row{{"campaign_id", text(invite.inviteId)},
                             {"campaign_cnt", number(invite.uses)},
                             {"object_id", text(invite.objectId)},
                             {"user_data_id", text(invite.alias)}};
        return Answer{picojson::value(picojson::array{picojson::value(std::move(row))}), {}};
    });
}

// The device keeps this as a claim and sends it again under the same request
// id after a kill; the repeat gets the first answer, so the caller's reward is
// granted once however often it asks.
Answer saveCampaignId(Core& core, const Call& call) {
    std::string objectId = call.args.text("object_id", 1), inviteId = call.args.text("campaign_id", 1);
    std::string alias = call.args.text("user_data_id", 1);
    return core.db.run(Database::Mode::Write, [&](Transaction& tx) {
        std::int64_t account = sessionAccount(tx, call);
        if (auto again = firstAnswer(tx, account, call, "save_campaignID")) return *again;
        Invite invite = redeemableInvite(core, tx, account, inviteId);
        if (invite.objectId != objectId || invite.alias != alias) throw Refusal{403, "not the invite searched"};
        tx.exec(
            "INSERT INTO redemptions(invitee_id, inviter_id) VALUES (?, ?) ON CONFLICT(invitee_id) DO UPDATE "
            "SET inviter_id = excluded.inviter_id WHERE use_number IS NULL",
            account, invite.owner);
        CountedInvite counted = countInvite(core, tx, account);
        Answer answer{withReward({{"campaign_cnt", number(counted.useNumber)}}, core.campaign().inviteeReward), {}};
        return rememberAnswer(tx, account, call, "save_campaignID", std::move(answer));
    });
}

}  // namespace backend
