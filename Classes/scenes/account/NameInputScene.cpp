/*
 * Builds the page in init() from a dim layer, a window, texts, a text box and an OK button, then
 * waits for input. The text box reports to the page as its delegate, and a change or Return cuts
 * its text back to the limit. The OK button runs decide(), which cleans and cuts the text again,
 * then either opens a notice for an empty result or stores the name and runs the callback given to
 * create(). While the notice is open, its handle blocks decide() and the text box is disabled.
 */
#include "scenes/account/NameInputScene.h"

#include <fmt/format.h>
#include <utf8.h>

#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "ui/Notices.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr hz::Size kWindowBody{320, 328};
constexpr hz::Rect kCaption{736, 0, 240, 56};  // "名前の入力" (hz_sys_04.png)
constexpr float kPlateLift = 110;

constexpr const char* kPrompt = "プレイヤー名を入力してください。\n(最大{}文字まで)";
constexpr const char* kWarning = "※一度決定したプレイヤー名は\n変更できません。";
constexpr const char* kEmptyNameText = "１文字以上入力してください。";
constexpr const char* kPlaceholder = "プレイヤー名入力";
constexpr float kTextSize = 28;
constexpr float kTextLift = 40;

constexpr hz::Rect kInputFrame{0, 960, 512, 64};  // hz_sys_01.png
// 512 * 0.546875 is 280 points wide; with the 0.5 used for the height, 64 becomes 32, the height
// of kBoxSize.
constexpr float kInputFrameScaleX = 0.546875f;
constexpr hz::Size kBoxSize{270, 32};
constexpr float kBoxShift = 5;

constexpr const char* kOkSheet = "hz_sys_03.png";
constexpr hz::Rect kOkCut{800, 248, 152, 72};  // "決定"
constexpr float kOkDrop = 90;

// The first range holds tab, newline and carriage return; U+2028 and U+2029 are the Unicode line
// and paragraph separators.
bool isControl(char32_t c) { return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029; }
}  // namespace

NameInputScene* NameInputScene::create(Callback onDone) { return hz::create<NameInputScene>(std::move(onDone)); }

bool NameInputScene::init(Callback onDone) {
    if (!Layer::init()) return false;
    _onDone = std::move(onDone);
    addDimLayer(*this);
    setLocalZOrder(kPageOrder);
    addWindow();
    addTexts();
    addNameBox();
    addOkButton();
    return true;
}

NameInputScene::~NameInputScene() {
    // The box holds this page as its delegate and could outlive it through another handle. The
    // handle is null when init() stopped early.
    if (_nameEditBox) _nameEditBox->setDelegate(nullptr);
}

void NameInputScene::addWindow() {
    const hz::Vec2 centre = screenCentre();
    addPanel(*this, kWindowBody, centre);
    addTitle(*this, kCaption, centre + hz::Vec2(0, kPlateLift));
}

void NameInputScene::addTexts() {
    const hz::Vec2 centre = screenCentre();
    addLabel(*this, fmt::format(fmt::runtime(kPrompt), kMaxNameLength), kTextSize, centre + hz::Vec2(0, kTextLift), {},
             hz::Vec2(0.5f, 0.5f), 1);
    TextStyle red;
    red.text = hz::Color4B(255, 0, 0, 255);
    addLabel(*this, kWarning, kTextSize, centre - hz::Vec2(0, kTextLift), red, hz::Vec2(0.5f, 0.5f), 1);
}

void NameInputScene::addNameBox() {
    const hz::Vec2 centre = screenCentre();
    hz::Sprite* frame = addPicture(*this, skin::kSkin1, kInputFrame, centre, 1.0f);
    frame->setScale(kInputFrameScaleX, 0.5f);

    // The frame of the skin is the box's face: the box's own background stays clear.
    _nameEditBox = addInputBox(*this, kBoxSize, centre + hz::Vec2(kBoxShift, 0), kPlaceholder, this);
    // One more than a name may have, so that typing past the limit is seen
    // and cut back by the length rule.
    _nameEditBox->setMaxLength(kMaxNameLength + 1);
}

void NameInputScene::addOkButton() {
    hz::Menu* menu = addMenu(*this, 1);
    addButton(
        *menu, kOkSheet, kOkCut, [this](hz::Node*) { decide(); }, screenCentre() - hz::Vec2(0, kOkDrop));
}

std::string NameInputScene::limitName(const std::string& text) {
    // A positive count is the number of bytes to keep; zero or less leaves the text as it is.
    const int cut = Global::subBytesCnt_utf8(text, kMaxNameLength + 1);
    return cut > 0 ? text.substr(0, static_cast<std::size_t>(cut)) : text;
}

std::string NameInputScene::cleanName(const std::string& text) {
    // Must come before the loop, whose unchecked calls rely on valid UTF-8. Broken bytes become
    // U+FFFD, which is no control character and stays in the name.
    std::string valid = utf8::replace_invalid(text, U'\ufffd');
    std::string kept;
    for (auto it = valid.begin(); it != valid.end();) {
        char32_t c = utf8::unchecked::next(it);
        if (!isControl(c)) utf8::unchecked::append(c, std::back_inserter(kept));
    }
    return kept;
}

void NameInputScene::applyLengthRule(hz::TextInputBox& box) {
    const std::string& text = box.getText();
    std::string limited = limitName(text);
    if (limited != text) box.setText(limited);
}

void NameInputScene::editBoxTextChanged(hz::TextInputBox* box, const std::string&) {
    if (box) applyLengthRule(*box);
}

void NameInputScene::editBoxReturn(hz::TextInputBox* box) {
    if (box) applyLengthRule(*box);
}

void NameInputScene::decide() {
    if (_noticeWindow) return;
    playYesSound();
    // Cleaning comes first so that dropped characters do not use up the limit: a tab and 12
    // letters keep all 12 letters, while cutting first would leave 11.
    std::string name = limitName(cleanName(_nameEditBox->getText()));
    if (name.empty()) {
        refuseEmptyName();
        return;
    }
    Global::getInstance()->getUserParam()->setUserName(name);
    // The callback removes this page: both live until it returns.
    hz::Handle<NameInputScene> keep(this);
    Callback done = _onDone;
    if (done) done();
}

void NameInputScene::refuseEmptyName() {
    NoticeLook look;
    look.dim = false;
    _noticeWindow = createMessageNotice(
        kEmptyNameText,
        [this] {
            _noticeWindow = nullptr;
            _nameEditBox->setEnabled(true);
        },
        look);
    // Closing the notice is what enables the box again, so without a notice the box must stay
    // enabled.
    if (!_noticeWindow) return;
    addNotice(*this, _noticeWindow, kNoticeOrder);
    _nameEditBox->setEnabled(false);
}
