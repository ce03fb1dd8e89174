/*
 * Runs HTTP requests on one worker thread and hands their results back on the game thread. send()
 * files the callbacks under a new id and passes a plain Job to the Worker, which drives it as a
 * Transfer through curl and posts an Answer to the director's queue. deliver() then looks the id
 * up again, and a request whose record is gone counts as cancelled. The table of records has no
 * lock, so it belongs to the game thread; the worker shares only its two inboxes and the progress
 * counters. Each BackgroundWork::begin() in send() is matched by one end() on the worker.
 */
#include "net/HttpClient.h"

#include <curl/curl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "core/BackgroundWork.h"
#include "core/Log.h"
#include "net/Md5.h"
#include "scene/Director.h"

namespace hz {

// Carries a finished request to the game thread. Whatever happens to it
// there, the request is settled: delivered when it runs, dropped when the
// queue that holds it is cleared unrun. Only the game thread destroys it.
class HttpClient::Answer {
public:
    Answer(std::uint64_t id, HttpResponse response, std::string savedTo)
        : _id(id), _response(std::move(response)), _savedTo(std::move(savedTo)) {}
    // The destructor settles the request and may delete its file, so a copy would do both a second
    // time.
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
    // Reached undelivered when the queue was cleared before the answer ran. The record is dropped
    // without calling its callback, and the saved file goes too, as nobody was told of it.
    ~Answer() {
        if (_delivered) return;
        HttpClient::get().drop(_id);
        discardFile();
    }

    // Moved all the way into the director's queue, so that the worker keeps
    // no share of it. `savedTo`: the file the body went to, which nobody
    // takes over when the caller has gone meanwhile.
    static void post(std::uint64_t id, HttpResponse response, std::string savedTo = {}) {
        // Shared ownership lets the closure be copied although an Answer cannot be.
        auto answer = std::make_shared<Answer>(id, std::move(response), std::move(savedTo));
        Director::get().performInGameThread([answer = std::move(answer)] {
            // Set before delivering, so that the destructor leaves the record and the file alone
            // from here on. The file is then removed only if deliver() finds the request
            // cancelled.
            answer->_delivered = true;
            if (!HttpClient::get().deliver(answer->_id, answer->_response)) answer->discardFile();
        });
    }

    // The latest byte counts of a transfer; one notice at a time is queued.
    struct Progress {
        // Atomic because the worker writes the counts while the game thread reads them.
        std::atomic<std::uint64_t> received{0}, expected{0};
        std::atomic<bool> queued{false};
    };
    static void postProgress(std::uint64_t id, const std::shared_ptr<Progress>& progress) {
        // exchange() returns the earlier value, so a notice still waiting absorbs later ones. If
        // the counts change ten times before the queue runs, one call reports the latest of them.
        if (progress->queued.exchange(true)) return;
        Director::get().performInGameThread([id, progress] {
            // Cleared before the counts are read. In the other order, bytes arriving between the
            // read and the clearing would get no notice of their own.
            progress->queued = false;
            HttpClient::get().reportProgress(id, progress->received, progress->expected);
        });
    }

private:
    void discardFile() const {
        if (!_savedTo.empty()) std::remove(_savedTo.c_str());
    }

    std::uint64_t _id;
    HttpResponse _response;
    std::string _savedTo;
    bool _delivered = false;
};

// Takes the time-outs as they stand when the request is sent, so the worker need not read the
// client's fields.
struct HttpClient::Job {
    std::uint64_t id = 0;
    HttpRequest request;
    int readTimeout = 0;
    int connectTimeout = 0;
    bool wantsProgress = false;
};

// One transfer on the worker thread, from its start to its answer.
struct HttpClient::Transfer {
    // Must live as long as the curl handle, which reads the request body from here without copying
    // it.
    Job job;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::FILE* file = nullptr;
    Md5 md5;
    HttpResponse response;
    bool tooLarge = false;
    bool writeFailed = false;
    std::shared_ptr<Answer::Progress> progress;
    char errorText[CURL_ERROR_SIZE] = {};

    // Leaves `easy` alone: release() and answerNow() clean it up first, because the handle still
    // refers to the header list and to this object.
    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (file) std::fclose(file);
    }

    // curl passes 1 as the second argument, so `size` alone is the byte count. Returning a
    // different number makes curl end the transfer.
    static std::size_t onData(char* data, std::size_t, std::size_t size, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        HttpResponse& response = transfer->response;
        // Tested before anything is stored. With a limit of 100 and 80 bytes received, 20 more are
        // accepted and 30 are not.
        if (response.size + size > transfer->job.request.maxBytes) {
            transfer->tooLarge = true;
            return 0;  // ends the transfer with a write error
        }
        if (transfer->file) {
            if (std::fwrite(data, 1, size, transfer->file) != size) {
                transfer->writeFailed = true;
                return 0;
            }
        } else {
            response.data.insert(response.data.end(), data, data + size);
        }
        // Only bytes that were stored reach the digest and the count, so both describe the same
        // content.
        transfer->md5.update(data, size);
        response.size += size;
        return size;
    }

    static int onProgress(void* self, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
        auto* transfer = static_cast<Transfer*>(self);
        if (!transfer->progress || received <= 0) return 0;
        auto got = static_cast<std::uint64_t>(received);
        // curl also calls this when nothing new has arrived; such calls are not passed on.
        if (got == transfer->progress->received) return 0;
        transfer->progress->received = got;
        // 0 stands for a total that curl does not know.
        transfer->progress->expected = expected > 0 ? static_cast<std::uint64_t>(expected) : 0;
        Answer::postProgress(transfer->job.id, transfer->progress);
        return 0;
    }
};

// The one thread that talks to the network, through curl's multi interface.
// It touches no object of the game: answers travel back as plain values.
class HttpClient::Worker {
public:
    static Worker& get() {
        static Worker worker;
        return worker;
    }

    // The caller has counted the job as background work.
    void submit(Job job) {
        std::lock_guard lock(_mutex);
        _incoming.push_back(std::move(job));
        // Ends the wait in run() early. A wake-up sent just before the wait begins is not lost:
        // curl then returns from it at once.
        curl_multi_wakeup(_multi);
    }

    // An id whose transfer has already ended is harmless here, as abortTransfer() finds no match.
    void abort(std::uint64_t id) {
        std::lock_guard lock(_mutex);
        _aborts.push_back(id);
        curl_multi_wakeup(_multi);
    }

    ~Worker() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
            curl_multi_wakeup(_multi);
        }
        // The thread releases its remaining transfers on the way out and needs the multi handle
        // for that, so the handle is cleaned up only after the join.
        if (_thread.joinable()) _thread.join();
        curl_multi_cleanup(_multi);
    }

private:
    Worker() : _multi(curl_multi_init()) {
        // Started in the body, not in the initializer list, because run() uses the mutex and
        // queues, which are declared after `_thread` and would not be constructed yet.
        _thread = std::thread([this] { run(); });
    }

    void run() {
        for (;;) {
            std::deque<Job> incoming;
            std::vector<std::uint64_t> aborts;
            {
                std::lock_guard lock(_mutex);
                if (_stopping) break;
                // Swapped out under the lock, so that submit() and abort() do not wait while
                // transfers are worked on.
                incoming.swap(_incoming);
                aborts.swap(_aborts);
            }
            // Starts come before aborts. A job sent and cancelled within one round is then already
            // in `_transfers` when its abort looks for it; the other way round it would run on.
            for (Job& job : incoming) start(std::move(job));
            for (std::uint64_t id : aborts) abortTransfer(id);
            int running = 0;
            curl_multi_perform(_multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
                // finish() removes the handle, which invalidates `message`, so what it needs is
                // passed by value.
                if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
            }
            // Sleeps for up to a second, less when a socket is ready, a curl timer is due or
            // another thread wakes it.
            curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
        }
        // Shutting down: what is still running gets no answer.
        std::lock_guard lock(_mutex);
        // Jobs that were never started were still counted in send(), so each needs its end().
        for (std::size_t i = 0; i < _incoming.size(); ++i) BackgroundWork::end();
        _incoming.clear();
        while (!_transfers.empty()) release(_transfers.begin()->first);
    }

    void start(Job job) {
        auto transfer = std::make_unique<Transfer>();
        transfer->job = std::move(job);
        HttpRequest& request = transfer->job.request;
        transfer->easy = curl_easy_init();
        if (!transfer->easy) return answerNow(std::move(transfer), "cannot start a transfer");
        if (!request.saveTo.empty()) {
            std::error_code error;
            // A failure is not checked here, since opening the file then fails and reports it.
            std::filesystem::create_directories(std::filesystem::path(request.saveTo).parent_path(), error);
            transfer->file = std::fopen(request.saveTo.c_str(), "wb");
            if (!transfer->file) return answerNow(std::move(transfer), "cannot write " + request.saveTo);
        }
        if (transfer->job.wantsProgress) transfer->progress = std::make_shared<Answer::Progress>();

        CURL* easy = transfer->easy;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // Keeps curl from using signals, which act on the whole process and do not suit a thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(transfer->job.connectTimeout));
        // A stall: less than a byte a second for the whole read time-out.
        if (transfer->job.readTimeout > 0) {
            // With a read time-out of 30, thirty seconds below one byte a second end the transfer
            // as timed out. With 0 there is no such limit.
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(transfer->job.readTimeout));
        }
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onData);
        // The raw pointer stays good when the unique_ptr moves into `_transfers`, because the
        // Transfer itself does not move.
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        if (transfer->progress) {
            curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
            curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
            // curl leaves progress calls off by default; without this the function above would not
            // be called.
            curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        }
        if (request.method == HttpRequest::Method::Post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            // The explicit length lets the body hold zero bytes and need no terminator.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        for (const std::string& header : request.headers) {
            // On failure curl returns null and leaves the old list intact, so the result is held
            // apart until it is known to be good; the destructor can then still free the list.
            curl_slist* longer = curl_slist_append(transfer->headers, header.c_str());
            if (!longer) return answerNow(std::move(transfer), "out of memory");
            transfer->headers = longer;
        }
        if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

        if (curl_multi_add_handle(_multi, easy) != CURLM_OK) return answerNow(std::move(transfer), "cannot start");
        _transfers.emplace(easy, std::move(transfer));
    }

    void finish(CURL* easy, CURLcode result) {
        auto found = _transfers.find(easy);
        if (found == _transfers.end()) return;
        Transfer& transfer = *found->second;
        HttpResponse& response = transfer.response;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.md5 = transfer.md5.hex();
        response.timedOut = result == CURLE_OPERATION_TIMEDOUT;

        bool stored = true;
        if (transfer.file) {
            // Synced, so that a file renamed into place later survives a crash.
            stored = std::fflush(transfer.file) == 0 && ::fsync(::fileno(transfer.file)) == 0;
            // fclose() stands first so that the file is closed even when the sync failed.
            stored = std::fclose(transfer.file) == 0 && stored;
            transfer.file = nullptr;
        }
        const bool good = response.status >= 200 && response.status < 300;
        // Our own reasons come first, because curl reports both of them only as a general write
        // error.
        if (transfer.tooLarge) {
            response.error = fmt::format("the answer is longer than {} bytes", transfer.job.request.maxBytes);
        } else if (transfer.writeFailed || !stored) {
            response.error = "cannot write " + transfer.job.request.saveTo;
        } else if (result != CURLE_OK) {
            response.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(result);
        } else if (!good) {
            response.error = fmt::format("HTTP status {}", response.status);
        }
        response.succeeded = response.error.empty();
        if (!response.succeeded) {
            log("http", "{} failed: {}", transfer.job.request.url, response.error);
            // Removes partial files and also the body of an answer such as a 404, which was
            // written to the same place.
            if (!transfer.job.request.saveTo.empty()) std::remove(transfer.job.request.saveTo.c_str());
        }
        // A cancel can cross the finished answer: the file is then nobody's.
        std::string savedTo = response.succeeded ? transfer.job.request.saveTo : std::string();
        Answer::post(transfer.job.id, std::move(response), std::move(savedTo));
        // Comes last: it destroys the Transfer that the references above point into, and it ends
        // the background work only once the answer is queued.
        release(easy);
    }

    // Ends a transfer that nobody waits for any more.
    void abortTransfer(std::uint64_t id) {
        // The table is keyed by curl handle, so finding an id means walking it.
        for (auto& [easy, transfer] : _transfers) {
            if (transfer->job.id != id) continue;
            if (transfer->file) {
                std::fclose(transfer->file);
                transfer->file = nullptr;
                std::remove(transfer->job.request.saveTo.c_str());
            }
            // Erases the element the loop stands on, hence the return right after it.
            release(easy);
            return;
        }
    }

    // Expects a handle that is in `_transfers`. The Transfer is erased only after the curl
    // cleanup, as the handle points to its headers, body and error buffer.
    void release(CURL* easy) {
        auto found = _transfers.find(easy);
        curl_multi_remove_handle(_multi, easy);
        curl_easy_cleanup(easy);
        _transfers.erase(found);
        BackgroundWork::end();
    }

    // For a job that failed before it entered `_transfers`, so release() cannot serve it. The file
    // is removed here, and the answer therefore names none.
    void answerNow(std::unique_ptr<Transfer> transfer, const std::string& why) {
        if (transfer->easy) curl_easy_cleanup(transfer->easy);
        if (transfer->file) {
            std::fclose(std::exchange(transfer->file, nullptr));
            std::remove(transfer->job.request.saveTo.c_str());
        }
        log("http", "{} failed: {}", transfer->job.request.url, why);
        transfer->response.error = why;
        Answer::post(transfer->job.id, std::move(transfer->response));
        BackgroundWork::end();
    }

    CURLM* _multi;
    std::thread _thread;
    std::mutex _mutex;
    std::deque<Job> _incoming;
    std::vector<std::uint64_t> _aborts;
    bool _stopping = false;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> _transfers;  // worker thread only
};

HttpRequestToken& HttpRequestToken::operator=(HttpRequestToken&& other) noexcept {
    // Without this test, moving a token onto itself would cancel its own request.
    if (this != &other) {
        cancel();
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void HttpRequestToken::cancel() {
    // The id is zeroed before the call, so destroying the callback may reach this token again
    // without cancelling twice.
    if (_id) HttpClient::get().cancel(std::exchange(_id, 0));
}

bool HttpRequestToken::isPending() const { return _id && HttpClient::get().isPending(_id); }

HttpClient& HttpClient::get() {
    // Never destroyed: answers dropped from the director's queue at exit
    // still settle their requests here.
    static HttpClient* client = new HttpClient();
    return *client;
}

HttpRequestToken HttpClient::send(HttpRequest request, Callback callback, Progress progress) {
    const std::uint64_t id = _nextId++;
    Job job;
    job.id = id;
    job.request = std::move(request);
    job.readTimeout = _readTimeout;
    job.connectTimeout = _connectTimeout;
    // Read before the next lines move `progress` away.
    job.wantsProgress = static_cast<bool>(progress);
    _requests[id] = Record{std::move(callback), std::move(progress)};
    // Must precede submit(), or the worker could call end() before the work was counted.
    BackgroundWork::begin();  // ends once the answer is queued for the game thread
    Worker::get().submit(std::move(job));
    return HttpRequestToken(id);
}

void HttpClient::cancel(std::uint64_t id) {
    auto found = _requests.find(id);
    if (found == _requests.end()) return;
    Record record = std::move(found->second);
    _requests.erase(found);
    // The answer may already be queued by now; deliver() then finds no record, and the saved file
    // is removed.
    Worker::get().abort(id);
    // `record` goes last: what its callback holds may reach back here.
}

void HttpClient::cancelAll() {
    auto requests = std::move(_requests);
    // A moved-from map is in an unspecified state, so it is emptied explicitly.
    _requests.clear();
    for (const auto& entry : requests) Worker::get().abort(entry.first);
}

bool HttpClient::deliver(std::uint64_t id, const HttpResponse& response) {
    auto found = _requests.find(id);
    if (found == _requests.end()) return false;  // cancelled
    Record record = std::move(found->second);
    // Erased before the call, so that the callback can send or cancel requests while no entry of
    // the table is in use.
    _requests.erase(found);
    if (record.callback) record.callback(response);
    // Also true when there was no callback: the request was not cancelled, so its saved file
    // stays.
    return true;
}

void HttpClient::reportProgress(std::uint64_t id, std::uint64_t received, std::uint64_t expected) {
    auto found = _requests.find(id);
    if (found == _requests.end() || !found->second.progress) return;
    Progress progress = found->second.progress;  // the call may cancel the request
    progress(received, expected);
}

// Forgets the request without calling back. The record is moved out first, so its callback is
// destroyed after the table is consistent again.
void HttpClient::drop(std::uint64_t id) {
    auto found = _requests.find(id);
    if (found == _requests.end()) return;
    Record record = std::move(found->second);
    _requests.erase(found);
}

}  // namespace hz
