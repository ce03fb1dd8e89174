// The seller's notice that the act on specified commercial transactions
// asks for, in a scrolling window that slides up from below; the shop opens
// it. Its one button closes it through the caller's callback, which removes
// the page.
#pragma once

#include <functional>
#include <string>

#include "scene/Scene.h"
#include "widgets/ScrollView.h"

namespace hz {
class Label;
}  // namespace hz

class LawNotationScene : public hz::Layer, public hz::ScrollViewDelegate {
public:
    using Callback = std::function<void()>;

    static constexpr int kPageOrder = 1000000;

    static LawNotationScene* create(Callback onClose);
    virtual bool init(Callback onClose);
    ~LawNotationScene() override;

    static std::string loadText_SpecifiedCommercialTransactionsLaw();
    // Puts `text` into the scroll view, scrolled to its first line; an empty
    // text changes nothing.
    void updateTextLabel(const std::string& text);

    void scrollViewDidScroll(hz::ScrollView*) override {}
    void scrollViewDidZoom(hz::ScrollView*) override {}

    hz::ScrollView* getScrollView() const { return _textScrollView.get(); }
    hz::Label* getTextLabel() const { return _textLabel.get(); }
    hz::Layer* getContentLayer() const { return _contentLayer.get(); }
    std::string describeClass() const override { return "LawNotationScene"; }

private:
    void addScroller();

    Callback _onClose;
    hz::Handle<hz::Layer> _contentLayer;
    hz::Handle<hz::Label> _textLabel;
    hz::Handle<hz::Layer> _textLayer;
    hz::Handle<hz::ScrollView> _textScrollView;
};
