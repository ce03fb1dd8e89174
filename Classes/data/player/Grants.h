// Rewards that several screens give the player in memory (the login bonus,
// serial codes): an item, and a card, which raises the limit of one already
// owned or else joins as a new card. Saving is the caller's.
#pragma once

class UserParameter;

namespace grants {

// What to do with a new record whose master row is missing.
enum class Unknown { Drop, KeepUnlinked };

// `count` more of item `itemId`, or a new owned item of that many.
void grantItem(UserParameter& user, int itemId, int count, Unknown unknown);
// Card `cardId`: an owned one gets one more limit break (at its cap, its sell
// value in silver coins instead); else a new card at `level`.
void grantCard(UserParameter& user, int cardId, int level, Unknown unknown);

}  // namespace grants
