/*
 * Converts course progress between saved rows and records, prices a race by the best rank, and
 * joins the saved progress with the course master so that courses never played have a record too.
 */
#include "data/player/UserStageInfo.h"

UserStageInfo* UserStageInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    UserStageInfo* progress = create();
    progress->setUserRecordID(in.integer("id"));
    progress->setStageIndex(in.integer("stage_index"));
    progress->setIsPlayed(in.flag("isPlayed"));
    progress->setIsCleard(in.flag("isCleard"));
    progress->setBestRank(in.integer("bestRank"));
    progress->setBestScore(in.integer("bestScore"));
    progress->setIsEventStage(in.flag("isEventStage"));
    return in.complete() ? progress : nullptr;
}

int UserStageInfo::getConsumeTicket(const StageInfo* stage) const {
    if (!stage) return 0;
    // Rank 0, an unfinished course, pays the normal count like any rank other than 1.
    return getBestRank() == 1 ? stage->getSpecialConsumeTicket() : stage->getNormalConsumeTicket();
}

JsonRow UserStageInfo::createMap() const {
    return {{"id", std::to_string(getUserRecordID())},
            {"stage_index", std::to_string(getStageIndex())},
            {"isPlayed", getIsPlayed() ? "true" : "false"},
            {"isCleard", getIsCleard() ? "true" : "false"},
            {"bestRank", std::to_string(getBestRank())},
            {"bestScore", std::to_string(getBestScore())},
            {"isEventStage", getIsEventStage() ? "true" : "false"}};
}

bool UserStageInfo::mergeWithCourses(const RowTable& saved, const RowTable& courses,
                                     hz::HandleVector<UserStageInfo>& into) {
    hz::HandleVector<UserStageInfo> merged;
    // A copy to cross off from: whatever is still in it after the loop has an id outside 1 to N
    // and is appended below.
    RowTable left = saved;
    const int count = static_cast<int>(courses.size());
    for (int id = 1; id <= count; ++id) {
        UserStageInfo* progress = nullptr;
        if (auto found = left.find(id); found != left.end()) {
            progress = parseMapData(found->second);
            left.erase(found);
            if (!progress) return false;
        } else {
            progress = create();
            // A new record takes the course id for both ids; with 3 courses and only id 2 saved,
            // ids 1 and 3 are made here.
            progress->setUserRecordID(id);
            progress->setStageIndex(id);
        }
        if (auto course = courses.find(id); course != courses.end())
            progress->setStageInfo(StageInfo::parseMapData(course->second));
        merged.pushBack(progress);
    }
    for (const auto& [id, row] : left) {
        UserStageInfo* progress = parseMapData(row);
        if (!progress) return false;
        merged.pushBack(progress);
    }
    // Handed over only now, so that the early returns leave the caller's list as it was.
    into = std::move(merged);
    return true;
}
