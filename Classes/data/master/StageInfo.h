// The master record of one course: length, middle-result point, tournament
// name, place on the tournament map, the course that opens it, time window,
// ticket costs, experience factor and the names of its files under
// "json/stages/". One row of "json/datas/json_stage_datas.json" (tournament)
// or "json/datas/json_event_stage_datas.json" (event).
//
// The race builds its course on a DCopy and fills that copy's lists of chips,
// placed objects and rivals; the readers never fill them. The objects and
// rivals are race nodes, held here as objects and read back by their type.
#pragma once

#include <string>

#include "data/Record.h"
#include "data/master/StageChip.h"

class StageInfo : public hz::Object {
public:
    static StageInfo* create() { return hz::create<StageInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static StageInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(unsigned, StageIndex)
    // Length in distance units; screens show it divided by 1000 as km.
    HZ_FIELD(unsigned, StageRoadMax)
    HZ_FIELD(int, StageMiddleResult)
    HZ_FIELD(int, StageTemperature)
    HZ_FIELD(std::string, StageTounamentName)
    HZ_FIELD(std::string, StageMapTableName)
    HZ_FIELD(std::string, StageObjectTableName)
    HZ_FIELD(std::string, StageRivalTableName)
    // Hidden on the map until cleared or opened by its preceding course.
    HZ_FIELD(bool, StageHidden, true)
    HZ_FIELD(hz::Vec2, StagePos)
    HZ_FIELD(int, StageBeforeStageIndex)
    HZ_FIELD(int, StageGroupIndex)
    // Epoch seconds of the time texts, on the device-local scale.
    HZ_FIELD(long, StartTimeLong)
    HZ_FIELD(long, EndTimeLong)
    HZ_FIELD(std::string, rewardTableName)
    HZ_FIELD(std::string, DropAlbumJson)
    HZ_FIELD(std::string, DropItemJson)
    HZ_FIELD(int, NormalConsumeTicket, 1)
    // What a race costs once the course's best rank is 1.
    HZ_FIELD(int, SpecialConsumeTicket, 1)
    HZ_FIELD(float, ExpMoDulus)

    virtual bool init();

    // The time texts as read. A setter stores a text that is not empty with
    // its time stamp; an empty text changes neither.
    const std::string& getStartTime() const { return mStartTime; }
    void setStartTime(const std::string& text);
    const std::string& getEndTime() const { return mEndTime; }
    void setEndTime(const std::string& text);

    // A new record with the same values; the lists are not copied.
    StageInfo* DCopy() const;

    // The lists take the element and hold it. An indexed read out of range,
    // a negative index included, answers null.
    void addStageChip(StageChip* chip) { mChips.pushBack(chip); }
    hz::HandleVector<StageChip>& getStageChips() { return mChips; }
    StageChip* getStageChip(long index) const { return at(mChips, index); }
    long getStageChipLength() const { return static_cast<long>(mChips.size()); }

    void addStageObject(hz::Object* object) { mObjects.pushBack(object); }
    hz::HandleVector<hz::Object> getStageObjects() const { return mObjects; }
    template <class T = hz::Object>
    T* getStageObject(long index) const {
        return static_cast<T*>(at(mObjects, index));
    }
    long getStageObjectLength() const { return static_cast<long>(mObjects.size()); }

    void addStageRivalCharacter(hz::Object* rival) { mRivals.pushBack(rival); }
    hz::HandleVector<hz::Object> getStageRivalCharacters() const { return mRivals; }
    template <class T = hz::Object>
    T* getStageRivalCharacters(long index) const {
        return static_cast<T*>(at(mRivals, index));
    }
    long getStageRivalCharacterLength() const { return static_cast<long>(mRivals.size()); }

private:
    template <class T>
    static T* at(const hz::HandleVector<T>& list, long index) {
        return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                           : nullptr;
    }

    std::string mStartTime;
    std::string mEndTime;
    hz::HandleVector<StageChip> mChips;
    hz::HandleVector<hz::Object> mObjects;
    hz::HandleVector<hz::Object> mRivals;
};
