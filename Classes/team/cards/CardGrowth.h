// The two growth steps of an owned card that the player pays for: a level
// for silver coins and a skill level for the person's skill-up items. Each
// offer says whether the step may be taken; each step spends, raises, counts
// it in the mission statistics and saves its blocks as one set, or changes
// nothing at all.
#pragma once

class CharacterUserParameter;
class UserParameter;

namespace growth {

// Why a step cannot be taken; the first that applies wins.
enum class Block { None, AtCap, TooFew };

struct LevelUpOffer {
    int level = 0;
    int cap = 0;
    int price = 0;  // silver coins for the next level, from the current one
    Block block = Block::AtCap;
};
// The offer of one more level for `card` with the player's silver coins.
LevelUpOffer levelUpOffer(const UserParameter& user, const CharacterUserParameter& card);
// Spends the price, raises the level, records the best level and saves
// "uc", "ud" and "umm" together. False, and nothing changed, when the offer
// is blocked or the set could not be saved.
bool levelUp(UserParameter& user, CharacterUserParameter& card);

inline constexpr int kMostSkilLevel = 9;

struct SkilUpOffer {
    int itemId = 0;  // the person's skill-up item; 0 when the person has none
    int needed = 0;  // items spent: the current skill level
    int owned = 0;
    Block block = Block::AtCap;
};
// The offer of one more skill level, paid with item `itemId` (the person's
// "my_item_id"). A person without an item (0) cannot raise skills.
SkilUpOffer skilUpOffer(const UserParameter& user, const CharacterUserParameter& card, int itemId);
// Spends the items, raises the skill level, records the best skill level and
// saves "uc", "ui" and "umm" together; false, and nothing changed, otherwise.
bool skilUp(UserParameter& user, CharacterUserParameter& card, int itemId);

}  // namespace growth
