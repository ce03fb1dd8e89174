#include "data/player/Grants.h"

#include "core/Clock.h"
#include "data/master/CharacterParameter.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"

namespace grants {
namespace {
std::string master(const char* entry) { return JsonParse::loadZipJsonFile(entry, JsonParse::kMasterArchive); }

template <typename Record>
hz::Handle<Record> row(const RowTable& rows, int id) {
    auto found = rows.find(id);
    return found == rows.end() ? nullptr : hz::Handle<Record>(Record::parseMapData(found->second));
}
}  // namespace

void grantItem(UserParameter& user, int itemId, int count, Unknown unknown) {
    if (UserItem* owned = user.searchUserItem(itemId)) {
        owned->addNumber(count);
        return;
    }
    hz::Handle<ItemInfo> info =
        row<ItemInfo>(JsonParse::item_jsonParser(master("json/datas/json_item_datas.json")), itemId);
    if (!info && unknown == Unknown::Drop) return;
    UserItem* item = UserItem::create();
    item->setRecordID(int(user.getUserItems().size()) + 1);
    item->setItemID(itemId);
    item->setNumber(count);
    item->setCreated(int(hz::Clock::seconds()));
    item->setItemInfo(info);
    user.addUserItem(item);
}

void grantCard(UserParameter& user, int cardId, int level, Unknown unknown) {
    if (CharacterUserParameter* owned = user.searchUserCharacter_chID(cardId)) {
        CharacterParameter* info = owned->getChParam();
        if (!owned->addChLevelLimit(1, info ? info->getRare() : 0))
            user.addSilverCoind(CharacterUserParameter::getChangeSilverCoinValue(info));
        return;
    }
    hz::Handle<CharacterParameter> info = row<CharacterParameter>(
        JsonParse::character_jsonParser(master("json/datas/json_character_datas.json")), cardId);
    if (!info && unknown == Unknown::Drop) return;
    CharacterUserParameter* card = CharacterUserParameter::create();
    card->setUserRecordID(int(user.getUserCharacters().size()) + 1);
    card->setChLevel(level);
    card->setSkilLevel(1);
    card->setChID(cardId);
    card->setCreated(int(hz::Clock::seconds()));
    card->setChParam(info);
    user.addUserCharacter(card);
}

}  // namespace grants
