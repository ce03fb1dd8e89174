/*
 * Shows one face for each person found among the player's cards, with the count of opened
 * reactions over the total, and opens a viewer on a tap. init loads the reaction masters first,
 * then buildPersonRows makes the list and adds records the player lacks, and saveTotal stores the
 * sum of open reactions. The table is made after that and draws its rows from the same list, so
 * the faces, the counts and the viewer share the same row objects.
 */
#include "team/collection/ReactionPictureBookScene.h"

#include <fmt/format.h>

#include <cmath>
#include <set>

#include "data/master/CharacterCommonParameter.h"
#include "data/master/JsonParse.h"
#include "data/player/MissionManager.h"
#include "data/player/UserCCParameter.h"
#include "data/player/UserParameter.h"
#include "data/player/UserReactionInfo.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "team/TeamParts.h"
#include "team/collection/ReactionRules.h"
#include "team/collection/ReactionViewerScene.h"
#include "ui/InfoTable.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"
#include "widgets/TableView.h"

namespace {
constexpr hz::Rect kTitlePlate{616, 904, 240, 104};  // hz_sys_03.png
constexpr float kFaceSide = 56;
float half() { return hz::Director::get().getWinSize().height / 2; }

// Follows the links that buildPersonRows sets, from card to master to person record to common
// data, and gives null where one is missing. A result that is not null means *person is set too,
// so callers test just the result before they use both.
const CharacterCommonParameter* commonOf(const CharacterUserParameter* row, UserCCParameter** person = nullptr) {
    CharacterParameter* master = row ? row->getChParam() : nullptr;
    UserCCParameter* record = master ? master->getUCCParaemter() : nullptr;
    if (person) *person = record;
    return record ? record->getCCParam() : nullptr;
}
}  // namespace

ReactionPictureBookScene* ReactionPictureBookScene::create(Callback closeCallback) {
    return hz::create<ReactionPictureBookScene>(std::move(closeCallback));
}

bool ReactionPictureBookScene::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    setLocalZOrder(kLayerOrder);
    addDimLayer(*this);
    _panel = hz::Layer::create();
    addChild(_panel);
    slideIn(*_panel, half());
    const float m = half();
    addPanel(*_panel, {320, 428}, hz::Vec2(160, m - 20));
    addPicture(*_panel, "hz_sys_03.png", kTitlePlate, hz::Vec2(65, m + 194 + 8 - 35));
    // The way out exists whatever the master data holds.
    _menu = addMenu(*_panel, 2);
    _menu->setSwallowTouches(true);
    addCloseButton(
        *_menu,
        [this] {
            if (Callback close = _closeCallback) close();
        },
        hz::Vec2(298, m + 206 - 10));
    _reactionMasters = team::masterList<ReactionInfo>(
        JsonParse::reactionDatas_jsonParser(team::readMaster("json/datas/json_reaction_datas.json")));
    // Leaves before any record is added or total saved.
    if (_reactionMasters.empty()) {
        addLabel(*_panel, kNothingText, 28, hz::Vec2(160, m));
        return true;
    }
    buildPersonRows();
    // Needs the finished list: before buildPersonRows it would store 0.
    saveTotal();
    // The rows keep the panel's colour: the list's highlight would lay white
    // bands with black rules across the window and its frame.
    _table = InfoTable::createWithSize(hz::Vec2(2, m - 217), {320, 340}, {320, 68}, InfoTable::kVertical, false, false);
    // Twenty people fill five rows of 68, exactly the 340 of the view, so up to there nothing
    // needs to scroll.
    _table->setBounceable(_personRows.size() > 20);
    // Four faces to a row: 21 people give 5.25, rounded up to 6 rows. The 0.25 has to change
    // together with kColumns, which fillRow uses.
    _table->setCallback_cellMax([this] { return int(std::ceil(float(_personRows.size()) * 0.25f)); });
    _table->setCallback_cellData([this](hz::TableViewCell* cell, int row) { fillRow(cell, row); });
    _table->setCallback_cellTap([this](hz::Vec2 point, hz::TableViewCell* cell, int) { tapRow(point, cell); });
    _table->reloadTable(true);
    _panel->addChild(_table, 1);
    return true;
}

void ReactionPictureBookScene::buildPersonRows() {
    UserParameter* user = Global::getInstance()->getUserParam();
    if (!user || user->getUserCharacters().empty()) return;
    const RowTable commons =
        JsonParse::character_common_jsonParser(team::readMaster("json/datas/json_character_common_datas.json"));
    std::set<int> listed;
    for (CharacterUserParameter* card : user->getUserCharacters()) {
        if (!card->getChParam()) continue;
        // The master is copied because a person record is linked into it below; the card's own
        // master is not given that link.
        hz::Handle<CharacterParameter> master = card->getChParam()->DCopy();
        if (!master) continue;
        const int k = int(master->getNameIndex());
        auto row = commons.find(k);
        if (row == commons.end()) continue;
        hz::Handle<CharacterCommonParameter> common = CharacterCommonParameter::parseMapData(row->second);
        // Cards of the same person share the name index, and the first one that gets this far
        // supplies the face.
        if (!common || listed.count(k)) continue;
        listed.insert(k);
        hz::Handle<CharacterUserParameter> copy = card->DCopy();
        UserCCParameter* person = user->searchUserCCParameter(k);
        // A person without a record gets one in the player's data. The card and its master are
        // copies, but person is the player's own object, so what is set on it here stays there.
        if (!person) {
            person = UserCCParameter::create();
            person->setRecordID(k);
            person->setCharacterID(k);
            user->addUserCCParameter(person);
        }
        person->setCCParam(common);
        master->setUCCParaemter(person);
        copy->setChParam(master);
        // Ids run to 3 when the common data has the special flag, otherwise to 2. Those already
        // present keep their state.
        for (int id = 1; id <= (common->getSpReactionAnimFlag() ? 3 : 2); ++id) {
            if (person->searchUserReactionInfo(id)) continue;
            UserReactionInfo* reaction = UserReactionInfo::create();
            reaction->setRecordID(id);
            reaction->setIsOpenLimit(true);
            person->addUserReactionInfo(reaction);
        }
        _personRows.pushBack(copy);
    }
}

void ReactionPictureBookScene::saveTotal() {
    UserParameter* user = Global::getInstance()->getUserParam();
    MissionManager* missions = user ? user->getMissionManager() : nullptr;
    if (!missions) return;
    int sum = 0;
    for (CharacterUserParameter* row : _personRows) {
        UserCCParameter* person = nullptr;
        if (const CharacterCommonParameter* common = commonOf(row, &person))
            sum += reactions::openCount(*person, *common);
    }
    // The total is set, not added to, so opening the book again does not inflate it.
    missions->setTheReactionTotal(sum);
    Global::getInstance()->localSave_mission_manager();
}

void ReactionPictureBookScene::fillRow(hz::TableViewCell* cell, int row) {
    for (int i = 0; i < kColumns; ++i) {
        const std::size_t index = std::size_t(row * kColumns + i);
        if (index >= _personRows.size()) return;
        CharacterUserParameter* entry = _personRows.at(index);
        UserCCParameter* person = nullptr;
        const CharacterCommonParameter* common = commonOf(entry, &person);
        // Leaves a gap at this place rather than moving the later faces up.
        if (!common) continue;
        const CharacterParameter* master = entry->getChParam();
        const hz::Vec2 at(71.2f * float(i) + 50.8f, 35.6f);
        hz::Sprite* face = addPictureSized(*cell, master->getHomeFaceImgName(), master->getHomeFaceIconRect(), at,
                                           {kFaceSide, kFaceSide}, 1);
        face->setTag(kFaceTag);
        // The row itself, not a copy, so the viewer is handed the object that is counted here.
        face->setUserObject(entry);
        addLabel(*cell,
                 fmt::format("{:02d}/{:02d}", reactions::openCount(*person, *common),
                             reactions::total(int(_reactionMasters.size()), *common)),
                 24, at + hz::Vec2(0, 28 - 10), {}, hz::Vec2(0.5f, 0.5f), 2);
    }
}

void ReactionPictureBookScene::tapRow(hz::Vec2 point, hz::TableViewCell* cell) {
    for (const auto& child : cell->getChildren()) {
        if (child->getTag() != kFaceTag) continue;
        const hz::Vec2 local = child->convertToNodeSpace(point);
        const hz::Size size = child->getContentSize();
        if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) continue;
        auto* row = dynamic_cast<CharacterUserParameter*>(child->getUserObject());
        // The table is not locked while the viewer is open, so this test is what prevents a second
        // one.
        if (!row || !_menu->isEnabled() || _viewer) return;
        playYesSound();
        _viewer = ReactionViewerScene::create(
            [this] {
                if (hz::Handle<ReactionViewerScene> viewer = std::move(_viewer)) viewer->removeFromParent();
                _menu->setEnabled(true);
            },
            row, _reactionMasters);
        if (!_viewer) return;
        _panel->addChild(_viewer, 10);
        _menu->setEnabled(false);
        return;
    }
}
