// A page from the web, shown as its text. The view fetches an address over
// HTTP, takes the markup out of the page and shows what a reader would read,
// in a label that scrolls vertically within the view. It embeds no browser:
// no pictures, styles, scripts or links.
//
// Fitted to the view, the text wraps at the view's width; otherwise only the
// page's own line breaks break it and it scrolls both ways. The load-finished
// notice comes on a later frame with whether the page arrived; a failed load
// shows nothing. A view that goes, or loads another address, hears nothing
// more of the load it started before.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "net/HttpClient.h"
#include "scene/Node.h"

namespace hz {

class Label;
class ScrollView;

class WebView : public Node {
public:
    using LoadFinished = std::function<void(WebView* view, const std::string& url, bool succeeded)>;

    static WebView* create(Size size, std::string_view fontFile, float fontSize);
    bool init(Size size, std::string_view fontFile, float fontSize);
    ~WebView() override;

    void loadURL(std::string url);
    void stopLoading();
    bool isLoading() const;
    const std::string& getURL() const { return _url; }
    // The text of the page last loaded.
    const std::string& getPageText() const { return _pageText; }

    void setScalesPageToFit(bool fit);
    bool getScalesPageToFit() const { return _fit; }
    void setOnLoadFinished(LoadFinished callback) { _onLoadFinished = std::move(callback); }
    void setTextColor(Color4B color);

    void setContentSize(Size size) override;
    std::string describeClass() const override { return "WebView"; }

private:
    void show(std::string text);
    void layout();

    Handle<ScrollView> _scroll;
    Handle<Label> _label;
    HttpRequestToken _load;
    LoadFinished _onLoadFinished;
    std::string _url, _pageText;
    bool _fit = true;
};

// What a reader reads of an HTML page: the text without markup, scripts,
// styles or the head, character references decoded, blank space collapsed,
// a line for each paragraph, line break, list item, table row or heading.
std::string pageText(std::string_view html);

}  // namespace hz
