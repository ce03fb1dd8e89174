/*
 * Turns a course's map file into a strip of coloured pieces and decides how a course's button
 * stands on the map. For the strip, chipsOf reads one ground kind per row, runsOf merges equal
 * neighbours, and update_courseLayer scales the runs to a fixed width. No state is kept between
 * calls: the results go into the node passed in or come back as the return value.
 */
#include "race/tournament/CourseView.h"

#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "scenes/home/HomeScene.h"
#include "ui/ScreenParts.h"

namespace course_view {
namespace {
constexpr const char* kSheet = "system/win_sta_01.png";
constexpr int kGoalArea = 2, kClimb = 1;
}  // namespace

// Only neighbours are merged, so a kind that returns later starts a new run: 0,0,1,0 gives (0,2),
// (1,1), (0,1).
std::vector<std::pair<int, int>> runsOf(const std::vector<int>& chips) {
    std::vector<std::pair<int, int>> runs;
    for (int kind : chips) {
        if (runs.empty() || runs.back().first != kind)
            runs.emplace_back(kind, 1);
        else
            ++runs.back().second;
    }
    return runs;
}

std::vector<int> chipsOf(const StageInfo& course) {
    if (course.getStageMapTableName().empty()) return {};
    const std::string entry = "json/stages/" + course.getStageMapTableName();
    RowTable rows = JsonParse::stageMap_jsonParser(JsonParse::loadZipJsonFile(entry, JsonParse::kMasterArchive));
    hz::FileUtils::get().removeFullPathCache(entry);
    std::vector<int> chips;
    for (const auto& [id, row] : rows) {
        auto kind = row.find("cource_index");
        // A row without the key still counts as a chip, of kind 0, so it keeps its share of the
        // strip's length.
        chips.push_back(kind == row.end() ? 0 : std::atoi(kind->second.c_str()));
    }
    return chips;
}

void update_courseLayer(hz::Node* layer, StageInfo* course, float rightLabelX) {
    // These cases return before the clearing, so the old strip stays; a named file that gives no
    // chips leaves the layer empty.
    if (!layer || !course || course->getStageMapTableName().empty()) return;
    layer->removeAllChildren();
    const float y = visibleOrigin().y + 75;
    const std::vector<int> chips = chipsOf(*course);
    if (chips.empty()) return;
    const float n = float(chips.size());
    float x = 26;
    int previous = 0;
    for (const auto& [kind, length] : runsOf(chips)) {
        if (kind == kGoalArea) {
            hz::Sprite* marker = addPicture(*layer, kSheet, {208, 112, 88, 8}, {x, y}, 0.5f, 800002);
            marker->setRotation(90);
        }
        // A goal-area run takes the colour of the ground before it, or that of kind 0 when it
        // comes first.
        const int colour = kind == kGoalArea ? previous : kind;
        // The whole strip is 260 wide, from x 26 to 286: 5 chips of 20 give 65, a horizontal scale
        // of 1.625.
        const float width = 260.0f * float(length) / n;
        hz::Sprite* bar = addPicture(*layer, kSheet, {colour == kClimb ? 48.0f : 96.0f, 112, 40, 96},
                                     {x + width / 2, y}, 1.0f, 800000);
        bar->setScale(width / 40.0f, 0.25f);
        const float iconX = kind == kGoalArea ? 132 : kind == kClimb ? 178 : 222;
        hz::Sprite* icon = addPicture(*layer, kSheet, {iconX, 65, 40, 45}, {x + width / 2, y}, 1.0f, 800000);
        // The icon is 40 wide: runs of 22.5 or more show it at half size, shorter ones at a
        // quarter, and below 10 it shrinks with the run, so a width of 8 gives 0.2.
        icon->setScale(width >= 22.5f ? 0.5f : std::min(width / 40.0f, 0.25f));
        x += width;
        if (kind != kGoalArea) previous = kind;
    }
    addPicture(*layer, kSheet, {128, 32, 93, 32}, {28, y + 22}, 0.5f, 800000);
    addPicture(*layer, kSheet, {128, 0, 80, 32}, {rightLabelX, y + 22}, 0.5f, 800000);
}

bool addAceBackdrop(hz::Node& parent) {
    hz::HandleVector<CharacterUserParameter> party = Global::getInstance()->getUserParam()->getPartyUserCharacters();
    if (party.empty() || !party.front() || !party.front()->getChParam()) return false;
    HomeScene::addSchoolBackdrop(parent, party.front()->getChParam()->getSchoolIndex());
    return true;
}

// The order of the tests matters: a cleared course stays open whatever its hidden flag or the
// course before it says.
Button buttonOf(const UserParameter& user, const UserStageInfo& progress) {
    const StageInfo* course = progress.getStageInfo();
    if (progress.getIsEventStage() || !course) return Button::Hidden;
    if (progress.getIsCleard()) return Button::Open;
    const UserStageInfo* opening = user.searchUserStageInfo(course->getStageBeforeStageIndex());
    if (!opening) return course->getStageHidden() ? Button::Hidden : Button::Open;
    // A win alone is not enough: clearing the earlier course with a best rank of 4 leaves this one
    // locked, or hidden if it is flagged so.
    if (opening->getIsCleard() && opening->getBestRank() >= 1 && opening->getBestRank() <= 3) return Button::Open;
    return course->getStageHidden() ? Button::Hidden : Button::Locked;
}

}  // namespace course_view
