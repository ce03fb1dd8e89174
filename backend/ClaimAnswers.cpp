/*
 * Lets a claim be repeated: rememberAnswer keeps the answer under the account and request id, and
 * firstAnswer returns it when the same request comes again. Both work in the caller's transaction,
 * so a kept answer commits or rolls back with the caller's other changes.
 */
#include "Json.h"
#include "Requests.h"
#include "Secrets.h"

namespace backend {

std::optional<Answer> firstAnswer(Transaction& tx, std::int64_t account, const Call& call, std::string_view request) {
    if (call.requestId.empty()) return std::nullopt;
    auto row = tx.query("SELECT request, answer FROM claim_answers WHERE account_id = ? AND request_id = ?", account,
                        digest("claim\n" + call.requestId));
    if (!row.step()) return std::nullopt;
    if (row.text(0) != request) throw Refusal{409, "the request id belongs to another request"};
    picojson::value body;
    if (parseJson(row.text(1), body) != JsonFault::None) throw Refusal{500, "a kept answer does not read"};
    return Answer{std::move(body), {}};
}

Answer rememberAnswer(Transaction& tx, std::int64_t account, const Call& call, std::string_view request,
                      Answer answer) {
    if (call.requestId.empty()) return answer;
    // The digest input must match firstAnswer's, or a repeat would miss this row. Only the body is
    // stored.
    tx.exec("INSERT INTO claim_answers(account_id, request_id, request, answer) VALUES (?, ?, ?, ?)", account,
            digest("claim\n" + call.requestId), std::string(request), answer.body.serialize());
    return answer;
}

// emplace leaves a member that already has one of these names as it was.
picojson::value withReward(picojson::object members, const Reward& reward) {
    members.emplace("reward_type", number(reward.type));
    members.emplace("reward_item_id", number(reward.itemId));
    members.emplace("reward_number", number(reward.number));
    return picojson::value(std::move(members));
}

}  // namespace backend
