/*
 * Reads, writes and unlocks one reaction record.
 */
#include "data/player/UserReactionInfo.h"

UserReactionInfo* UserReactionInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    UserReactionInfo* reaction = create();
    reaction->setRecordID(in.integer("id"));
    reaction->setIsOpenLimit(in.flag("uriol"));
    reaction->setIsNew(in.flag("uriin"));
    return in.complete() ? reaction : nullptr;
}

void UserReactionInfo::open() {
    // Tested before the lock is lifted: opening a reaction that is already unlocked leaves IsNew
    // alone, so one already looked at does not turn new again.
    if (!getIsOpenLimit()) setIsNew(true);
    setIsOpenLimit(true);
}

JsonRow UserReactionInfo::createMap() const {
    return {{"id", std::to_string(getRecordID())},
            {"uriol", getIsOpenLimit() ? "true" : "false"},
            {"uriin", getIsNew() ? "true" : "false"}};
}
