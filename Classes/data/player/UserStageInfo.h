// The player's progress on one course: played, cleared, best rank and score.
// The loader links the course master record of a tournament course.
#pragma once

#include "data/Record.h"
#include "data/master/StageInfo.h"

class UserStageInfo : public hz::Object {
public:
    static UserStageInfo* create() { return hz::create<UserStageInfo>(); }
    // Null for an empty row or one that lacks a key.
    static UserStageInfo* parseMapData(const JsonRow& row);

    // For a tournament course the course id.
    HZ_FIELD(int, UserRecordID)
    HZ_FIELD(int, StageIndex)
    HZ_FIELD(bool, IsPlayed)
    HZ_FIELD(bool, IsCleard)
    // 0 while the course was never finished.
    HZ_FIELD(int, BestRank)
    HZ_FIELD(int, BestScore)
    HZ_FIELD(bool, IsEventStage)
    HZ_FIELD(StageInfo*, StageInfo)

    virtual bool init() { return true; }

    // Tickets a race on the course costs: 0 without a master, the special
    // count at best rank 1, else the normal count.
    int getConsumeTicket(const StageInfo* stage) const;
    JsonRow createMap() const;

    // The course-progress list: one record per course id 1 to N of the course
    // master (the saved one, or a new one), each linked to its course, then the
    // saved records of other ids, unlinked, in id order. False, and `into`
    // unchanged, when a saved row is damaged.
    static bool mergeWithCourses(const RowTable& saved, const RowTable& courses, hz::HandleVector<UserStageInfo>& into);
};
