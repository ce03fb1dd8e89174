#include "Seed.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Json.h"
#include "Secrets.h"

namespace backend {

namespace {

constexpr std::size_t kMaxIdBytes = 64;
constexpr std::size_t kMaxMessageBytes = 1024;

// Reads the members of one seed entry; the first problem stays in `problem`
// and every later read then gives a default.
class Entry {
public:
    explicit Entry(const picojson::value& value) {
        if (value.is<picojson::object>())
            _members = &value.get<picojson::object>();
        else
            problem = "not an object";
    }

    bool has(const char* name) const { return _members && _members->count(name); }

    std::string text(const char* name, std::string fallback = {}, bool required = false) {
        const picojson::value* value = find(name, required);
        if (!value) return fallback;
        if (!value->is<std::string>()) return fail(name, "must be a text"), fallback;
        return value->get<std::string>();
    }
    std::int64_t integer(const char* name, std::int64_t low, std::int64_t high, std::int64_t fallback = 0,
                         bool required = true) {
        const picojson::value* value = find(name, required);
        if (!value) return fallback;
        double number = value->is<double>() ? value->get<double>() : std::nan("");
        if (!(number >= static_cast<double>(low) && number <= static_cast<double>(high)) ||
            number != std::floor(number))
            return fail(name, fmt::format("must be a whole number from {} to {}", low, high)), fallback;
        return static_cast<std::int64_t>(number);
    }
    bool flag(const char* name, bool fallback) {
        const picojson::value* value = find(name, false);
        if (!value) return fallback;
        if (!value->is<bool>()) return fail(name, "must be true or false"), fallback;
        return value->get<bool>();
    }
    std::optional<std::int64_t> time(const char* name) {
        const picojson::value* value = find(name, false);
        if (!value) return std::nullopt;
        auto seconds = value->is<std::string>() ? parseUtc(value->get<std::string>()) : std::nullopt;
        if (!seconds) fail(name, "must be a \"YYYY-MM-DD HH:MM:SS\" text");
        return seconds;
    }
    Reward reward(const char* type, const char* item, const char* number) {
        Reward reward{static_cast<int>(integer(type, 1, 5)), static_cast<int>(integer(item, 0, 1000000, 0, false)),
                      static_cast<int>(integer(number, 1, 1000000))};
        if (problem.empty() && !rewardInRange(reward))
            problem = fmt::format("\"{}\", \"{}\" and \"{}\" are out of range for the reward type", type, item, number);
        return reward;
    }
    Entry member(const char* name) {
        const picojson::value* value = find(name, true);
        static const picojson::value none;
        Entry entry(value ? *value : none);
        if (problem.empty() && !entry.problem.empty()) problem = fmt::format("\"{}\" {}", name, entry.problem);
        return entry;
    }
    void fail(const char* name, const std::string& why) {
        if (problem.empty()) problem = fmt::format("\"{}\" {}", name, why);
    }

    std::string problem;

private:
    const picojson::value* find(const char* name, bool required) {
        if (!_members) return nullptr;
        auto found = _members->find(name);
        if (found == _members->end()) {
            if (required) fail(name, "is missing");
            return nullptr;
        }
        return &found->second;
    }

    const picojson::object* _members = nullptr;
};

bool safePicture(const std::string& path) {
    if (path.empty() || path.size() > 256 || path.front() == '/') return false;
    for (char c : path)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-' && c != '/') return false;
    return path.find("..") == std::string::npos && path.find("//") == std::string::npos;
}

AppState readAppState(Entry entry, const AppState& base) {
    AppState state = base;
    state.statusCode = entry.text("status_code", base.statusCode);
    state.message = entry.text("message", base.message);
    state.openCampaign = entry.flag("is_open_campaign", base.openCampaign);
    state.maintenance = entry.flag("maintenance", base.maintenance);
    if (state.statusCode.size() > 5) entry.fail("status_code", "is longer than 5 characters");
    if (state.message.size() > kMaxMessageBytes) entry.fail("message", "is too long");
    if (!entry.problem.empty()) throw std::invalid_argument(entry.problem);
    return state;
}

InviteCampaign readCampaign(Entry entry) {
    InviteCampaign campaign;
    campaign.maxUses = static_cast<int>(entry.integer("max_uses", 1, 1000000, campaign.maxUses, false));
    campaign.milestoneEvery =
        static_cast<int>(entry.integer("milestone_every", 1, 1000000, campaign.milestoneEvery, false));
    if (entry.has("reward")) {
        Entry reward = entry.member("reward");
        campaign.reward = reward.reward("item_type", "item_id", "number");
        if (!reward.problem.empty()) entry.fail("reward", reward.problem);
    }
    if (entry.has("milestone_reward")) {
        Entry reward = entry.member("milestone_reward");
        campaign.milestone = reward.reward("item_type", "item_id", "number");
        if (!reward.problem.empty()) entry.fail("milestone_reward", reward.problem);
    }
    if (entry.has("invitee_reward")) {
        Entry reward = entry.member("invitee_reward");
        campaign.inviteeReward = reward.reward("item_type", "item_id", "number");
        if (!reward.problem.empty()) entry.fail("invitee_reward", reward.problem);
    }
    campaign.message = entry.text("message", campaign.message);
    if (campaign.message.size() > kMaxMessageBytes) entry.fail("message", "is too long");
    if (!entry.problem.empty()) throw std::invalid_argument(entry.problem);
    return campaign;
}

picojson::value toJson(const Reward& reward) {
    picojson::object out{
        {"item_type", number(reward.type)}, {"item_id", number(reward.itemId)}, {"number", number(reward.number)}};
    return picojson::value(std::move(out));
}

picojson::value toJson(const AppState& state) {
    picojson::object out{{"status_code", text(state.statusCode)},
                         {"message", text(state.message)},
                         {"is_open_campaign", picojson::value(state.openCampaign)},
                         {"maintenance", picojson::value(state.maintenance)}};
    return picojson::value(std::move(out));
}

picojson::value toJson(const InviteCampaign& campaign) {
    picojson::object out{{"max_uses", number(campaign.maxUses)},
                         {"reward", toJson(campaign.reward)},
                         {"milestone_every", number(campaign.milestoneEvery)},
                         {"milestone_reward", toJson(campaign.milestone)},
                         {"invitee_reward", toJson(campaign.inviteeReward)},
                         {"message", text(campaign.message)}};
    return picojson::value(std::move(out));
}

void storeConfig(Transaction& tx, const char* name, const std::string& value) {
    tx.exec("INSERT INTO config(name, value) VALUES (?, ?) ON CONFLICT(name) DO UPDATE SET value = excluded.value",
            name, value);
}

std::optional<picojson::value> parse(const std::string& text) {
    picojson::value value;
    if (parseJson(text, value) != JsonFault::None) return std::nullopt;
    return value;
}

// Each list replaces what an earlier seed set; `apply` takes one entry and
// returns false when it was skipped.
template <typename Apply>
void eachEntry(Core& core, const picojson::object& seed, const char* list, Apply apply) {
    auto found = seed.find(list);
    if (found == seed.end()) return;
    if (!found->second.is<picojson::array>()) {
        core.log(fmt::format("seed: \"{}\" is not a list; left as it was", list));
        return;
    }
    const auto& entries = found->second.get<picojson::array>();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry entry(entries[i]);
        std::string problem = apply(entry, i);
        if (!problem.empty()) core.log(fmt::format("seed: {}[{}] skipped: {}", list, i, problem));
    }
}

void applyNotices(Core& core, Transaction& tx, const picojson::object& seed) {
    if (!seed.count("notices")) return;
    tx.exec("DELETE FROM notices");
    eachEntry(core, seed, "notices", [&](Entry& entry, std::size_t position) {
        std::string picture = entry.text("picture", {}, true);
        auto starts = entry.time("from"), ends = entry.time("until");
        if (entry.problem.empty() && !safePicture(picture)) entry.fail("picture", "is not a path inside the folder");
        if (entry.problem.empty())
            tx.exec("INSERT INTO notices(position, picture, starts, ends) VALUES (?, ?, ?, ?)",
                    static_cast<std::int64_t>(position), picture, starts, ends);
        return entry.problem;
    });
}

void applyPresents(Core& core, Transaction& tx, const picojson::object& seed) {
    if (!seed.count("presents")) return;
    tx.exec("UPDATE seed_presents SET active = 0");
    eachEntry(core, seed, "presents", [&](Entry& entry, std::size_t) {
        std::string name = entry.text("id", {}, true);
        Reward reward = entry.reward("item_type", "item_id", "number");
        auto message = entry.has("message") ? std::optional(entry.text("message")) : std::nullopt;
        auto starts = entry.time("from"), ends = entry.time("until");
        if (name.empty() || name.size() > kMaxIdBytes) entry.fail("id", "must have 1 to 64 bytes");
        if (message && message->size() > kMaxMessageBytes) entry.fail("message", "is too long");
        if (entry.problem.empty() && tx.integer("SELECT 1 FROM seed_presents WHERE name = ? AND active = 1", name))
            entry.fail("id", "is taken by an earlier entry");
        if (entry.problem.empty())
            tx.exec(
                "INSERT INTO seed_presents(name, item_type, item_id, number, message, starts, ends, active) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, 1) ON CONFLICT(name) DO UPDATE SET item_type = excluded.item_type, "
                "item_id = excluded.item_id, number = excluded.number, message = excluded.message, "
                "starts = excluded.starts, ends = excluded.ends, active = 1",
                name, reward.type, reward.itemId, reward.number, message, starts, ends);
        return entry.problem;
    });
}

void applySerials(Core& core, Transaction& tx, const picojson::object& seed) {
    if (!seed.count("serial_codes")) return;
    tx.exec("UPDATE serials SET active = 0");
    eachEntry(core, seed, "serial_codes", [&](Entry& entry, std::size_t) {
        std::string key = entry.text("key", {}, true);
        auto type = entry.integer("serial_type", 0, 1000000);
        Reward reward = entry.reward("reward_type", "reward_item_id", "reward_number");
        auto maxUses = entry.integer("max_uses", 0, 1000000000, 0, false);
        auto starts = entry.time("from"), ends = entry.time("until");
        if (key.size() < 4 || key.size() > kMaxIdBytes) entry.fail("key", "must have 4 to 64 bytes");
        if (entry.problem.empty() && tx.integer("SELECT 1 FROM serials WHERE serial_key = ? AND active = 1", key))
            entry.fail("key", "is taken by an earlier entry");
        if (entry.problem.empty())
            tx.exec(
                "INSERT INTO serials(serial_key, object_id, serial_type, reward_type, reward_item_id, reward_number, "
                "max_uses, starts, ends, active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1) ON CONFLICT(serial_key) DO "
                "UPDATE SET serial_type = excluded.serial_type, reward_type = excluded.reward_type, "
                "reward_item_id = excluded.reward_item_id, reward_number = excluded.reward_number, "
                "max_uses = excluded.max_uses, starts = excluded.starts, ends = excluded.ends, active = 1",
                key, newObjectId(), type, reward.type, reward.itemId, reward.number, maxUses, starts, ends);
        return entry.problem;
    });
}

}  // namespace

bool rewardInRange(const Reward& reward) {
    switch (reward.type) {
        case 1:
        case 2:
        case 3:
            return reward.itemId == 0 && reward.number >= 1 && reward.number <= 1000000;
        case 4:
            return reward.itemId >= 1 && reward.number >= 1 && reward.number <= 9999;
        case 5:
            return reward.itemId >= 1 && reward.number >= 1 && reward.number <= 99;
        default:
            return false;
    }
}

void loadConfig(Core& core) {
    core.db.run(Database::Mode::Write, [&](Transaction& tx) {
        auto secret = tx.text("SELECT value FROM config WHERE name = 'secret'");
        if (!secret) storeConfig(tx, "secret", *(secret = newSessionToken()));
        core.secret = *secret;
        // A stored value that no longer reads falls back to the defaults.
        auto stored = [&](const char* name) {
            auto text = tx.text("SELECT value FROM config WHERE name = ?", name);
            return text ? parse(*text) : std::nullopt;
        };
        try {
            if (auto state = stored("app_state")) core.setAppState(readAppState(Entry(*state), AppState{}));
            if (auto campaign = stored("invite_campaign")) core.setCampaign(readCampaign(Entry(*campaign)));
        } catch (const std::invalid_argument&) {
            core.log("stored settings unreadable; using the defaults");
        }
    });
}

void storeAppState(Core& core, const AppState& state) {
    core.db.run(Database::Mode::Write,
                [&](Transaction& tx) { storeConfig(tx, "app_state", toJson(state).serialize()); });
    core.setAppState(state);
}

bool applySeed(Core& core, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    auto seed = in ? parse(content.str()) : std::nullopt;
    if (!seed || !seed->is<picojson::object>()) {
        core.log(fmt::format("seed {} cannot be read as a JSON object; nothing applied", file.string()));
        return false;
    }
    const auto& members = seed->get<picojson::object>();
    std::optional<AppState> state;
    std::optional<InviteCampaign> campaign;
    try {
        if (members.count("app_state")) state = readAppState(Entry(members.at("app_state")), core.appState());
    } catch (const std::invalid_argument& problem) {
        core.log(fmt::format("seed: app_state skipped: {}", problem.what()));
    }
    try {
        if (members.count("invite_campaign")) campaign = readCampaign(Entry(members.at("invite_campaign")));
    } catch (const std::invalid_argument& problem) {
        core.log(fmt::format("seed: invite_campaign skipped: {}", problem.what()));
    }
    core.db.run(Database::Mode::Write, [&](Transaction& tx) {
        if (state) storeConfig(tx, "app_state", toJson(*state).serialize());
        if (campaign) storeConfig(tx, "invite_campaign", toJson(*campaign).serialize());
        applyNotices(core, tx, members);
        applyPresents(core, tx, members);
        applySerials(core, tx, members);
    });
    if (state) core.setAppState(*state);
    if (campaign) core.setCampaign(*campaign);
    return true;
}

}  // namespace backend
