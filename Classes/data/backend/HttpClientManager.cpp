/*
 * Lets a worker thread make a JSON request as if it were a plain blocking call. httpSend and
 * openErrorDialog queue their work to the game thread and sleep on _changed until _waiting or
 * _dialogOpen is cleared there under _mutex. The usual order is httpSend, then getResponse, then
 * responseCheck, which sorts the answer into an error kind and either runs the callback or opens
 * the dialog. The layer must have been set with setDrawLayer beforehand for a dialog to appear.
 */
#include "data/backend/HttpClientManager.h"

#include <memory>
#include <thread>

#include "BuildSettings.h"
#include "data/master/JsonParse.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/Indicator.h"
#include "ui/MessageWindow.h"

namespace {
std::unique_ptr<HttpClientManager> gInstance;
// Guards creation and release, so that two threads asking first at once get the same object. A
// pointer obtained before releaseInstance is dead after it.
std::mutex gInstanceMutex;
constexpr int kDrawLayerOrder = 1999999;
constexpr int kConnectTimeout = 1800;
constexpr const char* kDialogSkin = "system/box.png";
constexpr const char* kButtonSkin = "system/win_sta_01.png";

// The dialog's message by error kind (kind 1 has a title and a button as well).
const char* messageOf(int kind) {
    switch (kind) {
        case HttpClientManager::kRequestFailed:
            return "通信に失敗しました。\n電波の良い所でリトライ\nしてください。";
        case HttpClientManager::kSuspended:
            return "このIDは不正の疑いが有るため\nサービスを停止させています。";
        case HttpClientManager::kNotJson:
            return "データのパースエラー";
        case HttpClientManager::kBadStatus:
            return "StatusCodeがおかしいです。";
        case HttpClientManager::kNoResponse:
            return "リクエストデータがありませんでした。";
        case HttpClientManager::kNoRequest:
            return "レスポンスがありませんでした。";
        default:
            return "";
    }
}
}  // namespace

HttpClientManager* HttpClientManager::getInstance() {
    std::lock_guard lock(gInstanceMutex);
    if (!gInstance) gInstance.reset(new HttpClientManager());
    return gInstance.get();
}

void HttpClientManager::releaseInstance() {
    std::lock_guard lock(gInstanceMutex);
    gInstance.reset();
}

// Takes the layer out of the scene, which would otherwise go on holding it.
HttpClientManager::~HttpClientManager() { removeDrawLayer(); }

void HttpClientManager::setDrawLayer(hz::Node* parent) {
    // The layer and its spinner are built once. Later calls only move them: the layer leaves its
    // old parent and joins the new one, or stays detached when `parent` is null.
    if (!_drawLayer) {
        _drawLayer = hz::Layer::create();
        _drawLayer->setLocalZOrder(kDrawLayerOrder);
        _indicator = Indicator::create(hz::Vec2(160, 284), hz::Size(40, 40));
        if (_indicator) {
            _indicator->setVisible(false);
            _drawLayer->addChild(_indicator);
        }
    } else {
        _drawLayer->removeFromParent();
    }
    if (parent) parent->addChild(_drawLayer, kDrawLayerOrder);
}

void HttpClientManager::removeDrawLayer() {
    if (_drawLayer) _drawLayer->removeFromParent();
}

void HttpClientManager::startConnect() {
    _isConnect = true;
    if (_drawLayer) _drawLayer->setVisible(true);
}

void HttpClientManager::endConnect() {
    // The error window is kept for reuse; only its contents go.
    if (_errorWindow) _errorWindow->removeWindowContents();
    if (_drawLayer) _drawLayer->setVisible(false);
    _isConnect = false;
}

void HttpClientManager::httpSend(const hz::HttpRequest& request) {
    {
        std::lock_guard lock(_mutex);
        // Set before the request is queued. An answer that comes before the wait below begins has
        // already cleared it, and the wait then ends at once.
        _waiting = true;
        _response.reset();
    }
    // The request is captured by value, so the queued work has its own copy. The join further down
    // makes the caller wait for the worker, and through it for the answer.
    std::thread worker([this, request] {
        hz::Director::get().performInGameThread([this, request] {
            if (_indicator) _indicator->setVisible(true);
            hz::HttpClient& http = hz::HttpClient::get();
            http.setConnectTimeout(kConnectTimeout);
            _token = http.send(request, [this](const hz::HttpResponse& response) {
                std::lock_guard lock(_mutex);
                _response = response;
                _waiting = false;
                _changed.notify_all();
            });
        });
        std::unique_lock lock(_mutex);
        // The condition is tested again after each wake, because _changed also serves the dialog
        // and may wake without cause.
        _changed.wait(lock, [this] { return !_waiting; });
    });
    worker.join();
}

std::optional<hz::HttpResponse> HttpClientManager::getResponse() {
    // Returns a copy made under the lock; empty when no answer has been stored since the last
    // send.
    std::lock_guard lock(_mutex);
    return _response;
}

int HttpClientManager::responseCheck(const std::optional<hz::HttpResponse>& response, const JsonCallback& callback,
                                     bool showDialog) {
    // Cleared first, so that a failed request does not leave the text of an earlier answer. A text
    // that fails to parse stays readable through getResponseText.
    _responseText.clear();
    picojson::value json;
    if (!response) {
        _errorKind = kNoResponse;
    } else if (!response->succeeded) {
        _errorKind = kRequestFailed;
    } else {
        _responseText.assign(response->data.begin(), response->data.end());
        if (!JsonParse::parseValue(_responseText, json) || !json.is<picojson::object>()) {
            _errorKind = kNotJson;
        } else {
            const picojson::object& object = json.get<picojson::object>();
            auto status = object.find("status");
            // The "status" member has to be the string "OK"; one that is absent or of another type
            // gives kBadStatus.
            const bool ok =
                status != object.end() && status->second.is<std::string>() && status->second.get<std::string>() == "OK";
            _errorKind = ok ? kOk : kBadStatus;
        }
    }
    // Runs on the calling thread. The object belongs to the local `json`, so the callback must
    // copy what it wants to keep.
    if (_errorKind == kOk && callback) callback(json.get<picojson::object>());
    if (_errorKind != kOk && showDialog) openErrorDialog();
    return _errorKind;
}

void HttpClientManager::openErrorDialog() {
    // Without a layer there is nowhere to put the dialog, and the wait below would not end.
    if (!_drawLayer) return;
    {
        std::lock_guard lock(_mutex);
        // Set before the dialog is queued; otherwise the wait could pass before the dialog has
        // opened.
        _dialogOpen = true;
    }
    hz::Director::get().performInGameThread([this] { showDialog(); });
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return !_dialogOpen; });
}

void HttpClientManager::showDialog() {
    std::lock_guard lock(_mutex);
    if (_indicator) _indicator->setVisible(false);
    if (_errorWindow) {
        _errorWindow->removeWindowContents();
    } else {
        _errorWindow = MessageWindow::createWithWindow(hz::Vec2(160, 240), hz::Size(200, 240), 0.2f, kDialogSkin,
                                                       hz::Rect(0, 0, 640, 960), 10, false);
        if (!_errorWindow) {
            // No window means no button to close it, so the waiting thread is released here.
            _dialogOpen = false;
            _changed.notify_all();
            return;
        }
        _drawLayer->addChild(_errorWindow);
    }
    auto closed = [this] {
        // _mutex is not recursive and showDialog holds it while building the window, so this may
        // run only after showDialog has returned, as it does from the button.
        std::lock_guard lock(_mutex);
        _errorWindow->setWinStatusMode(0);
        _dialogOpen = false;
        _changed.notify_all();
    };
    if (_errorKind == kRequestFailed) _errorWindow->setTitleText(hz::Vec2(0, 85), "通信エラー", 18);
    if (_errorKind == kMaintenance)
        _errorWindow->setTitleText(hz::Vec2(0, 0), "現在メンテナンス中です。", 18);
    else
        _errorWindow->setMsgText(hz::Vec2(0, 40), messageOf(_errorKind), 12, hz::TextHAlignment::Center);
    // Every kind can be closed, so that the waiting thread always goes on.
    _errorWindow->setMenuSprite(hz::Vec2(0, -60), hz::Size(60, 40), kButtonSkin, hz::Rect(0, 266, 75, 79),
                                [this, closed](hz::Node*) { _errorWindow->windowClose(closed); });
    _errorWindow->windowOpen();
}

void HttpClientManager::testConnect() {
    hz::HttpRequest request = createHttpRequest();
    request.url = std::string(build_settings::kSupportHost) + "/items";
    request.headers.push_back("X-Tag: test");
    httpSend(request);
    responseCheck(
        getResponse(),
        [](const picojson::object& body) {
            auto items = body.find("body");
            if (items == body.end() || !items->second.is<picojson::array>()) return;
            for (const picojson::value& entry : items->second.get<picojson::array>())
                if (entry.is<picojson::object>()) entry.get("Item");
        },
        true);
    std::lock_guard lock(_mutex);
    // Drops the test's answer so that a later getResponse does not return it.
    _response.reset();
}
