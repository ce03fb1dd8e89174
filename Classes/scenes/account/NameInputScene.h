// The first-run page that asks for the player's name: a framed window with a
// text box of at most 12 characters and an OK button. An empty name is
// refused with a notice; any other name is stored in the player's account
// record (in memory, until the tutorial saves the user data) and the page
// reports that it is done. The caller removes the page.
#pragma once

#include <functional>
#include <string>

#include "scene/Scene.h"
#include "widgets/TextInputBox.h"

class NoticeWindow;

class NameInputScene : public hz::Layer, public hz::TextInputBoxDelegate {
public:
    using Callback = std::function<void()>;

    static constexpr int kMaxNameLength = 12;
    static constexpr int kPageOrder = 1000000;

    static NameInputScene* create(Callback onDone);
    virtual bool init(Callback onDone);
    ~NameInputScene() override;

    // The length rule: a text of 13 or more characters keeps its first 12.
    static std::string limitName(const std::string& text);
    // What is stored of a typed name: control characters and line breaks
    // go; an empty result is refused.
    static std::string cleanName(const std::string& text);

    // The text box's delegate: typing and Return apply the length rule.
    void editBoxEditingDidBegin(hz::TextInputBox*) override {}
    void editBoxEditingDidEnd(hz::TextInputBox*) override {}
    void editBoxTextChanged(hz::TextInputBox* box, const std::string& text) override;
    void editBoxReturn(hz::TextInputBox* box) override;

    // The OK button.
    void decide();

    hz::TextInputBox* getNameEditBox() const { return _nameEditBox.get(); }
    NoticeWindow* getNoticeWindow() const { return _noticeWindow.get(); }
    std::string describeClass() const override { return "NameInputScene"; }

private:
    void addWindow();
    void addTexts();
    void addNameBox();
    void addOkButton();
    void applyLengthRule(hz::TextInputBox& box);
    void refuseEmptyName();

    Callback _onDone;
    hz::Handle<NoticeWindow> _noticeWindow;
    hz::Handle<hz::TextInputBox> _nameEditBox;
};
