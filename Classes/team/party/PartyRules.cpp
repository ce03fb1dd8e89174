/*
 * Works out the costs and persons of cards and applies them to a party of six. The party editor
 * asks fitsSlot about the cards of its list and slotOpen about its slots, and calls
 * recordFormations when it closes. A missing card or master counts as cost 0 and person -1, so the
 * sums need no special case for empty slots.
 */
#include "team/party/PartyRules.h"

#include "data/master/CharacterParameter.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/MissionManager.h"

namespace party {

int costOf(const CharacterUserParameter* card) {
    const CharacterParameter* master = card ? card->getChParam() : nullptr;
    return master ? master->getCost() : 0;
}

int personOf(const CharacterUserParameter* card) {
    const CharacterParameter* master = card ? card->getChParam() : nullptr;
    return master ? int(master->getNameIndex()) : -1;
}

int totalCost(const Members& members) {
    int total = 0;
    for (const CharacterUserParameter* member : members) total += costOf(member);
    return total;
}

bool fitsSlot(const Members& members, int costLimit, const CharacterUserParameter& card,
              const CharacterUserParameter* replaced) {
    const int person = personOf(&card), replacedPerson = personOf(replaced);
    for (const CharacterUserParameter* member : members)
        if (member && personOf(member) == person && person != replacedPerson) return false;
    // With a total of 58, a limit of 60 and a card of 12 replacing one of 10, the new total is 60
    // and fits.
    return costLimit >= totalCost(members) + costOf(&card) - costOf(replaced);
}

bool slotOpen(int total, int costLimit, const CharacterUserParameter* picked, const CharacterUserParameter* occupant) {
    // The same numbers fail here, since 60 is not below 60.
    return total + costOf(picked) - costOf(occupant) < costLimit;
}

int formationRow(int person) {
    if ((person >= 1 && person <= 3) || (person >= 6 && person <= 8)) return 1;
    if (person >= 9 && person <= 14) return 2;
    if (person >= 15 && person <= 20) return 3;
    return 0;
}

void recordFormations(const Members& members, MissionManager& missions) {
    // counts[0] collects the persons of no row and sets nothing. One empty slot keeps every count
    // at 5 or less, so no flag is set.
    int counts[4] = {0, 0, 0, 0};
    for (const CharacterUserParameter* member : members)
        if (member) ++counts[formationRow(personOf(member))];
    if (counts[1] > 5) missions.setRinseiMemberFormation(true);
    if (counts[2] > 5) missions.setKazamineMemberFormation(true);
    if (counts[3] > 5) missions.setShiraumiMemberFormation(true);
}

}  // namespace party
