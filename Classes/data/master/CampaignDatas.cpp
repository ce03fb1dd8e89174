/*
 * Builds an invitation record from a row, discarding it when a required key is missing.
 */
#include "data/master/CampaignDatas.h"

CampaignDatas* CampaignDatas::parseJSON(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    CampaignDatas* record = create();
    record->setCampaignId(in.text("campaign_id"));
    record->setCampaignCnt(in.integer("campaign_cnt"));
    record->setUserDataId(in.text("user_data_id"));
    record->setObjectId(in.text("object_id"));
    // The has() test keeps an absent owner_id from failing complete().
    if (in.has("owner_id")) record->setOwnerId(in.text("owner_id"));
    return in.complete() ? record : nullptr;
}
