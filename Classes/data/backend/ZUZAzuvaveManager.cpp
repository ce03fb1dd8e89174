/*
 * Runs one backend request at a time: a connect_ method checks its input, connectSetup claims the
 * client and puts up the busy overlay, and send hands the call to the activity. receive passes the
 * answer to the handler chosen by the request number. Success handlers check the JSON against a
 * table of shapes, store what it carries and end in connectFinish; failures end in an error window
 * whose button repeats the request, or in connectRefused. _savedArguments and _requestId outlive
 * the failure so that retry can make the same call again.
 */
#include "data/backend/ZUZAzuvaveManager.h"

#include <picojson.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <optional>

#include "BuildSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/backend/CredentialStore.h"
#include "data/backend/NativeLauncher.h"
#include "data/backend/ZUZAzuvaveNotice.h"
#include "data/master/AppStateDatas.h"
#include "data/master/JsonParse.h"
#include "data/save/Global.h"
#include "files/KeyValueStore.h"
#include "scene/Director.h"
#include "ui/Indicator.h"
#include "ui/NoticeWindow.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {

hz::Handle<ZUZAzuvaveManager> gInstance;
// Numbers every request of the process, across clients, so that an answer
// still on its way when a client is replaced never matches a new request.
std::uint64_t gCalls = 0;
// The credentials whose login the service refused in this run, if any.
std::string gRefusedLogin;

// Within this layer the dim layer lies at 0, the busy window at 1 and the spinner at 2, so the
// spinner turns on top of the window.
constexpr int kBusyWindowOrder = 1;
constexpr int kSpinnerOrder = 2;
// 48 hours: 2 * 24 * 3600 = 172800. Added to the old expiry when connect_update_user_status renews
// the transfer code.
constexpr float kPasswordLifeSeconds = 172800;
// A save answer with a shorter id counts as a failure, and connect_create_campaignID does not
// start with one: "abc" is turned down, "abcd" is taken.
constexpr std::size_t kMinDataObjectIdLength = 4;
// The service's answer to too many attempts in a while.
constexpr int kTooManyAttempts = 429;
const hz::Color4B kBlack{0, 0, 0, 255};
const hz::Color4B kWhite{255, 255, 255, 255};

// ---- what each request answers ---------------------------------------------

enum class Kind { Text, Number, Flag };
// One expected member of an answer. A required one must be there with the right type; an optional
// one may be missing or null, but any other value it holds is checked for its type too.
struct Member {
    const char* name;
    Kind kind;
    bool required = true;
};
// Members that the shape does not name pass unchecked, so an empty member list takes any JSON
// object, though still not an array or a bare value.
struct Shape {
    bool list = false;  // an array of rows of these members; else one object
    std::vector<Member> members;
};

Member optionalText(const char* name) { return {name, Kind::Text, false}; }

// Indexed by the request number, so each row has to stay at the place its number gives it. Built
// on the first call and kept for the rest of the run.
const std::array<Shape, 16>& shapes() {
    static const std::array<Shape, 16> table = {{
        /* 0 */ {false, {{"id", Kind::Text}, {"password", Kind::Text}, {"objectId", Kind::Text}}},
        /* 1 */
        {false,
         {optionalText("id"), optionalText("objectId"), optionalText("data_object_id"), optionalText("password"),
          optionalText("pass_expiration_date"), optionalText("campaign_object_id")}},
        /* 2 */ {false, {}},
        /* 3 */ {false, {{"udsk_doid", Kind::Text}}},
        /* 4 */
        {false,
         {{"uba", Kind::Text},
          {"uc", Kind::Text},
          {"uccp", Kind::Text},
          {"ui", Kind::Text},
          {"umm", Kind::Text},
          {"um", Kind::Text},
          {"up", Kind::Text},
          {"ud", Kind::Text},
          {"usi", Kind::Text},
          {"ul", Kind::Text}}},
        /* 5 */ {false, {}},  // the board takes the texts among "0" to "4" and ignores the rest
        /* 6 */
        {false,
         {{"id", Kind::Text},
          optionalText("data_object_id"),  // none for an account that has never saved
          optionalText("objectId"),
          optionalText("password"),
          optionalText("pass_expiration_date"),
          optionalText("campaign_object_id")}},
        /* 7 */
        {false, {optionalText("data_object_id"), optionalText("password"), {"pass_expiration_date", Kind::Text}}},
        /* 8 */
        {true,
         {{"available", Kind::Flag},
          {"reward_item_id", Kind::Number},
          {"reward_type", Kind::Number},
          {"reward_number", Kind::Number},
          {"serial_key", Kind::Text},
          {"object_id", Kind::Text},
          {"serial_type", Kind::Number}}},
        /* 9 */
        {false,
         {{"serial_type", Kind::Number},
          {"reward_type", Kind::Number},
          {"reward_item_id", Kind::Number},
          {"reward_number", Kind::Number}}},
        /* 10 */
        {true,
         {{"campaign_id", Kind::Text},
          {"campaign_cnt", Kind::Number},
          {"object_id", Kind::Text},
          {"user_data_id", Kind::Text}}},
        /* 11 */
        {false,
         {{"campaign_cnt", Kind::Number},
          {"reward_type", Kind::Number},
          {"reward_item_id", Kind::Number},
          {"reward_number", Kind::Number}}},
        /* 12 */
        {true,
         {{"object_id", Kind::Text},
          {"user_data_id", Kind::Text},
          {"item_id", Kind::Number},
          {"item_type", Kind::Number},
          {"number", Kind::Number},
          {"isReceived", Kind::Flag},
          optionalText("message")}},
        /* 13 */ {false, {{"object_id", Kind::Text}}},
        /* 14 */
        {false,
         {optionalText("status_code"),  // without it the game goes on
          optionalText("present_time"),
          optionalText("message"),
          {"is_open_campaign", Kind::Flag, false}}},
        /* 15 */ {false, {{"campaign_id", Kind::Text}, {"object_id", Kind::Text}}},
    }};
    return table;
}

bool isKind(const picojson::value& value, Kind kind) {
    switch (kind) {
        case Kind::Text:
            return value.is<std::string>();
        case Kind::Number:
            return value.is<double>();
        case Kind::Flag:
            return value.is<bool>();
    }
    return false;
}

bool fits(const picojson::value& value, const std::vector<Member>& members) {
    if (!value.is<picojson::object>()) return false;
    const picojson::object& object = value.get<picojson::object>();
    for (const Member& member : members) {
        auto found = object.find(member.name);
        // Null counts as absent for an optional member only. In a row of request 12, "message":
        // null is passed over, while "object_id": null goes on to isKind and fails there.
        if (found == object.end() || (!member.required && found->second.is<picojson::null>())) {
            if (member.required) return false;
            continue;
        }
        if (!isKind(found->second, member.kind)) return false;
    }
    return true;
}

// The answer as JSON when it has the request's shape.
std::optional<picojson::value> parseAnswer(int request, const std::string& text) {
    // Guards the index into the table. The idle number -1, which endRequestState sets, is turned
    // down here as well.
    if (request < 0 || request >= int(shapes().size())) return std::nullopt;
    picojson::value value;
    if (!JsonParse::parseValue(text, value)) return std::nullopt;
    const Shape& shape = shapes()[std::size_t(request)];
    if (shape.list) {
        if (!value.is<picojson::array>()) return std::nullopt;
        // One row that does not fit spoils the whole list, so listeners never get a list that is
        // partly checked. An empty array passes.
        for (const picojson::value& row : value.get<picojson::array>())
            if (!fits(row, shape.members)) return std::nullopt;
        return value;
    }
    if (!fits(value, shape.members)) return std::nullopt;
    return value;
}

std::string textOf(const picojson::value& answer, const char* name) {
    // `answer` must be an object, which parseAnswer has made sure of for every request whose shape
    // is not a list. A member that is missing, null or of another type reads as an empty text, so
    // callers take empty to mean "not sent".
    const picojson::object& object = answer.get<picojson::object>();
    auto found = object.find(name);
    return found != object.end() && found->second.is<std::string>() ? found->second.get<std::string>() : "";
}

hz::KeyValueStore& store() { return hz::KeyValueStore::get(); }

void storeIfNotEmpty(const std::string& key, const std::string& value) {
    // An answer that leaves a member out must not wipe the value stored earlier.
    if (!value.empty()) store().setStringForKey(key, value);
}

// The account keys that an account answer may carry, and where each is kept.
void storeAccountKeys(const picojson::value& answer) {
    // The id and the password go to the CredentialStore, the other keys to the plain key-value
    // store. Each is written only when the answer carries it, so an answer without any of them
    // changes nothing.
    if (std::string id = textOf(answer, "id"); !id.empty()) CredentialStore::set(CredentialStore::kUserId, id);
    if (std::string password = textOf(answer, "password"); !password.empty())
        CredentialStore::set(CredentialStore::kPassword, password);
    storeIfNotEmpty(ZUZAzuvaveManager::kUserObjectIdKey, textOf(answer, "objectId"));
    storeIfNotEmpty(ZUZAzuvaveManager::kDataObjectIdKey, textOf(answer, "data_object_id"));
    storeIfNotEmpty(ZUZAzuvaveManager::kPasswordExpiryKey, textOf(answer, "pass_expiration_date"));
    storeIfNotEmpty(ZUZAzuvaveManager::kInviteIdKey, textOf(answer, "campaign_object_id"));
}

std::string nowUtcText() { return Global::convertTimeStampFromDateTime(int(hz::Clock::seconds()), true); }

// A missing or empty text goes to the activity as a null string.
NativeLauncher::Text orNull(const std::string& text) {
    return text.empty() ? NativeLauncher::Text() : NativeLauncher::Text(text);
}

// The blocks of a load that takes only some, kept among the saved arguments
// as their file names, separated by commas.
std::string namesOf(const std::vector<SaveBlock>& blocks) {
    // An empty list gives an empty text, which blocksNamed turns back into an empty list; the load
    // takes that to mean all blocks.
    std::string names;
    for (SaveBlock block : blocks) names += (names.empty() ? "" : ",") + std::string(saveFileName(block));
    return names;
}
std::vector<SaveBlock> blocksNamed(std::string_view names) {
    std::vector<SaveBlock> blocks;
    while (!names.empty()) {
        // With "uba,ui" the comma is at 3: "uba" is looked up and four characters go, leaving
        // "ui". There find gives npos, which min turns into 2, so "ui" is looked up and min(3, 2)
        // empties the view and ends the loop. A name that saveBlockNamed does not know is skipped.
        const std::size_t comma = std::min(names.find(','), names.size());
        if (SaveBlock block; saveBlockNamed(names.substr(0, comma), block)) blocks.push_back(block);
        names.remove_prefix(std::min(comma + 1, names.size()));
    }
    return blocks;
}

// The same order as the block parameters of NativeLauncher::connect_userData, which gets them by
// position: two entries swapped here would send one block under the other's name.
constexpr std::array<SaveBlock, 10> kServerBlockOrder = {SaveBlock::uba, SaveBlock::uc, SaveBlock::uccp, SaveBlock::ui,
                                                         SaveBlock::umm, SaveBlock::um, SaveBlock::up,   SaveBlock::ud,
                                                         SaveBlock::usi, SaveBlock::ul};

}  // namespace

// ---- the singleton ------------------------------------------------------------

ZUZAzuvaveManager* ZUZAzuvaveManager::getInstance() {
    if (!gInstance) gInstance = hz::create<ZUZAzuvaveManager>();
    return gInstance.get();
}

void ZUZAzuvaveManager::purgeInstance() {
    if (!gInstance) return;
    // The local handle holds the old client while it leaves its parent, and the global one is
    // given up first, so a getInstance call from then on makes a new client.
    hz::Handle<ZUZAzuvaveManager> old = std::move(gInstance);
    old->removeFromParent();
}

bool ZUZAzuvaveManager::init() {
    if (!Layer::init()) return false;
    setLocalZOrder(kOverlayOrder);
    return true;
}

// ---- the request cycle ----------------------------------------------------------

bool ZUZAzuvaveManager::connectSetup(int request) {
    // A start while another request is open changes nothing and returns false. The connect_
    // methods fill _savedArguments after this call and not before, since it empties them.
    if (!_isConnectFinish) return false;
    _isConnect = true;
    _isConnectFinish = false;
    _request = request;
    _successData.clear();
    _errorStatus.reset();
    _savedArguments.clear();
    // Every try gets a number of its own, a retry included, so that receive can drop a late answer
    // to an earlier try.
    _call = ++gCalls;
    _answered = false;
    // Uses up the id that withRequestId or retry left for this request; the exchange empties the
    // member, so the request after it does not inherit the id.
    _requestId = std::exchange(_nextRequestId, {});
    // Each part of the overlay is added only when it is missing. A retry, or a request started
    // from the finish callback of the one before, goes on under the overlay that is already up.
    if (!getChildByTag(kDimLayerTag)) addChild(hz::ColorLayer::create(hz::Color4B(0, 0, 0, 128)), 0, kDimLayerTag);
    if (!_messageWindow) createMessageWindow(kBusyText, false, nullptr);
    if (!_indicator) {
        _indicator = Indicator::create(hz::Vec2(160, hz::Director::get().getWinSize().height / 2), hz::Size(40, 40));
        if (_indicator) addChild(_indicator, kSpinnerOrder);
    }
    selectHandlers(request);
    return true;
}

void ZUZAzuvaveManager::selectHandlers(int request) {
    switch (request) {
        case user_registration:
            _successHandler = &ZUZAzuvaveManager::cSuccess_user_registration;
            break;
        case user_login:
            _successHandler = &ZUZAzuvaveManager::cSuccess_user_login;
            break;
        case save_user_data:
            _successHandler = &ZUZAzuvaveManager::cSuccess_save_user_data;
            break;
        case load_user_data:
            _successHandler = &ZUZAzuvaveManager::cSuccess_load_user_data;
            break;
        case search_user_status:
            _successHandler = &ZUZAzuvaveManager::cSuccess_search_user_status;
            break;
        case update_user_status:
            _successHandler = &ZUZAzuvaveManager::cSuccess_update_user_status;
            break;
        case load_app_state:
            _successHandler = &ZUZAzuvaveManager::cSuccess_load_app_state;
            break;
        case create_campaign_id:
            _successHandler = &ZUZAzuvaveManager::cSuccess_create_campaign_id;
            break;
        case user_logout:
            _successHandler = &ZUZAzuvaveManager::cSuccess_user_logout;
            break;
        case load_notice_datas:
            _successHandler = &ZUZAzuvaveManager::cSuccess_load_notice_datas;
            break;
        case search_serial_code:
            _successHandler = &ZUZAzuvaveManager::cSuccess_search_serial_code;
            break;
        case save_serial_code:
            _successHandler = &ZUZAzuvaveManager::cSuccess_save_serial_code;
            break;
        case search_campaign_id:
            _successHandler = &ZUZAzuvaveManager::cSuccess_search_campaign_id;
            break;
        case save_campaign_id:
            _successHandler = &ZUZAzuvaveManager::cSuccess_save_campaign_id;
            break;
        case load_present_datas:
            _successHandler = &ZUZAzuvaveManager::cSuccess_load_present_datas;
            break;
        case save_present_data:
            _successHandler = &ZUZAzuvaveManager::cSuccess_save_present_data;
            break;
        default:
            // A number without a case of its own ends in finishChecked, where parseAnswer turns
            // down what the table of shapes does not cover.
            _successHandler = &ZUZAzuvaveManager::finishChecked;
            break;
    }
    // Picked by index, unlike the switch above, whose cases name their request: the order here has
    // to follow the request numbers, as the rows of shapes() do.
    static constexpr Handler kFailureHandlers[] = {
        &ZUZAzuvaveManager::cFail_user_registration,  &ZUZAzuvaveManager::cFail_user_login,
        &ZUZAzuvaveManager::cFail_user_logout,        &ZUZAzuvaveManager::cFail_save_user_data,
        &ZUZAzuvaveManager::cFail_load_user_data,     &ZUZAzuvaveManager::cFail_load_notice_datas,
        &ZUZAzuvaveManager::cFail_search_user_status, &ZUZAzuvaveManager::cFail_update_user_status,
        &ZUZAzuvaveManager::cFail_search_serial_code, &ZUZAzuvaveManager::cFail_save_serial_code,
        &ZUZAzuvaveManager::cFail_search_campaign_id, &ZUZAzuvaveManager::cFail_save_campaign_id,
        &ZUZAzuvaveManager::cFail_load_present_datas, &ZUZAzuvaveManager::cFail_save_present_data,
        &ZUZAzuvaveManager::cFail_load_appstate,      &ZUZAzuvaveManager::cFail_create_campaign_id,
    };
    // A number outside the table falls back on the logout's handler, so that a failure always
    // finds one to run.
    _failureHandler = request >= 0 && request < int(std::size(kFailureHandlers))
                          ? kFailureHandlers[request]
                          : &ZUZAzuvaveManager::cFail_user_logout;
}

bool ZUZAzuvaveManager::send(const std::function<bool()>& call) {
    // Registered before the call goes out: Java answers on its own threads and may do so before
    // `call` has returned.
    ZUZAzuvaveNotice::expect(_call);
    // The id goes with the call that follows, on the same thread; an empty one
    // lets the activity pick its own.
    NativeLauncher::useRequestId(_requestId);
    // A call that did not reach Java is withdrawn with -1001, which lies in the range -1013 to
    // -1000 that failAsOutage takes as a lost connection. The result is true all the same: the
    // request was started, and how it went is not told by the return value.
    if (!call()) ZUZAzuvaveNotice::withdraw(_call, "-1001");
    return true;
}

void ZUZAzuvaveManager::receive(std::uint64_t call, const Answer& answer) {
    // Lets one answer through for each try. Dropped are an answer with another try's number, a
    // second answer to the same one, and one that comes when the client is idle, as after close or
    // while an error window waits for its button.
    if (call != _call || _answered || _isConnectFinish || !_successHandler) return;
    _answered = true;
    if (answer.success)
        setSuccessData(answer.data);
    else
        setErrorStatus(answer.error.code, answer.error.message, answer.error.detail);
}

void ZUZAzuvaveManager::setSuccessData(const std::string& text) {
    // Stored before the handler runs, as the handlers take the text from _successData and not from
    // a parameter.
    _successData = text;
    if (_successHandler) (this->*_successHandler)();
}

void ZUZAzuvaveManager::setErrorStatus(const std::string& code, const std::string& message, const std::string& detail) {
    // The struct's order is not that of the parameters: detail comes first and code last. retry
    // fills it the same way.
    _errorStatus = {detail, message, code};
    if (_failureHandler) (this->*_failureHandler)();
}

void ZUZAzuvaveManager::connectFinish() {
    // The client is idle and its handlers are dropped before the callback runs, because the
    // callback may start a request: connectSetup turns it down while one is open, and then sets
    // handlers that must not be cleared afterwards. The overlay stays up; the listener takes it
    // down with reset or resetThen, or goes on under it.
    _isConnectFinish = true;
    clearErrorWayOn();
    _successHandler = nullptr;
    _failureHandler = nullptr;
    // The callback may start the next request of a chain; its own answer
    // comes in a later frame, so emptying these afterwards loses nothing.
    if (_connectFinishCallback) {
        // Called through a copy, since the callback may replace or clear the member while it runs;
        // PendingClaims::tell does so by way of listen(false).
        ConnectFinishCallback callback = _connectFinishCallback;
        callback(_request);
    }
    // Still idle means that the callback started nothing. Otherwise both members already belong to
    // the new request, whose connectSetup emptied them.
    if (_isConnectFinish) {
        _errorStatus.reset();
        _successData.clear();
    }
}

bool ZUZAzuvaveManager::withRequestId(std::string id, const std::function<bool()>& start) {
    // connectSetup picks the id up, so `start` has to begin its request before it returns; one put
    // off until later would go without this id.
    _nextRequestId = std::move(id);
    const bool started = start();
    _nextRequestId.clear();  // never left for a later request
    return started;
}

std::string ZUZAzuvaveManager::refusalText(const std::string& otherwise) const {
    // Read from the current error status, which connectRefused empties after its callback has
    // returned. The text therefore has to be asked for while that callback runs.
    const int code = hz::textToInt(_errorStatus.code);
    if (code == kTooManyAttempts) return kTooManyTriesText;
    if (code == 401) return kSignedOutText;
    return otherwise;
}

// The counterpart of connectFinish. The success data goes at once, but the error status stays
// until the callback has returned, because listeners tell refusals apart by it, as
// PendingClaims::dropRefused does. The client is idle by then, so this callback too may start the
// next request.
void ZUZAzuvaveManager::connectRefused() {
    _isConnectFinish = true;
    clearErrorWayOn();
    _successHandler = nullptr;
    _failureHandler = nullptr;
    _successData.clear();
    hz::log("backend", "the service refused request {} ({})", _request, _errorStatus.code);
    if (_connectRefusedCallback) {
        ConnectRefusedCallback callback = _connectRefusedCallback;
        callback(_request);
    } else {
        // Nobody listens for it: no overlay may stay up for ever.
        reset();
    }
    if (_isConnectFinish) _errorStatus.reset();
}

void ZUZAzuvaveManager::endRequestState() {
    // Makes the client idle, so that receive drops an answer still on its way. The callbacks, the
    // busy window and the error window are left alone: reset and close each deal with the windows
    // in their own way. _savedArguments stays until the next connectSetup.
    _isConnect = false;
    clearErrorWayOn();
    _isConnectFinish = true;
    _request = -1;
    _requestId.clear();
    _successHandler = nullptr;
    _failureHandler = nullptr;
    _errorStatus.reset();
    removeChildByTag(kDimLayerTag);
    if (_indicator) {
        _indicator->removeFromParent();
        _indicator = nullptr;
    }
}

void ZUZAzuvaveManager::reset(std::function<void()> followUp) {
    endRequestState();
    // Without a busy window nothing will close, and `followUp` is not called. A caller whose
    // follow-up has to run in either case uses resetThen.
    if (!_messageWindow) return;
    // Taken out of the member before it closes, so that a request started meanwhile or by the
    // follow-up builds a busy window of its own instead of relying on one that is about to go.
    hz::Handle<NoticeWindow> window = std::move(_messageWindow);
    if (followUp) window->setWinCloseFinishCallback(std::move(followUp));
    window->setIsAutoFinish(true);
    window->windowClose();
}

void ZUZAzuvaveManager::resetThen(std::function<void()> followUp) {
    // With a busy window up, the follow-up waits until that window has closed; without one it runs
    // at once, before this call returns. Callers must be ready for both.
    if (_messageWindow) return reset(std::move(followUp));
    endRequestState();
    if (followUp) followUp();
}

void ZUZAzuvaveManager::close() {
    endRequestState();
    if (_errorWindow) {
        // The window's callback is taken off before the window is removed, so that its going
        // cannot set off what waits for it: the retry here, a follow-up below.
        _errorWindow->setWinCloseFinishCallback(nullptr);
        _errorWindow->removeFromParent();
        _errorWindow = nullptr;
    }
    if (_messageWindow) {
        _messageWindow->setWinCloseFinishCallback(nullptr);
        _messageWindow->removeFromParent();
        _messageWindow = nullptr;
    }
}

void ZUZAzuvaveManager::showBusy(bool shown) {
    // Hidden and not removed while an error window is up, so that retry can show the same window
    // and spinner again.
    if (_messageWindow) _messageWindow->setVisible(shown);
    if (_indicator) _indicator->setVisible(shown);
}

// ---- windows ----------------------------------------------------------------

void ZUZAzuvaveManager::createMessageWindow(const std::string& text, bool withCloseButton,
                                            std::function<void()> callback) {
    if (_messageWindow) {
        _messageWindow->removeFromParent();
        _messageWindow = nullptr;
    }
    NoticeWindow* window = NoticeWindow::createWithSystemWindow(hz::Size(200, 200), nullptr, nullptr, false, 0.1f);
    if (!window) return;
    window->setText(hz::Vec2(0, 40), text, 36, kBlack, kWhite, hz::TextHAlignment::Center);
    // `callback` is used only together with the close button. Without the button, as for the busy
    // window, it is ignored.
    if (withCloseButton) {
        window->setCloseBtn();
        window->setWinCloseFinishCallback(std::move(callback));
    }
    window->windowOpen();
    _messageWindow = window;
    addChild(window, kBusyWindowOrder);
}

void ZUZAzuvaveManager::open_errorWindow(const std::string& text) {
    // One error window at a time: when the client is idle and a window is already up, the first
    // one and its text stay.
    if (_isConnectFinish && _errorWindow) return;
    _isConnectFinish = true;  // idle, so that the retry can start the request again
    if (_errorWindow) _errorWindow->removeFromParent();
    NoticeWindow* window = NoticeWindow::createWithSystemWindow(hz::Size(240, 240), nullptr, nullptr, false, 0.05f);
    if (!window) return;
    window->setText(hz::Vec2(0, 30), text, 24, kBlack, kWhite, hz::TextHAlignment::Center);
    window->setFinishBtn(loadImage(skin::kPackageRaceWindows), skin::kOkButton);
    // Closing the window is what starts the retry, so every path that removes it without wanting
    // one has to keep this callback from running, as close does.
    window->setWinCloseFinishCallback([this] { retry(); });
    if (_wayOn) {
        // Placed half the window's height and 30 more down: -120 - 30 = -150 for a height of 240.
        hz::MenuItemSprite* wayOn =
            window->setMenuSprite(hz::Vec2(0, -window->getWindowSize().height / 2 - 30), hz::Size(140, 32),
                                  loadImage(skin::kSkin1), skin::kWideButton, [this](hz::Node*) { takeErrorWayOn(); });
        // The label is a child of the button and takes on its scale, so that scale is divided out.
        // On a button scaled to 0.8 across, the label gets 0.5 / 0.8 = 0.625 and shows at 0.8 *
        // 0.625 = 0.5 of its size.
        if (wayOn)
            addLabel(*wayOn, _wayOnLabel, 28,
                     hz::Vec2(wayOn->getContentSize().width / 2, wayOn->getContentSize().height / 2 + 2), {},
                     hz::Vec2(0.5f, 0.5f), 1)
                ->setScale(0.5f / wayOn->getScaleX());
    }
    _errorWindow = window;
    addChild(window, kErrorWindowOrder);
    window->windowOpen();
    showBusy(false);
}

bool ZUZAzuvaveManager::takeErrorWayOn() {
    if (!_errorWindow || !_wayOn) return false;
    playCloseSound();
    // Moved out first, because close clears the way on through endRequestState. The callbacks go
    // before close, so the listener of the request given up hears nothing more of it. The way on
    // runs last, when the client is idle and can take a new request.
    std::function<void()> wayOn = std::move(_wayOn);
    clearCallbacks();
    close();
    wayOn();
    return true;
}

void ZUZAzuvaveManager::retry() {
    playYesSound();
    if (_errorWindow) {
        hz::Handle<NoticeWindow> window = std::move(_errorWindow);
        window->removeFromParent();
    }
    showBusy(true);
    // A copy, since connectSetup empties _savedArguments while the request is being set up again.
    const std::vector<hz::Value> saved = _savedArguments;
    _nextRequestId = _requestId;  // a retry is the same call
    // An index past the end reads as an empty text, 0 or false. The indexes used below follow the
    // order in which each connect_ method fills _savedArguments, so a change there has to be made
    // here too.
    auto text = [&](std::size_t i) { return i < saved.size() ? saved[i].asString() : std::string(); };
    auto integer = [&](std::size_t i) { return i < saved.size() ? saved[i].asInt() : 0; };
    auto flag = [&](std::size_t i) { return i < saved.size() && saved[i].asBool(); };
    bool started = false;
    // _request still names the failed request: an error window leaves it as it was, and only
    // endRequestState puts it back to -1.
    switch (_request) {
        case user_registration:
            started = connect_user_registration();
            break;
        // Takes the credentials from the store again and not from the saved arguments, so it does
        // not start when they are gone.
        case user_login:
            started = connect_user_login();
            break;
        case user_logout:
            started = connect_user_logout();
            break;
        case save_user_data:
            started = connect_save_user_data();
            break;
        case load_user_data:
            // The saved text names the blocks of the first try; without it the retry would load
            // all ten.
            started = connect_load_user_data(blocksNamed(text(0)));
            break;
        case load_notice_datas:
            started = connect_load_notice_datas();
            break;
        case search_user_status:
            started = connect_search_user_status(text(0), text(1));
            break;
        case update_user_status:
            started = connect_update_user_status(flag(0));
            break;
        case search_serial_code:
            started = connect_search_serialCode(text(0));
            break;
        case save_serial_code:
            started = connect_save_serial_code(text(0), text(1));
            break;
        case search_campaign_id:
            started = connect_search_campaignID(text(0));
            break;
        case save_campaign_id:
            started = connect_save_campaignID(text(0), text(1), text(2));
            break;
        case load_present_datas:
            started = connect_load_presentDatas();
            break;
        case save_present_data:
            started = connect_savePresentData(text(0), text(1), integer(2), integer(3), integer(4), flag(5), text(6));
            break;
        case load_app_state:
            started = connect_load_appState();
            break;
        case create_campaign_id:
            started = connect_create_campaignID();
            break;
        default:
            break;
    }
    _nextRequestId.clear();
    if (!started) {
        // Its arguments no longer hold (a block that cannot be read, say): the
        // screen hears of it as of a refusal.
        hz::log("backend", "request {} could not be sent again", _request);
        // Outside both of failAsOutage's ranges and set by the device itself, which lets a
        // listener tell a request that was not repeated from one that the service turned down.
        _errorStatus = {"", "not sent again", "-1"};
        connectRefused();
    }
}

bool ZUZAzuvaveManager::checkAppState(const std::string& text) {
    hz::Handle<AppStateDatas> state = AppStateDatas::parseJSON(text);
    // Returns true when the request may finish and false when a window has taken over. A state
    // that cannot be parsed does not hold the game up.
    if (!state) return true;
    _newDateTime = state->getPresentTime();
    _isOpenSerial = state->getIsOpenCampaign();
    const int status = hz::textToInt(state->getStatusCode());
    // Status 1 shows the service's own message in the ordinary error window, whose button sends
    // the request again and so asks for the state once more.
    if (status == 1) {
        open_errorWindow(state->getMessage());
        return false;
    }
    if (status != 2) return true;
    // An update is required: the store button is the only way on.
    if (_errorWindow) _errorWindow->removeFromParent();
    // Unlike open_errorWindow, this neither marks the client idle nor sets a retry. The request
    // stays open, so connectSetup turns down every other one until reset or close ends it. The
    // button opens the store and leaves the window where it is.
    NoticeWindow* window = NoticeWindow::createWithSystemWindow(hz::Size(240, 240), nullptr, nullptr, false, 0.05f);
    if (!window) return false;
    window->setText(hz::Vec2(0, 30), state->getMessage(), 24, kBlack, kWhite, hz::TextHAlignment::Center);
    window->setMenuSprite(hz::Vec2(0, -44), hz::Size(120, 56), loadImage(skin::kPackageRaceWindows), skin::kOkButton,
                          [](hz::Node*) {
                              playYesSound();
                              NativeLauncher::launchUrl(build_settings::kStoreLink);
                          });
    _errorWindow = window;
    addChild(window, kErrorWindowOrder);
    window->windowOpen();
    showBusy(false);
    return false;
}

// ---- success handling -------------------------------------------------------------

void ZUZAzuvaveManager::failAnswer() {
    hz::log("backend", "the answer to request {} is not what it answers; nothing was stored", _request);
    // Treated like a lost connection: the window's button sends the request again. Callers return
    // straight after this, so connectFinish is not reached and the listener is not told of a
    // success.
    open_errorWindow(kCommunicationFailureText);
}

void ZUZAzuvaveManager::finishChecked() {
    // For requests whose answer needs no storing here. It is only checked; the listener reads it
    // from the success data inside its callback, before connectFinish empties it.
    if (!parseAnswer(_request, _successData)) return failAnswer();
    connectFinish();
}

void ZUZAzuvaveManager::cSuccess_user_registration() {
    auto answer = parseAnswer(_request, _successData);
    if (!answer) return failAnswer();
    const std::string id = textOf(*answer, "id"), password = textOf(*answer, "password"),
                      objectId = textOf(*answer, "objectId");
    // The shape checks types only, and an empty text passes it, so the three values are tested
    // here before any of them is stored.
    if (id.empty() || password.empty() || objectId.empty()) return failAnswer();
    // Success is reported only once both credentials are kept, because connect_user_login does not
    // start without them.
    if (!CredentialStore::set(CredentialStore::kUserId, id) ||
        !CredentialStore::set(CredentialStore::kPassword, password))
        return failAnswer();
    store().setStringForKey(kUserObjectIdKey, objectId);
    connectFinish();
}

void ZUZAzuvaveManager::cSuccess_user_login() {
    auto answer = parseAnswer(_request, _successData);
    if (!answer) return failAnswer();
    // Every member of this shape is optional, so a bare object is a valid login answer and leaves
    // the stored keys as they are.
    storeAccountKeys(*answer);
    connectFinish();
}

void ZUZAzuvaveManager::cSuccess_search_user_status() {
    auto answer = parseAnswer(_request, _successData);
    // Tested before the deletion below, so that an answer without a usable id leaves the present
    // account's keys in place.
    if (!answer || textOf(*answer, "id").empty()) return failAnswer();
    // Another account: none of the old one's keys may stay beside the new ones.
    for (const char* key : {kUserObjectIdKey, kDataObjectIdKey, kPasswordExpiryKey, kInviteIdKey, kInviteObjectIdKey})
        store().deleteValueForKey(key);
    storeAccountKeys(*answer);
    // The code the player typed is the account's password from now on.
    if (textOf(*answer, "password").empty() && _savedArguments.size() == 2)
        CredentialStore::set(CredentialStore::kPassword, _savedArguments[1].asString());
    connectFinish();
}

void ZUZAzuvaveManager::cSuccess_save_user_data() {
    picojson::value value;
    // The state of the service may come along with the answer to a save. It is looked at before
    // the shape is checked, so that its notice is shown even when the rest of the answer does not
    // fit.
    if (JsonParse::parseValue(_successData, value) && value.is<picojson::object>()) {
        const picojson::object& object = value.get<picojson::object>();
        if (auto state = object.find("app_state"); state != object.end()) {
            // The state may be a text that holds JSON or a JSON value in place; serialize turns
            // the second into the first, as checkAppState takes text.
            std::string text =
                state->second.is<std::string>() ? state->second.get<std::string>() : state->second.serialize();
            // A window is up by now, and the id below is not stored. With status 1 its button
            // sends the save again.
            if (!checkAppState(text)) return;
        }
    }
    auto answer = parseAnswer(_request, _successData);
    if (!answer) return failAnswer();
    const std::string doid = textOf(*answer, "udsk_doid");
    if (doid.size() < kMinDataObjectIdLength) return failAnswer();
    store().setStringForKey(kDataObjectIdKey, doid);
    connectFinish();
}

void ZUZAzuvaveManager::cSuccess_load_user_data() {
    auto answer = parseAnswer(_request, _successData);
    if (!answer) return failAnswer();
    // Only the blocks that were asked for enter the map, and an empty list means all ten. With
    // "uba,uc" saved and both names known, the map has two entries, although the answer must carry
    // all ten to fit its shape.
    const std::vector<SaveBlock> only = blocksNamed(_savedArguments.empty() ? "" : _savedArguments[0].asString());
    std::map<SaveBlock, std::string> blocks;
    for (SaveBlock block : kServerBlockOrder)
        if (only.empty() || std::find(only.begin(), only.end(), block) != only.end())
            blocks[block] = textOf(*answer, saveFileName(block));
    // The blocks are handed over in one call, and the request counts as finished only when that
    // call succeeds. Otherwise the window's button loads them again.
    if (!Global::getInstance()->replaceUserDataFromServer(blocks)) {
        hz::log("backend", "the server's copy of the save data could not be written");
        return open_errorWindow(kCommunicationFailureText);
    }
    connectFinish();
}

void ZUZAzuvaveManager::cSuccess_update_user_status() {
    auto answer = parseAnswer(_request, _successData);
    if (!answer) return failAnswer();
    // The flag as it was sent. Without a renewal an answer with no password is fine, and the
    // stored one stays.
    const bool extended = !_savedArguments.empty() && _savedArguments[0].asBool();
    const std::string password = textOf(*answer, "password");
    // A renewed transfer code that is not kept would lock the player out.
    if (extended && password.empty()) return failAnswer();
    // The password comes before the expiry, so that a new expiry date is not stored beside a
    // password that could not be kept.
    if (!password.empty() && !CredentialStore::set(CredentialStore::kPassword, password)) return failAnswer();
    storeIfNotEmpty(kDataObjectIdKey, textOf(*answer, "data_object_id"));
    storeIfNotEmpty(kPasswordExpiryKey, textOf(*answer, "pass_expiration_date"));
    connectFinish();
}

void ZUZAzuvaveManager::cSuccess_load_app_state() {
    if (!parseAnswer(_request, _successData)) return failAnswer();
    // When checkAppState returns false its window is up, and the listener hears nothing yet.
    if (checkAppState(_successData)) connectFinish();
}

void ZUZAzuvaveManager::cSuccess_create_campaign_id() {
    auto answer = parseAnswer(_request, _successData);
    if (!answer) return failAnswer();
    // The shape requires both members, but either may be an empty text, which leaves the stored
    // value alone.
    storeIfNotEmpty(kInviteIdKey, textOf(*answer, "campaign_id"));
    storeIfNotEmpty(kInviteObjectIdKey, textOf(*answer, "object_id"));
    connectFinish();
}

// ---- failure handling ---------------------------------------------------------------

bool ZUZAzuvaveManager::failAsOutage(int code) {
    // HTTP's server errors. True tells the caller that a window is up and that it has nothing more
    // to do.
    if (code >= 500 && code <= 505) {
        open_errorWindow(kMaintenanceText);
        return true;
    }
    // Codes below zero do not come from HTTP. The -1001 that send uses falls in this range; the -1
    // that retry uses does not, nor do 401 and 429.
    if (code >= -1013 && code <= -1000) {
        open_errorWindow(kCommunicationFailureText);
        return true;
    }
    return false;
}

void ZUZAzuvaveManager::cFail_user_login() {
    const int code = hz::textToInt(_errorStatus.code);
    if (failAsOutage(code)) return;
    if (code == kTooManyAttempts) {
        // Busy for a while: this run goes on without a session; the next one asks again.
        hz::log("backend", "the service turned the login away for now; playing on with the local data");
    } else {
        // The same credentials would be refused again: the game goes on with
        // its local data and does not ask again in this run.
        hz::log("backend", "the service refused this device's login; playing on with the local data");
        // Kept in the form that connect_user_login compares, so other credentials, as after a
        // transfer, are tried again in the same run. The line break keeps the two parts apart:
        // without it "ab" with "c" would equal "a" with "bc".
        gRefusedLogin = _savedArguments[0].asString() + '\n' + _savedArguments[1].asString();
    }
    connectRefused();
}

void ZUZAzuvaveManager::failWithCode(Refusal refusal) {
    const int code = hz::textToInt(_errorStatus.code);
    // An outage opens its window whatever `refusal` says; the choice below covers the other codes.
    // A 404 goes to the listener under Finish and GoOn and opens a window under Retry; a 429 goes
    // to the listener under Finish only.
    if (failAsOutage(code)) return;
    switch (refusal) {
        case Refusal::Finish:
            // The service refused what was typed (too many tries included).
            return connectRefused();
        case Refusal::Retry:
            return open_errorWindow(kCommunicationFailureText);
        case Refusal::GoOn:
            if (code == kTooManyAttempts) return open_errorWindow(kCommunicationFailureText);
            // A retry of the same request would be refused again (no session,
            // not the player's data, used up): a window would never let go.
            return connectRefused();
    }
}

// ---- the requests -----------------------------------------------------------------------

bool ZUZAzuvaveManager::connect_user_registration() {
    // As in the requests below, false means that nothing was sent and no callback will come.
    if (!connectSetup(user_registration)) return false;
    return send([] { return NativeLauncher::connect_userRegistration(); });
}

bool ZUZAzuvaveManager::connect_user_login() {
    const std::string id = CredentialStore::get(CredentialStore::kUserId);
    const std::string password = CredentialStore::get(CredentialStore::kPassword);
    // Without credentials, or with those already refused in this run, no request starts and no
    // overlay appears. The caller has to go on by itself, as no callback follows.
    if (id.empty() || password.empty() || gRefusedLogin == id + '\n' + password) return false;
    if (!connectSetup(user_login)) return false;
    _savedArguments = {id, password};
    return send([this] {
        return NativeLauncher::connect_userLogin(_savedArguments[0].asString(), _savedArguments[1].asString());
    });
}

bool ZUZAzuvaveManager::connect_user_logout() {
    if (!connectSetup(user_logout)) return false;
    return send([] { return NativeLauncher::connect_userLogout(); });
}

bool ZUZAzuvaveManager::connect_save_user_data() {
    // A block whose file could not be read is never sent: it would overwrite
    // the server's good copy.
    std::array<std::string, kServerBlockOrder.size()> blocks;
    // Read before connectSetup, so that a failed read leaves the client free and the screen
    // without an overlay. When it happens during a retry, retry reports it to the listener as a
    // refusal.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto text = Global::getInstance()->blockTextForBackend(kServerBlockOrder[i]);
        if (!text) {
            hz::log("backend", "the save is not sent: block \"{}\" was not read", saveFileName(kServerBlockOrder[i]));
            return false;
        }
        blocks[i] = std::move(*text);
    }
    if (!connectSetup(save_user_data)) return false;
    const std::string doid = store().getStringForKey(kDataObjectIdKey);
    // Captures the locals by reference, which holds because send runs the lambda before it
    // returns; a call put off until later would need copies.
    return send([&] {
        return NativeLauncher::connect_userData(orNull(doid), blocks[0], blocks[1], blocks[2], blocks[3], blocks[4],
                                                blocks[5], blocks[6], blocks[7], blocks[8], blocks[9],
                                                std::string(build_settings::kBackendAppKey));
    });
}

bool ZUZAzuvaveManager::connect_load_user_data(const std::vector<SaveBlock>& only) {
    // Without a data object id there is no copy on the server to ask for.
    if (store().getStringForKey(kDataObjectIdKey).empty()) return false;
    if (!connectSetup(load_user_data)) return false;
    // Set after connectSetup, which empties the list. Both retry and cSuccess_load_user_data read
    // the names back from here.
    _savedArguments = {namesOf(only)};
    return send([] { return NativeLauncher::connect_load_userData(store().getStringForKey(kDataObjectIdKey)); });
}

bool ZUZAzuvaveManager::connect_load_notice_datas() {
    if (!connectSetup(load_notice_datas)) return false;
    return send([] { return NativeLauncher::connect_load_noticeDatas(nowUtcText()); });
}

bool ZUZAzuvaveManager::connect_search_user_status(const std::string& id, const std::string& password) {
    if (id.empty() || password.empty()) return false;
    if (!connectSetup(search_user_status)) return false;
    // The password is kept for more than the retry: when the answer carries none,
    // cSuccess_search_user_status stores this one, and it looks for exactly two arguments.
    _savedArguments = {id, password};
    return send([this] {
        return NativeLauncher::connect_search_userStatus(_savedArguments[0].asString(), _savedArguments[1].asString());
    });
}

bool ZUZAzuvaveManager::connect_update_user_status(bool extend) {
    if (!connectSetup(update_user_status)) return false;
    _savedArguments = {extend};
    return send([this] {
        // The service keeps the true expiry; this is the device's estimate.
        std::string expiry = store().getStringForKey(kPasswordExpiryKey);
        // Without a stored expiry the present time stands in. When no renewal is asked for, the
        // text goes out as it is here.
        if (expiry.empty()) expiry = nowUtcText();
        if (_savedArguments[0].asBool()) {
            // Read as device-local time, as the renewal has always done.
            int from = Global::convertDateTimeFromTimeStamp(expiry, false);
            // 0 is taken as an expiry that could not be read, and the renewal then counts from
            // now. Otherwise it counts from the old expiry: 1000000 becomes 1000000 + 172800 =
            // 1172800.
            if (from == 0) from = int(hz::Clock::seconds());
            expiry = Global::convertTimeStampFromDateTime(from + int(kPasswordLifeSeconds), true);
        }
        return NativeLauncher::connect_update_userStatus(store().getStringForKey(kDataObjectIdKey),
                                                         _savedArguments[0].asBool(), expiry,
                                                         store().getStringForKey(kInviteIdKey));
    });
}

bool ZUZAzuvaveManager::connect_search_serialCode(const std::string& code) {
    if (code.empty()) return false;
    if (!connectSetup(search_serial_code)) return false;
    _savedArguments = {code};
    return send([this] { return NativeLauncher::connect_search_serial_code(_savedArguments[0].asString()); });
}

bool ZUZAzuvaveManager::connect_save_serial_code(const std::string& objectId, const std::string& serialKey) {
    // Both come from the answer to the search, whose rows carry object_id and serial_key; the
    // shape lets empty texts through, so they are tested here.
    if (objectId.empty() || serialKey.empty()) return false;
    if (!connectSetup(save_serial_code)) return false;
    _savedArguments = {objectId, serialKey};
    return send([this] {
        return NativeLauncher::connect_save_serial_code(_savedArguments[0].asString(), _savedArguments[1].asString());
    });
}

bool ZUZAzuvaveManager::connect_search_campaignID(const std::string& inviteId) {
    if (inviteId.empty()) return false;
    if (!connectSetup(search_campaign_id)) return false;
    _savedArguments = {inviteId};
    return send([this] { return NativeLauncher::connect_search_campaignID(_savedArguments[0].asString()); });
}

bool ZUZAzuvaveManager::connect_save_campaignID(const std::string& objectId, const std::string& campaignId,
                                                const std::string& userDataId) {
    // All three are needed, and an empty one stops the request before the overlay appears.
    if (objectId.empty() || campaignId.empty() || userDataId.empty()) return false;
    if (!connectSetup(save_campaign_id)) return false;
    _savedArguments = {objectId, campaignId, userDataId};
    return send([this] {
        const auto& a = _savedArguments;
        return NativeLauncher::connect_save_campaignID(a[0].asString(), a[1].asString(), a[2].asString());
    });
}

bool ZUZAzuvaveManager::connect_load_presentDatas() {
    if (store().getStringForKey(kDataObjectIdKey).empty()) return false;
    if (!connectSetup(load_present_datas)) return false;
    return send([] { return NativeLauncher::connect_load_present_datas(store().getStringForKey(kDataObjectIdKey)); });
}

bool ZUZAzuvaveManager::connect_savePresentData(const std::string& objectId, const std::string& userDataId,
                                                int itemType, int itemId, int number, bool received,
                                                const std::string& message) {
    // Only the owner's id is a must. An empty object id or message is allowed and goes to the
    // activity as a null string.
    if (userDataId.empty()) return false;
    if (!connectSetup(save_present_data)) return false;
    // retry reads this list back by position and type: texts at 0, 1 and 6, integers at 2 to 4,
    // the flag at 5.
    _savedArguments = {objectId, userDataId, itemType, itemId, number, received, message};
    return send([this] {
        const auto& a = _savedArguments;
        return NativeLauncher::connect_save_present_data(orNull(a[0].asString()), a[1].asString(), a[2].asInt(),
                                                         a[3].asInt(), a[4].asInt(), a[5].asBool(),
                                                         orNull(a[6].asString()));
    });
}

bool ZUZAzuvaveManager::connect_load_appState() {
    // Needs no account and no stored key, as only the app key is sent, so it can run before
    // registration or login.
    if (!connectSetup(load_app_state)) return false;
    return send([] { return NativeLauncher::connect_load_appState(std::string(build_settings::kBackendAppKey)); });
}

bool ZUZAzuvaveManager::connect_create_campaignID() {
    // An empty id is shorter than four characters as well, so this also covers an account that has
    // not saved yet.
    if (store().getStringForKey(kDataObjectIdKey).size() < kMinDataObjectIdLength) return false;
    if (!connectSetup(create_campaign_id)) return false;
    return send([] { return NativeLauncher::connect_create_campaignID(store().getStringForKey(kDataObjectIdKey)); });
}
