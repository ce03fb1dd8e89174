// The game's client of the game service. It runs one request at a time:
// while a request is in flight it shows the busy overlay (a dim layer, the
// "通信中" window and the spinner), passes the request to the Java activity
// and, when the answer comes back on the game thread, runs that request's
// success or failure handling. A request ends in one of three ways:
// - a success: the screen that sent it is told through the connect-finish
//   callback, with the request number;
// - a refusal that a retry would meet again (no session, another account's
//   data, used up, unknown, too many tries for a search): the connect-refused
//   callback, with the request number, while the error status is readable;
// - an outage or a lost answer: the error window, whose button sends the
//   same request again (and, when the screen set one, whose second button
//   goes on without the service). An answer that is not what the request
//   answers (not JSON, cut short, members of the wrong type) fails the same
//   way and stores nothing.
// Either callback closes the overlay with `reset`.
//
// A singleton node: a screen that sends requests adds it as its child while
// shown, so that the overlay is drawn over whichever scene runs. Game thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"
#include "data/save/SaveFiles.h"
#include "scene/Scene.h"

class Indicator;
class NoticeWindow;

class ZUZAzuvaveManager : public hz::Layer {
public:
    enum ZUZAM_REQUEST {
        user_registration = 0,
        user_login = 1,
        user_logout = 2,
        save_user_data = 3,
        load_user_data = 4,
        load_notice_datas = 5,
        search_user_status = 6,
        update_user_status = 7,
        search_serial_code = 8,
        save_serial_code = 9,
        search_campaign_id = 10,
        save_campaign_id = 11,
        load_present_datas = 12,
        save_present_data = 13,
        load_app_state = 14,
        create_campaign_id = 15,
    };

    // The last failure: only the code (decimal text) is read.
    struct ZUZAM_ERROR_STATUS {
        std::string detail;
        std::string message;
        std::string code;
        void reset() { detail.clear(), message.clear(), code.clear(); }
    };

    // One answer of the activity, as the bridge hands it over.
    struct Answer {
        bool success = false;
        std::string data;
        ZUZAM_ERROR_STATUS error;
    };

    using ConnectFinishCallback = std::function<void(int request)>;
    using ConnectRefusedCallback = std::function<void(int request)>;

    static constexpr int kOverlayOrder = 1100000;
    static constexpr int kDimLayerTag = 9899;
    static constexpr int kErrorWindowOrder = 800030;
    static constexpr const char* kBusyText = "通信中";
    static constexpr const char* kMaintenanceText =
        "緊急メンテナンス中です。\nしばらくお待ちください。\nご迷惑をおかけして\n申し訳ありません。";
    static constexpr const char* kCommunicationFailureText =
        "通信に失敗しました。\n電波の良い所で\nリトライしてください。";
    // What a screen says of a refusal for too many tries (429) ...
    static constexpr const char* kTooManyTriesText =
        "入力の回数が多すぎます。\nしばらく時間をおいてから\nもう一度お試しください。";
    // ... and of one for want of a session (401): the service no longer knows
    // this device as the account's (another device took it over, say).
    static constexpr const char* kSignedOutText =
        "サーバーとの接続が\n切れています。\nゲームを起動し直して\nください。";

    // The account keys of the key-value store (the user id and the password
    // are in CredentialStore).
    static constexpr const char* kUserObjectIdKey = "ydsk_uoi";
    static constexpr const char* kDataObjectIdKey = "udsk_doid";
    static constexpr const char* kPasswordExpiryKey = "udsk_uped";
    static constexpr const char* kInviteIdKey = "udsk_cid";
    static constexpr const char* kInviteObjectIdKey = "udsk_coid";

    static ZUZAzuvaveManager* getInstance();
    // Lets the one client go (shutdown and tests); the next getInstance makes a new one.
    static void purgeInstance();

    bool init() override;

    virtual bool getIsConnect() const { return _isConnect; }
    virtual void setIsConnect(bool connect) { _isConnect = connect; }
    virtual bool getIsConnectFinish() const { return _isConnectFinish; }
    virtual void setIsConnectFinish(bool finish) { _isConnectFinish = finish; }
    virtual ZUZAM_ERROR_STATUS getErrorStatus() const { return _errorStatus; }
    virtual void setErrorStatus(const ZUZAM_ERROR_STATUS& status) { _errorStatus = status; }
    virtual const ConnectFinishCallback& getConnectFinishCallback() const { return _connectFinishCallback; }
    // Setting the finish callback alone clears the refused one, so that none
    // is left over from another screen.
    virtual void setConnectFinishCallback(ConnectFinishCallback callback) {
        _connectFinishCallback = std::move(callback);
        _connectRefusedCallback = nullptr;
        clearErrorWayOn();
    }
    virtual const ConnectRefusedCallback& getConnectRefusedCallback() const { return _connectRefusedCallback; }
    virtual void setConnectRefusedCallback(ConnectRefusedCallback callback) {
        _connectRefusedCallback = std::move(callback);
    }
    // Both callbacks at once, as a screen that sends requests sets and clears them.
    void setCallbacks(ConnectFinishCallback finished, ConnectRefusedCallback refused) {
        _connectFinishCallback = std::move(finished);
        _connectRefusedCallback = std::move(refused);
        clearErrorWayOn();
    }
    // A second way out of the error window beside its retry, for a request
    // whose change the device already holds: the window then also shows
    // `label`, and choosing it ends the request, with neither callback, and
    // runs `wayOn`. Set after the callbacks; it lasts until the request ends.
    void setErrorWayOn(std::string label, std::function<void()> wayOn) {
        _wayOnLabel = std::move(label);
        _wayOn = std::move(wayOn);
    }
    void clearErrorWayOn() {
        _wayOnLabel.clear();
        _wayOn = nullptr;
    }
    bool hasErrorWayOn() const { return static_cast<bool>(_wayOn); }
    // Chooses the error window's way on, as its button does: false when the
    // open window has none.
    bool takeErrorWayOn();
    void clearCallbacks() { setCallbacks(nullptr, nullptr); }
    // A screen that holds the client lets it go for the next scene, with the
    // callbacks it set; nothing happens when another screen holds it now.
    void leaveScreen(hz::Node& screen) {
        if (getParent() != &screen) return;
        clearCallbacks();
        screen.removeChild(this, false);
    }
    virtual bool getIsOpenSerial() const { return _isOpenSerial; }
    virtual void setIsOpenSerial(bool open) { _isOpenSerial = open; }
    virtual const std::string& getNewDateTime() const { return _newDateTime; }
    virtual void setNewDateTime(const std::string& time) { _newDateTime = time; }

    // Starts request n: false, changing nothing, while a request is in flight.
    bool connectSetup(int request);
    // The answer of the running request, then its success handling.
    void setSuccessData(const std::string& text);
    const std::string& getSuccessData() const { return _successData; }
    // A failure of the running request, then its failure handling.
    void setErrorStatus(const std::string& code, const std::string& message, const std::string& detail);
    // Marks the client idle and runs the connect-finish callback.
    void connectFinish();
    // Marks the client idle and runs the connect-refused callback (or, with
    // none, takes the overlay down).
    void connectRefused();
    // Runs `start` (one of the requests below) so that the request it starts
    // goes under `id`, also on its retries: a claim's request id (see Claims),
    // kept on the device so that the claim is sent again under the same id
    // after a restart. Other requests let the activity pick a fresh id.
    // Answers what `start` answers.
    bool withRequestId(std::string id, const std::function<bool()>& start);
    const std::string& getRequestId() const { return _requestId; }
    // Inside the refused callback: what the player is told of the refusal,
    // `otherwise` unless it is one of too many tries or of no session.
    std::string refusalText(const std::string& otherwise) const;
    // Ends the request state; the dim layer and spinner go at once and the
    // "通信中" window closes, then `followUp` runs.
    void reset(std::function<void()> followUp = nullptr);
    // The same, but with no busy window up (no request was sent) `followUp`
    // runs at once: for the end of a chain that may have sent nothing.
    void resetThen(std::function<void()> followUp);
    // The same end at once, with no animation and nothing called back; an
    // open error window goes too, without its retry.
    void close();

    void createMessageWindow(const std::string& text, bool withCloseButton, std::function<void()> callback);
    void open_errorWindow(const std::string& text);
    // Reads an application state; true when the game may go on.
    bool checkAppState(const std::string& text);

    // The number of the running request (-1 when none).
    int getRequest() const { return _request; }
    // The serial number of the latest request started, which its answer carries.
    std::uint64_t getCall() const { return _call; }
    // The open error, maintenance or update window, if any.
    NoticeWindow* getErrorWindow() const { return _errorWindow.get(); }
    // What the bridge hands over for request `call`; dropped unless that
    // request is the one in flight and has not been answered yet.
    void receive(std::uint64_t call, const Answer& answer);

    // ---- the sixteen requests: true when started -------------------------------
    bool connect_user_registration();
    bool connect_user_login();
    bool connect_user_logout();
    bool connect_save_user_data();
    // The service's copy replaces the blocks `only` (every block when empty),
    // as one set; the others stay as the device holds them.
    bool connect_load_user_data(const std::vector<SaveBlock>& only = {});
    bool connect_load_notice_datas();
    bool connect_search_user_status(const std::string& id, const std::string& password);
    bool connect_update_user_status(bool extend);
    bool connect_search_serialCode(const std::string& code);
    // The code as the player typed it, with the object id its search found.
    bool connect_save_serial_code(const std::string& objectId, const std::string& serialKey);
    bool connect_search_campaignID(const std::string& inviteId);
    // The invite's three ids as its search gave them; the service counts the use.
    bool connect_save_campaignID(const std::string& objectId, const std::string& campaignId,
                                 const std::string& userDataId);
    bool connect_load_presentDatas();
    bool connect_savePresentData(const std::string& objectId, const std::string& userDataId, int itemType, int itemId,
                                 int number, bool received, const std::string& message);
    bool connect_load_appState();
    bool connect_create_campaignID();

    std::string describeClass() const override { return "ZUZAzuvaveManager"; }

private:
    using Handler = void (ZUZAzuvaveManager::*)();

    // Sends the started request through `call`; a call that does not reach
    // Java fails the request with "-1001".
    bool send(const std::function<bool()>& call);
    void selectHandlers(int request);
    void endRequestState();
    void retry();
    void showBusy(bool shown);
    // An answer that is not what the request answers.
    void failAnswer();

    // Success handlers (the answer is in the success data).
    void cSuccess_user_registration();
    void cSuccess_user_login();
    void cSuccess_search_user_status();
    void cSuccess_save_user_data();
    void cSuccess_load_user_data();
    void cSuccess_update_user_status();
    void cSuccess_load_app_state();
    void cSuccess_create_campaign_id();
    // The requests whose answer the screen reads itself: finished once the
    // answer has the request's shape.
    void cSuccess_user_logout() { finishChecked(); }
    void cSuccess_load_notice_datas() { finishChecked(); }
    void cSuccess_search_serial_code() { finishChecked(); }
    void cSuccess_save_serial_code() { finishChecked(); }
    void cSuccess_search_campaign_id() { finishChecked(); }
    void cSuccess_save_campaign_id() { finishChecked(); }
    void cSuccess_load_present_datas() { finishChecked(); }
    void cSuccess_save_present_data() { finishChecked(); }
    void finishChecked();
    // Failure handlers: an outage (500 to 505) shows the maintenance window,
    // a lost answer (-1013 to -1000) the communication-failure window, each
    // with its retry. What a refusal does depends on the request.
    void cFail_user_registration() { failWithCode(Refusal::Retry); }
    void cFail_user_login();
    void cFail_user_logout() { failWithCode(Refusal::GoOn); }
    void cFail_save_user_data() { failWithCode(Refusal::GoOn); }
    void cFail_load_user_data() { failWithCode(Refusal::GoOn); }
    void cFail_load_notice_datas() { failWithCode(Refusal::GoOn); }
    void cFail_search_user_status() { failWithCode(Refusal::Finish); }
    void cFail_update_user_status() { failWithCode(Refusal::GoOn); }
    void cFail_search_serial_code() { failWithCode(Refusal::Finish); }
    void cFail_save_serial_code() { failWithCode(Refusal::GoOn); }
    void cFail_search_campaign_id() { failWithCode(Refusal::Finish); }
    void cFail_save_campaign_id() { failWithCode(Refusal::GoOn); }
    void cFail_load_present_datas() { failWithCode(Refusal::GoOn); }
    void cFail_save_present_data() { failWithCode(Refusal::GoOn); }
    void cFail_load_appstate() { failWithCode(Refusal::GoOn); }
    void cFail_create_campaign_id() { failWithCode(Refusal::GoOn); }
    // What a refusal (any other code) does:
    enum class Refusal {
        Finish,  // a search: the screen is told of the refusal and tells the player
        Retry,   // the failure window and its retry
        GoOn,    // refused for good: the screen is told and goes on with its
                 // local data; a busy service (429) is retried
    };
    // Answers true when the failure was handled as an outage or a lost answer.
    bool failAsOutage(int code);
    void failWithCode(Refusal refusal);

    bool _isConnect = false;
    bool _isConnectFinish = true;
    ZUZAM_ERROR_STATUS _errorStatus;
    std::string _successData;
    int _request = -1;
    Handler _successHandler = nullptr;
    Handler _failureHandler = nullptr;
    ConnectFinishCallback _connectFinishCallback;
    ConnectRefusedCallback _connectRefusedCallback;
    std::string _nextRequestId;  // for the next request started
    std::string _requestId;      // of the running request
    hz::Handle<Indicator> _indicator;
    hz::Handle<NoticeWindow> _messageWindow;
    hz::Handle<NoticeWindow> _errorWindow;
    std::string _wayOnLabel;
    std::function<void()> _wayOn;
    std::vector<hz::Value> _savedArguments;
    bool _isOpenSerial = false;
    std::string _newDateTime;

    std::uint64_t _call = 0;  // number of the latest request started
    bool _answered = false;   // that request's answer has been taken
};
