// Requests 5 and 14, which need no session: the notices and the app state.
#include <filesystem>

#include "Requests.h"

namespace backend {

namespace {
constexpr int kNoticesShown = 5;
}

Answer loadNotices(Core& core, const Call& call) {
    call.args.optionalText("now");  // the device's time; the service's clock decides
    takeAttempt(core, "open@" + call.address, core.settings.limits.openRequestsPerAddress);
    std::int64_t now = core.clock.now();
    const Settings& settings = core.settings;
    return core.db.run(Database::Mode::Read, [&](Transaction& tx) {
        picojson::object body;
        auto rows = tx.query(
            "SELECT picture FROM notices WHERE (starts IS NULL OR starts <= ?) AND (ends IS NULL OR ? < ends) "
            "ORDER BY position",
            now, now);
        while (static_cast<int>(body.size()) < kNoticesShown && rows.step()) {
            std::string picture = rows.text(0);
            // A picture missing from the folder is not offered: the device could not show it.
            std::error_code error;
            if (settings.served.empty() || !std::filesystem::is_regular_file(settings.served / picture, error))
                continue;
            const std::string origin = call.origin.empty() ? core.baseUrl() : call.origin;
            body[std::to_string(body.size())] = text(origin + settings.servedPrefix + "/" + picture);
        }
        return Answer{picojson::value(std::move(body)), {}};
    });
}

Answer loadAppState(Core& core, const Call& call) {
    call.args.optionalText("app_key");      // names the build; it authorises nothing
    call.args.optionalText("app_version");  // the same
    takeAttempt(core, "open@" + call.address, core.settings.limits.openRequestsPerAddress);
    AppState state = core.appState();
    picojson::object body{{"status_code", text(state.statusCode)},
                          {"present_time", text(formatUtc(core.clock.now()))},
                          {"message", text(state.message)},
                          {"is_open_campaign", picojson::value(state.openCampaign)}};
    return {picojson::value(std::move(body)), {}};
}

}  // namespace backend
