/*
 * Builds a person's shared record from a row; the caller gets either a record with all its keys
 * read or null.
 */
#include "data/master/CharacterCommonParameter.h"

CharacterCommonParameter* CharacterCommonParameter::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    CharacterCommonParameter* person = create();
    person->setRecordID(in.integer("id"));
    person->setChName(in.text("name"));
    person->setReceIconName(in.text("rece_icon_name"));
    person->setSkilUpItemID(in.integer("my_item_id"));
    person->setSpReactionAnimFlag(in.flag("sp_reaction_anim_flag"));
    person->setSpReactionConditionType(in.integer("sp_reaction_condition_type"));
    person->setSpReactionTgtID(in.integer("sp_reaction_tgt_id"));
    // A key read after this check would no longer count towards it.
    return in.complete() ? person : nullptr;
}
