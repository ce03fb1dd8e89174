// One invitation record, from one row of the invitation search answer.
#pragma once

#include <string>

#include "data/Record.h"

class CampaignDatas : public hz::Object {
public:
    static CampaignDatas* create() { return hz::create<CampaignDatas>(); }
    // Null for an empty row or one that lacks a required key.
    static CampaignDatas* parseJSON(const JsonRow& row);

    HZ_FIELD(std::string, CampaignId)
    // How often the invitation id was used.
    HZ_FIELD(int, CampaignCnt)
    HZ_FIELD(std::string, UserDataId)
    HZ_FIELD(std::string, ObjectId)
    // Optional in the row.
    HZ_FIELD(std::string, OwnerId)

    virtual bool init() { return true; }
    void addCampaignCnt(int n) { setCampaignCnt(getCampaignCnt() + n); }
};
