// The HTTP client: requests run on one worker thread and each answer comes
// back on the game thread, in a later frame, as a success flag, the status
// and the body.
//
// An answer goes only to a caller that still wants it: `send` returns a
// token, and once the token is gone (with the object that kept it) or
// cancelled, the callback never runs and the transfer stops. Every request in
// flight counts as background work until its answer is queued for the game
// thread, so that a driver can let it finish between frames.
//
// Only http and https are spoken, redirects included. Game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "files/FileUtils.h"

namespace hz {

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    std::string body;                  // sent by a POST
    std::vector<std::string> headers;  // each "Name: value"
    // When set, the body is written to this file (folders made as needed)
    // instead of memory. Nothing is left there when the request fails.
    std::string saveTo;
    // A longer body fails the request as soon as it goes past this.
    std::uint64_t maxBytes = std::uint64_t{64} << 20;
};

struct HttpResponse {
    // The whole answer arrived and its status is 2xx.
    bool succeeded = false;
    // The HTTP status; 0 when no answer came (refused, timed out, cancelled).
    long status = 0;
    bool timedOut = false;
    Bytes data;              // the body, unless it went to a file
    std::uint64_t size = 0;  // bytes of body received
    std::string md5;         // of the body, in hex
    std::string error;       // why it failed, for the log
};

class HttpClient;

// Keeps a request's answer wanted. Destroying it cancels the request.
class [[nodiscard]] HttpRequestToken {
public:
    HttpRequestToken() = default;
    HttpRequestToken(HttpRequestToken&& other) noexcept : _id(std::exchange(other._id, 0)) {}
    HttpRequestToken& operator=(HttpRequestToken&& other) noexcept;
    HttpRequestToken(const HttpRequestToken&) = delete;
    HttpRequestToken& operator=(const HttpRequestToken&) = delete;
    ~HttpRequestToken() { cancel(); }

    // The callback will not run; harmless when the answer has come already.
    void cancel();
    // The answer has not reached the callback yet.
    bool isPending() const;

private:
    friend class HttpClient;
    explicit HttpRequestToken(std::uint64_t id) : _id(id) {}
    std::uint64_t _id = 0;
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    // Bytes of body so far and the length the server announced (0 when it
    // did not); on the game thread, at most once a frame, before the answer.
    using Progress = std::function<void(std::uint64_t received, std::uint64_t expected)>;

    static constexpr int kDefaultReadTimeout = 180;
    static constexpr int kDefaultConnectTimeout = 30;

    static HttpClient& get();

    HttpRequestToken send(HttpRequest request, Callback callback, Progress progress = {});

    // The longest an answer may stall, no byte arriving, before the request
    // fails as timed out; 0 waits for ever. Applies to requests sent afterwards.
    void setReadTimeout(int seconds) { _readTimeout = seconds; }
    int getReadTimeout() const { return _readTimeout; }
    void setConnectTimeout(int seconds) { _connectTimeout = seconds; }
    int getConnectTimeout() const { return _connectTimeout; }

    // Requests whose callback has not run or been cancelled yet.
    std::size_t pendingRequests() const { return _requests.size(); }
    // Cancels every request (tests, a new data folder).
    void cancelAll();

private:
    friend class HttpRequestToken;
    HttpClient() = default;
    class Answer;
    class Worker;
    struct Job;
    struct Transfer;

    void cancel(std::uint64_t id);
    bool isPending(std::uint64_t id) const { return _requests.count(id) != 0; }
    // False when the request was cancelled meanwhile.
    bool deliver(std::uint64_t id, const HttpResponse& response);
    void reportProgress(std::uint64_t id, std::uint64_t received, std::uint64_t expected);
    void drop(std::uint64_t id);

    struct Record {
        Callback callback;
        Progress progress;
    };
    std::unordered_map<std::uint64_t, Record> _requests;
    std::uint64_t _nextId = 1;
    int _readTimeout = kDefaultReadTimeout;
    int _connectTimeout = kDefaultConnectTimeout;
};

}  // namespace hz
