/*
 * Owns the live player record and moves it between memory and the save files, beside helpers for
 * screens, dates and text. Loading reads one block after another into that record and leaves a
 * state for each block; saving goes by these states and refuses a block whose file is damaged or
 * has not been loaded. completeUserData runs after loading: it sets damaged files aside, makes
 * what is missing and saves the result as one set.
 */
#include "data/save/Global.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <vector>

#include "animation/Actions.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/master/JsonParse.h"
#include "data/save/Claims.h"
#include "data/save/jsonConvert.h"
#include "files/KeyValueStore.h"
#include "graphics/Sprite.h"
#include "input/MenuItem.h"

namespace {

constexpr const char* kDateTimeFormat = "%Y-%m-%d %H:%M:%S";
constexpr const char* kCardMaster = "json/datas/json_character_datas.json";
constexpr const char* kItemMaster = "json/datas/json_item_datas.json";
constexpr const char* kCourseMaster = "json/datas/json_stage_datas.json";
constexpr const char* kTutorialStartFlag = "udsk_tutorial_start";

// The new player's cards, as card master ids; their user record ids are 1 to 6.
constexpr int kStarterCards[] = {1, 8, 15, 32, 39, 46};

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long long daysFromCivil(long long year, long long month, long long day) {
    // Years are counted from March, so that the leap day falls at the end of the year; January and
    // February belong to the year before. 1970-01-01 becomes year 1969, era 4, year of era 369,
    // day of year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The device's offset from UTC at the instant, in seconds.
long long utcOffsetAt(long long time) {
    std::time_t instant = static_cast<std::time_t>(time);
    std::tm local{};
    if (!localtime_r(&instant, &local)) return 0;
    return local.tm_gmtoff;
}

bool parseDateTime(const std::string& text, std::tm& fields) {
    // Cleared first because strptime writes only the fields that the format names. Text that does
    // not match may leave some of them filled, so the result tells whether the fields can be used.
    fields = std::tm{};
    return strptime(text.c_str(), kDateTimeFormat, &fields) != nullptr;
}

std::string fileName(SaveBlock block) { return saveFileName(block); }

// A plain name for an archive: letters, digits, "_", "-", ".", not "." or "..".
bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

}  // namespace

Global* Global::getInstance() {
    static Global* instance = new Global();  // kept for the whole run
    return instance;
}

Global::Global() : mUserParameter(UserParameter::create()) {}

// ---- screens ---------------------------------------------------------------

hz::MenuItemSprite* Global::createMenuItem(hz::Texture* texture, hz::Rect rect, std::function<void(hz::Node*)> callback,
                                           hz::Size scale, hz::Vec2 position) {
    hz::Sprite* normal = hz::Sprite::createWithTexture(texture, rect);
    hz::Sprite* pressed = hz::Sprite::createWithTexture(texture, rect);
    pressed->setColor(hz::Color3B::kGray);
    hz::MenuItemSprite* item = hz::MenuItemSprite::create(normal, pressed, std::move(callback));
    item->setScaleX(scale.width);
    item->setScaleY(scale.height);
    item->setPosition(position);
    return item;
}

namespace {
// `motion`, followed by `then` when there is one.
hz::Action* followedBy(hz::Action* motion, std::function<void()> then) {
    if (!then) return motion;
    return hz::Sequence::create({motion, hz::CallFunc::create(std::move(then))});
}
}  // namespace

bool Global::openAction(hz::Node* layer, float duration, std::function<void()> then) {
    if (!layer) return false;
    // Scale and opacity start at 0 so that the layer grows from nothing. It is fully opaque
    // halfway through: with a duration of 0.4 the fade ends at 0.2, and the follow-up runs after
    // the whole 0.4. Without a layer the follow-up is not run.
    layer->setScale(0);
    layer->setOpacity(0);
    hz::Action* grow = hz::Spawn::create({hz::ScaleTo::create(duration, 1.0f), hz::FadeIn::create(duration / 2)});
    layer->runAction(followedBy(grow, std::move(then)));
    return true;
}

bool Global::closeAction(hz::Node* layer, float duration, std::function<void()> then) {
    if (!layer) return false;
    // Scaling by 0 ends at nothing from whatever scale the layer has. The fade is done after nine
    // tenths of the time, so the layer is already invisible for the last stretch of the shrinking.
    hz::Action* shrink = hz::Spawn::create({hz::ScaleBy::create(duration, 0.0f), hz::FadeOut::create(duration * 0.9f)});
    layer->runAction(followedBy(shrink, std::move(then)));
    return true;
}

// ---- dates -----------------------------------------------------------------

long long Global::timegm(const std::tm& fields) {
    long long year = fields.tm_year + 1900LL;
    long long month = fields.tm_mon;  // may lie outside 0 to 11
    // Months outside 0 to 11 carry into the year, rounded down: tm_mon 12 becomes January of the
    // next year and -1 December of the year before. The year must be adjusted first, because the
    // next line changes the month that both depend on.
    year += month >= 0 ? month / 12 : -((11 - month) / 12);
    month -= (month >= 0 ? month / 12 : -((11 - month) / 12)) * 12;
    long long days = daysFromCivil(year, month + 1, 1) + fields.tm_mday - 1;
    return ((days * 24 + fields.tm_hour) * 60 + fields.tm_min) * 60 + fields.tm_sec;
}

int Global::convertDateTimeFromTimeStamp(const std::string& text, bool utc) {
    std::tm fields;
    if (!parseDateTime(text, fields)) return 0;
    long long time = timegm(fields);
    // Local time is ahead of UTC by the offset, so it is taken off: on a device at UTC+9, 09:00:00
    // means 00:00:00 UTC.
    if (!utc) time -= utcOffsetAt(time);
    return clampToInt(time);
}

std::string Global::convertTimeStampFromDateTime(int time, bool /*flag*/) {
    std::tm fields = convertTMFromTimeStamp(time);
    char text[32];
    std::size_t length = std::strftime(text, sizeof text, kDateTimeFormat, &fields);
    return std::string(text, length);
}

std::tm Global::convertTMFromDateTime(const std::string& text) {
    std::tm fields;
    parseDateTime(text, fields);
    return fields;
}

std::tm Global::convertTMFromTimeStamp(int time) {
    std::time_t instant = time;
    std::tm fields{};
    gmtime_r(&instant, &fields);
    return fields;
}

std::tm Global::convertTMFromTimeStampFromLocal(int time) {
    std::time_t instant = time;
    std::tm fields{};
    localtime_r(&instant, &fields);
    return fields;
}

std::tm Global::convertTMFromDateTimeFromLocal(const std::string& text) {
    return convertTMFromTimeStampFromLocal(convertDateTimeFromTimeStamp(text, true));
}

int Global::getNewLocalGMTTime() {
    long long now = hz::Clock::seconds();
    return clampToInt(now - utcOffsetAt(now));
}

// ---- text ------------------------------------------------------------------

std::string Global::first_subString(const std::string& text, const std::string& separator) {
    std::size_t at = text.find(separator);
    // With "," as separator "a,b,c" gives "a". A missing separator, or one at the very start,
    // gives the whole text back.
    return at == std::string::npos || at == 0 ? text : text.substr(0, at);
}

std::string Global::end_subString(const std::string& text, const std::string& separator) {
    std::size_t at = text.find(separator);
    return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
}

void Global::strReplace(std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern is found at every position and would keep the loop going forever.
    if (from.empty()) return;
    // The search goes on behind the inserted text, so a replacement that contains the pattern is
    // not replaced again: "a" to "aa" turns "aba" into "aabaa".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

int Global::utf8len(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 || byte > 0xBF;
    }));
}

int Global::subBytesCnt_utf8(const std::string& text, int n) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        // n counts from 1 and the result is the byte where that character starts: behind one
        // three-byte character, n = 2 gives 3. The first character gives 0, and so does an n below
        // 1 or beyond the last character.
        if ((byte < 0x80 || byte > 0xBF) && ++count == n) return static_cast<int>(i);
    }
    return 0;
}

std::string Global::numberFormat(int value) {
    // Wide, so that the magnitude of the most negative int fits.
    long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    std::vector<int> groups;
    // Groups are collected from the right and written from the left. -1234567 leaves 567 and 234
    // in the list and 1 as the head, which gives "-1,234,567"; the later groups are padded to
    // three digits, so 1005 is "1,005".
    while (magnitude >= 1000) {
        groups.push_back(static_cast<int>(magnitude % 1000));
        magnitude /= 1000;
    }
    std::string text = fmt::format("{}{}", value < 0 ? "-" : "", magnitude);
    for (auto group = groups.rbegin(); group != groups.rend(); ++group) text += fmt::format(",{:03}", *group);
    return text;
}

Global::ImageSource Global::imageSourceOf(std::string_view path) {
    std::size_t slash = path.find('/');
    if (path.empty()) return {};
    if (slash == std::string_view::npos) return {ImageSource::Kind::SearchPaths, {}};
    std::string_view folder = path.substr(0, slash);
    // The folder becomes part of an archive path, so it must be a plain name: "card/1.png" leads
    // to "data/card", while "../1.png" and "/1.png" give the empty result.
    if (!isPlainName(folder)) return {};
    return {ImageSource::Kind::Archive, "data/" + std::string(folder)};
}

// ---- save files --------------------------------------------------------------

bool Global::isBlockWritable(SaveBlock block) const {
    // A block that is damaged or not loaded yet may have a file whose content memory does not
    // hold; writing it would replace that content with starting values.
    BlockState state = blockState(block);
    return state == BlockState::Absent || state == BlockState::Loaded;
}

bool Global::localSave(const std::string& name, const std::string& text) {
    SaveBlock block;
    if (!saveBlockNamed(name, block)) return SaveFiles::write(name, text);
    if (!isBlockWritable(block)) {
        hz::log("save", "\"{}\" is not written: its file {}", name,
                blockState(block) == BlockState::Damaged ? "could not be read" : "has not been loaded");
        return false;
    }
    if (!SaveFiles::commit({{block, text}})) return false;
    setState(block, BlockState::Loaded);
    return true;
}

std::string Global::localLoad(const std::string& name) { return SaveFiles::read(name).text; }

std::string Global::blockText(SaveBlock block) const {
    const UserParameter& user = *mUserParameter;
    switch (block) {
        case SaveBlock::ud:
            return jsonConvert::serialize_UParams(&user);
        case SaveBlock::up:
            return jsonConvert::serialize_UPartys(user.getUserParty());
        case SaveBlock::uba:
            return jsonConvert::serialize_UBondAlbums(user.getUserBondAlbums());
        case SaveBlock::uc:
            return jsonConvert::serialize_CharacterUParams(user.getUserCharacters());
        case SaveBlock::usi:
            return jsonConvert::serialize_UStageInfo(user.getUserStagesInfo());
        case SaveBlock::ui:
            return jsonConvert::serialize_UItemParam(user.getUserItems());
        case SaveBlock::um:
            return jsonConvert::serialize_UMissionInfo(user.getUserMissionsInfo());
        case SaveBlock::umm:
            return jsonConvert::serialize_MissionManager(user.getMissionManager());
        case SaveBlock::uccp:
            return jsonConvert::serialize_UserCCParameter(user.getUserCCParameters());
        case SaveBlock::ul:
            return jsonConvert::serialize_UserLoginBonusInfo(user.getUserLoginBonusInfo());
    }
    return {};
}

std::optional<std::string> Global::blockTextForBackend(SaveBlock block) const {
    // Nothing is given for a block that memory does not truly hold, so that starting values are
    // not taken for the player's data.
    if (!isBlockWritable(block)) return std::nullopt;
    return blockText(block);
}

bool Global::saveSet(std::span<const SaveBlock> blocks, std::optional<std::string_view> endsClaim) {
    // All texts are gathered before the one commit at the end, so a single refused block returns
    // while no file of the set has been touched.
    SaveFiles::Files texts;
    for (SaveBlock block : blocks) {
        if (!isBlockWritable(block)) {
            hz::log("save", "\"{}\" is not written: its file {}; nothing of its set was written", fileName(block),
                    blockState(block) == BlockState::Damaged ? "could not be read" : "has not been loaded");
            return false;
        }
        if (block == SaveBlock::up && !mUserParameter->getUserParty()) {
            hz::log("save", "there is no party to write; nothing of its set was written");
            return false;
        }
        texts.emplace_back(fileName(block), blockText(block));
    }
    // The shortened claims file goes into the same commit as the granted blocks, so that a claim
    // does not end without its grant, nor the grant land without ending the claim.
    if (endsClaim) texts.emplace_back(SaveFiles::kClaimsName, Claims::textWithout(*endsClaim));
    if (!SaveFiles::commit(texts)) return false;
    for (SaveBlock block : blocks) setState(block, BlockState::Loaded);
    return true;
}

bool Global::localSave_blocks(std::initializer_list<SaveBlock> blocks) {
    return saveSet(std::span<const SaveBlock>(blocks.begin(), blocks.size()));
}

bool Global::localSave_blocks(std::initializer_list<SaveBlock> blocks, std::string_view endsClaim) {
    return saveSet(std::span<const SaveBlock>(blocks.begin(), blocks.size()), endsClaim);
}

bool Global::localSave_user_datas() { return localSave_blocks({SaveBlock::ud}); }
bool Global::localSave_user_partys() { return localSave_blocks({SaveBlock::up}); }
bool Global::localSave_user_bondAlbums() { return localSave_blocks({SaveBlock::uba}); }
bool Global::localSave_user_characters() { return localSave_blocks({SaveBlock::uc}); }
bool Global::localSave_user_stagesInfo() { return localSave_blocks({SaveBlock::usi}); }
bool Global::localSave_user_items() { return localSave_blocks({SaveBlock::ui}); }
bool Global::localSave_user_missions() { return localSave_blocks({SaveBlock::um}); }
bool Global::localSave_mission_manager() { return localSave_blocks({SaveBlock::umm}); }
bool Global::localSave_user_ccParameter() { return localSave_blocks({SaveBlock::uccp}); }
bool Global::localSave_user_loginBonusInfo() { return localSave_blocks({SaveBlock::ul}); }

// One set for all nine: a single block that is damaged, not loaded or without a party stops the
// whole call. The account block ud is not among them and is written by localSave_user_datas.
bool Global::localSave_all_user_data() {
    return localSave_blocks({SaveBlock::up, SaveBlock::uba, SaveBlock::uc, SaveBlock::usi, SaveBlock::ui, SaveBlock::um,
                             SaveBlock::umm, SaveBlock::uccp, SaveBlock::ul});
}

// ---- loading -----------------------------------------------------------------

std::optional<std::string> Global::readBlock(SaveBlock block) {
    // Both an absent and an unreadable file come back as no text; the state set here tells them
    // apart. A file that was read gets no state yet, because only the caller learns whether its
    // rows are whole.
    SaveFiles::Read file = SaveFiles::read(fileName(block));
    switch (file.status) {
        case SaveFiles::Status::Absent:
            setState(block, BlockState::Absent);
            return std::nullopt;
        case SaveFiles::Status::Unreadable:
            damaged(block, "cannot be read");
            return std::nullopt;
        case SaveFiles::Status::Read:
            break;
    }
    return std::move(file.text);
}

bool Global::setAsideDamaged(SaveBlock block) {
    // An empty name means the file could not be set aside. The block then stays damaged and so is
    // not written; otherwise its name is free and the block counts as absent, which makes it
    // writable again.
    const std::string aside = SaveFiles::setAside(fileName(block));
    if (aside.empty()) return false;
    hz::log("save", "the save file \"{}\" is kept as \"{}\"", fileName(block), aside);
    setState(block, BlockState::Absent);
    return true;
}

bool Global::damaged(SaveBlock block, std::string_view why) {
    hz::log("save", "the save file \"{}\" {}; it is not written over", fileName(block), why);
    setState(block, BlockState::Damaged);
    // The result is false in every case, so that a loader can report the damage and return in one
    // statement.
    return false;
}

namespace {

using Reader = RowTable (*)(const std::string&, JsonParse::Outcome*);

// The rows of a block text; false when the text is not a clean array of rows.
bool blockRows(const std::string& text, Reader reader, RowTable& rows) {
    JsonParse::Outcome outcome;
    rows = reader(text, &outcome);
    return outcome.clean();
}

// Builds one record per row, in ascending id order; false at the first row
// that makes none.
template <class T, class Build>
bool buildAll(const RowTable& rows, hz::HandleVector<T>& list, Build build) {
    // Built apart and moved over at the end, so that a bad row in the middle does not leave half a
    // list behind.
    hz::HandleVector<T> built;
    for (const auto& [id, row] : rows) {
        T* record = build(row);
        if (!record) return false;
        built.pushBack(record);
    }
    list = std::move(built);
    return true;
}

// A list block: the list holds what the file holds, and nothing when the file
// is absent or damaged.
template <class T, class Build>
bool loadList(Global& global, SaveBlock block, std::optional<std::string> text, Reader reader,
              hz::HandleVector<T>& list, Build build, bool (Global::*damaged)(SaveBlock, std::string_view)) {
    list.clear();
    if (!text) return false;
    RowTable rows;
    // An empty file is an empty list and no damage; the reader is not asked about it, and the
    // block still counts as loaded.
    if (!text->empty() && !blockRows(*text, reader, rows)) return (global.*damaged)(block, "is not a list of records");
    if (!buildAll(rows, list, build)) return (global.*damaged)(block, "holds a record that lacks a field");
    return true;
}

}  // namespace

bool Global::localLoad_user_datas() {
    UserParameter& user = *mUserParameter;
    // The starting values go in first, so that every early return below leaves a new account, with
    // level 1 and 5 tickets, rather than the fields of an earlier load.
    hz::Handle<UserParameter> defaults = UserParameter::create();
    user.copyAccountFields(*defaults);
    std::optional<std::string> text = readBlock(SaveBlock::ud);
    if (!text) return false;
    if (!text->empty()) {
        RowTable rows;
        if (!blockRows(*text, JsonParse::userData_jsonParser, rows)) return damaged(SaveBlock::ud, "is not a record");
        // The account is a single record under id 0. What is read is copied into the live object,
        // not put in its place, so the lists, party and statistics that object owns stay.
        auto row = rows.find(0);
        hz::Handle<UserParameter> read = row != rows.end() ? UserParameter::parseMapData(row->second) : nullptr;
        if (!read) return damaged(SaveBlock::ud, "holds no complete record of id 0");
        user.copyAccountFields(*read);
    }
    setState(SaveBlock::ud, BlockState::Loaded);
    return true;
}

bool Global::localLoad_user_partys() {
    // Dropped first: after any failure below there is no party, which completeUserData takes as
    // the sign to build one.
    mUserParameter->setUserParty(nullptr);
    std::optional<std::string> text = readBlock(SaveBlock::up);
    if (!text) return false;
    if (!text->empty()) {
        RowTable rows;
        if (!blockRows(*text, JsonParse::userParty_jsonParser, rows)) return damaged(SaveBlock::up, "is not a party");
        auto row = rows.find(0);
        UserParty* party = row != rows.end() ? UserParty::parseMapData(row->second) : nullptr;
        if (!party) return damaged(SaveBlock::up, "holds no complete party of id 0");
        mUserParameter->setUserParty(party);
    }
    setState(SaveBlock::up, BlockState::Loaded);
    return true;
}

bool Global::localLoad_mission_manager() {
    UserParameter& user = *mUserParameter;
    user.setMissionManager(nullptr);
    std::optional<std::string> text = readBlock(SaveBlock::umm);
    // Damaged statistics are not written over; the screens count on zeros.
    if (!text) {
        if (blockState(SaveBlock::umm) == BlockState::Damaged) user.setMissionManager(MissionManager::create());
        return false;
    }
    MissionManager* statistics = MissionManager::create();
    if (!text->empty()) {
        RowTable rows;
        bool clean = blockRows(*text, JsonParse::userMissoinManager_jsonParser, rows);
        MissionManager* read = clean && rows.count(0) ? MissionManager::parseMap(rows.at(0)) : nullptr;
        if (!read) {
            user.setMissionManager(statistics);
            return damaged(SaveBlock::umm, "holds no complete statistics");
        }
        statistics = read;
    }
    user.setMissionManager(statistics);
    setState(SaveBlock::umm, BlockState::Loaded);
    return true;
}

bool Global::localLoad_user_bondAlbums() {
    // loadList records damage itself but leaves success to its caller, so the Loaded state is set
    // here, once the list is complete.
    bool loaded = loadList(*this, SaveBlock::uba, readBlock(SaveBlock::uba), JsonParse::userBandAlbum_jsonParser,
                           mUserParameter->getUserBondAlbums(), UserBondAlbum::parseMapData, &Global::damaged);
    if (loaded) setState(SaveBlock::uba, BlockState::Loaded);
    return loaded;
}

bool Global::localLoad_user_missions() {
    bool loaded = loadList(*this, SaveBlock::um, readBlock(SaveBlock::um), JsonParse::userMissoin_jsonParser,
                           mUserParameter->getUserMissionsInfo(), UserMissionInfo::parseMapData, &Global::damaged);
    if (loaded) setState(SaveBlock::um, BlockState::Loaded);
    return loaded;
}

bool Global::localLoad_user_ccParameter() {
    bool loaded = loadList(*this, SaveBlock::uccp, readBlock(SaveBlock::uccp), JsonParse::userCCP_jsonParser,
                           mUserParameter->getUserCCParameters(), UserCCParameter::parseMapData, &Global::damaged);
    if (loaded) setState(SaveBlock::uccp, BlockState::Loaded);
    return loaded;
}

bool Global::localLoad_user_login_bonus_info() {
    bool loaded = loadList(*this, SaveBlock::ul, readBlock(SaveBlock::ul), JsonParse::userLoginBonusInfo_jsonParser,
                           mUserParameter->getUserLoginBonusInfo(), UserLoginBonusInfo::parseMapData, &Global::damaged);
    if (loaded) setState(SaveBlock::ul, BlockState::Loaded);
    return loaded;
}

bool Global::localLoad_user_characters() {
    // A card whose master id is unknown (or whose master cannot be read) keeps
    // its place without a master, so that saving it again loses nothing.
    std::optional<RowTable> masters;
    auto build = [&](const JsonRow& row) -> CharacterUserParameter* {
        CharacterUserParameter* card = CharacterUserParameter::parseMapData(row);
        if (!card) return nullptr;
        // The card master is opened for the first card and reused for the rest; an empty card list
        // does not open it at all.
        if (!masters)
            masters =
                JsonParse::character_jsonParser(JsonParse::loadZipJsonFile(kCardMaster, JsonParse::kMasterArchive));
        if (auto master = masters->find(card->getChID()); master != masters->end())
            card->setChParam(CharacterParameter::parseMapData(master->second));
        return card;
    };
    bool loaded = loadList(*this, SaveBlock::uc, readBlock(SaveBlock::uc), JsonParse::userCharacterParam_jsonParser,
                           mUserParameter->getUserCharacters(), build, &Global::damaged);
    if (loaded) setState(SaveBlock::uc, BlockState::Loaded);
    return loaded;
}

bool Global::localLoad_user_items() {
    std::optional<RowTable> masters;
    auto build = [&](const JsonRow& row) -> UserItem* {
        UserItem* item = UserItem::parseMapData(row);
        if (!item) return nullptr;
        if (!masters)
            masters = JsonParse::item_jsonParser(JsonParse::loadZipJsonFile(kItemMaster, JsonParse::kMasterArchive));
        if (auto master = masters->find(item->getItemID()); master != masters->end())
            item->setItemInfo(ItemInfo::parseMapData(master->second));
        return item;
    };
    bool loaded = loadList(*this, SaveBlock::ui, readBlock(SaveBlock::ui), JsonParse::userItem_jsonParser,
                           mUserParameter->getUserItems(), build, &Global::damaged);
    if (loaded) setState(SaveBlock::ui, BlockState::Loaded);
    return loaded;
}

bool Global::localLoad_user_stagesInfo() {
    hz::HandleVector<UserStageInfo>& list = mUserParameter->getUserStagesInfo();
    list.clear();
    std::optional<std::string> text = readBlock(SaveBlock::usi);
    // The list holds one record per course even when the saved progress is
    // missing or damaged.
    RowTable courses =
        JsonParse::stageData_jsonParser(JsonParse::loadZipJsonFile(kCourseMaster, JsonParse::kMasterArchive));
    RowTable saved;
    bool good = text.has_value();
    if (good && !text->empty() && !blockRows(*text, JsonParse::userStageInfo_jsonParser, saved)) {
        good = damaged(SaveBlock::usi, "is not a list of records");
        // The reader may have returned the rows it could make out; without this they would be
        // merged as if the file were whole.
        saved.clear();
    }
    // A failed merge leaves the list empty, as it was cleared above. The second call has no saved
    // rows that could be damaged, so it succeeds and gives each course a fresh record.
    if (!UserStageInfo::mergeWithCourses(saved, courses, list)) {
        good = damaged(SaveBlock::usi, "holds a record that lacks a field");
        UserStageInfo::mergeWithCourses({}, courses, list);
    }
    if (good) setState(SaveBlock::usi, BlockState::Loaded);
    return good;
}

bool Global::localLoad_all_user_data() {
    // A set of saves that was cut short is finished before any block is read; otherwise the
    // loaders could take some blocks from before the set and some from after it. A failure is
    // logged and loading goes on.
    if (!SaveFiles::finishJournal()) hz::log("save", "a set of save blocks left by a kill could not be finished");
    // The results of the loaders are dropped here: the state each one leaves for its block tells
    // what happened, and completeUserData goes by those states.
    localLoad_user_datas();
    localLoad_user_characters();
    localLoad_user_partys();
    localLoad_user_bondAlbums();
    localLoad_user_stagesInfo();
    localLoad_user_items();
    localLoad_user_missions();
    localLoad_mission_manager();
    localLoad_user_ccParameter();
    localLoad_user_login_bonus_info();
    return true;
}

bool Global::isExistLocalSaveData() {
    // An account file alone is not enough: while the tutorial start flag is set, the saved data
    // does not count. A flag that was never stored reads as false.
    return SaveFiles::exists(fileName(SaveBlock::ud)) &&
           !hz::KeyValueStore::get().getBoolForKey(kTutorialStartFlag, false);
}

bool Global::loadUserData() {
    localLoad_all_user_data();
    return completeUserData({});
}

std::vector<SaveBlock> Global::damagedBlocks() const {
    std::vector<SaveBlock> damaged;
    for (SaveBlock block : kAllSaveBlocks)
        if (blockState(block) == BlockState::Damaged) damaged.push_back(block);
    return damaged;
}

void Global::makeStarterCards() {
    RowTable masters =
        JsonParse::character_jsonParser(JsonParse::loadZipJsonFile(kCardMaster, JsonParse::kMasterArchive));
    const int now = clampToInt(hz::Clock::seconds());
    int userRecordId = 0;
    for (int chId : kStarterCards) {
        CharacterUserParameter* card = CharacterUserParameter::create();
        // Record ids run from 1 in the order of the table, apart from the master ids: master 8
        // becomes record 2, and these are the ids the party slots hold.
        card->setUserRecordID(++userRecordId);
        card->setChID(chId);
        card->setChLevel(1);
        card->setSkilLevel(1);
        card->setCreated(now);
        if (auto master = masters.find(chId); master != masters.end())
            card->setChParam(CharacterParameter::parseMapData(master->second));
        mUserParameter->addUserCharacter(card);
    }
}

bool Global::partyNeedsRebuilding() const {
    const UserParty* party = mUserParameter->getUserParty();
    if (!party) return true;
    for (int slot = 0; slot < UserParty::kSlots; ++slot) {
        const int member = party->getMember(slot);
        // Empty slots are fine, so a party with no cards at all is kept; one slot naming a card
        // that is not owned is enough to rebuild the whole party.
        if (member > 0 && !mUserParameter->searchUserCharacterID(member)) return true;
    }
    return false;
}

void Global::rebuildParty() {
    // The starting arrangement: the owned cards in the order they are held
    // (for a new player the starter cards 1 to 6), the rest of the slots empty.
    UserParty* party = UserParty::create();
    const hz::HandleVector<CharacterUserParameter>& cards = mUserParameter->getUserCharacters();
    for (int slot = 0; slot < UserParty::kSlots && static_cast<std::size_t>(slot) < cards.size(); ++slot)
        party->setMember(slot, cards[static_cast<std::size_t>(slot)]->getUserRecordID());
    party->setPartyCost(UserParameter::kStartPartyCost);
    mUserParameter->setUserParty(party);
}

bool Global::completeUserData(std::span<const SaveBlock> restored) {
    UserParameter& user = *mUserParameter;
    std::vector<SaveBlock> made;
    Mended mended;
    for (SaveBlock block : restored)
        if (blockState(block) == BlockState::Loaded) mended.restored.push_back(block);
    // What the loaders left of a damaged block is its starting value: the
    // empty list, the account's defaults, no party, zero statistics.
    for (SaveBlock block : damagedBlocks()) {
        // A file that cannot be set aside keeps its block damaged, so it is neither reported as
        // reset nor written here.
        if (!setAsideDamaged(block)) continue;
        mended.reset.push_back(block);
        made.push_back(block);
    }
    const auto has = [](const std::vector<SaveBlock>& blocks, SaveBlock block) {
        return std::find(blocks.begin(), blocks.end(), block) != blocks.end();
    };
    // The writable test tells a player without cards from one whose card file is still there but
    // damaged: the latter gets no starter cards.
    if (user.getUserCharacters().empty() && isBlockWritable(SaveBlock::uc)) {
        makeStarterCards();
        if (!has(made, SaveBlock::uc)) made.push_back(SaveBlock::uc);
    }
    // A party only arranges cards the player owns.
    if (isBlockWritable(SaveBlock::up) && partyNeedsRebuilding()) {
        const bool hadParty = user.getUserParty() != nullptr;
        rebuildParty();
        if (!has(made, SaveBlock::up)) made.push_back(SaveBlock::up);
        // Only a party that was replaced is reported as reset. A new player had none, and one lost
        // to a damaged file is already in the list.
        if (hadParty && !has(mended.reset, SaveBlock::up)) mended.reset.push_back(SaveBlock::up);
    }
    if (!user.getMissionManager() && isBlockWritable(SaveBlock::umm)) {
        user.setMissionManager(MissionManager::create());
        if (!has(made, SaveBlock::umm)) made.push_back(SaveBlock::umm);
    }
    // One set for all that was made, so that for example starter cards and the party naming them
    // are saved together. A failure is only logged: play goes on with the data in memory.
    if (!made.empty() && !saveSet(made)) hz::log("save", "the blocks made at the start could not be saved");
    for (SaveBlock block : mended.restored)
        if (!has(mMended.restored, block)) mMended.restored.push_back(block);
    for (SaveBlock block : mended.reset)
        if (!has(mMended.reset, block)) mMended.reset.push_back(block);
    return true;
}

bool Global::replaceUserDataFromServer(const std::map<SaveBlock, std::string>& blocks) {
    // The texts go to the commit without the writable test, so damaged files are set aside first;
    // if one cannot be, nothing from the server is written.
    for (const auto& [block, text] : blocks)
        if (blockState(block) == BlockState::Damaged && !setAsideDamaged(block)) return false;
    SaveFiles::Blocks texts(blocks.begin(), blocks.end());
    if (!SaveFiles::commit(texts)) return false;
    // Everything is read back from the files, so blocks the server did not send return to their
    // saved content and unsaved changes to them are lost. Making what is still missing is left to
    // completeUserData, which is not called here.
    return localLoad_all_user_data();
}
