/*
 * Builds the home screen from the player's party and the master data, then lets one thing at a
 * time happen on it. The first party member found is the leader and supplies backdrop, portrait,
 * name and level; the others become faces in a second menu. isIdle() reads the shared handles and
 * flags before a tap may open a child screen or leave. A child screen reports back through a
 * callback that clears its handle. Outside the main tutorial, update() starts the login bonus and
 * changes the tips. loadPicturesAhead() lets the screen before this one prepare texts, pictures
 * and glyphs.
 */
#include "scenes/home/HomeScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <optional>
#include <set>

#include "BuildSettings.h"
#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "core/BackgroundWork.h"
#include "core/Log.h"
#include "data/backend/GameNoticeManager.h"
#include "data/backend/NativeLauncher.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/master/SchoolInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "input/Menu.h"
#include "input/TouchDispatcher.h"
#include "race/tournament/EventScene.h"
#include "race/tournament/TounamentSelectScene.h"
#include "scene/Director.h"
#include "scenes/home/CampaignScene.h"
#include "scenes/home/LoginBonusManager.h"
#include "scenes/home/PicturesAhead.h"
#include "scenes/options/OptionScene.h"
#include "scenes/startup/DownloadScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "services/NendInterstitialModule.h"
#include "team/cards/CharacterSelectScene.h"
#include "team/collection/AlbumListScene.h"
#include "team/collection/ReactionPictureBookScene.h"
#include "team/gacha/GatshaScene.h"
#include "team/party/PartySelectScene.h"
#include "text/Label.h"
#include "ui/AudioManager.h"
#include "ui/Notices.h"
#include "ui/ScreenParts.h"
#include "ui/SkilCutIn.h"
#include "ui/Skin.h"
#include "ui/UserStatusWindow.h"

namespace {
constexpr const char* kCommonMaster = "json/datas/json_character_common_datas.json";
constexpr const char* kSchoolMaster = "json/names/json_school_names.json";
constexpr const char* kTipsMaster = "json/datas/json_tips.json";

constexpr float kLabelSize = 28;
constexpr TextStyle kRightAligned{{0, 0, 0, 255}, {255, 255, 255, 255}, 2, hz::TextHAlignment::Right};
constexpr TextStyle kLeftAligned{{0, 0, 0, 255}, {255, 255, 255, 255}, 2, hz::TextHAlignment::Left};

// The status bar, from the top of the visible area.
constexpr float kLevelBarDrop = 22;
constexpr float kTicketBarDrop = 68;

// The name plate: a band turned on its side, with two tags (hz_sys_01.png).
constexpr hz::Rect kNamePlate{928, 0, 36, 400};
constexpr float kNamePlateLift = 129;
constexpr hz::Rect kNameTag{544, 656, 96, 64};  // "エース", beside the leader's name
constexpr float kNameTagLift = 147;
constexpr hz::Rect kAssistTag{640, 656, 96, 64};  // "アシスト", over the first face
constexpr hz::Vec2 kAssistTagPlace{75, 106};
constexpr float kNameX = 310;
constexpr float kNameLift = 145;
constexpr float kLevelLift = 123;

// The leader's standing picture, whose top 300 rows take no taps.
constexpr hz::Rect kStandCut{0, 0, 512, 1024};
constexpr float kStandDeadRows = 300;

// Faces of party slots after the leader.
constexpr hz::Size kFaceScale{0.45082f, 0.471698f};
constexpr float kFaceX = 75;
// The first face after the leader stands at x = 75, the second at 130, the third at 185.
constexpr float kFaceStep = 55;
constexpr float kFaceLift = 80;

// The speech bubble.
constexpr hz::Rect kBubble{0, 272, 672, 128};
constexpr float kBubbleLift = 28;
constexpr float kSerifX = 10;
constexpr float kSerifLift = 27;
// In the label's own units: 300 points on screen, so that every tip fits the
// bubble in at most three lines.
constexpr float kSerifLineWidth = 600;

// Background animations over the backdrop.
constexpr const char* kHomeEffect = "eff_18_01";
constexpr const char* kHomeEffectParts[] = {"eff_18_01_a", "eff_18_01_b", "eff_18_01_c"};

constexpr float kSceneFade = 0.5f;

constexpr const char* kMissingDataText = "データの読み込みに\n失敗しました。\nデータを再取得します。";

// The notice of mended data names the blocks as the player knows them.
const char* blockTitle(SaveBlock block) {
    // Two mission blocks share one title, which is why titlesOf() removes repeats. Without a
    // default branch, a compiler that warns about switches can point out a block added later; it
    // would get an empty title.
    switch (block) {
        case SaveBlock::ud:
            return "プレイヤー情報";
        case SaveBlock::up:
            return "パーティ";
        case SaveBlock::uba:
            return "絆アルバム";
        case SaveBlock::uc:
            return "キャラクター";
        case SaveBlock::usi:
            return "ステージ";
        case SaveBlock::ui:
            return "アイテム";
        case SaveBlock::um:
        case SaveBlock::umm:
            return "ミッション";
        case SaveBlock::uccp:
            return "リアクション";
        case SaveBlock::ul:
            return "ログインボーナス";
    }
    return "";
}
// At most this many characters of names on a line of the notice.
constexpr int kNamesPerLine = 12;

// "キャラクター・アイテム", each name once, a new line before a name that
// would make the line too long.
std::string titlesOf(const std::vector<SaveBlock>& blocks) {
    // The titles are held as strings, so the search for repeats compares their text and not the
    // pointers.
    std::vector<std::string> titles;
    for (SaveBlock block : blocks)
        if (std::find(titles.begin(), titles.end(), blockTitle(block)) == titles.end())
            titles.push_back(blockTitle(block));
    std::string text;
    // Counts characters, not bytes, on the current line. "キャラクター" gives 6, the separator makes 7,
    // and "アイテム" brings it to 11, which fits. For "ステージ" the separator makes 12 and 4 more would
    // be 16, so a new line starts; the separator stays at the end of the old line.
    int line = 0;
    for (const std::string& title : titles) {
        const int length = Global::utf8len(title);
        if (!text.empty()) {
            text += "・";
            ++line;
            if (line + length > kNamesPerLine) {
                text += "\n";
                line = 0;
            }
        }
        text += title;
        line += length;
    }
    return text;
}

enum class Button { Party, Albums, Notices, Campaign, Options, OfferWall, Tournament, Gacha, Event, Reactions };
struct MenuButton {
    Button button;
    hz::Rect cut;
    hz::Vec2 place;  // x, and the drop from the top of the visible area
};
// In the order they join the menu after the portrait.
constexpr MenuButton kMenuButtons[] = {
    {Button::Party, {176, 80, 176, 96}, {271, 258}},    {Button::Albums, {112, 176, 112, 96}, {80, 110}},
    {Button::Notices, {224, 176, 112, 96}, {132, 110}}, {Button::Campaign, {336, 176, 112, 96}, {184, 110}},
    {Button::Options, {448, 176, 112, 96}, {236, 110}}, {Button::OfferWall, {560, 176, 112, 96}, {288, 110}},
    {Button::Tournament, {0, 80, 176, 96}, {271, 162}}, {Button::Gacha, {352, 80, 176, 96}, {271, 306}},
    {Button::Event, {528, 80, 176, 96}, {271, 210}},    {Button::Reactions, {0, 176, 112, 96}, {28, 110}},
};

// Must cover each value of ChildScreen: the value is used as an index into _childScreens without a
// bounds check.
constexpr std::size_t kChildScreenCount = 8;
std::size_t indexOf(HomeScene::ChildScreen which) { return static_cast<std::size_t>(which); }

float top() { return visibleOrigin().y + visibleSize().height; }
float bottom() { return visibleOrigin().y; }

bool inMainTutorial() { return TutorialManager::getInstance()->getIsMainTutorial(); }

// The backend node leaves with the home screen's scene changes, so that the
// next scene can adopt it.
void dropBackendNode(hz::Node& home) {
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // The backend is a singleton that may hang under another scene; it is taken out only when this
    // screen is its parent.
    if (backend->getParent() == &home) backend->removeFromParent();
}

void fetchDataAgain() {
    // Queued instead of done at once, because the caller is still inside the closing callback of a
    // notice on the scene being replaced.
    hz::Director::get().performInGameThread(
        [] { hz::Director::get().replaceScene(DownloadScene::createScene(), hz::Transition::fade(kSceneFade)); });
}

// The masters that building the home screen reads, read ahead off the game
// thread while the screen before it is still shown (see loadPicturesAhead):
// an archive read of the master data costs the game thread milliseconds of
// key derivation and decryption. Each text read ahead is taken by the next
// read of its entry in the same archive; an entry not read ahead, or whose
// read failed, is read there and then. A read ahead again replaces a text
// that was read ahead before and not taken (a download may have changed it).
std::map<std::string, std::shared_future<std::string>>& readsAhead() {
    // No lock guards the map: the worker started in readMasterAhead() works on its own copies of
    // the paths and does not touch it.
    static std::map<std::string, std::shared_future<std::string>> reads;
    return reads;
}

std::string masterArchive() { return hz::FileUtils::get().getLibraryCachesPath() + JsonParse::kMasterArchive; }
// The archive path is part of the key, so a text read from one archive is not taken for the same
// entry in another.
std::string readKey(const std::string& entry) { return masterArchive() + ":" + entry; }

bool hasCome(const std::shared_future<std::string>& read) {
    // A wait of zero seconds asks for the state without blocking. The reads are started with
    // std::launch::async, so they cannot be in the deferred state, which would never turn ready.
    return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void readMasterAhead(const std::string& entry) {
    std::map<std::string, std::shared_future<std::string>>& reads = readsAhead();
    const std::string key = readKey(entry);
    if (auto read = reads.find(key); read != reads.end()) {
        // A read under way is left alone. Erasing it could also stall the caller: the last future
        // of a std::async task waits for the task when it is destroyed.
        if (!hasCome(read->second)) return;
        reads.erase(read);
    }
    // Called before the task starts and matched by end() inside it, so the work is counted from
    // the moment it is asked for.
    hz::BackgroundWork::begin();
    reads.emplace(key, std::async(std::launch::async, [archive = masterArchive(), entry] {
                           std::size_t size = 0;
                           std::optional<hz::Bytes> bytes =
                               hz::FileUtils::get().getFileDataFromZip(archive, entry, &size, "");
                           // Takes the number of bytes reported in `size`. A failed read becomes
                           // an empty text, which masterText() treats as not read.
                           std::string text = bytes ? std::string(bytes->begin(), bytes->begin() + std::ptrdiff_t(size))
                                                    : std::string();
                           hz::BackgroundWork::end();
                           return text;
                       }).share());
}

// No read of `entry` is under way.
bool masterReady(const std::string& entry) {
    auto read = readsAhead().find(readKey(entry));
    // An entry that was not asked for counts as ready, so waitForSchools() does not wait for a
    // read that will not come.
    return read == readsAhead().end() || hasCome(read->second);
}

// A read of `entry` ahead has come.
bool masterReadAhead(const std::string& entry) {
    auto read = readsAhead().find(readKey(entry));
    // Stricter than masterReady(): an entry missing from the map gives false here.
    return read != readsAhead().end() && hasCome(read->second);
}

// With `keep`, the text read ahead stays for the next read.
std::string masterText(const std::string& entry, bool keep = false) {
    std::map<std::string, std::shared_future<std::string>>& reads = readsAhead();
    if (auto read = reads.find(readKey(entry)); read != reads.end()) {
        // get() blocks until a read under way has finished, so a text asked for too early costs
        // waiting time but is still right. The text is copied before the entry is erased.
        std::string text = read->second.get();
        if (!keep) reads.erase(read);
        if (!text.empty()) return text;
    }
    // Reached when nothing was read ahead, or when the text came back empty; the entry is then
    // read on the calling thread.
    return JsonParse::loadZipJsonFile(entry, JsonParse::kMasterArchive);
}

// Characters of the screen's words drawn into the glyph atlases a frame.
constexpr std::size_t kGlyphsAFrame = 8;

// Keeps `node` until a later frame: a screen that asked to be closed from
// its own callback is still inside it.
void releaseLater(hz::Node* node) {
    if (!node) return;
    hz::Handle<hz::Node> keep(node);
    // The queued function does nothing itself; the handle it captures holds the node until the
    // function has run and is destroyed.
    hz::Director::get().performInGameThread([keep] {});
}
}  // namespace

hz::Scene* HomeScene::createScene() {
    hz::Scene* scene = hz::Scene::create();
    // When the layer cannot be made, the scene is still returned, without a child.
    if (HomeScene* layer = HomeScene::create()) scene->addChild(layer);
    return scene;
}

HomeScene* HomeScene::create() { return hz::create<HomeScene>(); }

bool HomeScene::init() {
    if (!Layer::init()) return false;
    // Comes before anything that can call isIdle() or getChildScreen(), as those read the slots by
    // index.
    _childScreens.resize(kChildScreenCount);
    AudioManager::getInstance()->preloadSE("hiba_01");
    addTouchListener();
    loadImage(skin::kSkin1);

    const std::vector<Member> members = partyMembers();
    CharacterParameter* leader = members.empty() ? nullptr : members.front().card->getChParam();
    // No value means that there is no leader or that the common master gave no rows; an empty
    // string means that the master was read but has no name for this card. Only the first case
    // leads to reportMissingData() below.
    const std::optional<std::string> name = leader ? personName(*leader) : std::nullopt;
    if (leader) addSchoolBackdrop(*this, leader->getSchoolIndex());

    addStatusBar();
    // The menu goes in first, so that the name plate and the labels of the
    // same drawing order lie over the leader's picture, never under it.
    _mainMenu = addMenu(*this, 2);
    addNamePlate(name.value_or(""));
    hz::NendInterstitialModule::createNADInterstitial(build_settings::kAdApiKey, build_settings::kAdSpotId);
    if (leader) addNameAndLevel(name.value_or(""), members.front().card->getChLevel());
    addMenuButtons();
    if (leader) addLeaderPortrait(members.front());
    // The tips are loaded before the bubble is made, since the bubble shows the first of them at
    // once.
    loadTips();
    addBubble();
    addFaces(members);

    // The tutorial path does not call scheduleUpdate(), so with it there is no login bonus, no
    // change of tips by time and no idle check in update().
    if (inMainTutorial()) {
        joinMainTutorial();
    } else {
        startVisit();
    }
    // Missing data goes first: takeMended() and takeServiceDataReset() are not called then, and a
    // single notice uses _failureNotice.
    if (!name) {
        reportMissingData();
    } else if (std::string mended =
                   mendedDataText(Global::getInstance()->takeMended(), NativeLauncher::takeServiceDataReset());
               !mended.empty()) {
        reportMendedData(mended);
    }
    return true;
}

HomeScene::~HomeScene() {
    // The two nodes that travel between scenes leave without being cleaned
    // up, so that they work in the next scene as they did here.
    hz::HandleVector<hz::Node> children = getChildren();
    // Walks over a copy of the list, because removeChild() changes the screen's own list during
    // the loop.
    for (hz::Node* child : children) {
        if (dynamic_cast<TutorialManager*>(child) || dynamic_cast<ZUZAzuvaveManager*>(child)) removeChild(child, false);
    }
    _childScreens.clear();
    _serifLines.clear();
    removeAllChildren();
}

// ---- building -------------------------------------------------------------------

std::optional<std::string> HomeScene::personName(const CharacterParameter& card, bool keepReadAhead) {
    const RowTable people = JsonParse::character_common_jsonParser(masterText(kCommonMaster, keepReadAhead));
    // An empty table stands for a master that could not be read and is kept apart from a person
    // who is not listed, for whom an empty name is returned.
    if (people.empty()) return std::nullopt;
    auto person = people.find(static_cast<int>(card.getNameIndex()));
    if (person == people.end()) return std::string();
    auto field = person->second.find("name");
    return field == person->second.end() ? std::string() : field->second;
}

std::vector<HomeScene::Member> HomeScene::partyMembers() {
    std::vector<Member> members;
    UserParameter* user = Global::getInstance()->getUserParam();
    UserParty* party = user ? user->getUserParty() : nullptr;
    if (!party) return members;
    // Empty slots and ids without a card are left out, so a member's place in the list can differ
    // from its slot. With slots 0 and 2 filled, the list has two entries and the second one
    // carries slot 2. Callers that need the party position must use `slot`, not the index.
    for (int slot = 0; slot < UserParty::kSlots; ++slot) {
        const int id = party->getMember(slot);
        if (id <= 0) continue;
        if (CharacterUserParameter* card = user->searchUserCharacterID(id)) members.push_back({slot, card});
    }
    return members;
}

void HomeScene::addTouchListener() {
    _touchListener = hz::TouchListener::create();
    _touchListener->onTouchBegan = [this](hz::Touch* touch) { return onTouchBegan(touch); };
    _touchListener->onTouchMoved = [this](hz::Touch* touch) { onTouchMoved(touch); };
    _touchListener->onTouchEnded = [this](hz::Touch* touch) { onTouchEnded(touch); };
    _touchListener->onTouchCancelled = [this](hz::Touch* touch) { onTouchCancelled(touch); };
    hz::Director::get().getTouchDispatcher().addListenerWithSceneGraphPriority(_touchListener, this);
}

namespace {
hz::Handle<SchoolInfo> schoolOf(unsigned schoolIndex) {
    const RowTable schools = JsonParse::schoolNames_jsonParser(masterText(kSchoolMaster));
    hz::FileUtils::get().removeFullPathCache(kSchoolMaster);
    auto row = schools.find(static_cast<int>(schoolIndex));
    // A school that is not listed gives a null handle; addSchoolBackdrop() and waitForSchools()
    // both test for it.
    return row == schools.end() ? nullptr : hz::Handle<SchoolInfo>(SchoolInfo::parseMap(row->second));
}
}  // namespace

void HomeScene::loadPicturesAhead(hz::Node* owner, std::function<void()> done) {
    // Starts the three reads side by side, so the wait is about as long as the slowest one rather
    // than their sum.
    readMasterAhead(kSchoolMaster);
    readMasterAhead(kCommonMaster);
    readMasterAhead(kTipsMaster);
    // The leader's school names two of the pictures: they are known once
    // its master has been read, a frame or a few later.
    waitForSchools(hz::Handle<hz::Node>(owner), std::move(done));
}

void HomeScene::waitForSchools(hz::Handle<hz::Node> owner, std::function<void()> done) {
    // Polls instead of blocking: as long as the read is under way, the function queues itself
    // again and lets the game thread go on.
    if (!masterReady(kSchoolMaster)) {
        // The lambda is mutable so that the owner and `done` can be moved into the next call
        // instead of being copied on each try.
        hz::Director::get().performInGameThread([owner, done = std::move(done)]() mutable {
            // Nobody else holds the owner: it has gone, and so have its loads.
            if (owner && owner->referenceCount() == 1) return;
            waitForSchools(std::move(owner), std::move(done));
        });
        return;
    }
    // The list mirrors what init() will draw: the common skin, the leader's backdrop, emblem and
    // standing picture, and the small face of each other member. A picture added to the screen but
    // not here would be loaded during the build.
    std::vector<std::string> pictures = {skin::kSkin1};
    const std::vector<Member> members = partyMembers();
    for (std::size_t n = 0; n < members.size(); ++n) {
        CharacterParameter* master = members[n].card->getChParam();
        // A card without master data adds no picture; addFaces() copes with the same case.
        if (!master) continue;
        if (n > 0) {
            pictures.push_back(master->getHomeFaceImgName());
            continue;
        }
        // schoolOf() takes the text out of the reads ahead, so the build that follows would find
        // none without a further read.
        if (hz::Handle<SchoolInfo> school = schoolOf(master->getSchoolIndex())) {
            pictures.push_back(school->getBgImgName());
            pictures.push_back(school->getEmblemImgName());
        }
        pictures.push_back(master->getStandImgName());
    }
    // The school master is read again as the screen is built.
    readMasterAhead(kSchoolMaster);
    pictures_ahead::load(pictures, owner.get(), std::move(done));
    // An empty word list tells drawWordsAhead() that the words still have to be gathered.
    hz::Director::get().performInGameThread([owner] { drawWordsAhead(owner, {}, 0, 0); });
}

void HomeScene::drawWordsAhead(hz::Handle<hz::Node> owner, std::vector<std::string> words, std::size_t word,
                               std::size_t from) {
    if (owner && owner->referenceCount() == 1) return;
    // The progress lives in the arguments: the list of words, the current word and a byte offset
    // into it. An empty list is the starting state, in which the texts are waited for and the
    // words collected.
    if (words.empty()) {
        // The leader's name and level and the first tip, once their masters have come.
        if (!masterReadAhead(kCommonMaster) || !masterReadAhead(kTipsMaster)) {
            // Not ready and not in the map means that the text has already been taken, so the home
            // screen has been or is being built and there is nothing left to prepare. Otherwise
            // the read is still under way and is asked for again later.
            if (!readsAhead().contains(readKey(kCommonMaster)) || !readsAhead().contains(readKey(kTipsMaster))) return;
            hz::Director::get().performInGameThread([owner] { drawWordsAhead(owner, {}, 0, 0); });
            return;
        }
        const std::vector<Member> members = partyMembers();
        if (CharacterParameter* leader = members.empty() ? nullptr : members.front().card->getChParam()) {
            // The `true` leaves the common master's text in place, so that the home screen can
            // still take it when it is built.
            words.push_back(personName(*leader, true).value_or(""));
            words.push_back(fmt::format("Lv.{}", members.front().card->getChLevel()));
        }
        // Stops at the first row with a message. loadTips() walks the same table in the same
        // order, so this is the line that the bubble shows first.
        for (const auto& [id, row] : JsonParse::tipsDatas_jsonParser(masterText(kTipsMaster, true)))
            if (auto message = row.find("msg"); message != row.end()) {
                words.push_back(message->second);
                break;
            }
        // Without this, an empty list would be indexed below.
        if (words.empty()) return;
    }
    const std::string& all = words[word];
    std::size_t to = from;
    // Takes up to eight whole UTF-8 characters. A byte of the form 10xxxxxx continues a character,
    // so the cut does not fall inside one. A name of ten kana has 30 bytes: the first step covers
    // bytes 0 to 23, the next one bytes 24 to 29.
    for (std::size_t characters = 0; to < all.size() && characters < kGlyphsAFrame; ++characters) {
        ++to;  // past a character's first byte, then past the bytes that go on with it
        while (to < all.size() && (static_cast<unsigned char>(all[to]) & 0xC0) == 0x80) ++to;
    }
    // The screen's labels share the atlases of one font, size and outline.
    if (to > from) hz::Handle<hz::Label> warm(createOutlinedLabel(all.substr(from, to - from), kLabelSize));
    // At the end of a word the next step begins at byte 0 of the following one. An empty word gets
    // here without a label being made for it.
    if (to >= all.size()) ++word, to = 0;
    if (word >= words.size()) return;
    // One step is done per call and the rest is queued, which spreads the cost of drawing glyphs
    // over several frames.
    hz::Director::get().performInGameThread([owner, words = std::move(words), word, to]() mutable {
        drawWordsAhead(std::move(owner), std::move(words), word, to);
    });
}

void HomeScene::goHome(float fade) {
    // The running scene owns the loads. If it goes while the school master is still being read,
    // the wait ends and no change of scene follows.
    loadPicturesAhead(hz::Director::get().getRunningScene(), [fade] {
        hz::Director::get().replaceScene(HomeScene::createScene(), hz::Transition::fade(fade));
    });
}

bool HomeScene::addSchoolBackdrop(hz::Node& parent, unsigned schoolIndex) {
    hz::Handle<SchoolInfo> school = schoolOf(schoolIndex);
    if (school) {
        const hz::Vec2 centre = screenCentre();
        const hz::Rect strip = school->getBGSrc();
        hz::Sprite* backdrop = addPicture(parent, school->getBgImgName(), strip, centre, 1.0f, 0);
        // The strip is a vertical band of colour: stretched over the screen.
        backdrop->setScale(320, hz::Director::get().getWinSize().height / strip.size.height);
        addPicture(parent, school->getEmblemImgName(), school->getEmblemSrc(), centre, 0.5f, 0);
    } else {
        hz::log("home", "school {} is not in the school names", schoolIndex);
    }
    return school != nullptr;
}

void HomeScene::addStatusBar() {
    // The status window is made before the two menus. Its callbacks are still harmless to them,
    // because setMenusEnabled() tests each menu for null.
    _userStatusWindow = UserStatusWindow::create([this] { setMenusEnabled(false); }, [this] { setMenusEnabled(true); });
    // The screen goes on without a status bar when none can be made; later uses of
    // _userStatusWindow test for null.
    if (!_userStatusWindow) return;
    _userStatusWindow->createLevelAndCoinStatusBar(hz::Vec2(160, top() - kLevelBarDrop));
    _userStatusWindow->createTicketStatusBar(hz::Vec2(160, top() - kTicketBarDrop), true, true, true);
    addChild(_userStatusWindow, kStatusBarOrder);
}

void HomeScene::addNamePlate(const std::string& name) {
    hz::Sprite* plate = addPicture(*this, skin::kSkin1, kNamePlate, hz::Vec2(160, bottom() + kNamePlateLift), 1.0f, 2);
    // The cut is 36 by 400. Scaled to 54 by 320 and turned by 270 degrees, it lies as a band 320
    // points wide and 54 high.
    plate->setScale(1.5f, 0.8f);
    plate->setRotation(270);
    addPicture(*this, skin::kSkin1, kNameTag, hz::Vec2(nameTagX(name), bottom() + kNameTagLift), 0.5f, 3);
    addPicture(*this, skin::kSkin1, kAssistTag, hz::Vec2(kAssistTagPlace.x, bottom() + kAssistTagPlace.y), 0.5f, 4);
}

float HomeScene::nameTagX(const std::string& name) {
    const int characters = Global::utf8len(name);
    // The name is right-aligned at kNameX, so a longer name reaches further left and the tag must
    // give way. Up to 3 characters leave it at 233; 4 give 218, 5 give 208 and 6 give 198.
    return characters <= 3 ? 233.0f : 218.0f + 10.0f * float(4 - characters);
}

void HomeScene::addNameAndLevel(const std::string& name, int level) {
    addLabel(*this, name, kLabelSize, hz::Vec2(kNameX, bottom() + kNameLift), kRightAligned, hz::Vec2(1, 0.5f), 2);
    // Kept in a member because closeChildScreen() writes the level again after a visit to the
    // character screen.
    _levelLabel = addLabel(*this, fmt::format("Lv.{}", level), kLabelSize, hz::Vec2(kNameX, bottom() + kLevelLift),
                           kRightAligned, hz::Vec2(1, 0.5f), 2);
}

void HomeScene::addLeaderPortrait(const Member& leader) {
    hz::MenuItemSprite* portrait = createButton(
        leader.card->getChParam()->getStandImgName(), kStandCut,
        [this, slot = leader.slot](hz::Node*) {
            // The tap is ignored while anything else is open or a change of scene has begun.
            if (!isIdle()) return;
            setCharacterSelect(slot);
        },
        hz::Vec2(0, top()));
    // The anchor is the top left corner, so the picture hangs down from the top left of the
    // visible area.
    portrait->setAnchorPoint(hz::Vec2(0, 1));
    portrait->setTouchRectRevision(0, 0, 0, -kStandDeadRows);
    portrait->setEnabled(!inMainTutorial());
    // The portrait lies under the buttons: it is the menu's first item.
    _mainMenu->addChild(portrait, -1);
}

void HomeScene::loadTips() {
    _serifLines.clear();
    const RowTable tips = JsonParse::tipsDatas_jsonParser(masterText(kTipsMaster));
    for (const auto& [id, row] : tips) {
        // Rows without a "msg" field are passed over, so the list can be shorter than the table,
        // or empty.
        if (auto message = row.find("msg"); message != row.end()) _serifLines.push_back(message->second);
    }
}

void HomeScene::addBubble() {
    // This menu holds the bubble and, later, the faces; it is apart from _mainMenu, so
    // setMenusEnabled() has to switch both.
    _faceMenu = addMenu(*this, 3);
    hz::Sprite* normal = createPicture(skin::kSkin1, kBubble);
    hz::Sprite* pressed = createPicture(skin::kSkin1, kBubble);  // stays white when pressed
    hz::MenuItemSprite* bubble = hz::MenuItemSprite::create(normal, pressed, [this](hz::Node*) { tapBubble(); });
    bubble->setScale(0.5f);
    bubble->setPosition(160, bottom() + kBubbleLift);
    _faceMenu->addChild(bubble);

    // Without tips the label is still made, with an empty text, and changeSerif() then leaves it
    // alone.
    _serifLabel = addLabel(*this, _serifLines.empty() ? std::string() : _serifLines.front(), kLabelSize,
                           hz::Vec2(kSerifX, bottom() + kSerifLift), kLeftAligned, hz::Vec2(0, 0.5f), 4);
    _serifLabel->setMaxLineWidth(kSerifLineWidth);
}

void HomeScene::addMenuButtons() {
    const bool tutorial = inMainTutorial();
    for (const MenuButton& entry : kMenuButtons) {
        // The button's value is copied into the callback, since `entry` is a reference that
        // belongs to the loop.
        hz::MenuItemSprite* item = addButton(
            *_mainMenu, skin::kSkin1, entry.cut,
            [this, button = entry.button](hz::Node*) {
                switch (button) {
                    case Button::Party:
                        openChildScreen(ChildScreen::Party);
                        break;
                    case Button::Albums:
                        openChildScreen(ChildScreen::Albums);
                        break;
                    case Button::Notices:
                        // The notices are given their drawing order here; the calls without one
                        // use the default of openChildScreen().
                        openChildScreen(ChildScreen::Notices, kNoticesOrder);
                        break;
                    case Button::Campaign:
                        openChildScreen(ChildScreen::Campaign);
                        break;
                    case Button::Options:
                        openChildScreen(ChildScreen::Options);
                        break;
                    case Button::OfferWall:
                        showOfferWall();
                        break;
                    case Button::Tournament:
                        leaveFor(Destination::Tournament);
                        break;
                    case Button::Gacha:
                        openChildScreen(ChildScreen::Gacha);
                        break;
                    case Button::Event:
                        leaveFor(Destination::Event);
                        break;
                    case Button::Reactions:
                        // This button sounds before it asks whether anything
                        // else is open; only the login bonus and the notices
                        // that follow it keep it quiet.
                        if (_pendingClaims || _loginBonusManager || _gameNoticeManager) break;
                        // openChildScreen() leaves out its own sound for this screen, so a tap
                        // that opens it is heard once.
                        playYesSound();
                        openChildScreen(ChildScreen::Reactions);
                        break;
                }
            },
            hz::Vec2(entry.place.x, top() - entry.place.y));
        item->setEnabled(!tutorial);
        // The campaign button is made in any case and only hidden while the campaign is closed, so
        // the menu keeps the same items.
        if (entry.button == Button::Campaign) item->setVisible(ZUZAzuvaveManager::getInstance()->getIsOpenSerial());
    }
}

void HomeScene::addFaces(const std::vector<Member>& members) {
    const bool tutorial = inMainTutorial();
    _faceSlots.clear();
    // Starts at 1, as the leader already has the portrait.
    for (std::size_t n = 1; n < members.size(); ++n) {
        const Member& member = members[n];
        CharacterParameter* master = member.card->getChParam();
        // A card without master data still gets an item, without a picture, so that the order of
        // faces and slots stays the same. The place follows the index and not the slot: with slots
        // 0 and 2 filled, the single face stands at x = 75 and opens slot 2.
        hz::MenuItemSprite* face = Global::createMenuItem(
            master ? loadImage(master->getHomeFaceImgName()) : nullptr,
            master ? master->getHomeFaceIconRect() : hz::Rect(),
            [this, slot = member.slot](hz::Node*) {
                if (!isIdle()) return;
                setCharacterSelect(slot);
            },
            kFaceScale, hz::Vec2(kFaceX + kFaceStep * float(n - 1), bottom() + kFaceLift));
        face->setEnabled(!tutorial);
        _faceMenu->addChild(face);
        // Entry 0 belongs to the first face after the leader; the list grows together with the
        // faces in the menu.
        _faceSlots.push_back(member.slot);
    }
}

void HomeScene::startVisit() {
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    if (backend->getParent() != this) {
        // Moving the node takes it from one parent before the next one holds it. The handle keeps
        // it alive in between, should the old parent have held the last reference.
        hz::Handle<ZUZAzuvaveManager> keep(backend);
        backend->removeFromParent();
        addChild(backend);
    }
    // The kept claims are started before the bonus is made; update() holds the bonus back until
    // _pendingClaims is empty again.
    sendPendingClaims();
    // Only made and attached here. Its action is started by update(), and until it is finished or
    // removed the handle keeps isIdle() false.
    _loginBonusManager = LoginBonusManager::create([this](bool granted) { loginBonusFinished(granted); });
    if (_loginBonusManager) addChild(_loginBonusManager, LoginBonusManager::kDrawOrder);
    // update() compares the count before adding one, and counts only frames in which neither
    // claims nor a failure notice are open. The comparison therefore holds once: with a start
    // frame of 60 it would be the 61st counted frame.
    _loginBonusFrameCount = 0;
    scheduleUpdate();
    for (int i = 0; i < 3; ++i) {
        // The part's name is captured by value, because two of the three starts run after the loop
        // has ended.
        auto start = [this, part = kHomeEffectParts[i]] {
            SkilCutIn* effect = SkilCutIn::create(160, 284, kHomeEffect, part, false, nullptr, 0);
            if (!effect) return;
            effect->setAnimeBlendFunc(hz::BlendMode::Additive);
            addChild(effect, 1);
        };
        // The first part starts at once, the second after one second and the third after two. The
        // delays run as actions of this node.
        if (i == 0) {
            start();
        } else {
            runAction(hz::Sequence::create({hz::DelayTime::create(float(i)), hz::CallFunc::create(start)}));
        }
    }
}

bool HomeScene::sendPendingClaims() {
    _pendingClaims = PendingClaims::create([this] {
        // The member is emptied first, so isIdle() no longer sees the claims, while the local
        // handle keeps the object alive until its own callback has ended.
        hz::Handle<PendingClaims> done = std::move(_pendingClaims);
        if (done) done->removeFromParent();
    });
    if (!_pendingClaims) return false;
    // Attached before start(), so the node already has its parent when the work begins.
    addChild(_pendingClaims, kNoticesOrder);
    if (_pendingClaims->start()) return true;
    // start() has returned false, so the node is taken out here; a handle left behind would block
    // the screen's buttons and the login bonus.
    _pendingClaims->removeFromParent();
    _pendingClaims = nullptr;
    return false;
}

void HomeScene::loginBonusFinished(bool granted) {
    // Emptying the member also stops update() from counting or starting the bonus again.
    hz::Handle<LoginBonusManager> done = std::move(_loginBonusManager);
    if (done) done->removeFromParent();
    // The notices follow only a bonus that was granted; otherwise the screen is free at this
    // point.
    if (!granted) return;
    _gameNoticeManager = GameNoticeManager::create([this] {
        // The same pattern as above: the manager calls this from within itself and must live until
        // the call returns.
        hz::Handle<GameNoticeManager> closed = std::move(_gameNoticeManager);
        if (closed) closed->removeFromParent();
    });
    if (!_gameNoticeManager) return;
    addChild(_gameNoticeManager, kNoticesOrder);
    _gameNoticeManager->connect();
}

void HomeScene::joinMainTutorial() {
    TutorialManager* tutorial = TutorialManager::getInstance();
    // The step is advanced before the tutorial node is adopted, so the node joins this screen with
    // the next scene already chosen.
    if (tutorial->isSelectedTutorial(21)) tutorial->nextMainScene();
    tutorial->adoptBy(*this);
    // Asked for here because update(), which does it on a normal visit, is not scheduled during
    // the tutorial.
    if (!_menuSheetsAsked) loadMenuSheetsAhead();
}

void HomeScene::reportMissingData() {
    hz::log("home", "the party or its master data is missing: the data is fetched again");
    _failureNotice = createMessageNotice(kMissingDataText, [this] {
        _failureNotice = nullptr;
        // Takes over from the notice just cleared in keeping isIdle() false, so no tap gets
        // through before the scene changes.
        _leaving = true;
        dropBackendNode(*this);
        fetchDataAgain();
    });
    addNotice(*this, _failureNotice, kFailureNoticeOrder);
}

void HomeScene::reportMendedData(const std::string& text) {
    // Unlike the notice of missing data, closing this one leaves the player on the screen;
    // clearing the handle makes it usable again.
    _failureNotice = createMessageNotice(text, [this] { _failureNotice = nullptr; });
    addNotice(*this, _failureNotice, kFailureNoticeOrder);
}

std::string HomeScene::mendedDataText(const Global::Mended& mended, bool serviceDataReset) {
    // What became of each: said alone after "…のデータが読み込めなかったため、",
    // or in a list after "データの一部が読み込めなかったため、".
    struct Done {
        // Each entry holds a stem of a Japanese verb without its ending: the ending "ました。" is
        // added when the sentence is put together, so that clauses can also be joined in a list.
        std::string whose, alone, inList;
    };
    std::vector<Done> done;
    // The order of these three blocks is the order in the notice: the service's data, then
    // restored blocks, then reset ones.
    if (serviceDataReset) done.push_back({"サーバー", "新しく作り直し", "サーバーのデータは\n新しく作り直し"});
    if (!mended.restored.empty()) {
        const std::string whose = titlesOf(mended.restored);
        done.push_back({whose, "サーバーのデータから\n復元し", whose + "は\nサーバーから復元し"});
    }
    if (!mended.reset.empty()) {
        const std::string whose = titlesOf(mended.reset);
        // The party has a wording of its own, but only when nothing else was reset; in a mixed
        // list the general wording is used.
        const bool partyAlone = std::all_of(mended.reset.begin(), mended.reset.end(),
                                            [](SaveBlock block) { return block == SaveBlock::up; });
        done.push_back({whose, partyAlone ? "はじめの編成に戻し" : "初期状態に戻し", whose + "は\n初期状態に戻し"});
    }
    if (done.empty()) return {};
    // One entry makes a full sentence that names the data. Two or more share one opening, and each
    // clause ends with "、" except the last, which closes with "ました。".
    if (done.size() == 1)
        return fmt::format("{}のデータが\n読み込めなかったため、\n{}ました。", done[0].whose, done[0].alone);
    std::string text = "データの一部が\n読み込めなかったため、";
    for (std::size_t i = 0; i < done.size(); ++i)
        text += fmt::format("\n{}{}", done[i].inList, i + 1 < done.size() ? "、" : "ました。");
    return text;
}

// ---- the protocol of child screens -------------------------------------------------

bool HomeScene::isIdle() const {
    // The one test that taps go through before they open or leave anything. A new kind of overlay
    // must be added here, or a second screen could be opened over it.
    if (_pendingClaims || _loginBonusManager || _gameNoticeManager) return false;
    if (_leaving || _failureNotice) return false;
    if (_userStatusWindow && _userStatusWindow->getIsAction()) return false;
    for (const hz::Handle<hz::Layer>& screen : _childScreens)
        if (screen) return false;
    return true;
}

hz::Node* HomeScene::getChildScreen(ChildScreen which) const { return _childScreens[indexOf(which)].get(); }

void HomeScene::setMenusEnabled(bool enabled) {
    // Either menu can still be null while init() is running.
    if (_mainMenu) _mainMenu->setEnabled(enabled);
    if (_faceMenu) _faceMenu->setEnabled(enabled);
}

hz::Layer* HomeScene::createChildScreen(ChildScreen which, int userRecordId, Callback onClose) {
    switch (which) {
        case ChildScreen::Notices:
            // The same class also shows the notices after the login bonus, but there it is held in
            // _gameNoticeManager and not in a child screen slot.
            return GameNoticeManager::create(std::move(onClose));
        case ChildScreen::Options:
            return OptionScene::create(std::move(onClose), false);
        case ChildScreen::Campaign:
            return CampaignScene::create(std::move(onClose));
        case ChildScreen::Character:
            return CharacterSelectScene::create(userRecordId, std::move(onClose), true, false);
        case ChildScreen::Party:
            return PartySelectScene::create(std::move(onClose));
        case ChildScreen::Gacha:
            return GatshaScene::create(std::move(onClose));
        case ChildScreen::Albums:
            return AlbumListScene::create(std::move(onClose), 0);
        case ChildScreen::Reactions:
            return ReactionPictureBookScene::create(std::move(onClose));
        default:
            // The team and collection screens are made here once they exist.
            return nullptr;
    }
}

hz::Scene* HomeScene::createDestination(Destination where) {
    switch (where) {
        case Destination::Tournament:
            return TounamentSelectScene::createScene();
        case Destination::Event:
            return EventScene::createScene();
    }
    return nullptr;
}

bool HomeScene::openChildScreen(ChildScreen which, int z, int userRecordId) {
    if (!isIdle()) return false;
    // The callback carries which slot to clear, so one closing routine serves all the child
    // screens.
    hz::Layer* screen = createChildScreen(which, userRecordId, [this, which] { closeChildScreen(which); });
    // Leaves before anything is changed: the menus stay enabled and no sound is played.
    if (!screen) return false;
    _childScreens[indexOf(which)] = screen;
    // A z of 0 means that the order the screen has set for itself is kept.
    addChild(screen, z ? z : screen->getLocalZOrder());
    // The menus stay off until closeChildScreen() turns them on again, so each child screen has to
    // run its closing callback.
    setMenusEnabled(false);
    if (_userStatusWindow) _userStatusWindow->setEnableButton(false);
    if (which == ChildScreen::Character && _userStatusWindow) _userStatusWindow->setTicketStatusBarHidden(true);
    // Starts the request for the notices only after the screen has been attached and stored.
    if (auto* notices = dynamic_cast<GameNoticeManager*>(screen)) notices->connect();
    if (which != ChildScreen::Reactions) playYesSound();
    return true;
}

void HomeScene::closeChildScreen(ChildScreen which) {
    // The slot is emptied before the screen is removed, so isIdle() is already right for code that
    // runs during the removal.
    hz::Handle<hz::Layer> screen = std::move(_childScreens[indexOf(which)]);
    _childScreens[indexOf(which)] = nullptr;
    // A second request to close the same screen finds an empty slot and ends here.
    if (!screen) return;
    removeChild(screen);
    releaseLater(screen);
    if (which == ChildScreen::Party) {
        // The home screen is built again to show the new party, once the
        // pictures it draws have been loaded.
        _leaving = true;
        dropBackendNode(*this);
        loadPicturesAhead(this, [] { hz::Director::get().replaceScene(HomeScene::createScene()); });
        return;
    }
    setMenusEnabled(true);
    if (_userStatusWindow) _userStatusWindow->setEnableButton(true);
    if (which == ChildScreen::Character) {
        // The level may have gone up on the character screen, so the leader's label is written
        // again from the current data.
        const std::vector<Member> members = partyMembers();
        if (_levelLabel && !members.empty())
            _levelLabel->setString(fmt::format("Lv.{}", members.front().card->getChLevel()));
        if (_userStatusWindow) _userStatusWindow->setTicketStatusBarHidden(false);
    }
}

void HomeScene::setCharacterSelect(int slot) {
    UserParameter* user = Global::getInstance()->getUserParam();
    UserParty* party = user ? user->getUserParty() : nullptr;
    if (!party) return;
    // The record id is read from the party at the moment of the tap, so the callbacks need to
    // remember only the slot.
    openChildScreen(ChildScreen::Character, kCharacterOrder, party->getMember(slot));
}

void HomeScene::leaveFor(Destination where) {
    if (!isIdle()) return;
    hz::Handle<hz::Scene> next = createDestination(where);
    // Tested before _leaving is set: otherwise a destination that cannot be made would leave the
    // screen locked.
    if (!next) return;
    _leaving = true;
    playYesSound();
    dropBackendNode(*this);
    // The lambda's handle keeps the new scene alive until the change is carried out.
    hz::Director::get().performInGameThread(
        [next] { hz::Director::get().replaceScene(next, hz::Transition::fade(kSceneFade)); });
}

void HomeScene::showOfferWall() {
    // No child screen is opened for the offer wall, so there is no slot to clear and the menus
    // stay on.
    if (!isIdle()) return;
    playYesSound();
    NativeLauncher::ad_showGameFeat();
}

void HomeScene::tapBubble() {
    if (!isIdle()) return;
    changeSerif();
    // Starts the count afresh, so the line chosen by the tap stays for a full period.
    _serifFrameCount = 0;
    playYesSound();
}

// ---- every frame and touches ----------------------------------------------------------

void HomeScene::update(float) {
    // The frames before the login bonus count once the kept claims are done
    // and the notice of data that could not be read is closed: the bonus's
    // windows would cover it.
    if (_loginBonusManager && !_pendingClaims && !_failureNotice && _loginBonusFrameCount++ == kLoginBonusStartFrame &&
        !_loginBonusManager->startLoginBonusAction()) {
        // Nothing is due today; no notices follow on this path.
        _loginBonusManager->removeFromParent();
        _loginBonusManager = nullptr;
    }
    // The count is raised before the comparison, so a line stays for kSerifFrames updates.
    if (++_serifFrameCount >= kSerifFrames) {
        changeSerif();
        _serifFrameCount = 0;
    }
    // Waits for the first idle frame, so these loads do not compete with the claims, the login
    // bonus or the notices.
    if (!_menuSheetsAsked && isIdle()) loadMenuSheetsAhead();
}

void HomeScene::loadMenuSheetsAhead() {
    // Set before the loads are queued, so that they are asked for once in the life of this screen.
    _menuSheetsAsked = true;
    std::vector<std::string> sheets = {skin::kSystemPlates, skin::kRaceWindows, skin::kCardSlots};
    // Cards can share a face sheet; insert() reports whether the name is new, and only then is the
    // sheet added to the list.
    std::set<std::string> faces;
    if (UserParameter* user = Global::getInstance()->getUserParam())
        for (CharacterUserParameter* card : user->getUserCharacters())
            if (CharacterParameter* master = card->getChParam();
                master && faces.insert(master->getFaceImgName()).second)
                sheets.push_back(master->getFaceImgName());
    // The loaded sheets are collected in _menuSheets, so they stay at hand for the screens opened
    // from here.
    pictures_ahead::loadInTurn(std::move(sheets), this,
                               [this](hz::Texture* sheet) { _menuSheets.emplace_back(sheet); });
}

void HomeScene::changeSerif() {
    if (!_serifLabel || _serifLines.empty()) return;
    // The remainder by the size keeps the index inside the list: 437 with 7 lines gives 3. The
    // list is known not to be empty here. The same line can come up twice in a row.
    const std::size_t index = static_cast<std::size_t>(lrand48() % 1000) % _serifLines.size();
    _serifLabel->setString(_serifLines[index]);
    _serifLabel->setMaxLineWidth(kSerifLineWidth);
    _serifLabel->setAnchorPoint(hz::Vec2(0, 0.5f));
}

bool HomeScene::onTouchBegan(hz::Touch* touch) {
    // Both positions are set, so the current one does not keep a value from an earlier touch when
    // a new touch begins.
    Global::getInstance()->setTouchBeganPos(touch->getLocation());
    Global::getInstance()->setTouchPos(touch->getLocation());
    return true;
}

void HomeScene::onTouchMoved(hz::Touch* touch) { Global::getInstance()->setTouchPos(touch->getLocation()); }

void HomeScene::onTouchEnded(hz::Touch* touch) { Global::getInstance()->setTouchPos(touch->getLocation()); }

// The last recorded position is left as it is.
void HomeScene::onTouchCancelled(hz::Touch*) {}
