// Building the course of the hand-over record: the private copy of the
// course, its chips, placed and scattered objects and rivals, the background
// sprites and camera, the rivals' starting grid and the pictures to load.
#include <algorithm>
#include <set>

#include "animation/LookAtCamera.h"
#include "core/Log.h"
#include "data/master/CharacterCommonParameter.h"
#include "data/master/CharacterParameter.h"
#include "data/master/EventRewardInfo.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/master/StageChip.h"
#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "race/course/StageManager.h"
#include "race/course/StageObject.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/racers/RivalCharacter.h"
#include "race/skills/SkilManager.h"
#include "scenes/tutorial/TutorialManager.h"
#include "ui/ScreenParts.h"

namespace {

constexpr const char* kLayerNames = "json/names/json_bg_layer_names.json";
constexpr const char* kSideNames = "json/names/json_bg_side_names.json";
constexpr const char* kRoadNames = "json/names/json_bg_road_names.json";
constexpr const char* kObjectKinds = "json/datas/json_stage_obj_datas.json";
constexpr const char* kItemMaster = "json/datas/json_item_datas.json";
constexpr const char* kEventRewardMaster = "json/datas/json_event_reward_datas.json";
constexpr const char* kCardMaster = "json/datas/json_character_datas.json";
constexpr const char* kPersonMaster = "json/datas/json_character_common_datas.json";
// Keys into the object kind table, matched against "item_index" of the placed objects.
constexpr int kCoinKind = 3, kGoldKind = 4, kAlbumKind = 5, kSpecialCdKind = 6, kBlackManyKind = 7;
// Falls in the 10000 group of createStageObject, so it becomes a StageItem.
constexpr int kItemType = 10800;
constexpr hz::Size kItemSize{48, 48};

// The rows lie 480 apart, the height to which createStage scales the 512 high pictures, so they
// follow on without a gap.
constexpr float kRowY[3] = {240, -240, -720};
constexpr int kScrollTag = 4, kForegroundTag = 5;
constexpr int kRoadOrder = 100000, kForegroundOrder = 901000;
// Starting places in the order createStageChLayer hands them out; rivals after the fifth place get
// a drawn one.
constexpr hz::Vec2 kGrid[5] = {{110, 444}, {210, 444}, {80, 184}, {240, 184}, {220, 134}};

// Reads a master entry and forgets the file lookup at once.
std::string readEntry(const std::string& entry) {
    std::string text = JsonParse::loadZipJsonFile(entry, JsonParse::kMasterArchive);
    hz::FileUtils::get().removeFullPathCache(entry);
    return text;
}

std::string stageEntry(const std::string& table) { return "json/stages/" + table; }

bool mainTutorial() { return TutorialManager::getInstance()->getIsMainTutorial(); }

// A missing column reads as 0, so callers cannot tell it from a written 0.
int field(const JsonRow& row, const char* key) {
    auto it = row.find(key);
    return it == row.end() ? 0 : textInteger(it->second);
}

// Two lookups: the row's column gives a key, and the key gives the name. A miss in either yields
// an empty string, not a failure.
std::string name(const std::map<std::string, std::string>& names, const JsonRow& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end()) return {};
    auto found = names.find(it->second);
    return found == names.end() ? std::string() : found->second;
}

}  // namespace

bool StageManager::testCreateStage(const DrawSource& draw) {
    // The ground must come first, since the rest needs its course and object kinds; a failed
    // ground skips the rest. Both share one source of draws, so their order also decides which
    // draw goes where.
    return testCreateStageGround(draw) && testCreateStageRest(draw);
}

bool StageManager::testCreateStageGround(const DrawSource& draw) {
    // Clears the reason left by an earlier build, so a text found afterwards belongs to this one.
    _buildFault.clear();
    Stage_Bring_Sth_Item* handOver = Global::getInstance()->getStageBringSthItem();
    UserStageInfo* progress = handOver->userStageInfo.get();
    if (!progress || !progress->getStageInfo()) return fail("no course was handed over");
    // From here on the build adds its chips, objects and rivals to this copy and not to the record
    // that was handed over.
    _course = progress->getStageInfo()->DCopy();
    return buildChips() && buildObjects(draw);
}

bool StageManager::testCreateStageRest(const DrawSource& draw) {
    // Guards against a call without the ground step, which sets _course.
    if (!_course) return fail("no course was handed over");
    placeExtraObjects(draw);
    // The main tutorial gets no albums or items.
    if (!mainTutorial()) placeDrops(draw);
    if (!buildRivals()) return false;
    _dropCursor = 0;
    return true;
}

bool StageManager::buildChips() {
    auto layers = JsonParse::names_jsonParser(readEntry(kLayerNames));
    auto sides = JsonParse::names_jsonParser(readEntry(kSideNames));
    auto roads = JsonParse::names_jsonParser(readEntry(kRoadNames));
    // One empty name table is enough to stop the build, whereas a single unknown name further down
    // just gives a chip an empty file name.
    if (layers.empty() || sides.empty() || roads.empty()) return fail("the background names cannot be read");
    const std::string map = stageEntry(_course->getStageMapTableName());
    RowTable chips = JsonParse::stageMap_jsonParser(readEntry(map));
    if (chips.empty()) return fail("the course map " + map + " cannot be read");
    for (const auto& [id, row] : chips)
        _course->addStageChip(
            StageChip::createWithParam(name(layers, row, "bg_layer_index"), name(roads, row, "bg_road_index"),
                                       name(sides, row, "bg_side_index"), unsigned(field(row, "cource_index"))));
    return true;
}

// Makes the listed objects, then multiplies the coins, and finally leaves the kind table in
// _placementKinds for placeExtraObjects and placeDrops.
bool StageManager::buildObjects(const DrawSource& draw) {
    RowTable kinds = JsonParse::stageObjDatas_jsonParser(readEntry(kObjectKinds));
    if (kinds.empty()) return fail("the course object kinds cannot be read");
    const std::string table = stageEntry(_course->getStageObjectTableName());
    RowTable placed = JsonParse::stageObjs_jsonParser(readEntry(table));
    if (placed.empty()) return fail("the course objects " + table + " cannot be read");
    std::vector<StageObject*> coins;
    for (const auto& [id, row] : placed) {
        int kind = field(row, "item_index");
        auto kindRow = kinds.find(kind);
        // An unknown kind or a row that makes no object is skipped without failing the course.
        if (kindRow == kinds.end()) continue;
        // "draw_frame" is the position along the course and becomes y.
        hz::Vec2 at(float(field(row, "draw_x")), float(field(row, "draw_frame")));
        StageObject* object = createStageObject(at, kindRow->second);
        if (!object) continue;
        _course->addStageObject(object);
        // Only placed coins are remembered; the extra ones made below are not, so copies are never
        // copied again.
        if (kind == kCoinKind) coins.push_back(object);
    }
    // Extra coins scattered round the placed ones.
    UserStageInfo* progress = Global::getInstance()->getStageBringSthItem()->userStageInfo.get();
    // No null test is needed on this path: testCreateStageGround has already refused a hand-over
    // without progress.
    bool courseBonus = progress->getBestRank() == 1 && !progress->getIsEventStage();
    float factor = SkilManager::getInstance()->getSkilStatus().placementCoinRevision;
    // The course bonus doubles the skill factor itself, so 1.5 becomes 3 and the bonus works even
    // when the skill factor is 1.
    if (courseBonus) factor = factor + factor;
    auto coinKind = kinds.find(kCoinKind);
    if (factor > 1.0f && !mainTutorial() && coinKind != kinds.end() && !coins.empty()) {
        const int n = int(coins.size());
        // The fraction is cut off: 10 coins at factor 1.5 give 5 extra, 3 coins give 1. The test
        // for a non-empty list above also keeps i % n from dividing by zero.
        const int extra = int(float(n) * factor - float(n));
        for (int i = 0; i < extra; ++i) {
            // Takes the placed coins in turn and starts over when there are more extras than
            // coins.
            StageObject* copied = coins[std::size_t(i % n)];
            float x = race_rules::extraCoinX(draw);
            float h = copied->getObjSize().height;
            // The exponent is 0, 1 or 2, so a coin of height 30 is copied at +1, -30 or +900 from
            // the original. x is drawn before this, and swapping the two would change the result
            // of a given run of draws.
            float y = copied->getDropPos().y + std::pow(-h, float(draw() % 3));
            if (StageObject* coin = createStageObject({x, y}, coinKind->second)) _course->addStageObject(coin);
        }
    }
    // Moved out last, because coinKind above still points into the table; a build that failed
    // earlier leaves _placementKinds as it was.
    _placementKinds = std::move(kinds);
    return true;
}

// Adds up to three single objects. Which draws are taken depends on the tutorial and the silver
// boost, so those tests also shift the draws that placeDrops gets.
void StageManager::placeExtraObjects(const DrawSource& draw) {
    auto place = [&](int kind, hz::Vec2 at) {
        auto row = _placementKinds.find(kind);
        // A kind absent from the table is passed over, though the draws for its place have been
        // used by then.
        if (row == _placementKinds.end()) return;
        if (StageObject* object = createStageObject(at, row->second)) _course->addStageObject(object);
    };
    const int middle = _course->getStageMiddleResult();
    const bool tutorial = mainTutorial();
    if (!tutorial) {
        float x = race_rules::laneX30(draw);
        // Lands 9500 to 500 short of the middle result: with 30000 that is 20500 to 29500.
        place(kSpecialCdKind, {x, float((middle - 10000) + 500 + int(draw() % 9001))});
    }
    Stage_Bring_Sth_Item* handOver = Global::getInstance()->getStageBringSthItem();
    // The boost credits one straight away instead of placing an object. It is tested before the
    // tutorial, so it counts there too.
    if (handOver->isSilverBoost) {
        _gains.blackMany = 1;
    } else if (!tutorial) {
        float x = race_rules::laneX30(draw);
        int h = middle / 2;
        // Somewhere in the second half, in steps of a hundredth: a middle result of 30000 gives
        // 15000 to 29850.
        place(kBlackManyKind, {x, float(int(float(h) + float(draw() % 100) * float(h) / 100.0f))});
    }
    if (tutorial) return;
    // 301 of the 901 remainders pass, about one run in three.
    if (draw() % 901 >= 600) {
        float x = race_rules::laneX100(draw);
        int h = middle / 2;
        // The same half as above but in thousandths, so 30000 gives 15000 to 29985.
        place(kGoldKind, {x, float(int(float(h) + float(draw() % 1000) * float(h) / 1000.0f))});
    }
}

// Places albums, then perhaps a course item, then perhaps an event reward. The draws are taken in
// that order.
void StageManager::placeDrops(const DrawSource& draw) {
    const int middle = _course->getStageMiddleResult();
    const int third = middle / 3;
    auto dropPoint = [&]() {
        float x = race_rules::laneX100(draw);
        // A point in the last third before the middle result: 30000 gives 20000 to 29990. Each
        // call uses draws for x first and then one for y.
        return hz::Vec2(x, float(int(float(2 * third) + float(draw() % 1000) * float(third) / 1000.0f)));
    };
    RowTable albums = JsonParse::stageDropAlbumData_jsonParser(readEntry(stageEntry(_course->getrewardTableName())));
    // Kept even when empty, so no albums from an earlier course remain.
    _dropAlbums = albums;
    if (!albums.empty()) {
        auto kind = _placementKinds.find(kAlbumKind);
        // Gives 0 to 3 albums: a draw of 5 becomes 6.15, cut to 6, and leaves 2. The draw is used
        // up even if the album kind is missing and nothing can be placed.
        int count = int(float(draw() % 125) * 1.23f) % 4;
        for (int i = 0; i < count && kind != _placementKinds.end(); ++i)
            if (StageObject* album = createStageObject(dropPoint(), kind->second)) _course->addStageObject(album);
    }
    RowTable itemRows = JsonParse::item_jsonParser(readEntry(kItemMaster));
    std::vector<hz::Handle<ItemInfo>> items;
    // Rows that do not parse are dropped and the rest move up, so a place in this list need not
    // match the row's id.
    for (const auto& [id, row] : itemRows)
        if (ItemInfo* item = ItemInfo::parseMapData(row)) items.emplace_back(item);
    // Without items neither the course item nor the event reward can be made, and no more draws
    // are taken.
    if (items.empty()) return;
    UserStageInfo* progress = Global::getInstance()->getStageBringSthItem()->userStageInfo.get();
    bool courseBonus = progress->getBestRank() == 1 && !progress->getIsEventStage();
    // Only 2 leads to an item. With the bonus, remainders 50 to 99 give 2, one half; otherwise 600
    // to 899 out of 901 do, about a third.
    int c = courseBonus ? int(draw() % 100) / 50 + 1 : int(draw() % 901) / 300;
    auto placeItem = [&](ItemInfo* item) {
        // The item ID travels as the object's value, and the point is drawn here, so nothing is
        // drawn for a place until an item is chosen.
        StageObject* object = createStageObject(kItemType, item->getImgName(), dropPoint(), kItemSize, kItemSize,
                                                item->getSrc(), 0, item->getItemID());
        if (object) _course->addStageObject(object);
    };
    if (c == 2) {
        RowTable drops = JsonParse::stageDropItemData_jsonParser(readEntry(stageEntry(_course->getDropItemJson())));
        ItemInfo* chosen = nullptr;
        // A bounded number of draws: a table that names no item drops nothing.
        for (int tries = 0; !chosen && tries < race_rules::kDrawTries; ++tries) {
            if (!drops.empty()) {
                // A draw of 7 becomes 10.5, cut to 10, which in a table of 4 rows picks row 2. The
                // rows are looked up by key, so a gap in the keys costs one try.
                int id = int(float(draw() % 842) * 1.5f) % int(drops.size());
                auto row = drops.find(id);
                int position = row == drops.end() ? 0 : field(row->second, "item_id");
                // "item_id" is used as a place in the item list counted from 1: 1 means items[0],
                // and 0 or a number past the end leads to another try.
                if (position >= 1 && position <= int(items.size())) chosen = items[std::size_t(position - 1)];
            } else {
                ItemInfo* item = items[std::size_t(int(float(draw() % 842) * 1.5f) % int(items.size()))];
                // With no drop table the whole item list is drawn from, but just efficacy type 3
                // is accepted.
                if (item->getItemEfficacyType() == 3) chosen = item;
            }
        }
        if (chosen) placeItem(chosen);
    }
    // Drawn before the event test, so ordinary and event courses use the same number of draws up
    // to here.
    long r = draw();
    if (progress->getIsEventStage() && (r % 901) / 300 == 2) {
        RowTable rewards = JsonParse::eventReward_jsonParser(readEntry(kEventRewardMaster));
        std::vector<hz::Handle<EventRewardInfo>> entries;
        for (const auto& [id, row] : rewards)
            if (EventRewardInfo* reward = EventRewardInfo::parseMapData(row)) entries.emplace_back(reward);
        if (!entries.empty()) {
            EventRewardInfo* entry = entries[std::size_t(int(float(draw() % 999) * 1.24f) % int(entries.size()))];
            // The first item with the wanted ID is placed; if none has it, the reward is left out.
            for (const hz::Handle<ItemInfo>& item : items)
                if (item->getItemID() == entry->getTargetItemIndex()) {
                    placeItem(item);
                    break;
                }
        }
    }
}

// Builds the rivals from three tables: the course's list, the cards and the people. An empty table
// fails the build, while a rival whose card is unknown is just left out.
bool StageManager::buildRivals() {
    const std::string table = stageEntry(_course->getStageRivalTableName());
    RowTable rivals = JsonParse::stageRival_jsonParser(readEntry(table));
    RowTable cards = JsonParse::character_jsonParser(readEntry(kCardMaster));
    RowTable people = JsonParse::character_common_jsonParser(readEntry(kPersonMaster));
    if (rivals.empty()) return fail("the rivals " + table + " cannot be read");
    if (cards.empty() || people.empty()) return fail("the card masters cannot be read");
    RivalCharacter* previous = nullptr;
    for (const auto& [id, row] : rivals) {
        auto cardRow = cards.find(field(row, "character_index"));
        if (cardRow == cards.end()) continue;
        CharacterParameter* master = CharacterParameter::parseMapData(cardRow->second);
        if (!master) continue;
        // A missing level and one below 1 both count as 1.
        int level = row.count("lv") ? std::max(1, field(row, "lv")) : 1;
        CharacterParameter* card = CharacterUserParameter::getLevelRevChParam(level, master);
        auto person = people.find(int(card->getNameIndex()));
        if (person != people.end()) {
            // The card's own face is saved before the race icon takes its place; the other way
            // round it would be lost.
            card->setHomeFaceImgName(card->getFaceImgName());
            auto icon = person->second.find("rece_icon_name");
            if (icon != person->second.end()) card->setFaceImgName(icon->second);
        }
        auto drop = row.find("drop");
        hz::Handle<RivalCharacter> rival = RivalCharacter::createWithParameter(
            card, field(row, "teamNo"), field(row, "teamPositionNo"), field(row, "result_point"),
            field(row, "middle_interval"), field(row, "goal_interval"),
            drop == row.end() ? 0.0f : float(std::atof(drop->second.c_str())));
        // A rival that cannot be made leaves previous alone, so the next one may link to the rival
        // before the gap.
        if (!rival) continue;
        rival->setLevel(level);
        if (person != people.end()) {
            auto who = person->second.find("name");
            if (who != person->second.end()) rival->setCharacterName(who->second);
        }
        // previous is a plain pointer, so the links below rely on the course keeping the rival
        // once this handle is gone.
        _course->addStageRivalCharacter(rival);
        // Links neighbours in the list only: teams 1, 1, 2 join the first two, while 1, 2, 1 join
        // nobody. Members of a team must therefore stand in successive rows, front to back.
        if (previous && previous->getTeamNo() == rival->getTeamNo()) {
            rival->setFrontCharacter(previous);
            previous->setBackCharacter(rival);
        }
        previous = rival;
    }
    return true;
}

// ---- the scene's pieces ------------------------------------------------------------------

bool StageManager::createStage(hz::Node* stageLayer) {
    if (!stageLayer) return false;
    // Counts through _background: nine scrolling sprites, a road and two sides per row, then six
    // foreground sides. resetStageChip walks the same order, so the two must be changed together.
    std::size_t k = 0;
    for (int tag : {kScrollTag, kForegroundTag}) {
        const int order = tag == kScrollTag ? kRoadOrder : kForegroundOrder;
        for (float y : kRowY) {
            if (tag == kScrollTag) {
                // Made without a texture, but the cut is already set; resetStageChip supplies the
                // picture later and keeps the cut. Scaled, the road is 240 by 480.
                hz::Sprite* road = hz::Sprite::createWithTexture(nullptr, {0, 0, 512, 512});
                road->setScale(240.0f / 512.0f, 480.0f / 512.0f);
                road->setPosition(160, y);
                road->setTag(tag);
                road->setCullingEnabled(false);
                stageLayer->addChild(road, order);
                _background[k++] = road;
            }
            for (int column = 0; column < 2; ++column) {
                // Both sides share one sheet: the left one shows x 0 to 127, the right one 128 to
                // 255.
                hz::Sprite* side = hz::Sprite::createWithTexture(nullptr, {128.0f * float(column), 0, 128, 512});
                side->setScale(1.0f, 480.0f / 512.0f);
                side->setPosition(column == 0 ? -28.0f : 348.0f, y);
                side->setTag(tag);
                side->setCullingEnabled(false);
                stageLayer->addChild(side, order);
                _background[k++] = side;
            }
        }
    }
    _camera = hz::LookAtCamera::create();
    _camera->setEye(_camera->getEye());
    stageLayer->runAction(_camera);
    _interval = true;
    return true;
}

void StageManager::resetStageChip() {
    auto give = [](hz::Sprite* sprite, const std::string& file) {
        // With a name of up to three characters or a picture that does not load, the sprite keeps
        // what it shows.
        if (!sprite || file.size() <= 3) return;
        // The cut is read before the texture changes and set again afterwards, so a side keeps its
        // own half of the sheet.
        hz::Rect cut = sprite->getTextureRect();
        if (hz::Texture* texture = loadImage(file)) {
            sprite->setTexture(texture);
            sprite->setTextureRect(cut);
        }
    };
    // Each row of the background: a road (scrolling layer only) and two sides.
    std::size_t k = 0;
    for (int layer = 0; layer < 2; ++layer) {
        for (int row = 0; row < 3; ++row) {
            StageChip* own = getStageChipInfo(row);
            StageChip* first = getStageChipInfo(0);
            // All three roads take the picture of chip 0; the sides follow the chip of their own
            // row.
            if (layer == 0) give(_background[k++], first ? first->getBgRoadFileName() : "");
            for (int column = 0; column < 2; ++column) {
                // Without a chip the name is empty and the sprite stays as it is, but k still
                // moves on, which keeps the later sprites matched.
                std::string file = !own ? "" : layer == 0 ? own->getBgSideFileName() : own->getBgLayerFileName();
                give(_background[k++], file);
            }
        }
    }
}

void StageManager::createStageChLayer(const DrawSource& draw) {
    if (!_course) return;
    CharacterManager* team = CharacterManager::getInstance();
    std::size_t slot = 0;
    for (long i = 0; i < _course->getStageRivalCharacterLength(); ++i) {
        RivalCharacter* rival = _course->getStageRivalCharacters<RivalCharacter>(i);
        CharacterSprite* body = rival->createChSprite();
        hz::Vec2 at;
        if (slot <= 4) {
            at = kGrid[slot];
            // The place moves on after a rival at team position 1 only. With positions 1, 2, 3 the
            // first stands at place 0, and the other two share place 1 with the next team's first.
            if (rival->getTeamPositionNo() == 1) ++slot;
        } else {
            float x = race_rules::laneX30(draw);
            // Draws until x lies strictly between 110 and 210. The tries are limited, so an
            // unlucky or fixed source of draws cannot hang the race; 160, the middle, is then
            // taken.
            for (int tries = 0; !(x > 110 && x < 210) && tries < race_rules::kDrawTries; ++tries)
                x = race_rules::laneX30(draw);
            if (!(x > 110 && x < 210)) x = 160;
            at = {x, rival->getChMBasePosition().y - 520};
        }
        rival->setChMBasePosition(at);
        rival->setIntervalPos(at);
        if (body) body->setPosition(at);
        rival->createChShadowSprite();
        rival->updateTeamPosition(true);
        team->addCharacter(rival);
    }
}

// Reports the pictures of objects, chips and rivals in three groups and returns the number of
// reports. Repeats are removed within a group, so a path used in two groups is reported and
// counted twice.
int StageManager::getStageImagesLength(const std::function<void(const std::string&)>& report) {
    if (!_course) return 0;
    int count = 0;
    auto group = [&](const std::function<void(std::set<std::string>&, std::vector<std::string>&)>& collect) {
        std::set<std::string> seen;
        // The set finds repeats but sorts its paths; this list keeps the order in which they were
        // met.
        std::vector<std::string> order;
        collect(seen, order);
        for (const std::string& path : order) {
            report(path);
            ++count;
        }
    };
    auto add = [](std::set<std::string>& seen, std::vector<std::string>& order, const std::string& path) {
        if (path.size() < 3 || !seen.insert(path).second) return;
        order.push_back(path);
    };
    group([&](auto& seen, auto& order) {
        for (long i = 0; i < _course->getStageObjectLength(); ++i)
            add(seen, order, _course->getStageObject<StageObject>(i)->getObjFileName());
    });
    group([&](auto& seen, auto& order) {
        for (long i = 0; i < _course->getStageChipLength(); ++i) {
            StageChip* chip = _course->getStageChip(i);
            add(seen, order, chip->getBgLayerFileName());
            add(seen, order, chip->getBgRoadFileName());
            add(seen, order, chip->getBgSideFileName());
        }
    });
    group([&](auto& seen, auto& order) {
        for (long i = 0; i < _course->getStageRivalCharacterLength(); ++i)
            if (CharacterParameter* card = _course->getStageRivalCharacters<RivalCharacter>(i)->getChParam())
                add(seen, order, card->getImgName());
    });
    return count;
}
