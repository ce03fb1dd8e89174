/*
 * Counts a number from a start value to a target, one step a frame, and draws it as cut digit
 * sprites or as one label. setSprite() or setLabel() picks the mode and calls startCount(); until
 * one of them has run, update() does nothing. From then on update() works out `_current` and hands
 * over to showDigits() or showLabel(), which read the value from there.
 */
#include "ui/NumberSprite.h"

#include <algorithm>
#include <iterator>

#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "ui/ScreenParts.h"

namespace {
// Digits stand this share of a digit's width apart; the separators halfway between two of them.
constexpr float kDigitSpacing = 0.45f;
// Measured in digit spacings from the ones digit: 2.5 lies between the hundreds (place 2) and the
// thousands (place 3).
constexpr float kFirstSeparatorPlace = 2.5f;
constexpr float kSecondSeparatorPlace = 5.5f;
constexpr float kPictureScale = 0.5f;

// The index is the exponent. The table ends at 10^9, the largest power of ten a 32-bit int holds.
constexpr int kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The anchor sits on the edge the text is aligned to, so a number that gains digits grows away
// from its position.
hz::Vec2 anchorFor(hz::TextHAlignment alignment) {
    switch (alignment) {
        case hz::TextHAlignment::Left:
            return {0, 0};
        case hz::TextHAlignment::Right:
            return {1, 0};
        case hz::TextHAlignment::Center:
            break;
    }
    return {0.5f, 0};
}
}  // namespace

int countDigits(double value) {
    // Written as a negation so that NaN ends here too, along with fractions, zero and negatives.
    if (!(value >= 1)) return 1;
    // For 1000 the loop passes 10, 100 and 1000 and stops at 10000, giving 4. The limit of 10
    // keeps the index inside the table.
    int digits = 1;
    while (digits < 10 && value >= kPowersOfTen[digits]) ++digits;
    return digits;
}

int digitAt(int value, int place) {
    // digitAt(4072, 1) is 4072 / 10 = 407, and 407 % 10 = 7. A place past the table gives 0
    // instead of reading beyond it.
    return place < int(std::size(kPowersOfTen)) ? value / kPowersOfTen[place] % 10 : 0;
}

NumberSprite* NumberSprite::create(float frames) { return hz::create<NumberSprite>(frames); }

bool NumberSprite::init(float frames) {
    if (!Layer::init()) return false;
    _frames = frames;
    scheduleUpdate();
    return true;
}

void NumberSprite::startCount(int target, int start) {
    _target = target;
    _start = start;
    _current = start;
    _steps = 0;
}

void NumberSprite::setSprite(hz::Vec2 position, hz::Vec2 anchor, hz::Texture* texture, hz::Rect digitRect, int target,
                             int start, bool rightToLeft) {
    // The signed step between places: a digit 64 wide gives 28.8, or -28.8 when the number runs to
    // the left.
    const float along = (rightToLeft ? -1.0f : 1.0f) * kDigitSpacing * digitRect.size.width;
    auto place = [&](hz::Handle<hz::Sprite>& slot, float at) {
        // A slot already filled keeps its sprite, so a later call changes the digit cut and the
        // count, not the layout.
        if (slot) return;
        slot = hz::Sprite::createWithTexture(texture, digitRect);
        slot->setScale(kPictureScale);
        slot->setAnchorPoint(anchor);
        slot->setPosition(position.x + along * at, position.y);
        addChild(slot);
    };
    for (int i = 0; i < kMaxDigits; ++i) place(_digits[std::size_t(i)], float(i));
    place(_firstSeparator, kFirstSeparatorPlace);
    place(_secondSeparator, kSecondSeparatorPlace);
    _firstSeparator->setTextureRect(kSeparatorRect);
    _secondSeparator->setTextureRect(kSeparatorRect);

    // Needed before showDigits(), which cuts each digit relative to it.
    _digitRect = digitRect;
    startCount(target, start);
    _mode = Mode::Digits;
    showDigits();
}

void NumberSprite::setLabel(hz::Vec2 position, hz::TextHAlignment alignment, int fontSize, int target, int start,
                            const std::string& suffix) {
    std::string text = Global::numberFormat(start) + suffix;
    if (_label) {
        _label->setString(text);
        return;
    }
    TextStyle style;
    style.alignment = alignment;
    _label = addLabel(*this, text, float(fontSize), position, style, anchorFor(alignment));
    _suffix = suffix;
    startCount(target, start);
    _mode = Mode::Label;
}

void NumberSprite::update(float) {
    if (_mode == Mode::Nothing || _current == _target) return;
    ++_steps;
    // Subtracted as doubles, because the distance between two ints can overflow an int.
    const double total = double(_target) - double(_start);
    // Counted from the start rather than summed, so that the last step lands on the target.
    double next = double(_steps) >= double(_frames) ? _target : _start + total * double(_steps) / double(_frames);
    // From 0 to 100 over 30 frames, step 1 gives 3.33 and step 30 gives 100. Setting the exact
    // target is what lets the equality test at the top end the count.
    if ((total > 0 && next >= _target) || (total < 0 && next <= _target)) next = _target;
    _current = next;
    if (_mode == Mode::Digits)
        showDigits();
    else
        showLabel();
}

void NumberSprite::showDigits() {
    // Cuts off the fraction and stops at 0, as digitAt() needs a value that is not negative.
    const int value = std::max(0, static_cast<int>(_current));
    const int digits = countDigits(value);
    const int shown = std::min(digits, kMaxDigits);
    for (int i = 0; i < kMaxDigits; ++i) {
        hz::Sprite* digit = _digits[std::size_t(i)];
        if (!digit) continue;
        digit->setVisible(i < shown);
        if (i >= shown) continue;
        hz::Rect cut = _digitRect;
        // The strip runs from 0 to the right, so a 7 in cuts 64 wide starts 448 further on.
        cut.origin.x += float(digitAt(value, i)) * _digitRect.size.width;
        digit->setTextureRect(cut);
    }
    // 999 has three digits and no separator; 1000 has four and shows the first.
    if (_firstSeparator) _firstSeparator->setVisible(digits > 3);
    if (_secondSeparator) _secondSeparator->setVisible(digits > 6);
}

void NumberSprite::showLabel() {
    if (_label) _label->setString(Global::numberFormat(static_cast<int>(_current)) + _suffix);
}
