// Reads the game's JSON: entries of the master-data archive, the local save
// blocks and the list answers of the backend. A reader turns a JSON array of
// objects into a table of rows, each row the fixed keys of its kind as text.
//
// A row whose required key is missing, or whose value has another JSON type
// or does not fit the field, is dropped and the other rows are kept; a text
// that does not parse gives no rows at all. Nothing is cached: every caller
// reads and parses the entry it needs. Game thread; nothing shared.
#pragma once

#include <picojson.h>

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/Record.h"

class JsonParse {
public:
    // How one member becomes row text.
    enum class Kind {
        Integer,   // a number, truncated toward zero, within 32 signed bits
        Unsigned,  // the same, never negative
        Float,     // a number rounded to single precision, as plain decimals
        Flag,      // true or false, as "1" or "0"
        Text,      // a string as it stands
    };
    struct Key {
        const char* name;
        Kind kind;
        bool optional = false;
    };
    // Which of two rows with the same key stays.
    enum class Duplicates { First, Last };
    // What a reader met: the save loaders tell a damaged block from an empty
    // one by it.
    struct Outcome {
        bool parsed = false;  // the text was a JSON array
        int rejected = 0;     // elements that made no row
        bool clean() const { return parsed && rejected == 0; }
    };

    // The archive every caller reads: the master data, under the caches folder.
    static constexpr const char* kMasterArchive = "data/json";

    // The text of one archive entry, or the empty text when it cannot be read.
    static std::string loadZipJsonFile(const std::string& entry, const std::string& archive);

    // Parses one JSON value from the start of the text (what follows it is
    // ignored) and hands each element of the top-level array to `element`,
    // in order. False for an empty text, a syntax error, arrays and objects
    // nested deeper than hz::kJsonMaxDepth, or a top level that is not an
    // array. A number too large for a double reads as null.
    static bool jsonParser(const std::string& text, const std::function<void(const picojson::value&)>& element);

    // Parses one JSON value from the start of the text, as jsonParser does,
    // whatever its type; false for an empty text, a syntax error or nesting
    // too deep.
    static bool parseValue(const std::string& text, picojson::value& out);

    // The row text of one JSON value read as `kind`; nothing when the value
    // has another type or does not fit.
    static std::optional<std::string> fieldText(const picojson::value& value, Kind kind);
    // The shortest plain decimal (no exponent) that reads back as `value`.
    static std::string floatText(float value);

    // Rows keyed by the "id" member (read as an integer).
    static RowTable readRows(const std::string& text, std::span<const Key> keys, Duplicates duplicates,
                             std::string_view what, Outcome* outcome = nullptr);
    // Rows keyed by their place among the accepted rows: 0, 1, 2, ...
    static RowTable readRowsByPosition(const std::string& text, std::span<const Key> keys, std::string_view what,
                                       Outcome* outcome = nullptr);

    // Master data.
    static std::map<std::string, std::string> names_jsonParser(const std::string& text);
    static RowTable stageData_jsonParser(const std::string& text);
    static RowTable stageDropAlbumData_jsonParser(const std::string& text);
    static RowTable stageDropItemData_jsonParser(const std::string& text);
    static RowTable stageMap_jsonParser(const std::string& text);
    static RowTable stageObjs_jsonParser(const std::string& text);
    static RowTable stageRival_jsonParser(const std::string& text);
    static RowTable stageObjDatas_jsonParser(const std::string& text);
    static RowTable character_jsonParser(const std::string& text);
    static RowTable character_common_jsonParser(const std::string& text);
    static RowTable character_home_serif_jsonParser(const std::string& text);
    static RowTable skil_jsonParser(const std::string& text);
    static RowTable bondAlbum_jsonParser(const std::string& text);
    static RowTable eventReward_jsonParser(const std::string& text);
    static RowTable item_jsonParser(const std::string& text);
    static RowTable gatsha_jsonParser(const std::string& text);
    static RowTable gatsha_probabillity_jsonParser(const std::string& text);
    static RowTable gatsha_item_jsonParser(const std::string& text);
    static RowTable store_jsonParser(const std::string& text);
    static RowTable mission_jsonParser(const std::string& text);
    static RowTable schoolNames_jsonParser(const std::string& text);
    static RowTable reactionDatas_jsonParser(const std::string& text);
    static RowTable loginBonusDatas_jsonParser(const std::string& text);
    static RowTable loginBonusRewardDatas_jsonParser(const std::string& text);
    static RowTable tipsDatas_jsonParser(const std::string& text);

    // Backend answers, keyed by position.
    static RowTable presentDatas_jsonParser(const std::string& text);
    static RowTable serialDatas_jsonParser(const std::string& text);
    static RowTable campaignDatas_jsonParser(const std::string& text);

    // Save blocks and the blocks nested in them.
    static RowTable userBandAlbum_jsonParser(const std::string& text, Outcome* outcome = nullptr);
    static RowTable userData_jsonParser(const std::string& text, Outcome* outcome = nullptr);
    static RowTable userReceiptSerialTypes(const std::string& text, Outcome* outcome = nullptr);
    static RowTable userCharacterParam_jsonParser(const std::string& text, Outcome* outcome = nullptr);
    static RowTable userParty_jsonParser(const std::string& text, Outcome* outcome = nullptr);
    static RowTable userStageInfo_jsonParser(const std::string& text, Outcome* outcome = nullptr);
    static RowTable userItem_jsonParser(const std::string& text, Outcome* outcome = nullptr);
    static RowTable userMissoin_jsonParser(const std::string& text, Outcome* outcome = nullptr);
    // The mission statistics: the first object alone, under 0.
    static RowTable userMissoinManager_jsonParser(const std::string& text, Outcome* outcome = nullptr);
    static RowTable userReaction_jsonParser(const std::string& text, Outcome* outcome = nullptr);
    static RowTable userCCP_jsonParser(const std::string& text, Outcome* outcome = nullptr);
    static RowTable userLoginBonusInfo_jsonParser(const std::string& text, Outcome* outcome = nullptr);
};
