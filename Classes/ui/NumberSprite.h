// A whole number that counts from a start value to a target over a fixed
// number of frames, up or down, and lands exactly on the target on the last
// of them. It shows either as digit pictures cut from a digit strip (up to
// seven digits, with thousands separators) or as a label with thousands
// separators and a suffix.
#pragma once

#include <array>
#include <string>

#include "core/Geometry.h"
#include "scene/Scene.h"
#include "text/Label.h"

namespace hz {
class Sprite;
class Texture;
}  // namespace hz

// The decimal digits of the integer part of `value`; 1 for 0 and below.
int countDigits(double value);
// The digit of `value` (not negative) at `place`: 0 the ones, 1 the tens.
int digitAt(int value, int place);

class NumberSprite : public hz::Layer {
public:
    static constexpr int kMaxDigits = 7;
    // The thousands separator of every digit strip.
    static constexpr hz::Rect kSeparatorRect{928, 440, 32, 72};

    static NumberSprite* create(float frames);
    virtual bool init(float frames);

    // Digit pictures: `digitRect` is the digit 0 of the strip in `texture`,
    // the digits 1 to 9 follow it to the right. The ones digit stands at
    // `position`, the others 0.45 digit widths apart to its right, or to its
    // left when `rightToLeft` is set.
    void setSprite(hz::Vec2 position, hz::Vec2 anchor, hz::Texture* texture, hz::Rect digitRect, int target, int start,
                   bool rightToLeft);
    // A label at `fontSize`, drawn at half scale. Called again on the same
    // counter it only changes the text, not the count.
    void setLabel(hz::Vec2 position, hz::TextHAlignment alignment, int fontSize, int target, int start,
                  const std::string& suffix);

    // One step of the count.
    void update(float dt) override;

    int getTarget() const { return _target; }
    // The value shown now.
    int getValue() const { return static_cast<int>(_current); }
    bool isCounting() const { return _mode != Mode::Nothing && _current != _target; }

    std::string describeClass() const override { return "NumberSprite"; }

private:
    enum class Mode { Nothing, Digits, Label };

    void startCount(int target, int start);
    void showDigits();
    void showLabel();

    int _target = 0;
    int _start = 0;
    double _current = 0;  // wide enough for every int the count can show
    float _frames = 0;
    long _steps = 0;
    hz::Handle<hz::Sprite> _firstSeparator;
    hz::Handle<hz::Sprite> _secondSeparator;
    std::array<hz::Handle<hz::Sprite>, kMaxDigits> _digits;
    std::string _suffix;
    hz::Rect _digitRect;
    hz::Handle<hz::Label> _label;
    Mode _mode = Mode::Nothing;
};
