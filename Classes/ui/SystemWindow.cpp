/*
 * Builds one layer from a stretched background, an optional web view and a close button, all
 * placed around the same centre. Both factories lead to initWithParam, which adds the web view
 * only for the web type. A spinner holds the page's place until the load handler calls
 * pageArrived, which swaps it for the page or a failure text. Closing slides the whole layer and
 * then runs the stored callback.
 */
#include "ui/SystemWindow.h"

#include "animation/Actions.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "ui/Indicator.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"
#include "widgets/WebView.h"

namespace {
constexpr const char* kFilter = "system/filter.png";
constexpr hz::Rect kFilterCut{0, 0, 640, 960};
constexpr float kPageWidth = 0.95f;  // of the window
constexpr float kPageHeight = 0.92f;
constexpr float kPageDrop = 0.01f;  // of the window's height
constexpr float kPageFontSize = 12;
constexpr hz::Color4B kPageText{40, 40, 40, 255};
constexpr hz::Size kSpinnerSize{40, 40};
constexpr float kCloseMoveSeconds = 0.25f;
constexpr const char* kPageFailedText = "ページを読み込めませんでした。\n通信環境をご確認ください。";
}  // namespace

SystemWindow* SystemWindow::createWithWebWindow(hz::Vec2 position, hz::Size size, std::string_view url,
                                                Callback onClose) {
    return hz::create<SystemWindow>(SYSTEM_WINDOW_TYPE_WEB, position, size, kFilter, kFilterCut, url,
                                    std::move(onClose));
}

SystemWindow* SystemWindow::createWithImageWindow(hz::Vec2 position, hz::Size size, std::string_view imagePath,
                                                  hz::Rect sourceRect, Callback onClose) {
    return hz::create<SystemWindow>(SYSTEM_WINDOW_TYPE_IMAGE, position, size, imagePath, sourceRect, std::string_view(),
                                    std::move(onClose));
}

bool SystemWindow::initWithParam(int type, hz::Vec2 position, hz::Size size, std::string_view imagePath,
                                 hz::Rect sourceRect, std::string_view url, Callback onClose) {
    if (!Layer::init()) return false;
    _onClose = std::move(onClose);
    addBackground(imagePath, sourceRect, position, size);
    if (type == SYSTEM_WINDOW_TYPE_WEB) addWebView(position, size, url);
    _menu = addMenu(*this);
    // The centre plus half the size gives the top right corner: a 300 by 400 window at (160, 240)
    // has its button at (310, 440).
    addButton(
        *_menu, skin::kSkin2, skin::kCloseCross, [this](hz::Node*) { close(); },
        position + hz::Vec2(size.width / 2, size.height / 2));
    // With a zero offset, closing moves the layer back to its own origin. A window that was not
    // moved stays where it is for 0.25 s and then runs the callback.
    _closeDiffPos = hz::Vec2(0, 0);
    _windowType = type;
    return true;
}

void SystemWindow::addBackground(std::string_view imagePath, hz::Rect sourceRect, hz::Vec2 position, hz::Size size) {
    hz::Sprite* background = hz::Sprite::createWithTexture(loadImage(imagePath));
    if (sourceRect.size.width > 0 && sourceRect.size.height > 0) background->setTextureRect(sourceRect);
    // Read after the cut is set, so that the scale fits the part shown. A 640 by 960 cut in a 320
    // by 480 window is scaled by 0.5 both ways.
    const hz::Size shown = background->getContentSize();
    if (shown.width > 0 && shown.height > 0) background->setScale(size.width / shown.width, size.height / shown.height);
    background->setPosition(position);
    addChild(background);
}

void SystemWindow::addWebView(hz::Vec2 position, hz::Size size, std::string_view url) {
    _webView =
        hz::WebView::create(hz::Size(size.width * kPageWidth, size.height * kPageHeight), kGameFont, kPageFontSize);
    _webView->setTextColor(kPageText);
    _webView->setScalesPageToFit(true);
    // In a 300 by 400 window the page is 285 by 368 and its centre lies 4 points below the
    // window's.
    _webView->setPosition(position.x, position.y - size.height * kPageDrop);
    _webView->setVisible(false);
    // The handler and the spinner are in place before loadURL is called at the end, so even a load
    // that finishes at once finds both.
    _webView->setOnLoadFinished([this](hz::WebView*, const std::string&, bool arrived) { pageArrived(arrived); });
    addChild(_webView);
    _spinner = Indicator::create(_webView->getPosition(), kSpinnerSize);
    if (_spinner) addChild(_spinner);
    _webView->loadURL(std::string(url));
}

// The spinner goes whether or not the page came; a page that did not come
// says so where it would have stood.
void SystemWindow::pageArrived(bool arrived) {
    _webView->setVisible(true);
    if (_spinner) removeChild(_spinner);
    _spinner = nullptr;
    // changeWebUrl can bring a second result, so an earlier failure text is taken away first;
    // otherwise two could lie on top of each other.
    if (_failedText) removeChild(_failedText);
    _failedText = arrived ? nullptr : addLabel(*this, kPageFailedText, kPageFontSize * 2, _webView->getPosition());
}

// The result of the new page comes back through the same pageArrived handler that was set when the
// view was built.
bool SystemWindow::changeWebUrl(std::string_view url) {
    if (!_webView) return false;
    _webView->loadURL(std::string(url));
    return true;
}

void SystemWindow::setLayerPos(hz::Vec2 position) { setPosition(position); }

void SystemWindow::startLayerMove(hz::Vec2 target, float seconds, Callback then) {
    hz::Action* move = hz::MoveTo::create(seconds, target);
    // The callback is the last step of the sequence, so it runs after the move has ended; without
    // one the bare move is run.
    if (then) move = hz::Sequence::create({move, hz::CallFunc::create(std::move(then))});
    runAction(move);
}

void SystemWindow::close() {
    // The flag is not reset, so a second press during the slide cannot start another move or run
    // the callback twice.
    if (_closing) return;
    _closing = true;
    _menu->setEnabled(false);
    startLayerMove(_closeDiffPos, kCloseMoveSeconds, [this] {
        hz::Handle<SystemWindow> keep(this);  // the callback removes the window
        if (Callback run = _onClose) run();
    });
}
