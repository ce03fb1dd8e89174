/*
 * Turns the service's source lists and objects (notices, presents, serial codes, app state, invite
 * campaign) into one JSON seed and moves the rendered notice pictures to where they are served.
 * packSeed drives it: makeSeed counts the master rows, runs a reader for each source, and packSeed
 * keeps the seed only when that added no fault. Readers check a value through Node, whose
 * PackError is caught per entry for lists and per file for single objects, so one run reports many
 * faults. The shared vector of faults is the only record of failure. The seed must be made before
 * the pictures are moved, because the notice reader measures them in the archive.
 */
#include "Seed.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <picojson.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string_view>

#include "MasterDataJson.h"
#include "Sheet.h"

namespace pack {
namespace fs = std::filesystem;

namespace {

using md::Node;

constexpr const char* kSourceFolder = "service";
constexpr const char* kMasterArchive = "json";
// These two entries are only counted, not read: a reward's id is a row's place in the master, so
// the number of rows is the highest id allowed.
constexpr const char* kItemsEntry = "json/datas/json_item_datas.json";
constexpr const char* kCardsEntry = "json/datas/json_character_datas.json";
// The service's bounds.
constexpr std::size_t kMaxMessageBytes = 1024;
// Bounds both names and serial code keys. The messages in nameOf and readSerialCodes write out 64
// and 4 as text, so a change to either bound has to be made there too.
constexpr std::size_t kMaxIdBytes = 64;
constexpr std::size_t kMinKeyBytes = 4;
constexpr int kNoticesShown = 5;  // the first five open notices, in list order

// How many rows the item and card masters have, when the master data is
// there to check the rewards against.
struct Masters {
    // Nothing means the count is not known and the id check is skipped; 0 is a known count,
    // against which every id is refused.
    std::optional<std::size_t> items, cards;
};

// Half open, so two windows where one's until equals the other's from do not overlap: from 100
// until 200 is open at 100 and 199 but not at 200.
struct Window {
    std::int64_t from = 0, until = 0;  // "until" is the first second after the window
    bool open(std::int64_t at) const { return from <= at && at < until; }
};

// itemId stays 0 for gold, silver and tickets, which have no master row. For a card, number
// carries its level rather than an amount.
struct Reward {
    int type = 0, itemId = 0, number = 0;
};

picojson::value text(std::string value) { return picojson::value(std::move(value)); }
// JSON numbers are held here as doubles, which are exact for whole numbers up to 2^53, far above
// the bounds the readers set.
picojson::value number(std::int64_t value) { return picojson::value(static_cast<double>(value)); }

// "YYYY-MM-DD HH:MM:SS" (UTC) as seconds since the epoch.
std::optional<std::int64_t> parseTime(const std::string& value) {
    // The fixed length and the digit check below are what let the fields be cut out by position,
    // and they keep std::stoi from meeting anything but digits, a sign or a space included.
    if (value.size() != 19) return std::nullopt;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        const char expected = i == 10 ? ' ' : (i == 13 || i == 16) ? ':' : '-';
        if (separator ? c != expected : (c < '0' || c > '9')) return std::nullopt;
    }
    auto field = [&](std::size_t at, std::size_t length) { return std::stoi(value.substr(at, length)); };
    using namespace std::chrono;
    // Digits alone still allow a date such as 2023-02-30; date.ok() refuses it, leap years taken
    // into account. An hour of 24 and a second of 60 are refused as well, so midnight has one
    // spelling.
    const year_month_day date{year{field(0, 4)}, month{static_cast<unsigned>(field(5, 2))},
                              day{static_cast<unsigned>(field(8, 2))}};
    const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // Whole days first, then the time of day: "1970-01-02 00:01:05" gives 86400 + 0 + 60 + 5 =
    // 86465.
    return duration_cast<seconds>(sys_days{date}.time_since_epoch()).count() + hour * 3600 + minute * 60 + second;
}

// The inverse of parseTime for the times it accepts, so a window leaves in the seed with the same
// text it had in the source.
std::string formatTime(std::int64_t secondsSinceEpoch) {
    using namespace std::chrono;
    const sys_seconds time{seconds{secondsSinceEpoch}};
    // floor rounds down also before 1970, which keeps the time of day from going negative: -1
    // becomes the day 1969-12-31 and 23:59:59, where a cast would round towards zero and pick
    // 1970-01-01.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count());
}

// An object of a source whose members are all among `known`: any other is
// most likely a misspelt one, which would otherwise be ignored.
Node entryOf(const picojson::value& value, const std::string& where, const std::set<std::string>& known) {
    Node node(value, where);
    // Stops at the first unknown member, so an entry with two misspelt names shows the second only
    // after the first is mended.
    for (const auto& [key, member] : value.get<picojson::object>()) {
        if (!known.count(key)) node.fail(key, fmt::format("is not known here (known: {})", fmt::join(known, ", ")));
    }
    return node;
}

// Throws std::out_of_range, not PackError, when the member is missing, and eachEntry and
// readObject would not catch that. Callers therefore have Node check the member first. The
// reference points into `object`, which must outlive it.
const picojson::value& memberOf(const picojson::value& object, const std::string& key) {
    return object.get<picojson::object>().at(key);
}

std::int64_t timeOf(const Node& node, const std::string& key) {
    const std::string value = node.text(key);
    const std::optional<std::int64_t> seconds = parseTime(value);
    if (!seconds) node.fail(key, fmt::format("is \"{}\", not a time \"YYYY-MM-DD HH:MM:SS\" (UTC)", value));
    return *seconds;
}

Window windowOf(const Node& node) {
    // Braces evaluate from left to right, so when both times are bad the fault names "from".
    const Window window{timeOf(node, "from"), timeOf(node, "until")};
    // An equal pair is refused too: with the end outside the window, it would be open at no
    // moment.
    if (window.until <= window.from) node.fail("until", "must come after \"from\"");
    return window;
}

void putWindow(picojson::object& out, const Window& window) {
    out["from"] = text(formatTime(window.from));
    out["until"] = text(formatTime(window.until));
}

// Every member that some kind of reward may have. Passing entryOf only means the name is known;
// rewardOf then refuses those that belong to another kind.
const std::set<std::string> kRewardKeys = {"gives", "number", "item", "card", "level"};

// A reward as the designer writes it: what it gives and how much; an item
// or card by its id (its place in the master, from 1), a card at a level.
Reward rewardOf(const Node& node, const Masters& masters) {
    // One row for each kind of reward, so that the member checks, the type number and the upper
    // bound come from the same place. An empty id marks a kind without a master row.
    struct Kind {
        std::string_view gives;
        int type;
        std::string_view id;      // the member naming the item or card, if any
        std::string_view amount;  // the member giving the amount
        int most;
    };
    static constexpr Kind kKinds[] = {{"gold", 1, "", "number", 1000000},
                                      {"silver", 2, "", "number", 1000000},
                                      {"tickets", 3, "", "number", 1000000},
                                      {"item", 4, "item", "number", 9999},
                                      {"card", 5, "card", "level", 99}};
    const std::string gives = node.text("gives");
    // The fault thrown below for an unknown name is also what keeps the end pointer from being
    // read afterwards.
    const Kind* kind =
        std::find_if(std::begin(kKinds), std::end(kKinds), [&](const Kind& k) { return k.gives == gives; });
    if (kind == std::end(kKinds))
        node.fail("gives",
                  fmt::format("is \"{}\"; a reward gives \"gold\", \"silver\", \"tickets\", an \"item\" or a \"card\"",
                              gives));
    // Refuses a member that is known but has no meaning for this kind, for example "item" beside
    // "gold", or "number" beside "card", whose amount is its "level".
    for (const char* key : {"number", "item", "card", "level"}) {
        if (node.has(key) && key != kind->amount && key != kind->id)
            node.fail(key, fmt::format("is not part of a reward that gives {}", gives));
    }
    Reward reward{kind->type, 0, node.integer(std::string(kind->amount), 1, kind->most)};
    if (!kind->id.empty()) {
        const std::string key(kind->id);
        reward.itemId = node.integer(key, 1, 1000000);
        // Ids count from 1, so the last valid id equals the number of rows: with 120 rows, 120
        // passes and 121 is refused. Without a count only the range above applies.
        const std::optional<std::size_t>& rows = reward.type == 4 ? masters.items : masters.cards;
        if (rows && static_cast<std::size_t>(reward.itemId) > *rows)
            node.fail(key, fmt::format("is {}, but the {} master has {} rows", reward.itemId, gives, *rows));
    }
    return reward;
}

// Reads a reward nested in an object, such as the campaign's "milestone_reward". Its place is the
// parent's with the key added, so a fault points at the nested member. Only reward keys are
// accepted inside it.
Reward rewardIn(const Node& parent, const picojson::value& value, const std::string& key, const Masters& masters) {
    parent.child(key);  // names the member when it is missing or not an object
    return rewardOf(entryOf(memberOf(value, key), fmt::format("{}.{}", parent.where(), key), kRewardKeys), masters);
}

// A line the device shows: no line breaks or other control characters.
std::string lineOf(const Node& node, const std::string& key) {
    const std::string value = node.text(key);
    // Counts bytes, not characters: text in UTF-8 with three bytes a character reaches the bound
    // after 341 of them.
    if (value.size() > kMaxMessageBytes)
        node.fail(key, fmt::format("has {} bytes, more than {}", value.size(), kMaxMessageBytes));
    // As unsigned char, the bytes of UTF-8 text from 0x80 up stay above 0x20; as a signed char
    // they would be negative and be taken for control characters.
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7f) node.fail(key, "must be one line without control characters");
    }
    return value;
}

// A name among names of its kind: letters, digits, '_' and '-', at most 64 bytes.
std::string nameOf(const Node& node, const std::string& key) {
    const std::string value = node.text(key);
    // The notice reader builds a file path and an archive entry from such a name, so there must be
    // no '/' or '.' in it. Comparing ranges directly keeps the result independent of the locale.
    const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (value.empty() || value.size() > kMaxIdBytes || !plain)
        node.fail(key, "must be 1 to 64 letters, digits, '_' or '-'");
    return value;
}

// Reads width and height from the fixed start of a PNG: 8 bytes of signature, 4 of chunk length,
// the name IHDR at 12, then the width at 16 and the height at 20. That takes 24 bytes, and
// anything shorter gives nothing.
std::optional<std::pair<int, int>> pngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) return std::nullopt;
    auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        // PNG stores the highest byte first: 00 00 02 80 becomes 2 * 256 + 128 = 640. Without the
        // cast a byte such as 80 could be extended with its sign and overwrite the bits already
        // gathered.
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
        return static_cast<int>(value);
    };
    return std::pair{word(16), word(20)};
}

// A missing archive, a missing entry and text that is not a JSON array all give nothing rather
// than a fault, which turns the row check off. An empty array gives 0, which leaves it on.
std::optional<std::size_t> masterRows(const std::map<std::string, ArchiveEntries>& archives, const char* entry) {
    auto archive = archives.find(kMasterArchive);
    if (archive == archives.end()) return std::nullopt;
    auto file = archive->second.find(entry);
    if (file == archive->second.end()) return std::nullopt;
    picojson::value rows;
    if (!picojson::parse(rows, file->second).empty() || !rows.is<picojson::array>()) return std::nullopt;
    return rows.get<picojson::array>().size();
}

// Reads one entry of a list; a fault thrown as a PackError is listed and the
// entry left out.
using ReadEntry = std::function<void(const picojson::value& entry, const std::string& where)>;

// A source file holding one list under `list`, each entry named by its
// member `nameKey` in the messages.
void eachEntry(const fs::path& file, const char* list, const char* nameKey, std::vector<std::string>& faults,
               const ReadEntry& read) {
    // Catches what concerns the file as a whole: unreadable, an unknown top member, or no proper
    // list. The list is then not walked at all.
    try {
        const picojson::value root = md::readSource(file);
        const Node top = entryOf(root, file.string(), {list});
        top.list(list);  // names the member when it is missing or not a list of objects
        const picojson::array& entries = memberOf(root, list).get<picojson::array>();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::string where = fmt::format("{}: {}[{}]", file.string(), list, i);
            const picojson::object& members = entries[i].get<picojson::object>();
            // The name is taken before the entry is checked, so it may be missing or of the wrong
            // type; the index alone then has to identify the entry.
            if (auto name = members.find(nameKey); name != members.end() && name->second.is<std::string>())
                where += fmt::format(" \"{}\"", name->second.get<std::string>());
            // A fault ends only this entry, and the walk goes on. What `read` changed before
            // throwing stays changed, so the readers append to their output as their last steps.
            try {
                read(entries[i], where);
            } catch (const PackError& fault) {
                faults.push_back(fault.what());
            }
        }
    } catch (const PackError& fault) {
        faults.push_back(fault.what());
    }
}

// Kept apart from the JSON so that the check across notices can compare times as numbers and name
// the entry at fault.
struct Notice {
    std::string where;
    Window window;
};

// The service offers the first five open notices in list order: a notice
// that has five before it open whenever it is open would never be shown.
// The count of open notices rises only where a window starts, so the starts
// within a notice's window are the moments to look at.
void checkNoticesShown(const std::vector<Notice>& notices, std::vector<std::string>& faults) {
    for (std::size_t i = 0; i < notices.size(); ++i) {
        const Window& window = notices[i].window;
        // Includes the notice itself, so its own start is looked at even when no earlier window
        // begins inside its own.
        for (std::size_t at = 0; at <= i; ++at) {
            // An earlier notice that began before this one counts from this one's start. One that
            // begins after this window has ended gives a moment outside it, which the next line
            // skips.
            const std::int64_t moment = std::max(window.from, notices[at].window.from);
            if (!window.open(moment)) continue;
            // Counts only notices earlier in the list; later ones cannot push this one out. Say
            // four earlier notices are open on days 1 to 10, a fifth from day 6, and this one on
            // days 5 to 8: at day 5 the count is 4, at day 6 it is 5, and that is a fault.
            const auto before = std::count_if(notices.begin(), notices.begin() + static_cast<std::ptrdiff_t>(i),
                                              [&](const Notice& earlier) { return earlier.window.open(moment); });
            if (before >= kNoticesShown) {
                faults.push_back(fmt::format(
                    "{}: is not shown from {}, when the {} notices listed before it are open (at most {} at a time)",
                    notices[i].where, formatTime(moment), before, kNoticesShown));
                // One fault for a notice is enough; other starts in its window would repeat it.
                break;
            }
        }
    }
}

// `pictures` is null when no notice pictures were packed. The names, files and windows are still
// checked then, but not the sizes.
picojson::array readNotices(const fs::path& content, const ArchiveEntries* pictures, std::vector<std::string>& faults) {
    picojson::array out;
    std::vector<Notice> read;
    const fs::path sheets = content / "sheets" / kNoticeFolder;
    eachEntry(content / kSourceFolder / "notices.json", "notices", "picture", faults,
              [&](const picojson::value& value, const std::string& where) {
                  const Node node = entryOf(value, where, {"picture", "from", "until"});
                  const std::string picture = nameOf(node, "picture");
                  const fs::path sheet = sheets / (picture + ".svg");
                  // With an error code, a path that cannot be examined counts as not there and
                  // becomes a listed fault, instead of a filesystem_error that nothing here
                  // catches.
                  std::error_code error;
                  if (!fs::is_regular_file(sheet, error))
                      node.fail("picture", fmt::format("names {}, which is not there", sheet.string()));
                  // Both the key of the rendered picture in the archive and the path written to
                  // the seed. packSeed puts the same entry under "served/", so the two must keep
                  // the same form.
                  const std::string served = fmt::format("{}/{}.png", kNoticeFolder, picture);
                  // A sheet that did not render has its fault listed already.
                  if (pictures && pictures->count(served)) {
                      const auto size = pngSize(pictures->at(served));
                      if (!size || *size != std::pair{kNoticeWidth, kNoticeHeight})
                          node.fail("picture", fmt::format("names {}, which is not {} x {}", sheet.string(),
                                                           kNoticeWidth, kNoticeHeight));
                  }
                  const Window window = windowOf(node);
                  picojson::object notice{{"picture", text(served)}};
                  putWindow(notice, window);
                  out.emplace_back(std::move(notice));
                  read.push_back({where, window});
              });
    // Runs after the whole list is read and sees only the notices without faults, so a refused
    // notice does not count towards the five.
    checkNoticesShown(read, faults);
    return out;
}

picojson::array readPresents(const fs::path& content, const Masters& masters, std::vector<std::string>& faults) {
    picojson::array out;
    std::set<std::string> ids;
    // A present carries its reward's members directly rather than in a nested object, so the
    // reward keys and its own are allowed side by side.
    std::set<std::string> known = kRewardKeys;
    known.insert({"id", "message", "from", "until"});
    eachEntry(content / kSourceFolder / "presents.json", "presents", "id", faults,
              [&](const picojson::value& value, const std::string& where) {
                  const Node node = entryOf(value, where, known);
                  const std::string id = nameOf(node, "id");
                  // The id is claimed before the rest is checked. A present that fails later still
                  // holds its id, so a second one with that id is reported in the same run.
                  if (!ids.insert(id).second) node.fail("id", "is taken by an earlier present");
                  const Reward reward = rewardOf(node, masters);
                  picojson::object present{{"id", text(id)},
                                           {"item_type", number(reward.type)},
                                           {"item_id", number(reward.itemId)},
                                           {"number", number(reward.number)}};
                  // The member is left out of the seed, not written as an empty text, when the
                  // source has none.
                  if (node.has("message")) present["message"] = text(lineOf(node, "message"));
                  putWindow(present, windowOf(node));
                  out.emplace_back(std::move(present));
              });
    return out;
}

picojson::array readSerialCodes(const fs::path& content, const Masters& masters, std::vector<std::string>& faults) {
    picojson::array out;
    std::set<std::string> keys;
    std::set<std::string> known = kRewardKeys;
    known.insert({"key", "group", "max_uses", "from", "until"});
    eachEntry(content / kSourceFolder / "serial_codes.json", "serial_codes", "key", faults,
              [&](const picojson::value& value, const std::string& where) {
                  const Node node = entryOf(value, where, known);
                  // What a player reads off a notice and types: capitals and digits.
                  const std::string key = node.text("key");
                  const bool typeable = std::all_of(
                      key.begin(), key.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
                  // The length is checked apart from the letters because std::all_of is true for
                  // an empty key.
                  if (key.size() < kMinKeyBytes || key.size() > kMaxIdBytes || !typeable)
                      node.fail("key", "must be 4 to 64 capital letters and digits");
                  if (!keys.insert(key).second) node.fail("key", "is taken by an earlier code");
                  const Reward reward = rewardOf(node, masters);
                  // The same three reward values as in a present, but under names beginning with
                  // "reward_", which is why rewardJson is not used here. Here max_uses may be 0,
                  // while the invite campaign requires at least 1.
                  picojson::object code{{"key", text(key)},
                                        {"serial_type", number(node.integer("group", 0, 1000000, 0))},
                                        {"reward_type", number(reward.type)},
                                        {"reward_item_id", number(reward.itemId)},
                                        {"reward_number", number(reward.number)},
                                        {"max_uses", number(node.integer("max_uses", 0, 1000000000, 0))}};
                  putWindow(code, windowOf(node));
                  out.emplace_back(std::move(code));
              });
    return out;
}

// Reads a source file holding one object; a fault is listed and nothing returned.
std::optional<picojson::value> readObject(const fs::path& file, std::vector<std::string>& faults,
                                          const std::function<picojson::value(const picojson::value&)>& read) {
    try {
        // A fault thrown anywhere in `read` drops the whole object, and only the first one in it
        // is listed, unlike a list, where the other entries survive.
        return read(md::readSource(file));
    } catch (const PackError& fault) {
        faults.push_back(fault.what());
        return std::nullopt;
    }
}

std::optional<picojson::value> readAppState(const fs::path& content, std::vector<std::string>& faults) {
    const fs::path file = content / kSourceFolder / "app_state.json";
    return readObject(file, faults, [&](const picojson::value& root) {
        const Node node = entryOf(root, file.string(), {"status_code", "message", "is_open_campaign", "maintenance"});
        const std::string status = node.text("status_code");
        if (status != "0" && status != "1" && status != "2")
            node.fail("status_code",
                      "must be \"0\" (play on), \"1\" (show the message with a retry) or \"2\" (an update is needed)");
        // The device breaks the message's line where it reads a backslash and an n.
        std::string message;
        // A real line break becomes two characters, a backslash and an n, while a tab or any other
        // control character is refused. lineOf cannot be used here because it refuses line breaks
        // as well.
        for (char c : node.text("message")) {
            if (c == '\n') {
                message += "\\n";
            } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                node.fail("message", "holds a control character other than a line break");
            } else {
                message += c;
            }
        }
        // Measured after the line breaks are rewritten, since each adds a byte: 1023 bytes with
        // one break become 1024 and pass, with two they become 1025 and are refused.
        if (message.size() > kMaxMessageBytes)
            node.fail("message", fmt::format("has {} bytes, more than {}", message.size(), kMaxMessageBytes));
        return picojson::value(picojson::object{{"status_code", text(status)},
                                                {"message", text(message)},
                                                {"is_open_campaign", picojson::value(node.flag("is_open_campaign"))},
                                                {"maintenance", picojson::value(node.flag("maintenance"))}});
    });
}

picojson::value rewardJson(const Reward& reward) {
    return picojson::value(picojson::object{
        {"item_type", number(reward.type)}, {"item_id", number(reward.itemId)}, {"number", number(reward.number)}});
}

std::optional<picojson::value> readInviteCampaign(const fs::path& content, const Masters& masters,
                                                  std::vector<std::string>& faults) {
    const fs::path file = content / kSourceFolder / "invite_campaign.json";
    return readObject(file, faults, [&](const picojson::value& root) {
        const Node node =
            entryOf(root, file.string(),
                    {"max_uses", "reward", "milestone_every", "milestone_reward", "invitee_reward", "message"});
        const std::string message = lineOf(node, "message");
        // The service puts the use's number for the first "%d"; any other
        // '%' would reach the player as it is.
        const std::size_t marks = static_cast<std::size_t>(std::count(message.begin(), message.end(), '%'));
        // "Friend %d joined" passes, and so does a text without '%'. "100% yours" has one mark but
        // no "%d", and "%d of 100%" has two marks, so both are refused.
        if (marks > 1 || (marks == 1 && message.find("%d") == std::string::npos))
            node.fail("message", "may hold one \"%d\" (the use's number) and no other '%'");
        // Members are evaluated in the order written, so the first bad one here is the one
        // reported.
        return picojson::value(
            picojson::object{{"max_uses", number(node.integer("max_uses", 1, 1000000))},
                             {"reward", rewardJson(rewardIn(node, root, "reward", masters))},
                             {"milestone_every", number(node.integer("milestone_every", 1, 1000000))},
                             {"milestone_reward", rewardJson(rewardIn(node, root, "milestone_reward", masters))},
                             {"invitee_reward", rewardJson(rewardIn(node, root, "invitee_reward", masters))},
                             {"message", text(message)}});
    });
}

}  // namespace

// Returns text even when sources had faults, with the bad entries or objects missing from it. The
// caller has to compare the number of faults before and after to know whether the seed is
// complete.
std::string makeSeed(const fs::path& content, const std::map<std::string, ArchiveEntries>& archives,
                     std::vector<std::string>& faults) {
    const Masters masters{masterRows(archives, kItemsEntry), masterRows(archives, kCardsEntry)};
    auto pictures = archives.find(kNoticeFolder);
    picojson::object seed{{"notices", picojson::value(readNotices(
                                          content, pictures == archives.end() ? nullptr : &pictures->second, faults))},
                          {"presents", picojson::value(readPresents(content, masters, faults))},
                          {"serial_codes", picojson::value(readSerialCodes(content, masters, faults))}};
    // A failed object leaves its member out altogether, whereas a failed list file still gives an
    // empty array.
    if (auto state = readAppState(content, faults)) seed["app_state"] = *state;
    if (auto campaign = readInviteCampaign(content, masters, faults)) seed["invite_campaign"] = *campaign;
    return picojson::value(std::move(seed)).serialize(true);
}

void packSeed(const fs::path& content, std::map<std::string, std::string>& outputs,
              std::map<std::string, ArchiveEntries>& archives, std::vector<std::string>& faults) {
    std::error_code error;
    // Content without the service folder is no fault: no seed is written, but the notice pictures
    // are still moved below.
    if (fs::is_directory(content / kSourceFolder, error)) {
        // Only faults added by the seed itself hold it back; those already listed by earlier steps
        // do not.
        const std::size_t before = faults.size();
        std::string seed = makeSeed(content, archives, faults);
        if (faults.size() == before) outputs[kSeedPath] = std::move(seed);
    }
    // Must come after makeSeed, which needs the pictures in the archive to check their sizes.
    auto pictures = archives.find(kNoticeFolder);
    if (pictures == archives.end()) return;
    for (auto& [entry, png] : pictures->second) {
        // Takes away the unpacked copy of the picture, if there is one, so that it goes out only
        // under "served/".
        outputs.erase(fmt::format("unpacked/{}/{}", kNoticeFolder, entry));
        outputs[fmt::format("served/{}", entry)] = std::move(png);
    }
    // The loop has moved the pictures' bytes out, so the archive's entries no longer hold them and
    // it must not be packed. Erasing it also ends the use of `pictures`.
    archives.erase(pictures);
}

}  // namespace pack
