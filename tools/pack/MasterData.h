// The game's master data: the JSON files of the archive "json" (cards,
// people, skills, courses and their files, gacha, missions, shop, ...),
// derived by rule from the designer's sources in content/data/ and checked,
// as the game will read them, against every rule the game relies on.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Archive.h"

namespace pack {

// Entry path in the archive ("json/datas/json_item_datas.json") to its text.
using MasterFiles = std::map<std::string, std::string>;

// A party the balance of a course is judged with: the best six cards of one
// rarity at one level (two all-rounders in front, two sprinters, two climbers).
struct BalanceParty {
    int rarity = 1;
    int level = 1;
};

// The party a designer expects a player to bring to a course.
struct CourseBalance {
    std::string entry;  // the course file: tournament or event
    int course = 0;     // its row id
    BalanceParty party;
};

struct MasterData {
    MasterFiles files;
    std::vector<CourseBalance> balance;
};

// Reads the sources under `content`/data (and the map's road from the sheet
// they name) and derives the master data. Throws PackError naming the source
// file and the entry at fault.
MasterData generateMasterData(const std::filesystem::path& content);

// Every rule the game relies on, checked on the files as the game reads
// them: one message per fault, naming the file and the row.
std::vector<std::string> checkMasterData(const MasterData& data);

// How each course's expected party fares in the model race, one line per
// race (and the faults, if any): what a designer reads while tuning.
std::vector<std::string> balanceReport(const MasterData& data);

// The pack step: when `content`/data exists, generates and checks the
// master data and places it in `outputs` (unpacked/json/...) and in the
// archive "json" of `archives`; every fault goes to `faults`.
void packMasterData(const std::filesystem::path& content, std::map<std::string, std::string>& outputs,
                    std::map<std::string, ArchiveEntries>& archives, std::vector<std::string>& faults);

}  // namespace pack
