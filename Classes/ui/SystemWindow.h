// A framed window that shows a web page (with the busy spinner until the
// page has arrived) or a picture, with a close button at its top right.
// Pressing the close button moves the window layer to the close offset in
// 0.25 s and then runs the close callback, once; the caller removes the
// window there. setLayerPos and startLayerMove let the caller slide it in.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/Geometry.h"
#include "scene/Scene.h"

namespace hz {
class Menu;
class Label;
class WebView;
}  // namespace hz
class Indicator;

enum SYSTEM_WINDOW_TYPE { SYSTEM_WINDOW_TYPE_WEB = 1, SYSTEM_WINDOW_TYPE_IMAGE = 2 };

class SystemWindow : public hz::Layer {
public:
    using Callback = std::function<void()>;

    // The page at `url` over the filter picture, `size` points large.
    static SystemWindow* createWithWebWindow(hz::Vec2 position, hz::Size size, std::string_view url, Callback onClose);
    // A cut of the picture (the whole picture for an empty cut) stretched to `size`.
    static SystemWindow* createWithImageWindow(hz::Vec2 position, hz::Size size, std::string_view imagePath,
                                               hz::Rect sourceRect, Callback onClose);
    virtual bool initWithParam(int type, hz::Vec2 position, hz::Size size, std::string_view imagePath,
                               hz::Rect sourceRect, std::string_view url, Callback onClose);
    bool init(int type, hz::Vec2 position, hz::Size size, std::string_view imagePath, hz::Rect sourceRect,
              std::string_view url, Callback onClose) {
        return initWithParam(type, position, size, imagePath, sourceRect, url, std::move(onClose));
    }

    // Loads another page; false when the window shows no page.
    bool changeWebUrl(std::string_view url);
    bool isWindowType(int type) const { return _windowType == type; }
    virtual void setLayerPos(hz::Vec2 position);
    // Moves the window layer to `target` in `seconds`, then runs `then`.
    virtual void startLayerMove(hz::Vec2 target, float seconds, Callback then = nullptr);

    virtual hz::Vec2 getCloseDiffPos() const { return _closeDiffPos; }
    virtual void setCloseDiffPos(hz::Vec2 position) { _closeDiffPos = position; }
    virtual int getWindowType() const { return _windowType; }
    virtual void setWindowType(int type) { _windowType = type; }

    hz::WebView* getWebView() const { return _webView.get(); }
    bool isLoading() const { return _spinner.get() != nullptr; }
    std::string describeClass() const override { return "SystemWindow"; }

private:
    void addBackground(std::string_view imagePath, hz::Rect sourceRect, hz::Vec2 position, hz::Size size);
    void addWebView(hz::Vec2 position, hz::Size size, std::string_view url);
    void pageArrived(bool arrived);
    void close();

    hz::Handle<hz::WebView> _webView;
    hz::Handle<Indicator> _spinner;
    hz::Handle<hz::Label> _failedText;
    hz::Vec2 _closeDiffPos;
    Callback _onClose;
    int _windowType = 0;
    hz::Menu* _menu = nullptr;
    bool _closing = false;
};
