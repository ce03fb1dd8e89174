// A helper for blocking JSON requests over the engine's HTTP client, with a
// busy layer and an error dialog of its own. It is called from a thread other
// than the game thread: sending and the dialog both queue their work to the
// game thread and wait for it, so called on the game thread they would never
// return. The game reaches its service through ZUZAzuvaveManager instead.
#pragma once

#include <picojson.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/Object.h"
#include "net/HttpClient.h"

namespace hz {
class Layer;
class Node;
}  // namespace hz
class Indicator;
class MessageWindow;

class HttpClientManager {
public:
    // What `responseCheck` found.
    enum ErrorKind {
        kOk = 0,
        kRequestFailed = 1,
        kMaintenance = 2,
        kSuspended = 3,
        kNotJson = 4,
        kBadStatus = 5,
        kNoResponse = 6,
        kNoRequest = 7,
    };
    using JsonCallback = std::function<void(const picojson::object&)>;

    static HttpClientManager* getInstance();
    static void releaseInstance();
    virtual ~HttpClientManager();

    // Game thread: the helper's layer (with its hidden spinner) goes into `parent`.
    void setDrawLayer(hz::Node* parent);
    void removeDrawLayer();
    void startConnect();
    void endConnect();
    bool isConnect() const { return _isConnect; }

    // Any thread.
    hz::HttpRequest createHttpRequest() const { return {}; }
    // Off the game thread: sends on the game thread and waits for the
    // answer; the answer is kept for `getResponse`.
    void httpSend(const hz::HttpRequest& request);
    std::optional<hz::HttpResponse> getResponse();
    // Sets and returns the error kind; calls `callback` with the JSON object
    // of a good answer. With `showDialog`, any other kind opens the dialog.
    int responseCheck(const std::optional<hz::HttpResponse>& response, const JsonCallback& callback, bool showDialog);
    int getErrorKind() const { return _errorKind; }
    const std::string& getResponseText() const { return _responseText; }
    // Off the game thread: shows the dialog of the error kind and waits
    // until the player has closed it with its button.
    void openErrorDialog();
    // A development check against the support host's item list.
    void testConnect();

private:
    HttpClientManager() = default;
    void showDialog();

    bool _isConnect = false;
    bool _waiting = false;
    std::optional<hz::HttpResponse> _response;
    int _errorKind = kOk;
    std::string _responseText;
    hz::Handle<hz::Layer> _drawLayer;
    hz::Handle<Indicator> _indicator;
    hz::Handle<MessageWindow> _errorWindow;
    hz::HttpRequestToken _token;
    bool _dialogOpen = false;

    std::mutex _mutex;  // guards the fields above between the game thread and the waiting one
    std::condition_variable _changed;
};
