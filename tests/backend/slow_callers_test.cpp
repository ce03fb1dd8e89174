// Callers that send slowly: connections that trickle their request a byte at
// a time neither keep others from being answered nor last longer than the
// time a request has to arrive.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "BackendFixture.h"

namespace backend::test {
namespace {

// A connection that sends `atOnce`, then `trickled` one byte every 50 ms,
// and reads whatever the service answers, until the service closes it or the
// test ends.
class Trickler {
public:
    Trickler(int port, const std::string& atOnce, std::string trickled) : _request(std::move(trickled)) {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::send(_socket, atOnce.data(), atOnce.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(atOnce.size());
        if (_connected) _thread = std::thread([this] { run(); });
    }
    ~Trickler() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        ::close(_socket);
    }
    bool connected() const { return _connected; }
    // Waits until the service closed the connection (or `seconds` passed);
    // what it answered, and how much of the request it had by then.
    std::string answer(int seconds) {
        for (int i = 0; i < seconds * 20 && !_closed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return _closed ? _answer : "(still open)";
    }
    std::size_t sent() const { return _sent; }

private:
    void run() {
        while (!_stop) {
            pollfd watched{_socket, POLLIN, 0};
            if (::poll(&watched, 1, 50) > 0) {
                char buffer[512];
                ssize_t got = ::recv(_socket, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                _answer.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (_sent < _request.size() && ::send(_socket, &_request[_sent], 1, MSG_NOSIGNAL) == 1) ++_sent;
        }
        _closed = true;
    }

    std::string _request;
    int _socket = -1;
    bool _connected = false;
    std::thread _thread;
    std::atomic<bool> _stop{false}, _closed{false};
    std::atomic<std::size_t> _sent{0};
    std::string _answer;  // written by the thread until _closed
};

// A request whose headers take minutes to trickle.
const std::string kSlowHeaders =
    "POST /api/load_appState HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(4000, 'x') +
    "\r\nContent-Length: 2\r\n\r\n{}";

using SlowCallersTest = BackendFixture;

TEST_F(SlowCallersTest, OthersAreAnsweredWhileTricklingConnectionsLast) {
    // More than the eight workers the service keeps.
    std::vector<std::unique_ptr<Trickler>> tricklers;
    for (int i = 0; i < 12; ++i) {
        tricklers.push_back(std::make_unique<Trickler>(service->port(), "", kSlowHeaders));
        ASSERT_TRUE(tricklers.back()->connected());
    }
    for (int i = 0; i < 3; ++i) {
        Reply state = call("load_appState");
        EXPECT_EQ(state.status, 200);
        EXPECT_EQ(state.text("status_code"), "0");
    }
    Player player = newPlayer();
    EXPECT_EQ(call("load_userData", {{"data_object_id", s(player.doid)}}, player.session).text("ud"), "first:ud");
    // The service stops and starts again while they trickle on.
    restart();
    EXPECT_EQ(call("login", {{"id", s(player.id)}, {"password", s(player.password)}}).status, 200);
}

class RequestTimeTest : public BackendFixture {
protected:
    void configure(Settings& settings) const override {
        BackendFixture::configure(settings);
        settings.requestSeconds = 1;
    }
};

TEST_F(RequestTimeTest, ACallerThatSendsTooSlowlyIsAnswered408AndCutOff) {
    const std::string body = "{\"a\":\"" + std::string(400, 'x') + "\"}";
    struct Case {
        const char* what;
        std::string atOnce, trickled;
    };
    const Case cases[] = {
        {"headers", "", kSlowHeaders},
        {"body",
         "POST /api/load_appState HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\n\r\n",
         body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trickler trickler(service->port(), c.atOnce, c.trickled);
        ASSERT_TRUE(trickler.connected());
        // Bounded by the test's patience, not its clock: the trickle alone
        // would take twenty seconds and more.
        std::string answer = trickler.answer(60);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 408 ")) << answer;
        EXPECT_NE(answer.find(R"({"error":"the request came too slowly"})"), std::string::npos) << answer;
        EXPECT_LT(trickler.sent(), c.trickled.size());
    }
    EXPECT_EQ(call("load_appState").status, 200);
}

}  // namespace
}  // namespace backend::test
