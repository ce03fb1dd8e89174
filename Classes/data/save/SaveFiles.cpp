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

// The blocks of a journal text; false when it is not a set of known blocks.
bool parseJournal(const std::string& text, SaveFiles::Blocks& blocks) {
    picojson::value root;
    if (!JsonParse::parseValue(text, root) || !root.is<picojson::object>()) return false;
    for (const auto& [name, value] : root.get<picojson::object>()) {
        SaveBlock block;
        if (!saveBlockNamed(name, block) || !value.is<std::string>()) return false;
        blocks.emplace_back(block, value.get<std::string>());
    }
    return !blocks.empty();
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
    files.excludeFromBackup(pathOf(name));
    return true;
}

bool SaveFiles::writeJournal(const Blocks& blocks) {
    picojson::object set;
    for (const auto& [block, text] : blocks) set[saveFileName(block)] = picojson::value(text);
    return write(kJournalName, picojson::value(std::move(set)).serialize());
}

bool SaveFiles::journalPending() {
    Read journal = read(kJournalName);
    return journal.status != Status::Absent && !(journal.status == Status::Read && journal.text.empty());
}

bool SaveFiles::finishJournal() {
    Read journal = read(kJournalName);
    if (journal.status == Status::Absent || (journal.status == Status::Read && journal.text.empty())) return true;
    if (journal.status == Status::Unreadable) return false;
    Blocks blocks;
    if (!parseJournal(journal.text, blocks)) {
        hz::log("save", "discarded a save journal that does not read as a set of blocks");
        return write(kJournalName, "");
    }
    for (const auto& [block, text] : blocks)
        if (!write(saveFileName(block), text)) return false;
    return write(kJournalName, "");
}

bool SaveFiles::commit(const Blocks& blocks) {
    if (blocks.empty()) return true;
    if (!finishJournal()) {
        hz::log("save", "an earlier set of save blocks could not be finished; nothing new was written");
        return false;
    }
    if (blocks.size() == 1) return write(saveFileName(blocks.front().first), blocks.front().second);
    return writeJournal(blocks) && finishJournal();
}
