// What the login bonus reads of the master data: the campaigns, a campaign's
// reward list, and the item and card masters its rewards name. Each read
// goes to the master-data archive afresh: there is no cache.
#pragma once

#include <string>

#include "core/Object.h"
#include "data/Record.h"

class CharacterParameter;
class ItemInfo;
class LoginBonusInfo;
class LoginBonusRewardInfo;

namespace login_bonus {

// A reward's RewardItemType.
enum RewardType { kGoldCoin = 0, kSilverCoin = 1, kTicket = 2, kItem = 3, kCharacter = 4 };

// The campaign rows by id.
RowTable campaignRows();
// The rewards of a campaign in ascending id (a row that makes no record is left out).
hz::HandleVector<LoginBonusRewardInfo> rewardList(const LoginBonusInfo& campaign);
// The rows of the item and the card masters by id, each a read of its own.
RowTable itemRows();
RowTable cardRows();
// The master of an item and of a card in those rows; null when they have no such row.
hz::Handle<ItemInfo> itemMaster(const RowTable& items, int itemId);
hz::Handle<CharacterParameter> characterMaster(const RowTable& cards, int cardId);

}  // namespace login_bonus
