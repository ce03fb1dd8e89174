// The application state that the backend answers: maintenance or required
// update, the server's time and whether the invitation campaign is open.
#pragma once

#include <string>

#include "data/Record.h"

class AppStateDatas : public hz::Object {
public:
    static AppStateDatas* create() { return hz::create<AppStateDatas>(); }
    // Null when the text is not a JSON object. Each member is taken only when
    // present and of its type; "\n" written as two characters in the message
    // becomes a line break.
    static AppStateDatas* parseJSON(const std::string& text);

    HZ_FIELD(std::string, Message)
    // The server's current time, "%Y-%m-%d %H:%M:%S".
    HZ_FIELD(std::string, PresentTime)
    // 1 maintenance, 2 update required, anything else go on (read as an integer).
    HZ_FIELD(std::string, StatusCode)
    HZ_FIELD(bool, IsOpenCampaign)

    virtual bool init() { return true; }
};
