// The wire format of the game service.
//
// Every request is `POST /api/<name>` with a JSON object as its body (an empty
// body counts as {}; arrays and objects nest at most 64 deep in it); members
// not listed are ignored. Texts are JSON strings; "text?" may also be null or
// left out; numbers are whole JSON numbers in the 32-bit range; flags are true
// or false.
//
// Headers:
// - `Authorization: Bearer <token>` on every request after one of the three
//   that open a session (0, 1, 6). Those answer the token in the header
//   `Session-Token`; the body stays exactly what the game reads.
// - `Request-Id: <1 to 64 printable ASCII characters>`, the same on every retry
//   of one call and new for each call. With it a retried registration (0), or a
//   retried renewal of the transfer code (7 with "extend" true), finds the
//   account and the code of its first try; a registration's id does so only
//   until the account first signs in (1 or 6), and is refused (409) after
//   that, as it is a day after the registration. The claims (9, 11, and 13 with an
//   "object_id") are answered again with their first answer when the same
//   caller repeats the id, however much has changed since (an id once used by
//   another request is refused, 409): the device keeps a claim under its id
//   and sends it again after a restart. Every other write is safe to repeat as
//   it is: a repeat changes nothing more and gets the same answer.
//
// Answers: 200 with the JSON body the game is given. Otherwise a JSON object
// {"error": "<reason>"} with one of: 400 the body is not what the request
// takes; 401 no session, or a wrong user id or password; 403 the data, present
// or invite is not the caller's; 404 an unknown code, invite id or present;
// 408 the request did not arrive whole (headers and body) within 10 seconds
// of its connection's turn, and was not carried out; 409 used up (a code, an
// invite, a second invite, a received present), or a request id of another
// request; 413 too large; 429 too many attempts (login, transfer search,
// unknown codes, registrations); 503 maintenance or busy; 500 a fault of the
// service. 503 (and 500) are the device's maintenance window; 408 is retried
// as a lost answer is; the others are refusals.
//
//  n  path                     body                                                 answer
//  0  /api/userRegistration    {}                                                   {"id","password","objectId"}
//  1  /api/login               {"id","password"}                                    account (below)
//  2  /api/logout              {}                                                   {}
//  3  /api/save_userData       {"data_object_id":text?, "uba","uc","uccp","ui",     {"udsk_doid"}
//                               "umm","um","up","ud","usi","ul" (each a text of
//                               UTF-8, "" when empty, at most 1 MiB),
//                               "app_key":text?}
//  4  /api/load_userData       {"data_object_id"}                                   the ten blocks by name
//  5  /api/load_noticeDatas    {"now":text?}                                        {"0":url, … "4":url}
//  6  /api/search_userStatus   {"id","password"} (each at least 4 bytes)            account (below)
//  7  /api/update_userStatus   {"data_object_id":text?, "extend":flag,              {"data_object_id"?,
//                               "pass_expiration_date":text?, "campaign_id":text?}   "pass_expiration_date",
//                                                                                    "password" (when extended)}
//  8  /api/search_serialCode   {"serial_code"}                                      [{"available","reward_item_id",
//                                                                                     "reward_type","reward_number",
//                                                                                     "serial_key","object_id",
//                                                                                     "serial_type"}]
//  9  /api/save_serialCode     {"object_id","serial_key"}                           {"serial_type","reward_type",
//                                                                                     "reward_item_id",
//                                                                                     "reward_number"}
// 10  /api/search_compaignID   {"campaign_id"}                                      [{"campaign_id","campaign_cnt",
//                                                                                     "object_id","user_data_id"}]
// 11  /api/save_campaignID     {"object_id","campaign_id","user_data_id"}           {"campaign_cnt","reward_type",
//                                                                                     "reward_item_id",
//                                                                                     "reward_number"}
// 12  /api/load_presentDatas   {"data_object_id"}                                   [{"object_id","user_data_id",
//                                                                                     "item_id","item_type","number",
//                                                                                     "isReceived","message"?}]
// 13  /api/save_presentData    {"object_id":text?, "user_data_id","item_type":n,    {"object_id","item_type"?,
//                               "item_id":n,"number":n,"received":flag,               "item_id"?,"number"?}
//                               "message":text?}
// 14  /api/load_appState       {"app_key":text?, "app_version":text?}               {"status_code","present_time",
//                                                                                    "message","is_open_campaign"}
// 15  /api/create_campaignID   {"data_object_id"}                                   {"campaign_id","object_id"}
//
// - account: {"id","objectId","pass_expiration_date","data_object_id"?,
//   "campaign_object_id"? (the account's invite id), "password"? (below)}.
//   Request 6 also ends every other session of the account.
// - 3: a null or empty "data_object_id" means the account's one data object,
//   made by its first save; an id that is not the caller's is refused.
// - 4, 12 and 15 refuse a data object id that is not the caller's; 7 refuses
//   one that is given and is not. 7 ignores the device's expiry and invite id:
//   the service sets the expiry (two days after a code is issued) and links
//   the invite when 15 makes it. With "extend" true it issues a new transfer
//   code and ends every other session of the account. The code it replaced
//   then opens one login (1, never 6), whose answer carries the new code as
//   "password" (for a device stopped before it stored the renewal's answer);
//   after that login, or once the new code is used, it opens nothing.
// - 8: "available" is false when the code's window has closed, it is used up,
//   or the caller has redeemed it (or another code of its non-zero type).
// - 9 redeems the code the player typed ("serial_key", with the "object_id"
//   its search gave): it marks the code used by the caller and answers its
//   reward in one step; a code that is not that record is unknown (404), one
//   no longer available used (409).
// - 10: the caller's own id, any id once the caller has redeemed one, and
//   every id while the campaign is closed are unknown (404); the search enters
//   nothing. "user_data_id" stands for the owner and is no data object id.
// - 11 redeems the invite id "campaign_id" (with the "object_id" and
//   "user_data_id" its search gave, else 403) in one step: the same ids as 10
//   are unknown (404), a used-up id is refused (409); else the id's use count
//   goes up by one, its owner gets the campaign's present (30 gold coins, card
//   201 on every tenth use), and the answer is the use's number and the
//   caller's own reward (30 gold coins).
// - 13 without an "object_id" is refused (400): presents are the service's own.
// - 13 with an "object_id": the caller's own present, "received" true, marked
//   received; the answer names the present's kind, item and amount as the
//   service holds them (those sent are ignored): what the device grants. A
//   present received already is refused (409) unless the request id is that
//   of the claim that received it.
// - 14: "present_time" is the service's UTC time "YYYY-MM-DD HH:MM:SS".
//
// Static files: `GET <prefix>/<path>` (the prefix is "/served" by default)
// serves the served folder: the content archives, their manifest and the
// notice pictures. A `Range` header of one range gets 206 and that range; one
// of several ranges is ignored (200 and the whole file). While the maintenance
// switch is on, everything answers 503.
#include "Routes.h"

#include <cctype>

#include <fmt/format.h>

namespace backend {

namespace {

using Handler = Answer (*)(Core&, const Call&);

struct Route {
    const char* path;
    Handler handler;
    std::string_view name() const { return std::string_view(path).substr(5); }  // past "/api/"
};

constexpr Route kRoutes[] = {
    {"/api/userRegistration", userRegistration},
    {"/api/login", login},
    {"/api/logout", logout},
    {"/api/save_userData", saveUserData},
    {"/api/load_userData", loadUserData},
    {"/api/load_noticeDatas", loadNotices},
    {"/api/search_userStatus", searchUserStatus},
    {"/api/update_userStatus", updateUserStatus},
    {"/api/search_serialCode", searchSerialCode},
    {"/api/save_serialCode", saveSerialCode},
    {"/api/search_compaignID", searchCampaignId},
    {"/api/save_campaignID", saveCampaignId},
    {"/api/load_presentDatas", loadPresents},
    {"/api/save_presentData", savePresent},
    {"/api/load_appState", loadAppState},
    {"/api/create_campaignID", createCampaignId},
};

constexpr const char* kJson = "application/json; charset=utf-8";

void refuse(httplib::Response& response, int status, const char* reason) {
    response.status = status;
    response.set_content(picojson::value(picojson::object{{"error", text(reason)}}).serialize(), kJson);
}

std::string bearer(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view kScheme = "Bearer ";
    return header.starts_with(kScheme) ? header.substr(kScheme.size()) : std::string();
}

std::string requestId(const httplib::Request& request) {
    std::string id = request.get_header_value("Request-Id");
    bool printable = id.size() <= 64;
    for (char c : id) printable = printable && c > ' ' && c < 127;
    if (!printable) throw Refusal{400, "a bad request id"};
    return id;
}

// The address the caller used to reach the service, from its Host header:
// the addresses handed back (the notice pictures) then work for the caller
// whatever name it knows the service by. Only a plain host name or address
// with an optional port counts; anything else gives the empty text.
std::string callerOrigin(const httplib::Request& request) {
    const std::string host = request.get_header_value("Host");
    if (host.empty() || host.size() > 255) return {};
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']')
            return {};
    return "http://" + host;
}

void carryOut(Core& core, const Route& route, const httplib::Request& request, httplib::Response& response) {
    try {
        Args args = Args::parse(request.body);
        Call call{args, bearer(request), request.remote_addr, requestId(request), callerOrigin(request)};
        Answer answer = route.handler(core, call);
        if (!answer.session.empty()) response.set_header("Session-Token", answer.session);
        response.set_content(answer.body.serialize(), kJson);
    } catch (const Refusal& refusal) {
        refuse(response, refusal.status, refusal.reason);
    } catch (const DatabaseError& error) {
        core.log(fmt::format("{}: {}", route.path, error.what()));
        refuse(response, error.busy() ? 503 : 500, error.busy() ? "busy" : "fault");
    } catch (const std::exception& error) {
        core.log(fmt::format("{}: {}", route.path, error.what()));
        refuse(response, 500, "fault");
    }
}

void serve(Core& core, const Route& route, const httplib::Request& request, httplib::Response& response) {
    auto fault = core.faults.take(route.name());
    if (fault && fault->kind == Fault::Kind::Unavailable) return refuse(response, 503, "unavailable");
    if (fault && fault->kind == Fault::Kind::TooMany) return refuse(response, 429, "too many attempts");
    carryOut(core, route, request, response);
    if (fault) play(*fault, response);
}

// The library cuts every answer to the ranges of its request's Range header,
// making an answer of several ranges from a copy of the body for each: a
// hundred ranges of a large file held a hundred copies. Only a served file has
// ranges to give, and only one: a header of several is ignored, as HTTP
// allows, and the file comes whole. (The library hands the pre-routing handler
// its own request object, which is not const.)
void keepOneRange(const httplib::Request& request, const std::string& servedPrefix) {
    auto& own = const_cast<httplib::Request&>(request);
    bool file = (request.method == "GET" || request.method == "HEAD") && request.path.starts_with(servedPrefix + "/");
    if (file && own.ranges.size() <= 1) return;
    own.ranges.clear();
    own.headers.erase("Range");
}

}  // namespace

void addRoutes(httplib::Server& server, Core& core) {
    server.set_pre_routing_handler([&core](const httplib::Request& request, httplib::Response& response) {
        keepOneRange(request, core.settings.servedPrefix);
        if (!core.appState().maintenance) return httplib::Server::HandlerResponse::Unhandled;
        refuse(response, 503, "maintenance");
        return httplib::Server::HandlerResponse::Handled;
    });
    for (const Route& route : kRoutes)
        server.Post(route.path, [&core, &route](const httplib::Request& request, httplib::Response& response) {
            serve(core, route, request, response);
        });
    // What the server itself refuses (an unknown path, a body too large) is
    // answered in the same form.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            refuse(response, response.status, "refused");
            return httplib::Server::HandlerResponse::Handled;
        }));
    const Settings& settings = core.settings;
    if (!settings.served.empty() && !server.set_mount_point(settings.servedPrefix, settings.served.string()))
        core.log(fmt::format("served folder {} is missing; no files are served", settings.served.string()));
}

}  // namespace backend
