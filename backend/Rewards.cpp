// Requests 8, 9, 12 and 13: serial codes and the present box. Rewards are the
// service's own records; what the device sends of a reward is never taken.
#include <fmt/format.h>

#include "Requests.h"
#include "Secrets.h"

namespace backend {

namespace {

constexpr int kPresentsListed = 100;

struct Serial {
    std::int64_t id;
    std::string key, objectId;
    std::int64_t type, rewardType, rewardItemId, rewardNumber, maxUses, uses;
    std::optional<std::int64_t> starts, ends;
};

// A code left out of the seed, or whose window has not opened yet, is unknown.
std::optional<Serial> findSerial(Transaction& tx, const std::string& key, std::int64_t now) {
    auto row = tx.query(
        "SELECT id, serial_key, object_id, serial_type, reward_type, reward_item_id, reward_number, max_uses, uses, "
        "starts, ends FROM serials WHERE serial_key = ? AND active = 1",
        key);
    if (!row.step()) return std::nullopt;
    Serial serial{row.integer(0), row.text(1),    row.text(2),    row.integer(3), row.integer(4), row.integer(5),
                  row.integer(6), row.integer(7), row.integer(8), std::nullopt,   std::nullopt};
    if (!row.isNull(9)) serial.starts = row.integer(9);
    if (!row.isNull(10)) serial.ends = row.integer(10);
    if (serial.starts && now < *serial.starts) return std::nullopt;
    return serial;
}

bool redeemedBy(Transaction& tx, const Serial& serial, std::int64_t account) {
    return tx.integer("SELECT 1 FROM serial_redemptions WHERE account_id = ? AND serial_id = ?", account, serial.id)
        .has_value();
}

// Whether the account may redeem the code now: in its window, not used up,
// and not redeemed by the account, in itself or through another code of its type.
bool available(Transaction& tx, const Serial& serial, std::int64_t account, std::int64_t now) {
    if (serial.ends && now >= *serial.ends) return false;
    if (serial.maxUses > 0 && serial.uses >= serial.maxUses) return false;
    if (redeemedBy(tx, serial, account)) return false;
    return serial.type == 0 || !tx.integer("SELECT 1 FROM serial_redemptions WHERE account_id = ? AND serial_type = ?",
                                           account, serial.type);
}

// Gives the account, once each, the seed presents whose window is open.
void deliverSeedPresents(Transaction& tx, std::int64_t account, std::int64_t now) {
    std::vector<std::string> due;
    {
        auto rows = tx.query(
            "SELECT name FROM seed_presents WHERE active = 1 AND (starts IS NULL OR starts <= ?) AND "
            "(ends IS NULL OR ? < ends) AND name NOT IN (SELECT source FROM presents WHERE account_id = ? AND "
            "source IS NOT NULL) ORDER BY rowid",
            now, now, account);
        while (rows.step()) due.push_back(rows.text(0));
    }
    for (const auto& name : due)
        tx.exec(
            "INSERT INTO presents(object_id, account_id, source, item_type, item_id, number, message, created) "
            "SELECT ?, ?, name, item_type, item_id, number, message, ? FROM seed_presents WHERE name = ?",
            newObjectId(), account, now, name);
}

}  // namespace

Answer searchSerialCode(Core& core, const Call& call) {
    std::string key = call.args.text("serial_code", 1);
    return core.db.run(Database::Mode::Read, [&](Transaction& tx) {
        std::int64_t account = sessionAccount(tx, call);
        std::string attempts = fmt::format("codes:{}", account);
        takeAttempt(core, attempts, core.settings.limits.unknownCodesPerAccount);
        std::int64_t now = core.clock.now();
        auto serial = findSerial(tx, key, now);
        if (!serial) throw Refusal{404, "unknown code"};
        core.limiter.giveBack(attempts);
        picojson::object row{{"available", picojson::value(available(tx, *serial, account, now))},
                             {"reward_item_id", number(serial->rewardItemId)},
                             {"reward_type", number(serial->rewardType)},
                             {"reward_number", number(serial->rewardNumber)},
                             {"serial_key", text(serial->key)},
                             {"object_id", text(serial->objectId)},
                             {"serial_type", number(serial->type)}};
        return Answer{picojson::value(picojson::array{picojson::value(std::move(row))}), {}};
    });
}

// The device keeps the redemption as a claim and sends it again under the
// same request id after a kill: the repeat gets the first answer, so the
// reward is granted once. The code is the one the player typed; its reward is
// the code's own record.
Answer saveSerialCode(Core& core, const Call& call) {
    std::string objectId = call.args.text("object_id", 1), key = call.args.text("serial_key", 1);
    return core.db.run(Database::Mode::Write, [&](Transaction& tx) {
        std::int64_t account = sessionAccount(tx, call);
        if (auto again = firstAnswer(tx, account, call, "save_serialCode")) return *again;
        std::int64_t now = core.clock.now();
        auto serial = findSerial(tx, key, now);
        if (!serial || serial->objectId != objectId) throw Refusal{404, "unknown code"};
        if (!available(tx, *serial, account, now)) throw Refusal{409, "the code is used up"};
        if (!tx.exec("UPDATE serials SET uses = uses + 1 WHERE id = ? AND (max_uses = 0 OR uses < max_uses)",
                     serial->id))
            throw Refusal{409, "the code is used up"};
        tx.exec("INSERT INTO serial_redemptions(account_id, serial_id, serial_type, redeemed) VALUES (?, ?, ?, ?)",
                account, serial->id, serial->type, now);
        const Reward reward{int(serial->rewardType), int(serial->rewardItemId), int(serial->rewardNumber)};
        Answer answer{withReward({{"serial_type", number(serial->type)}}, reward), {}};
        return rememberAnswer(tx, account, call, "save_serialCode", std::move(answer));
    });
}

Answer loadPresents(Core& core, const Call& call) {
    std::string doid = call.args.text("data_object_id", 1);
    return core.db.run(Database::Mode::Write, [&](Transaction& tx) {
        std::int64_t account = sessionAccount(tx, call);
        requireOwnDataObject(tx, account, doid);
        deliverSeedPresents(tx, account, core.clock.now());
        picojson::array list;
        auto rows = tx.query(
            "SELECT object_id, item_id, item_type, number, message FROM presents WHERE account_id = ? AND "
            "received = 0 ORDER BY id LIMIT ?",
            account, kPresentsListed);
        while (rows.step()) {
            picojson::object row{{"object_id", text(rows.text(0))},    {"user_data_id", text(doid)},
                                 {"item_id", number(rows.integer(1))}, {"item_type", number(rows.integer(2))},
                                 {"number", number(rows.integer(3))},  {"isReceived", picojson::value(false)}};
            if (!rows.isNull(4)) row["message"] = text(rows.text(4));
            list.emplace_back(std::move(row));
        }
        return Answer{picojson::value(std::move(list)), {}};
    });
}

Answer savePresent(Core& core, const Call& call) {
    auto objectId = call.args.optionalText("object_id");
    std::string userDataId = call.args.text("user_data_id", 1);
    // The kind and amount are the service's; the device's are read for their type only.
    for (const char* name : {"item_type", "item_id", "number"}) call.args.integer(name);
    bool received = call.args.flag("received");
    call.args.optionalText("message");
    return core.db.run(Database::Mode::Write, [&](Transaction& tx) {
        std::int64_t account = sessionAccount(tx, call);
        // Presents are made by the service alone (seeds, invites): a call
        // names the present it claims.
        if (!objectId || objectId->empty()) throw Refusal{400, "a present claim names its present"};
        // A claim: the caller's own present, which only ever turns received,
        // once. A repeat of the claim's request id is answered as the first
        // time; any other claim of a received present (another device that
        // listed it too) is refused, so that only one grants it.
        if (!received) throw Refusal{400, "a present can only be marked received"};
        if (auto again = firstAnswer(tx, account, call, "present")) return *again;
        requireOwnDataObject(tx, account, userDataId);
        picojson::object answer{{"object_id", text(*objectId)}};
        {
            auto row = tx.query(
                "SELECT item_type, item_id, number, received FROM presents WHERE object_id = ? AND account_id = ?",
                *objectId, account);
            if (!row.step()) throw Refusal{404, "no such present"};
            if (row.integer(3) != 0) throw Refusal{409, "the present is received already"};
            answer["item_type"] = number(row.integer(0));
            answer["item_id"] = number(row.integer(1));
            answer["number"] = number(row.integer(2));
        }
        tx.exec("UPDATE presents SET received = 1 WHERE object_id = ?", *objectId);
        return rememberAnswer(tx, account, call, "present", Answer{picojson::value(std::move(answer)), {}});
    });
}

}  // namespace backend
