/*
 * Converts login-bonus progress to and from its saved row and clears it for a new start. The two
 * dates pass through as plain text, and the flag for this run is left out of the row.
 */
#include "data/player/UserLoginBonusInfo.h"

UserLoginBonusInfo* UserLoginBonusInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    UserLoginBonusInfo* progress = create();
    progress->setRecordID(in.integer("id"));
    progress->setLoginCount(in.integer("ulbc"));
    progress->setStartDate(in.text("ulbsd"));
    progress->setLastLoginDae(in.text("ulblld"));
    return in.complete() ? progress : nullptr;
}

void UserLoginBonusInfo::reset() {
    setLoginCount(0);
    setStartDate({});
    setLastLoginDae({});
    setIsLoginBonusAction(false);
}

JsonRow UserLoginBonusInfo::createMap() const {
    return {{"id", std::to_string(getRecordID())},
            {"ulbc", std::to_string(getLoginCount())},
            {"ulbsd", getStartDate()},
            {"ulblld", getLastLoginDae()}};
}
