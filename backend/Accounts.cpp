// Requests 0, 1, 2, 6 and 7: accounts, their sessions and their transfer codes.
#include <fmt/format.h>

#include "Requests.h"
#include "Secrets.h"

namespace backend {

namespace {

// The advisory expiry of a transfer code, counted from when it is issued.
constexpr std::int64_t kPasswordLifetime = 172800;
// A retried registration finds its account again for this long.
constexpr std::int64_t kRegistrationReplay = 86400;
// Each account keeps its newest sessions only (one per device start-up).
constexpr int kSessionsKept = 5;
constexpr std::size_t kMaxCredentialBytes = 128;

// A retried registration hands out the account's keys and a session, so it
// lasts only until the account's first sign-in: a device that signed in holds
// its keys, and whoever else learnt the request id gets nothing. The digest is
// kept, marked, so that the id makes no second account either.
std::string signedIn(const std::string& registration) { return "signed-in " + registration; }

// Opens a session; `only` ends the account's other sessions.
std::string openSession(Transaction& tx, std::int64_t account, std::int64_t now, bool only) {
    if (only) tx.exec("DELETE FROM sessions WHERE account_id = ?", account);
    std::string token = newSessionToken();
    tx.exec("INSERT INTO sessions(token, account_id, created) VALUES (?, ?, ?)", digest(token), account, now);
    tx.exec(
        "DELETE FROM sessions WHERE account_id = ? AND rowid NOT IN "
        "(SELECT rowid FROM sessions WHERE account_id = ? ORDER BY created DESC, rowid DESC LIMIT ?)",
        account, account, kSessionsKept);
    return token;
}

Answer registrationAnswer(Transaction& tx, std::int64_t account, const std::string& password, std::int64_t now) {
    auto row = tx.query("SELECT user_id, object_id FROM accounts WHERE id = ?", account);
    row.step();
    picojson::object body{{"id", text(row.text(0))}, {"password", text(password)}, {"objectId", text(row.text(1))}};
    return {picojson::value(std::move(body)), openSession(tx, account, now, false)};
}

// What a login and a transfer search tell the device of its account. The
// password is not among it (but for the one login of a replaced code).
picojson::value accountAnswer(Transaction& tx, std::int64_t account) {
    auto row = tx.query(
        "SELECT a.user_id, a.object_id, a.pass_expires, s.data_object_id, i.invite_id FROM accounts a "
        "LEFT JOIN saves s ON s.account_id = a.id LEFT JOIN invites i ON i.account_id = a.id WHERE a.id = ?",
        account);
    row.step();
    picojson::object body{{"id", text(row.text(0))},
                          {"objectId", text(row.text(1))},
                          {"pass_expiration_date", text(formatUtc(row.integer(2)))}};
    if (!row.isNull(3)) body["data_object_id"] = text(row.text(3));
    if (!row.isNull(4)) body["campaign_object_id"] = text(row.text(4));
    return picojson::value(std::move(body));
}

std::string hashed(Core& core, const std::string& password) {
    auto hash = hashPassword(password, core.settings.passwordCost);
    if (!hash) throw Refusal{503, "busy"};
    return *hash;
}

// Requests 1 and 6: the password is checked outside any transaction (it takes
// the better part of 0.1 s), then the session is opened if it is still the
// account's password.
Answer signIn(Core& core, const Call& call, bool transfer) {
    const std::size_t minimum = transfer ? 4 : 1;
    std::string userId = call.args.text("id", minimum), password = call.args.text("password", minimum);
    if (userId.size() > kMaxCredentialBytes || password.size() > kMaxCredentialBytes)
        throw Refusal{400, "a text member is too long"};
    // A guesser is slowed by its address and by the user id it guesses, and
    // the owner's right code from another address is still taken.
    const Limits& limits = core.settings.limits;
    const std::int64_t now = core.clock.now();
    std::string addressKey = fmt::format("{}@{}", transfer ? "transfer" : "login", call.address);
    std::string userKey = "password:" + userId;
    std::string pairKey = fmt::format("password:{}@{}", userId, call.address);
    takeAttempt(core, addressKey, transfer ? limits.transfersPerAddress : limits.loginsPerAddress);
    bool failedHereBefore = core.limiter.count(pairKey, now) > 0;
    if ((failedHereBefore && core.limiter.exhausted(userKey, limits.wrongPasswordsPerUser, now)) ||
        !core.limiter.take(pairKey, limits.wrongPasswordsPerUserAndAddress, now)) {
        core.limiter.giveBack(addressKey);
        throw Refusal{429, "too many attempts"};
    }
    struct Stored {
        std::int64_t account;
        std::string hash;
        std::optional<std::string> replacedHash, sealedCode;  // what a renewal replaced (device logins only)
    };
    auto stored = core.db.run(Database::Mode::Read, [&](Transaction& tx) -> std::optional<Stored> {
        auto row = tx.query("SELECT id, password_hash FROM accounts WHERE user_id = ?", userId);
        if (!row.step()) return std::nullopt;
        Stored found{row.integer(0), row.text(1), std::nullopt, std::nullopt};
        if (transfer) return found;
        auto replaced =
            tx.query("SELECT password_hash, sealed_code FROM replaced_codes WHERE account_id = ?", found.account);
        if (replaced.step()) {
            found.replacedHash = replaced.text(0);
            found.sealedCode = replaced.text(1);
        }
        return found;
    });
    bool current = verifyPassword(stored ? stored->hash : core.decoyHash, password);
    // A device stopped between a renewal and storing its answer still holds
    // the replaced code: that opens one device login, whose answer hands the
    // device the new code, until the new code is used. A transfer takes the
    // new code only.
    std::optional<std::string> newCode;
    if (!current && stored && stored->replacedHash && verifyPassword(*stored->replacedHash, password))
        newCode = openWithCode(*stored->sealedCode, userId, password);
    if (!stored || !(current || newCode)) {
        core.limiter.take(userKey, limits.wrongPasswordsPerUser, now);
        throw Refusal{401, "wrong user id or password"};
    }
    core.limiter.giveBack(addressKey);
    core.limiter.giveBack(pairKey);
    return core.db.run(Database::Mode::Write, [&](Transaction& tx) {
        bool unchanged = current ? tx.integer("SELECT 1 FROM accounts WHERE id = ? AND password_hash = ?",
                                              stored->account, stored->hash)
                                       .has_value()
                                 : tx.integer("SELECT 1 FROM replaced_codes WHERE account_id = ? AND password_hash = ?",
                                              stored->account, *stored->replacedHash)
                                       .has_value();
        if (!unchanged) throw Refusal{401, "wrong user id or password"};
        // Either code ends the replaced one's turn, and the registration's.
        tx.exec("DELETE FROM replaced_codes WHERE account_id = ?", stored->account);
        auto registration = tx.text("SELECT registration FROM accounts WHERE id = ?", stored->account);
        if (registration && !registration->starts_with(signedIn("")))
            tx.exec("UPDATE accounts SET registration = ? WHERE id = ?", signedIn(*registration), stored->account);
        // Accounts made before codes had keys get theirs at their next login.
        if (current)
            tx.exec("INSERT OR IGNORE INTO code_keys(account_id, public_key) VALUES (?, ?)", stored->account,
                    codePublicKey(userId, password));
        // A transfer search moves the account to this device: every other session ends.
        std::string session = openSession(tx, stored->account, core.clock.now(), transfer);
        picojson::value body = accountAnswer(tx, stored->account);
        if (newCode) body.get<picojson::object>()["password"] = text(*newCode);
        return Answer{std::move(body), session};
    });
}

}  // namespace

std::int64_t sessionAccount(Transaction& tx, const Call& call) {
    auto account = call.token.empty()
                       ? std::nullopt
                       : tx.integer("SELECT account_id FROM sessions WHERE token = ?", digest(call.token));
    if (!account) throw Refusal{401, "no session"};
    return *account;
}

std::optional<std::string> dataObjectOf(Transaction& tx, std::int64_t account) {
    return tx.text("SELECT data_object_id FROM saves WHERE account_id = ?", account);
}

void requireOwnDataObject(Transaction& tx, std::int64_t account, const std::string& doid) {
    if (dataObjectOf(tx, account) != doid) throw Refusal{403, "not the caller's data"};
}

void takeAttempt(Core& core, const std::string& key, AttemptRule rule) {
    if (!core.limiter.take(key, rule, core.clock.now())) throw Refusal{429, "too many attempts"};
}

Answer userRegistration(Core& core, const Call& call) {
    std::string addressKey = "register@" + call.address;
    takeAttempt(core, addressKey, core.settings.limits.registrationsPerAddress);
    // With a request id, a retry finds the account its first try made, and is
    // given the same transfer code again.
    std::string registration = call.requestId.empty() ? std::string() : digest("register\n" + call.requestId);
    std::string password =
        call.requestId.empty() ? newPassword() : derivedPassword(core.secret, "register\n" + call.requestId);
    auto replay = [&](Transaction& tx) -> std::optional<Answer> {
        if (registration.empty()) return std::nullopt;
        auto row = tx.query("SELECT id, created, registration FROM accounts WHERE registration IN (?, ?)", registration,
                            signedIn(registration));
        if (!row.step()) return std::nullopt;
        std::int64_t account = row.integer(0), now = core.clock.now();
        if (now - row.integer(1) > kRegistrationReplay || row.text(2) != registration)
            throw Refusal{409, "the request id is used up"};
        return registrationAnswer(tx, account, password, now);
    };
    if (auto again = core.db.run(Database::Mode::Write, replay)) {
        core.limiter.giveBack(addressKey);
        return std::move(*again);
    }
    std::string hash = hashed(core, password);
    return core.db.run(Database::Mode::Write, [&](Transaction& tx) {
        if (auto again = replay(tx)) return std::move(*again);
        std::string userId = newUserId();
        while (tx.integer("SELECT 1 FROM accounts WHERE user_id = ?", userId)) userId = newUserId();
        std::int64_t now = core.clock.now();
        tx.exec(
            "INSERT INTO accounts(user_id, object_id, password_hash, pass_expires, created, registration) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            userId, newObjectId(), hash, now + kPasswordLifetime, now,
            registration.empty() ? std::nullopt : std::optional(registration));
        std::int64_t account = tx.lastInsertId();
        tx.exec("INSERT INTO code_keys(account_id, public_key) VALUES (?, ?)", account,
                codePublicKey(userId, password));
        return registrationAnswer(tx, account, password, now);
    });
}

Answer login(Core& core, const Call& call) { return signIn(core, call, false); }

Answer searchUserStatus(Core& core, const Call& call) { return signIn(core, call, true); }

Answer logout(Core& core, const Call& call) {
    if (!call.token.empty())
        core.db.run(Database::Mode::Write,
                    [&](Transaction& tx) { tx.exec("DELETE FROM sessions WHERE token = ?", digest(call.token)); });
    return {picojson::value(picojson::object{}), {}};
}

Answer updateUserStatus(Core& core, const Call& call) {
    auto doid = call.args.optionalText("data_object_id");
    bool renew = call.args.flag("extend");
    // The device's own expiry and invite id are read for their type only: the
    // service keeps its own expiry, and the invite was linked when it was made.
    call.args.optionalText("pass_expiration_date");
    call.args.optionalText("campaign_id");
    auto check = [&](Transaction& tx) {
        std::int64_t account = sessionAccount(tx, call);
        if (doid && !doid->empty()) requireOwnDataObject(tx, account, *doid);
        return account;
    };
    std::optional<std::string> password, hash;
    if (renew) {
        // Checked before the costly hash, and again with it.
        core.db.run(Database::Mode::Read, check);
        password = call.requestId.empty()
                       ? newPassword()
                       : derivedPassword(core.secret, fmt::format("renew\n{}\n{}", digest(call.token), call.requestId));
        hash = hashed(core, *password);
    }
    return core.db.run(Database::Mode::Write, [&](Transaction& tx) {
        std::int64_t account = check(tx);
        if (renew) {
            // A new transfer code: every other device's session is used up, and
            // the old code is kept for this device's one login, with the new
            // code sealed to it (a retry of the same renewal keeps the first
            // one's). Without the old code's key nothing could be handed out,
            // so nothing is kept.
            std::string renewal = digest(fmt::format("renew\n{}\n{}", digest(call.token), call.requestId));
            std::string userId = *tx.text("SELECT user_id FROM accounts WHERE id = ?", account);
            if (call.requestId.empty() ||
                tx.text("SELECT renewal FROM replaced_codes WHERE account_id = ?", account) != renewal) {
                if (auto key = tx.text("SELECT public_key FROM code_keys WHERE account_id = ?", account))
                    tx.exec(
                        "INSERT OR REPLACE INTO replaced_codes(account_id, password_hash, sealed_code, renewal) "
                        "SELECT id, password_hash, ?, ? FROM accounts WHERE id = ?",
                        sealToCode(*key, *password), renewal, account);
                else
                    tx.exec("DELETE FROM replaced_codes WHERE account_id = ?", account);
            }
            tx.exec("UPDATE accounts SET password_hash = ?, pass_expires = ? WHERE id = ?", *hash,
                    core.clock.now() + kPasswordLifetime, account);
            tx.exec("INSERT OR REPLACE INTO code_keys(account_id, public_key) VALUES (?, ?)", account,
                    codePublicKey(userId, *password));
            tx.exec("DELETE FROM sessions WHERE account_id = ? AND token != ?", account, digest(call.token));
        }
        picojson::object body{
            {"pass_expiration_date",
             text(formatUtc(*tx.integer("SELECT pass_expires FROM accounts WHERE id = ?", account)))}};
        if (auto own = dataObjectOf(tx, account)) body["data_object_id"] = text(*own);
        if (password) body["password"] = text(*password);
        return Answer{picojson::value(std::move(body)), {}};
    });
}

}  // namespace backend
