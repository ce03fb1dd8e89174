/*
 * Reads and writes one person's record, whose reactions travel as a nested text inside the row,
 * and looks up or sorts the reactions held. Either the whole record is read or none of it.
 */
#include "data/player/UserCCParameter.h"

#include <algorithm>

#include "data/master/JsonParse.h"
#include "data/save/jsonConvert.h"

UserCCParameter* UserCCParameter::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    UserCCParameter* person = create();
    person->setRecordID(in.integer("id"));
    person->setCharacterID(in.integer("ccpci"));
    // The key is optional because createMap leaves it out when there are no reactions.
    if (in.has("ccpr")) {
        std::string nested = in.text("ccpr");
        JsonParse::Outcome outcome;
        RowTable rows = JsonParse::userReaction_jsonParser(nested, &outcome);
        // An empty text means no reactions; a damaged one rejects the person, so that a partial
        // list does not pass for the full one.
        if (!nested.empty() && !outcome.clean()) return nullptr;
        for (const auto& [id, reactionRow] : rows) {
            UserReactionInfo* reaction = UserReactionInfo::parseMapData(reactionRow);
            if (!reaction) return nullptr;
            person->addUserReactionInfo(reaction);
        }
    }
    return in.complete() ? person : nullptr;
}

UserReactionInfo* UserCCParameter::searchUserReactionInfo(int id) const {
    for (UserReactionInfo* reaction : mReactions.items())
        if (reaction->getRecordID() == id) return reaction;
    return nullptr;
}

hz::HandleVector<UserReactionInfo> UserCCParameter::getUserReactions(bool sorted) {
    if (sorted) {
        // This reorders the member itself, so later calls without sorting, and the writer, see the
        // new order too.
        std::sort(mReactions.items().begin(), mReactions.items().end(),
                  [](const auto& a, const auto& b) { return a->getRecordID() < b->getRecordID(); });
    }
    return mReactions;
}

JsonRow UserCCParameter::createMap() const {
    JsonRow row{{"id", std::to_string(getRecordID())}, {"ccpci", std::to_string(getCharacterID())}};
    if (!mReactions.empty()) row.emplace("ccpr", jsonConvert::serialize_UserReactionInfo(mReactions));
    return row;
}
