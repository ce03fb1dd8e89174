// One card the player owns: which card master, its level, skill level and
// limit breaks, when it was obtained and whether it is a favourite; in a race
// also the racer's stamina and place. The class also holds the growth rules
// of a card: level cap and limit breaks, level-up price, skill-up cost, the
// coins a duplicate turns into, and the level-grown statistics and skill.
#pragma once

#include "data/Record.h"
#include "data/master/CharacterParameter.h"
#include "data/master/SkilParameter.h"

class CharacterUserParameter : public hz::Object {
public:
    static CharacterUserParameter* create() { return hz::create<CharacterUserParameter>(); }
    // Null for an empty row or one that lacks a key. The master is not linked.
    static CharacterUserParameter* parseMapData(const JsonRow& row);

    // The racer's stamina during a race; not saved.
    HZ_FIELD(float, DrawStamina)
    HZ_FIELD(float, DrawStaminaMax)
    // Place in the race order, 0 to 5; not saved.
    HZ_FIELD(int, PartyPositionNo, -1)
    HZ_FIELD(int, ChLevel, 1)
    HZ_FIELD(int, SkilLevel, 1)
    HZ_FIELD(int, ChID)
    HZ_FIELD(int, UserRecordID)
    // Seconds since the epoch.
    HZ_FIELD(int, Created)
    HZ_FIELD(bool, IsFavorite)
    // Number of limit breaks.
    HZ_FIELD(int, ChLevelLimit)
    // Null when the card master lacks the id: the card stays and is saved.
    HZ_FIELD(CharacterParameter*, ChParam)

    virtual bool init() { return true; }
    // No bound: the screens apply the caps.
    virtual void addChLevel(int n) { setChLevel(addWithin(getChLevel(), n)); }
    virtual void addSkilLevel(int n) { setSkilLevel(addWithin(getSkilLevel(), n)); }

    // min(rare * 10 + limit breaks * 5, 99).
    int getCharacterLevelLimit(int rare) const;
    // Adds n limit breaks while there are fewer than ceil((99 - 10 * rare) / 5);
    // false, and no change, once there are that many.
    bool addChLevelLimit(int n, int rare);
    // The master grown to this card's level; null without a master.
    CharacterParameter* getLevelRevChParam(const CharacterParameter* master) const {
        return getLevelRevChParam(getChLevel(), master);
    }
    // Stamina gauge, place, levels, ids and limit breaks; no master, not a
    // favourite, created 0.
    CharacterUserParameter* DCopy() const;
    JsonRow createMap() const;

    // Rarities outside 1 to 5 and terrains outside 0 to 2 take the nearest row
    // of the growth tables.
    static int getCharacterLevelUpSilverCoin(int level, int rare);
    static int getSkilLevelUpItemValue(int skilLevel, int rare);
    // 0 for a null master.
    static int getChangeSilverCoinValue(const CharacterParameter* master);
    // A copy of the master with stamina, sprint, climber and spirit grown from
    // level 1 to `level` in single precision; the stamina starts full.
    static CharacterParameter* getLevelRevChParam(int level, const CharacterParameter* master);
    // A copy of the skill whose necessary distance is 6.25 % of its base
    // shorter per skill level above 1, at least 1.
    static SkilParameter* getLevelRevSkilParam(int skilLevel, const SkilParameter* skill);
};
