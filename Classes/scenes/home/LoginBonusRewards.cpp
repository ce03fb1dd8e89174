/*
 * Turns master-data JSON into row tables, and those into records for the login bonus. A campaign
 * record names its own reward entry, so the campaign rows have to be read before a reward list can
 * be. The item and card lookups work on a table the caller passes in, so one read can serve many
 * rewards.
 */
#include "scenes/home/LoginBonusRewards.h"

#include "data/master/CharacterParameter.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/master/LoginBonusInfo.h"
#include "data/master/LoginBonusRewardInfo.h"

namespace login_bonus {
namespace {
constexpr const char* kCampaigns = "json/datas/json_login_bonus_datas.json";
constexpr const char* kItems = "json/datas/json_item_datas.json";
constexpr const char* kCards = "json/datas/json_character_datas.json";

std::string master(const std::string& entry) { return JsonParse::loadZipJsonFile(entry, JsonParse::kMasterArchive); }
}  // namespace

RowTable campaignRows() { return JsonParse::loginBonusDatas_jsonParser(master(kCampaigns)); }

hz::HandleVector<LoginBonusRewardInfo> rewardList(const LoginBonusInfo& campaign) {
    hz::HandleVector<LoginBonusRewardInfo> rewards;
    // The campaign supplies the end of the entry name: "x.json" reads "json/datas/json_x.json".
    for (const auto& [id, row] :
         JsonParse::loginBonusRewardDatas_jsonParser(master("json/datas/json_" + campaign.getRewardListJson())))
        if (LoginBonusRewardInfo* reward = LoginBonusRewardInfo::parseMapData(row)) rewards.pushBack(reward);
    return rewards;
}

RowTable itemRows() { return JsonParse::item_jsonParser(master(kItems)); }

RowTable cardRows() { return JsonParse::character_jsonParser(master(kCards)); }

hz::Handle<ItemInfo> itemMaster(const RowTable& items, int itemId) {
    // A missing id is an ordinary result here and gives null; nothing is parsed for it.
    auto row = items.find(itemId);
    return row == items.end() ? nullptr : hz::Handle<ItemInfo>(ItemInfo::parseMapData(row->second));
}

hz::Handle<CharacterParameter> characterMaster(const RowTable& cards, int cardId) {
    auto row = cards.find(cardId);
    return row == cards.end() ? nullptr : hz::Handle<CharacterParameter>(CharacterParameter::parseMapData(row->second));
}

}  // namespace login_bonus
