// The ten save files of the player's records, scrambled with the build's save
// key, in the writable folder; the file of claims still waiting for the
// service (see Claims); and the journal beside them that makes the files of
// one change land together.
//
// A file is written to a temporary file beside it and renamed over it, so a
// kill leaves the old file or the new one. Several blocks of one change first
// go to the journal, whole; then each file is replaced; then the journal is
// emptied. The next start replays a journal that is still full, so after a
// kill the set is all old (the journal had not landed) or all new.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The save blocks, named as their files.
enum class SaveBlock { ud, up, uba, uc, usi, ui, um, umm, uccp, ul };
inline constexpr std::array<SaveBlock, 10> kAllSaveBlocks = {
    SaveBlock::ud, SaveBlock::up, SaveBlock::uba, SaveBlock::uc,   SaveBlock::usi,
    SaveBlock::ui, SaveBlock::um, SaveBlock::umm, SaveBlock::uccp, SaveBlock::ul};
const char* saveFileName(SaveBlock block);
// The block of a file name; false for a name that is none of the ten.
bool saveBlockNamed(std::string_view name, SaveBlock& block);

class SaveFiles {
public:
    // Beside the ten files; empty while no set is pending.
    static constexpr const char* kJournalName = "ujournal";
    // The claims kept for the service: never sent, but saved in a set with
    // the blocks that grant one.
    static constexpr const char* kClaimsName = "uclaims";

    enum class Status { Absent, Read, Unreadable };
    struct Read {
        Status status = Status::Absent;
        std::string text;  // unscrambled
    };
    using Blocks = std::vector<std::pair<SaveBlock, std::string>>;
    // Files of a set by name: the blocks' and the claims file.
    using Files = std::vector<std::pair<std::string, std::string>>;

    // XOR with the save key; the same operation both ways.
    static std::string scramble(std::string_view text);

    static bool exists(std::string_view name);
    static Read read(std::string_view name);
    // Scrambles and replaces the file; false on any error.
    static bool write(std::string_view name, std::string_view text);
    // Moves a file that cannot be read out of the way, beside it as
    // "<name>.damaged" ("<name>.damaged.2", ... when that is taken): kept,
    // never written over. The name it got, or empty when it could not move.
    static std::string setAside(std::string_view name);

    // Writes the blocks as one set: one block alone straight to its file,
    // several through the journal. A pending set is finished first; false,
    // with nothing new written, when that fails.
    static bool commit(const Blocks& blocks);
    static bool commit(const Files& files);

    // The steps of a set, for commit and for the start-up: the journal holding
    // every file of the set, landed whole or not at all ...
    static bool writeJournal(const Blocks& blocks);
    static bool writeJournal(const Files& files);
    // ... then replaying it into the files and emptying it. A journal that
    // does not read as a set is discarded with a log line. True when nothing
    // is pending afterwards.
    static bool finishJournal();
    static bool journalPending();
};
