/*
 * Adds items and cards to the player's records in memory, and undoes such changes when they cannot
 * be saved. A caller takes a Snapshot first, then grants, then calls the snapshot's save. If the
 * save fails and the pending journal does not hold the whole set either, the snapshot restores the
 * old lists and field values. The grant functions write no files themselves, so until that save a
 * grant exists in memory only.
 */
#include "data/player/Grants.h"

#include "core/Clock.h"
#include "data/master/CharacterParameter.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/master/MasterList.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "data/save/Claims.h"
#include "data/save/Global.h"

namespace grants {
namespace {
// Null both when the table has no such id and when parseMapData rejects the row, so callers treat
// the two alike.
template <typename Record>
hz::Handle<Record> row(const RowTable& rows, int id) {
    auto found = rows.find(id);
    return found == rows.end() ? nullptr : hz::Handle<Record>(Record::parseMapData(found->second));
}
}  // namespace

// An item already owned only has its number raised; the master file is read just for a new one.
void grantItem(UserParameter& user, int itemId, int count, Unknown unknown) {
    if (UserItem* owned = user.searchUserItem(itemId)) {
        owned->addNumber(count);
        return;
    }
    hz::Handle<ItemInfo> info =
        row<ItemInfo>(JsonParse::item_jsonParser(readMaster("json/datas/json_item_datas.json")), itemId);
    // With KeepUnlinked the function goes on and stores the item with a null master.
    if (!info && unknown == Unknown::Drop) return;
    UserItem* item = UserItem::create();
    // Taken from the list's size before the add: with 4 items owned, the new one gets 5.
    item->setRecordID(int(user.getUserItems().size()) + 1);
    item->setItemID(itemId);
    item->setNumber(count);
    item->setCreated(int(hz::Clock::seconds()));
    item->setItemInfo(info);
    user.addUserItem(item);
}

// The level applies to a new card only; an owned card keeps its own.
void grantCard(UserParameter& user, int cardId, int level, Unknown unknown) {
    if (CharacterUserParameter* owned = user.searchUserCharacter_chID(cardId)) {
        CharacterParameter* info = owned->getChParam();
        // Without a linked master the rarity counts as 0, which allows ceil(99 / 5) = 20 limit
        // breaks; past that the coin value for a null master is 0.
        if (!owned->addChLevelLimit(1, info ? info->getRare() : 0))
            user.addSilverCoind(CharacterUserParameter::getChangeSilverCoinValue(info));
        return;
    }
    hz::Handle<CharacterParameter> info = row<CharacterParameter>(
        JsonParse::character_jsonParser(readMaster("json/datas/json_character_datas.json")), cardId);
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

// The copied lists refer to the same record objects the player holds, so they preserve which
// records are owned but not their contents. Fields that a grant may change are therefore copied by
// value in the body.
Snapshot::Snapshot(UserParameter& user)
    : _user(user),
      _account(UserParameter::create()),
      _shownTickets(user.getUserTmpTicket()),
      _shownRecovery(user.getTicketTmpRecoveryTime()),
      _cards(user.getUserCharacters()),
      _items(user.getUserItems()),
      _missions(user.getUserMissionsInfo()),
      _progress(user.getUserLoginBonusInfo()),
      _statistics(user.getMissionManager()) {
    _account->copyAccountFields(user);
    // Entry i of each value list belongs to record i of its handle list; restore relies on this
    // pairing.
    for (CharacterUserParameter* card : _cards) _limits.push_back(card->getChLevelLimit());
    for (UserItem* item : _items) _numbers.push_back(item->getNumber());
    for (UserMissionInfo* mission : _missions)
        _missionFlags.emplace_back(mission->getIsCleard(), mission->getReceipt());
    for (UserLoginBonusInfo* progress : _progress)
        _progressFields.push_back({progress->getLoginCount(), progress->getStartDate(), progress->getLastLoginDae(),
                                   progress->getIsLoginBonusAction()});
    // Without statistics both lists stay empty, and restore stops before reading them.
    if (_statistics) {
        for (const MissionManager::Counter& counter : MissionManager::counters())
            _counters.push_back((_statistics.get()->*counter.get)());
        for (const MissionManager::Flag& flag : MissionManager::flags())
            _flags.push_back((_statistics.get()->*flag.get)());
    }
}

// Destroying a snapshot undoes nothing; only restore, or a save that fails, puts the records back.
Snapshot::~Snapshot() = default;

namespace {
// Whether the pending journal holds exactly `files`: a set whose journal was
// written whole lands when the journal is finished (by the next save or the
// next start), even though its files could not all be written yet.
bool journalHolds(const SaveFiles::Files& files) {
    if (!SaveFiles::journalPending()) return false;
    picojson::value journal;
    if (!JsonParse::parseValue(SaveFiles::read(SaveFiles::kJournalName).text, journal) ||
        !journal.is<picojson::object>())
        return false;
    const picojson::object& set = journal.get<picojson::object>();
    // With equal sizes and each file found with identical text, the journal cannot hold an
    // additional file from some other set.
    if (set.size() != files.size()) return false;
    for (const auto& [name, text] : files) {
        auto found = set.find(name);
        if (found == set.end() || !found->second.is<std::string>() || found->second.get<std::string>() != text)
            return false;
    }
    return true;
}
}  // namespace

// The texts are built before saving so that a failed save can be compared with the journal. That
// comparison is made only for sets of two or more files, where one block plus the end of a claim
// counts as two.
bool Snapshot::save(std::initializer_list<SaveBlock> blocks, std::string_view endsClaim) {
    Global& global = *Global::getInstance();
    SaveFiles::Files files;
    for (SaveBlock block : blocks) files.emplace_back(saveFileName(block), global.blockText(block));
    if (!endsClaim.empty()) files.emplace_back(SaveFiles::kClaimsName, Claims::textWithout(endsClaim));
    if (endsClaim.empty() ? global.localSave_blocks(blocks) : global.localSave_blocks(blocks, endsClaim)) return true;
    // Journaled whole, the grant stands: taking it back from memory would
    // let a later save write over it once the journal has landed.
    if (blocks.size() + (endsClaim.empty() ? 0 : 1) > 1 && journalHolds(files)) return true;
    restore();
    return false;
}

// Lists go back before fields. Records added since the snapshot drop out of the player's lists,
// and the values are then written through the snapshot's own handles, so the result does not
// depend on what the lists held in between.
void Snapshot::restore() {
    _user.copyAccountFields(*_account);
    _user.setUserTmpTicket(_shownTickets);
    _user.setTicketTmpRecoveryTime(_shownRecovery);
    _user.getUserCharacters() = _cards;
    for (std::size_t i = 0; i < _cards.size(); ++i) _cards[i]->setChLevelLimit(_limits[i]);
    _user.getUserItems() = _items;
    for (std::size_t i = 0; i < _items.size(); ++i) _items[i]->setNumber(_numbers[i]);
    _user.getUserMissionsInfo() = _missions;
    for (std::size_t i = 0; i < _missions.size(); ++i) {
        _missions[i]->setIsCleard(_missionFlags[i].first);
        _missions[i]->setReceipt(_missionFlags[i].second);
    }
    _user.getUserLoginBonusInfo() = _progress;
    for (std::size_t i = 0; i < _progress.size(); ++i) {
        const Progress& was = _progressFields[i];
        _progress[i]->setLoginCount(was.count);
        _progress[i]->setStartDate(was.start);
        _progress[i]->setLastLoginDae(was.last);
        _progress[i]->setIsLoginBonusAction(was.granted);
    }
    // Runs before the null check, so a player who had no statistics gets null back.
    _user.setMissionManager(_statistics.get());
    if (!_statistics) return;
    // The saved values are matched by position, which works because counters() and flags() return
    // the same fixed tables as in the constructor.
    const auto counters = MissionManager::counters();
    for (std::size_t i = 0; i < counters.size(); ++i) (_statistics.get()->*counters[i].set)(_counters[i]);
    const auto flags = MissionManager::flags();
    for (std::size_t i = 0; i < flags.size(); ++i) (_statistics.get()->*flags[i].set)(_flags[i]);
}

}  // namespace grants
