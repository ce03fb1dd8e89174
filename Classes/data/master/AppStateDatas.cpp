/*
 * Turns the backend's state text into a record, checking the root before creating anything and
 * then copying members independently, so one bad member does not stop the others.
 */
#include "data/master/AppStateDatas.h"

#include "data/master/JsonParse.h"
#include "data/save/Global.h"

AppStateDatas* AppStateDatas::parseJSON(const std::string& text) {
    picojson::value root;
    if (!JsonParse::parseValue(text, root) || !root.is<picojson::object>()) return nullptr;
    const picojson::object& object = root.get<picojson::object>();
    // The returned pointer aims into root and is valid only while root lives; null covers both a
    // missing key and another type.
    auto textOf = [&](const char* key) -> const std::string* {
        auto found = object.find(key);
        return found != object.end() && found->second.is<std::string>() ? &found->second.get<std::string>() : nullptr;
    };
    AppStateDatas* state = create();
    if (const std::string* message = textOf("message")) {
        std::string lines = *message;
        Global::strReplace(lines, "\\n", "\n");
        state->setMessage(lines);
    }
    if (const std::string* time = textOf("present_time")) state->setPresentTime(*time);
    if (const std::string* code = textOf("status_code")) state->setStatusCode(*code);
    auto open = object.find("is_open_campaign");
    // A number 1 or the text "true" is not a bool and leaves the field untouched.
    if (open != object.end() && open->second.is<bool>()) state->setIsOpenCampaign(open->second.get<bool>());
    return state;
}
