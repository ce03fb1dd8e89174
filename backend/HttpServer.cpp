/*
 * Serves one request per connection within a time limit and runs queued jobs on a pool of threads.
 * process_and_close_socket wraps the socket in a ConnectionStream, through which the library reads
 * the request and writes the answer. The stream checks one deadline across all reads and replaces
 * a late request's answer with a 408. stopListening makes an eventfd readable, which ends the
 * waits for request bytes, and then stops the library's server. WorkerPool adds threads as jobs
 * pile up and finishes the queue before it shuts down.
 */
#include "HttpServer.h"

#include <fmt/format.h>

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace backend {

namespace {

using SteadyClock = std::chrono::steady_clock;

// On failure ip and port keep the values they came with. The numeric flags avoid a name lookup,
// which could block.
void addressOf(int socket, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int got = peer ? ::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                   : ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    if (got != 0) return;
    std::array<char, NI_MAXHOST> host{};
    std::array<char, NI_MAXSERV> service{};
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host.data(), host.size(), service.data(),
                      service.size(), NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host.data();
    port = std::atoi(service.data());
}

// One connection as the library reads and writes it. Every wait for the
// request's bytes ends at the request's deadline, or when the server stops;
// the answer goes out with the write time-out alone.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(int socket, int stopped, SteadyClock::time_point deadline, std::chrono::milliseconds writeTimeout)
        : _socket(socket), _stopped(stopped), _deadline(deadline), _writeTimeout(writeTimeout) {}

    bool is_readable() const override { return _offset < _filled || waitToRead(); }
    bool is_writable() const override { return wait(POLLOUT, _writeTimeout) == Wait::Ready; }

    ssize_t read(char* out, std::size_t size) override {
        // Bytes already received are handed out without looking at the deadline; it matters only
        // when more must come from the socket.
        if (_offset < _filled) return takeBuffered(out, size);
        if (!waitToRead()) return -1;
        // The library reads the header lines one byte at a time.
        if (size >= _buffer.size()) return receive(out, size);
        // Reached only with the buffer used up, so nothing unread is overwritten. 0 means the peer
        // closed, a negative value an error, and both pass through.
        ssize_t got = receive(_buffer.data(), _buffer.size());
        if (got <= 0) return got;
        _offset = 0;
        _filled = static_cast<std::size_t>(got);
        return takeBuffered(out, size);
    }
    ssize_t write(const char* data, std::size_t size) override {
        // Whatever the library answers a request that came too slowly (a 400
        // for a body cut short), the caller is told 408.
        if (_late) {
            answerLate();
            // Claims the whole size as written, so the library finishes normally while its own
            // answer is dropped.
            return static_cast<ssize_t>(size);
        }
        // Set before the first byte goes out, so that a 408 can never be mixed into an answer
        // already begun.
        _wrote = true;
        if (!is_writable()) return -1;
        // May send less than size; the returned count tells the caller how much went out.
        return send(data, size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(_socket, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(_socket, false, ip, port); }
    socket_t socket() const override { return _socket; }

    // When the request did not arrive whole in its time: 408, once.
    void answerLate() {
        if (!_late || _wrote) return;
        _wrote = true;
        static const std::string answer = [] {
            const std::string body = R"({"error":"the request came too slowly"})";
            return fmt::format(
                "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Type: application/json; "
                "charset=utf-8\r\nContent-Length: {}\r\n\r\n{}",
                body.size(), body);
        }();
        if (is_writable()) send(answer.data(), answer.size());
    }

private:
    enum class Wait { Ready, TimedOut, Ended };

    // Each wait is measured against the same deadline, so a peer that sends a byte now and then
    // gains no extra time. Only a passed deadline sets _late; a stop or a poll error returns false
    // without it and so brings no 408.
    bool waitToRead() const {
        for (;;) {
            auto now = SteadyClock::now();
            if (now >= _deadline) {
                _late = true;
                return false;
            }
            // Rounded up, since poll takes whole milliseconds: with 0.4 ms left it waits 1 ms,
            // where 0 would spin. After a time-out the loop looks at the clock again and marks the
            // request late.
            Wait waited = wait(POLLIN, std::chrono::ceil<std::chrono::milliseconds>(_deadline - now), true);
            if (waited != Wait::TimedOut) return waited == Wait::Ready;
        }
    }
    // A stop ends the wait for a request's bytes, never for an answer's.
    Wait wait(short events, std::chrono::milliseconds timeout, bool untilStopped = false) const {
        pollfd watched[2] = {{_socket, events, 0}, {_stopped, POLLIN, 0}};
        int ready;
        do ready = ::poll(watched, untilStopped ? 2 : 1, static_cast<int>(timeout.count()));
        while (ready < 0 && errno == EINTR);
        if (ready == 0) return Wait::TimedOut;
        // When only the socket is watched, the second revents stays 0 from its initializer. A stop
        // wins over bytes that are ready at the same time. A hang-up on the socket counts as
        // Ready, and the following recv or send reports it.
        return ready > 0 && watched[1].revents == 0 ? Wait::Ready : Wait::Ended;
    }
    ssize_t send(const char* data, std::size_t size) {
        ssize_t sent;
        // MSG_NOSIGNAL turns writing to a closed connection into an error return instead of a
        // SIGPIPE, which by default ends the process.
        do sent = ::send(_socket, data, size, MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
        return sent;
    }
    ssize_t receive(char* out, std::size_t size) {
        ssize_t got;
        do got = ::recv(_socket, out, size, 0);
        while (got < 0 && errno == EINTR);
        return got;
    }
    ssize_t takeBuffered(char* out, std::size_t size) {
        std::size_t count = std::min(size, _filled - _offset);
        std::memcpy(out, _buffer.data() + _offset, count);
        _offset += count;
        return static_cast<ssize_t>(count);
    }

    int _socket;
    int _stopped;
    SteadyClock::time_point _deadline;
    std::chrono::milliseconds _writeTimeout;
    std::array<char, 4096> _buffer{};
    std::size_t _offset = 0, _filled = 0;
    // Mutable because is_readable, a const method, can be the call that finds the deadline passed.
    mutable bool _late = false;
    bool _wrote = false;
};

}  // namespace

// The limit is never below the number of threads started here. They block on the mutex until the
// constructor has filled the vector.
WorkerPool::WorkerPool(std::size_t kept, std::size_t most) : _most(std::max(kept, most)) {
    std::lock_guard lock(_mutex);
    for (std::size_t i = 0; i < kept; ++i) _threads.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> job) {
    std::lock_guard lock(_mutex);
    _jobs.push_back(std::move(job));
    // _idle counts the threads waiting for work. With two idle and two jobs queued no thread is
    // added; a third job adds one, unless the limit is reached. Added threads stay until shutdown.
    if (_idle < _jobs.size() && _threads.size() < _most) _threads.emplace_back([this] { work(); });
    _changed.notify_one();
}

void WorkerPool::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // The threads are taken out under the lock but joined outside it, because workers need the
        // mutex to finish. A second call, such as the destructor's, finds no threads left to join.
        threads.swap(_threads);
    }
    _changed.notify_all();
    for (std::thread& thread : threads) thread.join();
}

void WorkerPool::work() {
    std::unique_lock lock(_mutex);
    for (;;) {
        ++_idle;
        _changed.wait(lock, [this] { return !_jobs.empty() || _stopping; });
        --_idle;
        if (_jobs.empty()) return;  // stopping, and nothing left to do
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        // Jobs run unlocked, so others can be queued and started meanwhile. A job must not throw:
        // the exception would leave the thread's function and end the process.
        lock.unlock();
        job();
        lock.lock();
    }
}

HttpServer::HttpServer(std::chrono::milliseconds arrival, std::chrono::milliseconds writeTimeout)
    : _arrival(arrival), _writeTimeout(writeTimeout), _stopped(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

HttpServer::~HttpServer() {
    if (_stopped >= 0) ::close(_stopped);
}

void HttpServer::stopListening() {
    // The eventfd is never read, so it stays readable and also ends waits that start later. It is
    // signalled before stop(), so that reads in progress give up.
    std::uint64_t one = 1;
    if (_stopped >= 0 && ::write(_stopped, &one, sizeof one) < 0) {
        // Only a full counter fails, and it is readable then all the same.
    }
    stop();
}

bool HttpServer::process_and_close_socket(socket_t socket) {
    bool done = false;
    // Once the library's listening socket is gone, a connection still queued is closed without
    // being served.
    if (svr_sock_ != INVALID_SOCKET) {
        // The arrival time runs from this call, not from when the connection was accepted.
        ConnectionStream stream(socket, _stopped, SteadyClock::now() + _arrival, _writeTimeout);
        bool closed = false;
        // One request a connection: an idle kept connection would hold a stop up.
        done = process_request(stream, true, closed, nullptr);
        // Covers a late request for which the library wrote nothing; if an answer or the 408 has
        // already gone out, this does nothing.
        stream.answerLate();
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return done;
}

}  // namespace backend
