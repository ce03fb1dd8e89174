// The rules of forming a party of six: what a card costs, whether a card may
// take a slot, whether a slot can take the card picked first, and the school
// formations that closing the editor records in the mission statistics.
#pragma once

#include <array>

class CharacterUserParameter;
class MissionManager;

namespace party {

inline constexpr int kSlots = 6;
using Members = std::array<CharacterUserParameter*, kSlots>;

// The master cost of the card; 0 without a card or master.
int costOf(const CharacterUserParameter* card);
// The person of the card; -1 without a card or master.
int personOf(const CharacterUserParameter* card);
int totalCost(const Members& members);

// May `card` replace `replaced` (null for an empty slot, or no slot picked)?
// A party never holds one person twice, unless the card replaces that
// person, and the total stays within the limit (equal to it is within).
bool fitsSlot(const Members& members, int costLimit, const CharacterUserParameter& card,
              const CharacterUserParameter* replaced);
// With `picked` chosen first, is the slot holding `occupant` open to it? Here
// the total must stay strictly below the limit.
bool slotOpen(int total, int costLimit, const CharacterUserParameter* picked, const CharacterUserParameter* occupant);

// The formation row of a person: 1 (persons 1 to 3 and 6 to 8), 2 (9 to 14),
// 3 (15 to 20), 0 for any other.
int formationRow(int person);
// Sets the flag of a row that all six members belong to; never clears one.
void recordFormations(const Members& members, MissionManager& missions);

}  // namespace party
