// The HTTP server the service listens with: cpp-httplib's, with two changes
// against callers that send slowly. The library gives a connection a worker
// for as long as its request keeps arriving, and its read time-out starts
// again with every byte, so eight connections that trickle one byte at a
// time held all eight workers and nobody else was answered.
// - Each request has a time to arrive whole, headers and body; a caller that
//   is slower is answered 408 and its connection is closed.
// - While every worker is busy, more start, up to a bound; the extra ones stay
//   until the server stops.
// A connection carries one request.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace backend {

// The workers that carry out the server's connections: `kept` at the start,
// and another one whenever a connection arrives and none is idle, up to `most`.
class WorkerPool : public httplib::TaskQueue {
public:
    WorkerPool(std::size_t kept, std::size_t most);
    ~WorkerPool() override;

    void enqueue(std::function<void()> job) override;
    void shutdown() override;

private:
    void work();

    const std::size_t _most;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    std::size_t _idle = 0;
    bool _stopping = false;
};

class HttpServer : public httplib::Server {
public:
    // `arrival`: the time a request has to arrive whole, from when a worker
    // takes its connection. `writeTimeout`: the longest wait for the caller to
    // take more of the answer.
    HttpServer(std::chrono::milliseconds arrival, std::chrono::milliseconds writeTimeout);
    ~HttpServer() override;

    // Stops listening, ends the requests still arriving at once and lets the
    // others finish: what the listening thread then waits for.
    void stopListening();

private:
    bool process_and_close_socket(socket_t socket) override;

    const std::chrono::milliseconds _arrival;
    const std::chrono::milliseconds _writeTimeout;
    int _stopped;  // an eventfd, readable once stopListening has been called
};

}  // namespace backend
