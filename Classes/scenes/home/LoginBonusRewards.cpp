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
    for (const auto& [id, row] :
         JsonParse::loginBonusRewardDatas_jsonParser(master("json/datas/json_" + campaign.getRewardListJson())))
        if (LoginBonusRewardInfo* reward = LoginBonusRewardInfo::parseMapData(row)) rewards.pushBack(reward);
    return rewards;
}

hz::Handle<ItemInfo> itemMaster(int itemId) {
    RowTable rows = JsonParse::item_jsonParser(master(kItems));
    auto row = rows.find(itemId);
    return row == rows.end() ? nullptr : hz::Handle<ItemInfo>(ItemInfo::parseMapData(row->second));
}

hz::Handle<CharacterParameter> characterMaster(int cardId) {
    RowTable rows = JsonParse::character_jsonParser(master(kCards));
    auto row = rows.find(cardId);
    return row == rows.end() ? nullptr : hz::Handle<CharacterParameter>(CharacterParameter::parseMapData(row->second));
}

}  // namespace login_bonus
