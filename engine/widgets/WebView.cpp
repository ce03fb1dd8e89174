/*
 * Fetches a page, reduces its HTML to plain text and shows that in a label inside a scroll view.
 * pageText is a single forward scan that builds no tree: it skips tags and hidden elements and
 * feeds the remaining characters to a LineWriter, which decides on spaces and line ends. The
 * response callback hands the result to show, which sets the label and calls layout. layout must
 * run again whenever the text, the size or the fit changes, since the scrollable area is measured
 * from the label.
 */
#include "widgets/WebView.h"

#include <utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iterator>
#include <utility>
#include <vector>

#include "text/Label.h"
#include "widgets/ScrollView.h"

namespace hz {
namespace {

constexpr float kMargin = 4;
// 8 MiB, or 8,388,608 bytes, handed to the request as its size limit.
constexpr std::uint64_t kMaxPageBytes = std::uint64_t{8} << 20;

// Elements whose content is never read.
constexpr std::array kHiddenElements{"head", "script", "style", "template", "noscript"};
// Elements that start and end a line of their own.
constexpr std::array kBlockElements{
    "address", "article",  "aside",      "blockquote", "body",   "caption", "dd", "div",  "dl",
    "dt",      "fieldset", "figcaption", "figure",     "footer", "form",    "h1", "h2",   "h3",
    "h4",      "h5",       "h6",         "header",     "hr",     "html",    "li", "main", "nav",
    "ol",      "p",        "pre",        "section",    "table",  "td",      "th", "tr",   "ul"};

template <std::size_t N>
bool isOneOf(std::string_view name, const std::array<const char*, N>& names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// ASCII blanks only, so a no-break space written directly in the page is kept as text.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The cast matters: std::tolower is undefined for negative values, which bytes above 0x7f are
// where char is signed.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// `prefix` must be in lower case already, and `at` must not exceed the text's size, or the
// subtraction wraps around.
bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[at + i]) != prefix[i]) return false;
    return true;
}

// The character a reference such as "amp", "#38" or "#x26" stands for; 0 when none.
char32_t decodeReference(std::string_view name) {
    struct Named {
        const char* name;
        char32_t c;
    };
    static constexpr Named kNamed[] = {{"amp", U'&'},    {"lt", U'<'},     {"gt", U'>'},    {"quot", U'"'},
                                       {"apos", U'\''},  {"nbsp", U' '},   {"copy", U'©'},  {"reg", U'®'},
                                       {"hellip", U'…'}, {"mdash", U'—'},  {"ndash", U'–'}, {"yen", U'¥'},
                                       {"times", U'×'},  {"middot", U'·'}, {"laquo", U'«'}, {"raquo", U'»'}};
    // "#x26" is read as hexadecimal 26, which is 38 or '&'. Digits that are missing, overflow or
    // have something after them give 0, and the caller then leaves the reference as written. A
    // number that parses but is no character, such as 0 or a surrogate, becomes U+FFFD.
    if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return 0;
        bool usable = value != 0 && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
        return usable ? char32_t(value) : U'\ufffd';
    }
    for (const Named& named : kNamed)
        if (name == named.name) return named.c;
    return 0;
}

// Gathers text into lines: blank space collapses, blocks end lines.
class LineWriter {
public:
    void text(char32_t c) { utf8::append(c, std::back_inserter(_line)); }
    void text(std::string_view s) { _line += s; }
    // Adds nothing at the start of a line or after another space, so "a \n b" comes out as "a b".
    void space() {
        if (!_line.empty() && _line.back() != ' ') _line += ' ';
    }
    // A block boundary ends a line that has text; a line break ends any line.
    void endLine(bool evenEmpty) {
        while (!_line.empty() && _line.back() == ' ') _line.pop_back();
        if (!_line.empty() || evenEmpty) _lines.push_back(std::move(_line));
        // A moved-from string has unspecified contents, so it is emptied before the next line
        // begins.
        _line.clear();
    }
    std::string finish() {
        endLine(false);
        std::string out;
        // The lines "", "a", "", "", "b" come out as "a", one blank line and "b".
        bool blank = true;  // drops blank lines at the start, and runs of them
        for (auto& line : _lines) {
            if (line.empty() && blank) continue;
            blank = line.empty();
            out += line;
            out += '\n';
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

private:
    std::string _line;
    std::vector<std::string> _lines;
};

}  // namespace

std::string pageText(std::string_view page) {
    // Once the bytes are valid UTF-8, the scan can go byte by byte: '<', '&' and the blanks never
    // occur inside a multi-byte character.
    const std::string source = utf8::replace_invalid(page, U'\ufffd');
    const std::string_view html = source;
    LineWriter out;
    bool pre = false;
    std::size_t i = 0;
    while (i < html.size()) {
        char c = html[i];
        if (c == '<' && html.compare(i, 4, "<!--") == 0) {
            std::size_t end = html.find("-->", i + 4);
            // A comment that is never closed hides the rest of the page.
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        // A '<' before anything else, as in "1 < 2" or "<3", is ordinary text.
        bool tagStart = c == '<' && i + 1 < html.size() &&
                        (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' ||
                         html[i + 1] == '!' || html[i + 1] == '?');
        if (tagStart) {
            std::size_t at = i + 1;
            bool closing = html[at] == '/';
            if (closing) ++at;
            std::string name;
            while (at < html.size() && std::isalnum(static_cast<unsigned char>(html[at]))) name += lower(html[at++]);
            // The end of the tag, past quoted attribute values.
            char quote = 0;
            // In <a title="x>y"> the first '>' lies within quotes and does not end the tag.
            while (at < html.size() && (quote || html[at] != '>')) {
                if (quote && html[at] == quote)
                    quote = 0;
                else if (!quote && (html[at] == '"' || html[at] == '\''))
                    quote = html[at];
                ++at;
            }
            // A tag cut off by the end of the page leaves `at` at the size, so the step past '>'
            // is capped.
            i = std::min(at + 1, html.size());
            if (!closing && isOneOf(name, kHiddenElements)) {
                // Skip to the matching end tag; a head also ends where the body begins.
                std::string end = "</" + name;
                std::size_t j = i;
                while (j < html.size() && !startsWithNoCase(html, j, end) &&
                       !(name == "head" && startsWithNoCase(html, j, "<body")))
                    ++j;
                // The search stops at "</name" or, for a head, at "<body". The character after '<'
                // tells which, and a match guarantees that it exists.
                if (j < html.size() && html[j + 1] != '/') {
                    i = j;  // the body's own tag is read as usual
                    continue;
                }
                std::size_t close = html.find('>', j);
                i = close == std::string_view::npos ? html.size() : close + 1;
                continue;
            }
            // "a<br><br>b" keeps a blank line between the two, while "</p><p>" ends only one line,
            // as a block adds no empty ones.
            if (name == "br") {
                out.endLine(true);
            } else if (isOneOf(name, kBlockElements)) {
                out.endLine(false);
                if (name == "pre") pre = !closing;
            }
            continue;
        }
        if (c == '&') {
            std::size_t end = html.find(';', i + 1);
            // Limits a reference to 11 characters between '&' and ';', so a stray '&' does not
            // pair with a distant semicolon.
            if (end != std::string_view::npos && end - i <= 12) {
                if (char32_t decoded = decodeReference(html.substr(i + 1, end - i - 1))) {
                    // The decoded character goes straight to the output and is not scanned again,
                    // so "&lt;b&gt;" shows as "<b>" and does not become a tag.
                    out.text(decoded);
                    i = end + 1;
                    continue;
                }
            }
        }
        if (isSpace(c)) {
            // Preformatted text keeps its blanks and line breaks. The carriage return is dropped
            // so that CRLF counts as one break.
            if (!pre)
                out.space();
            else if (c == '\n')
                out.endLine(true);
            else if (c != '\r')
                out.text(" ");
            ++i;
            continue;
        }
        out.text(std::string_view(&html[i], 1));
        ++i;
    }
    return out.finish();
}

// ---- the view -----------------------------------------------------------------

WebView* WebView::create(Size size, std::string_view fontFile, float fontSize) {
    return hz::create<WebView>(size, fontFile, fontSize);
}

bool WebView::init(Size size, std::string_view fontFile, float fontSize) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    _scroll = ScrollView::create(size);
    _scroll->setDirection(ScrollView::Direction::Vertical);
    addChild(_scroll);
    _label = Label::createWithTTF("", fontFile, fontSize);
    _label->setAnchorPoint(Vec2(0, 0));
    _label->setPosition(Vec2(kMargin, kMargin));
    _scroll->addChild(_label);
    setContentSize(size);
    return true;
}

// Defined here, where Label and ScrollView are complete types; the header only declares them.
WebView::~WebView() = default;

void WebView::setContentSize(Size size) {
    Node::setContentSize(size);
    layout();
}

void WebView::setScalesPageToFit(bool fit) {
    _fit = fit;
    layout();
}

void WebView::setTextColor(Color4B color) { _label->setTextColor(color); }

void WebView::loadURL(std::string url) {
    // Cancels the earlier load before its address is replaced, so an old answer cannot be reported
    // under the new one.
    stopLoading();
    _url = std::move(url);
    HttpRequest request;
    request.url = _url;
    request.maxBytes = kMaxPageBytes;
    // The token dies with this view, and the answer with it.
    _load = HttpClient::get().send(std::move(request), [this](const HttpResponse& response) {
        // The callback below may drop the view, which has to last until the call returns.
        Handle<WebView> keep(this);
        // A failure shows an empty page; the client has logged why.
        show(response.succeeded
                 ? pageText(std::string_view(reinterpret_cast<const char*>(response.data.data()), response.data.size()))
                 : std::string());
        // A copy, because the callback may call loadURL and change _url while it still holds the
        // reference.
        std::string url = _url;
        if (_onLoadFinished) _onLoadFinished(this, url, response.succeeded);
    });
}

// Leaves the page on show and its address as they are.
void WebView::stopLoading() { _load.cancel(); }

bool WebView::isLoading() const { return _load.isPending(); }

void WebView::show(std::string text) {
    _pageText = std::move(text);
    _label->setString(_pageText);
    layout();
}

void WebView::layout() {
    if (!_scroll) return;  // still in init
    Size size = getContentSize();
    _scroll->setViewSize(size);
    _scroll->setDirection(_fit ? ScrollView::Direction::Vertical : ScrollView::Direction::Both);
    // The lower bound keeps a view narrower than the margins from passing 0, which means no
    // wrapping. The width is set before the label is measured, since wrapping changes its height.
    _label->setMaxLineWidth(_fit ? std::max(size.width - 2 * kMargin, 1.0f) : 0);
    Size text = _label->getContentSize();
    Size content(_fit ? size.width : std::max(size.width, text.width + 2 * kMargin), text.height + 2 * kMargin);
    _scroll->setContainerSize(content);
    // y points up, so a view 200 high with content 500 high needs an offset of -300 to show the
    // top. Content 100 high gets +100 and sits at the top. A resize or a change of fit returns to
    // the top as well.
    _scroll->setContentOffset(Vec2(0, size.height - content.height));  // the page's top
}

}  // namespace hz
