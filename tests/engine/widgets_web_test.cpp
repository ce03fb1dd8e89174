// Web views: what text a page shows, and loads from a loopback server that
// arrive on a later frame, fail quietly, or reach nobody once the view is gone.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fmt/format.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/BackgroundWork.h"
#include "support/EngineFixture.h"
#include "text/Label.h"
#include "widgets/ScrollView.h"
#include "widgets/WebView.h"

namespace hz {
namespace {

using test::EngineFixture;

constexpr const char* kFont = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";

// Calls pageText() directly, so these cases need neither a view nor a server.
TEST(PageTextTest, ShowsWhatAReaderReads) {
    struct Case {
        const char* name;
        const char* html;
        const char* text;
    };
    // References work in decimal and in hexadecimal. Zero, a surrogate and a number above 0x10FFFF
    // each become one U+FFFD, and so does each byte that cannot occur in UTF-8. Keep the space
    // after \xfe: a hex escape takes in every hex digit that follows, so a "b" right behind it
    // would be swallowed.
    const Case cases[] = {
        {"plain", "hello", "hello"},
        {"blank space collapses", "  a \n\t b  ", "a b"},
        {"blocks and breaks make lines", "<p>one</p><p>two<br>three</p><ul><li>x</li><li>y</li></ul>",
         "one\ntwo\nthree\nx\ny"},
        {"inline tags join", "<b>bo</b>ld <a href=\"/x\">link</a>", "bold link"},
        {"the head, scripts and styles are not read",
         "<html><head><title>T</title><style>p{}</style></head><body><script>var a = '<p>';</script>body</body>",
         "body"},
        {"a head left open ends at the body", "<head><title>T</title><body>text", "text"},
        {"comments", "a<!-- <p>hidden</p> -->b", "ab"},
        {"references", "&lt;&amp;&gt; &quot;&#26085;&#x672C;&quot; &copy;", "<&> \"日本\" ©"},
        {"unknown and broken references stay", "&bogus; & &#xZZ;", "&bogus; & &#xZZ;"},
        {"bad code points", "&#0;&#xD800;&#x110000;", "\uFFFD\uFFFD\uFFFD"},
        {"attributes with >", "<div title=\"a>b\">in</div>", "in"},
        {"a lone <", "1 < 2", "1 < 2"},
        {"preformatted text keeps its lines", "<pre>a  b\nc</pre>", "a  b\nc"},
        {"runs of breaks leave one blank line", "a<br><br><br><br>b", "a\n\nb"},
        {"Japanese", "<h1>お知らせ</h1><p>本日は<br>メンテナンス</p>", "お知らせ\n本日は\nメンテナンス"},
        {"damaged UTF-8", "a\xff\xfe b", "a\uFFFD\uFFFD b"},
        {"unclosed tag", "text<p", "text"},
    };
    for (const Case& c : cases) EXPECT_EQ(pageText(c.html), c.text) << c.name;
}

// A page server on a free loopback port, without keep-alive (an idle kept
// connection would hold up stop()).
class PageServer {
public:
    PageServer() {
        _server.set_keep_alive_max_count(1);
        // The only route: another path, such as /missing, gets a 404. A query is not part of the
        // match, so "/news?again" is answered here too.
        _server.Get("/news", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><body><h1>お知らせ</h1><p>新しいコースが<br>できました。</p></body></html>",
                                 "text/html; charset=utf-8");
        });
        // Binding comes before the thread starts, so the port is known and url() works as soon as
        // the constructor returns.
        _port = _server.bind_to_any_port("127.0.0.1");
        // listen_after_bind() blocks until the server is stopped, hence a thread of its own.
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // Waits for the server to run before a test sends requests or stops it, but gives up after
        // 5000 sleeps of a millisecond.
        for (int i = 0; i < 5000 && !_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PageServer() {
        // Stopping comes first because it makes the listening call return; join() would otherwise
        // wait forever.
        _server.stop();
        _thread.join();
    }
    // `path` brings its own leading slash.
    std::string url(const std::string& path) const { return fmt::format("http://127.0.0.1:{}{}", _port, path); }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

class WebViewTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
    }
    WebView* makeView() {
        WebView* view = WebView::create(Size(304, 522), kFont, 12);
        view->setPosition(160, 284);
        // Notices go to the fixture, not the view, so they can still be read after the view is
        // gone. They keep the order of arrival.
        view->setOnLoadFinished([this](WebView*, const std::string& url, bool ok) {
            notices.push_back(fmt::format("{} {}", ok ? "loaded" : "failed", url));
        });
        scene->addChild(view);
        return view;
    }
    // Lets the request finish, then steps the frame that answers it.
    void answer() {
        // A failure here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(BackgroundWork::waitIdle(30));
        stepFrames(1);
    }
    // Returns the last label in drawing order, or null when the view holds none.
    const Label* labelOf(WebView* view) {
        const Label* found = nullptr;
        view->walkInDrawingOrder([&](Node& node, int) {
            if (auto* label = dynamic_cast<Label*>(&node)) found = label;
        });
        return found;
    }

    Scene* scene = nullptr;
    // Each test has its own server and port, so expected notices are built with url() rather than
    // written out.
    PageServer server;
    std::vector<std::string> notices;
};

TEST_F(WebViewTest, LoadsAPageAndShowsItsTextOnALaterFrame) {
    WebView* view = makeView();
    view->loadURL(server.url("/news"));
    EXPECT_TRUE(view->isLoading());
    ASSERT_TRUE(BackgroundWork::waitIdle(30));
    // The request is finished by now, but no frame has been stepped, so the result must still be
    // held back.
    EXPECT_TRUE(notices.empty()) << "nothing arrives between frames";
    stepFrames(1);
    EXPECT_EQ(notices, (std::vector<std::string>{"loaded " + server.url("/news")}));
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->getPageText(), "お知らせ\n新しいコースが\nできました。");
    ASSERT_NE(labelOf(view), nullptr);
    EXPECT_EQ(labelOf(view)->getString(), view->getPageText());
    // The page text has three lines of its own; a fourth would mean that one had been wrapped.
    EXPECT_EQ(labelOf(view)->getLineCount(), 3) << "fitted to the view, no line is too long to wrap";
}

TEST_F(WebViewTest, AFailedLoadShowsNothingAndSaysSo) {
    WebView* view = makeView();
    // A good page is loaded first, so that there is text for the failed load to clear.
    view->loadURL(server.url("/news"));
    answer();
    // The server does answer this one, with a 404, which has to count as a failure just like a
    // refused connection.
    view->loadURL(server.url("/missing"));
    answer();
    EXPECT_EQ(view->getPageText(), "");
    view->loadURL("http://127.0.0.1:1/");  // nobody listens there
    answer();
    EXPECT_EQ(notices, (std::vector<std::string>{"loaded " + server.url("/news"), "failed " + server.url("/missing"),
                                                 "failed http://127.0.0.1:1/"}));
}

TEST_F(WebViewTest, ALoadOutlivedByNoViewReachesNobody) {
    WebView* view = makeView();
    view->loadURL(server.url("/news"));
    // Starts before any frame could deliver the first load, so one notice must come of the two
    // requests.
    view->loadURL(server.url("/news?again"));  // the first load is called off
    answer();
    EXPECT_EQ(notices.size(), 1u);

    WebView* gone = makeView();
    gone->loadURL(server.url("/news"));
    gone->removeFromParent();
    // Removal gives up the scene's reference and the drain the one left by create(), so the view
    // is destroyed before its answer is due.
    AutoreleasePool::drain();
    answer();
    // Still the one notice from the first view: the finished request found no view to report to.
    EXPECT_EQ(notices.size(), 1u);
}

}  // namespace
}  // namespace hz
