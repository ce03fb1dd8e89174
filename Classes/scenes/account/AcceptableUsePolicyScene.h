// The page that shows the terms of use (type 0) or the privacy policy (type
// 1) in a scrolling window during the first-run setup and asks the player to
// accept. Accepting runs the caller's callback (the caller removes the page);
// declining, or the close button, starts the application again from the
// splash, so that the setup asks for the name again.
//
// The page slides in, and its buttons take a tap only once it has arrived:
// a double click on the terms' accept button must not accept the privacy
// policy, which opens where the terms stood, unseen.
#pragma once

#include <functional>
#include <string>

#include "scene/Scene.h"
#include "widgets/ScrollView.h"

namespace hz {
class Label;
class Menu;
}  // namespace hz

class AcceptableUsePolicyScene : public hz::Layer, public hz::ScrollViewDelegate {
public:
    using Callback = std::function<void()>;
    enum Type { kTermsOfUse = 0, kPrivacyPolicy = 1 };

    static constexpr int kPageOrder = 1000000;

    static AcceptableUsePolicyScene* create(Callback onAccept, int type);
    virtual bool init(Callback onAccept, int type);
    ~AcceptableUsePolicyScene() override;

    // The privacy policy for type 1, the terms of use for any other value.
    static std::string loadText(int type);

    void scrollViewDidScroll(hz::ScrollView*) override {}
    void scrollViewDidZoom(hz::ScrollView*) override {}

    // Both do nothing until the page has opened.
    void accept();
    void decline();
    bool isOpen() const { return _open; }
    // A decline has queued the restart: every button is ignored from then on.
    bool isLeaving() const { return _leaving; }

    hz::Layer* getContent() const { return _content; }
    hz::ScrollView* getScrollView() const { return _scrollView.get(); }
    hz::Label* getTextLabel() const { return _textLabel.get(); }
    std::string describeClass() const override { return "AcceptableUsePolicyScene"; }

private:
    void addPlates();
    void addText(int type);
    void addButtons();

    Callback _onAccept;
    hz::Layer* _content = nullptr;  // a child: what slides in
    hz::Menu* _menu = nullptr;      // a child of the content
    hz::Handle<hz::ScrollView> _scrollView;
    hz::Handle<hz::Label> _textLabel;
    bool _leaving = false;
    bool _open = false;
};
