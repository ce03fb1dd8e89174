/*
 * Stores named texts in the writable folder, scrambled on the way out and unscrambled by the same
 * step on the way in, and groups several of them into one change. The path of a change runs
 * through commit: it finishes any older journal, then writes a single file directly, or calls
 * writeJournal and finishJournal for a larger set. finishJournal takes its data from disk, not
 * from the caller, so a commit and a replay after a restart follow the same path. No state is held
 * in memory between calls.
 */
#include "data/save/SaveFiles.h"

#include <picojson.h>

#include <filesystem>
#include <system_error>

#include "BuildSettings.h"
#include "core/Log.h"
#include "data/master/JsonParse.h"
#include "files/FileUtils.h"

namespace {

std::string pathOf(std::string_view name) { return hz::FileUtils::get().getWritablePath() + std::string(name); }

// Whether a set may name the file: a block's, or the claims file.
bool isSetFile(std::string_view name) {
    // Only the result of the lookup matters here; the block it finds is dropped. The journal's own
    // name is refused, so a journal cannot list itself.
    SaveBlock block;
    return saveBlockNamed(name, block) || name == SaveFiles::kClaimsName;
}

// The files of a journal text; false when it is not a set of known files.
bool parseJournal(const std::string& text, SaveFiles::Files& files) {
    picojson::value root;
    if (!JsonParse::parseValue(text, root) || !root.is<picojson::object>()) return false;
    // picojson keeps an object in a std::map, so names are unique and come in byte order. After a
    // false return `files` may hold the entries read so far and must not be used.
    for (const auto& [name, value] : root.get<picojson::object>()) {
        if (!isSetFile(name) || !value.is<std::string>()) return false;
        files.emplace_back(name, value.get<std::string>());
    }
    return !files.empty();
}

SaveFiles::Files filesOf(const SaveFiles::Blocks& blocks) {
    SaveFiles::Files files;
    for (const auto& [block, text] : blocks) files.emplace_back(saveFileName(block), text);
    return files;
}

}  // namespace

const char* saveFileName(SaveBlock block) {
    switch (block) {
        case SaveBlock::ud:
            return "ud";
        case SaveBlock::up:
            return "up";
        case SaveBlock::uba:
            return "uba";
        case SaveBlock::uc:
            return "uc";
        case SaveBlock::usi:
            return "usi";
        case SaveBlock::ui:
            return "ui";
        case SaveBlock::um:
            return "um";
        case SaveBlock::umm:
            return "umm";
        case SaveBlock::uccp:
            return "uccp";
        case SaveBlock::ul:
            return "ul";
    }
    return "";
}

// Leaves `block` unchanged when no name matches.
bool saveBlockNamed(std::string_view name, SaveBlock& block) {
    for (SaveBlock candidate : kAllSaveBlocks) {
        if (name == saveFileName(candidate)) {
            block = candidate;
            return true;
        }
    }
    return false;
}

std::string SaveFiles::scramble(std::string_view text) { return hz::xorWithKey(text, build_settings::kSaveKey); }

bool SaveFiles::exists(std::string_view name) {
    std::error_code error;
    // With the error_code overload a failed query gives false instead of an exception.
    return std::filesystem::exists(pathOf(name), error);
}

SaveFiles::Read SaveFiles::read(std::string_view name) {
    if (!exists(name)) return {};
    std::optional<hz::Bytes> bytes = hz::FileUtils::get().getDataFromFile(pathOf(name));
    if (!bytes) {
        hz::log("save", "cannot read the save file {}", name);
        return {Status::Unreadable, {}};
    }
    return {Status::Read, scramble(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))};
}

bool SaveFiles::write(std::string_view name, std::string_view text) {
    hz::FileUtils& files = hz::FileUtils::get();
    if (!files.writeDataToFile(scramble(text), std::string(name))) return false;
    // The mark is set after every write because the write puts a new file in place of the old one.
    files.excludeFromBackup(pathOf(name));
    return true;
}

std::string SaveFiles::setAside(std::string_view name) {
    const std::string base = std::string(name) + ".damaged";
    std::error_code error;
    // The first free name wins: "ud.damaged", then "ud.damaged.2", up to "ud.damaged.999". The
    // existence check comes first because a rename can replace an existing target.
    for (int n = 1; n < 1000; ++n) {
        std::string aside = n == 1 ? base : base + "." + std::to_string(n);
        if (std::filesystem::exists(pathOf(aside), error)) continue;
        std::filesystem::rename(pathOf(name), pathOf(aside), error);
        if (error) break;
        return aside;
    }
    hz::log("save", "the damaged file {} could not be set aside", name);
    return {};
}

bool SaveFiles::writeJournal(const Blocks& blocks) { return writeJournal(filesOf(blocks)); }

bool SaveFiles::writeJournal(const Files& files) {
    picojson::object set;
    for (const auto& [name, text] : files) {
        // An unknown name stops the set before anything is written; parseJournal would later throw
        // away the whole journal because of it.
        if (!isSetFile(name)) return false;
        set[name] = picojson::value(text);
    }
    return write(kJournalName, picojson::value(std::move(set)).serialize());
}

bool SaveFiles::journalPending() {
    Read journal = read(kJournalName);
    // An unreadable journal counts as pending, since its contents are unknown.
    return journal.status != Status::Absent && !(journal.status == Status::Read && journal.text.empty());
}

bool SaveFiles::finishJournal() {
    Read journal = read(kJournalName);
    if (journal.status == Status::Absent || (journal.status == Status::Read && journal.text.empty())) return true;
    if (journal.status == Status::Unreadable) return false;
    Files files;
    if (!parseJournal(journal.text, files)) {
        hz::log("save", "discarded a save journal that does not read as a set of blocks");
        return write(kJournalName, "");
    }
    // A failed write returns with the journal still full, so the next call replays the whole set.
    // Writing the same texts again is harmless, and the journal is emptied only after the last
    // file.
    for (const auto& [name, text] : files)
        if (!write(name, text)) return false;
    return write(kJournalName, "");
}

bool SaveFiles::commit(const Blocks& blocks) { return commit(filesOf(blocks)); }

bool SaveFiles::commit(const Files& files) {
    if (files.empty()) return true;
    // This must come first: a new journal would overwrite the pending set, and a later replay
    // would put old texts over a newly written single file.
    if (!finishJournal()) {
        hz::log("save", "an earlier set of save blocks could not be finished; nothing new was written");
        return false;
    }
    if (files.size() == 1) return isSetFile(files.front().first) && write(files.front().first, files.front().second);
    return writeJournal(files) && finishJournal();
}
