// The race's yes-or-no window, the pause's retire question and the game
// over's continue offer: the race sheet's window, 296 x 304 points, its
// centre 152 points below the top of the screen, with the title cut
// `title`, a message in 12 points at `messageOffset` from the centre and the
// OK and cancel buttons below it, running `yes` and `no`. The caller adds
// and opens it.
#pragma once

#include <functional>
#include <string_view>

#include "core/Geometry.h"

class MessageWindow;

MessageWindow* createQuestionWindow(hz::Rect title, hz::Vec2 messageOffset, std::string_view message,
                                    std::function<void()> yes, std::function<void()> no);
