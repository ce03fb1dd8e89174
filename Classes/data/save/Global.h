// The one holder of the game's shared state: the player's account record
// (which owns every list of player records), the hand-over record of the
// course about to be raced, and the last touch positions. Beside that, the
// helpers screens everywhere use (dates, UTF-8 text, number format, the
// archive of an image path) and the local saving and loading of the ten save
// blocks with the starter data of a new player.
//
// A block whose file was there but could not be read is never written over,
// here or to the backend. The start-up mends it: the file is set aside (kept
// beside the others as "<name>.damaged"), and the block takes the service's
// copy when the account has one, else its starting value; the home screen
// then tells the player what was mended. Game thread only.
#pragma once

#include <array>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Geometry.h"
#include "data/player/UserParameter.h"
#include "data/save/SaveFiles.h"

namespace hz {
class MenuItemSprite;
class Node;
class Texture;
}  // namespace hz

// The course about to be raced, handed from the entry screens to the race.
struct Stage_Bring_Sth_Item {
    bool isSilverBoost = false;
    bool isGoldBoost = false;
    hz::Handle<UserStageInfo> userStageInfo;
};

class Global {
public:
    // What the last load found of a block's file.
    enum class BlockState {
        NotLoaded,  // nothing read yet: writing could lose what the file holds
        Absent,
        Loaded,
        Damaged,  // there, but not readable as the block: never written over
    };

    // What the start-up load had to mend, for the one notice that tells the player.
    struct Mended {
        std::vector<SaveBlock> restored;  // from the service's copy
        std::vector<SaveBlock> reset;     // to their starting value
        bool empty() const { return restored.empty() && reset.empty(); }
    };

    // Where an image path is read from.
    struct ImageSource {
        enum class Kind { SearchPaths, Archive, Invalid };
        Kind kind = Kind::Invalid;
        std::string archive;  // "data/" followed by the path's first folder
    };

    static Global* getInstance();

    UserParameter* getUserParam() const { return mUserParameter; }
    void setStageBringSthItem(const Stage_Bring_Sth_Item& item) { mStageBringSthItem = item; }
    // The held record itself: callers change its fields in place.
    Stage_Bring_Sth_Item* getStageBringSthItem() { return &mStageBringSthItem; }
    virtual hz::Vec2 getTouchPos() const { return mTouchPos; }
    virtual void setTouchPos(hz::Vec2 position) { mTouchPos = position; }
    virtual hz::Vec2 getTouchBeganPos() const { return mTouchBeganPos; }
    virtual void setTouchBeganPos(hz::Vec2 position) { mTouchBeganPos = position; }

    // Screens.
    // A button of a cut of `texture`, pressed when tinted grey, scaled by the
    // size's width and height and placed at `position`; not in a menu yet.
    // It plays no sound: its callback does.
    static hz::MenuItemSprite* createMenuItem(hz::Texture* texture, hz::Rect rect,
                                              std::function<void(hz::Node*)> callback, hz::Size scale,
                                              hz::Vec2 position);
    // A popup's opening: from scale and opacity 0, a scale to 1 over
    // `duration` with a fade-in over half of it; `then`, when given, runs
    // after both. False, doing nothing, for a null layer.
    static bool openAction(hz::Node* layer, float duration, std::function<void()> then = nullptr);
    // A popup's closing: a scale by 0 over `duration` with a fade-out over
    // 0.9 of it, then `then`. Nothing removes the layer.
    static bool closeAction(hz::Node* layer, float duration, std::function<void()> then = nullptr);

    // Dates: "%Y-%m-%d %H:%M:%S" texts and 32-bit time stamps.
    // The calendar fields read as UTC.
    static long long timegm(const std::tm& fields);
    // The fields of the text read as UTC, or as device-local time (the UTC
    // reading minus the device's offset at that instant); 0 when the text
    // does not parse.
    static int convertDateTimeFromTimeStamp(const std::string& text, bool utc);
    // The time stamp as UTC text; the flag changes nothing.
    static std::string convertTimeStampFromDateTime(int time, bool flag);
    static std::tm convertTMFromDateTime(const std::string& text);
    static std::tm convertTMFromTimeStamp(int time);
    static std::tm convertTMFromTimeStampFromLocal(int time);
    static std::tm convertTMFromDateTimeFromLocal(const std::string& text);
    // Now minus the device's offset: the scale of a text read as local time.
    static int getNewLocalGMTTime();

    // Text.
    static std::string first_subString(const std::string& text, const std::string& separator);
    static std::string end_subString(const std::string& text, const std::string& separator);
    // Replaces every occurrence in place, searching on after each inserted
    // text; an empty `from` leaves the text as it is.
    static void strReplace(std::string& text, const std::string& from, const std::string& to);
    static int utf8len(const std::string& text);
    // The byte offset at which the n-th character (from 1) begins; 0 when the
    // text has fewer than n.
    static int subBytesCnt_utf8(const std::string& text, int n);
    // "1,234,567".
    static std::string numberFormat(int value);
    // A bare name is found along the search paths; a path's first folder names
    // its archive "data/<folder>" only when it is one plain name (letters,
    // digits, "_", "-", ".", never "." or ".."); anything else is missing.
    static ImageSource imageSourceOf(std::string_view path);

    // One save file: its text scrambled, written beside and renamed over the
    // old one; false on any error, or when the file is a block that failed to
    // load or has not been loaded yet.
    bool localSave(const std::string& name, const std::string& text);
    // The unscrambled text; empty when the file is missing.
    std::string localLoad(const std::string& name);

    // Block writers: true when the block was written.
    bool localSave_user_datas();
    // False without a party.
    bool localSave_user_partys();
    bool localSave_user_bondAlbums();
    bool localSave_user_characters();
    bool localSave_user_stagesInfo();
    bool localSave_user_items();
    bool localSave_user_missions();
    // The empty text while there are no statistics.
    bool localSave_mission_manager();
    bool localSave_user_ccParameter();
    bool localSave_user_loginBonusInfo();
    // The blocks of one change as one set: after a kill, all new or all old.
    // False, with nothing written, when any of them may not be written.
    bool localSave_blocks(std::initializer_list<SaveBlock> blocks);
    // The same set ending the claim `endsClaim` (see Claims): the grant of
    // its answer, landing with the claim's end or not at all.
    bool localSave_blocks(std::initializer_list<SaveBlock> blocks, std::string_view endsClaim);
    // Every block but "ud", as one set.
    bool localSave_all_user_data();

    // Block loaders replace what memory holds by what the file holds; a
    // missing or damaged file leaves the block empty (its defaults). True
    // when the file was read.
    bool localLoad_user_datas();
    bool localLoad_user_partys();
    bool localLoad_user_bondAlbums();
    bool localLoad_user_characters();
    bool localLoad_user_stagesInfo();
    bool localLoad_user_items();
    bool localLoad_user_missions();
    bool localLoad_mission_manager();
    bool localLoad_user_ccParameter();
    bool localLoad_user_login_bonus_info();
    // Finishes or discards a set left by a kill, then loads all ten.
    bool localLoad_all_user_data();

    // The user data exists and the main tutorial is not in progress.
    bool isExistLocalSaveData();
    // The start-up load with no copy from the service: every block, then
    // `completeUserData({})`.
    bool loadUserData();
    // The blocks whose file the last load found but could not read, in the
    // order of the files.
    std::vector<SaveBlock> damagedBlocks() const;
    // The end of the start-up load, after the service's copy of the damaged
    // blocks (`replaceUserDataFromServer`) replaced those in `restored`, or
    // none did. A block whose file is still damaged is set aside and takes its
    // starting value. Then a new player's data: the starter cards when the
    // player owns no card; the party, made of the first six owned cards, when
    // there is none or it names a card the player does not own; the mission
    // statistics when there are none. Everything made is saved as one set,
    // and what was mended is kept for `takeMended`.
    bool completeUserData(std::span<const SaveBlock> restored);
    // What the start-up mended since this was last asked, once: the home
    // screen tells the player.
    Mended takeMended() { return std::exchange(mMended, {}); }

    // The block as it would be saved now.
    std::string blockText(SaveBlock block) const;
    // What the backend may be sent of a block: nothing while its file failed
    // to load or was not loaded.
    std::optional<std::string> blockTextForBackend(SaveBlock block) const;
    BlockState blockState(SaveBlock block) const { return mBlockStates[index(block)]; }
    bool isBlockWritable(SaveBlock block) const;
    // The server's copies of the blocks (the load request): written as one
    // set over what the files hold (a file that could not be read is set
    // aside first, never written over), then every block reloaded.
    bool replaceUserDataFromServer(const std::map<SaveBlock, std::string>& blocks);

private:
    Global();
    static std::size_t index(SaveBlock block) { return static_cast<std::size_t>(block); }
    bool saveSet(std::span<const SaveBlock> blocks, std::optional<std::string_view> endsClaim = std::nullopt);
    // Moves the file of a damaged block aside; the block is then absent.
    // False, the block still damaged, when the file could not move.
    bool setAsideDamaged(SaveBlock block);
    void makeStarterCards();
    // No party, or one that names a card the player does not own.
    bool partyNeedsRebuilding() const;
    void rebuildParty();
    void setState(SaveBlock block, BlockState state) { mBlockStates[index(block)] = state; }
    // Reads a block's file: its text when it was read, nothing when it is
    // absent or unreadable (the state says which).
    std::optional<std::string> readBlock(SaveBlock block);
    // Marks a block damaged, with one log line.
    bool damaged(SaveBlock block, std::string_view why);

    hz::Handle<UserParameter> mUserParameter;
    Mended mMended;
    Stage_Bring_Sth_Item mStageBringSthItem;
    hz::Vec2 mTouchPos;
    hz::Vec2 mTouchBeganPos;
    std::array<BlockState, kAllSaveBlocks.size()> mBlockStates{};
};
