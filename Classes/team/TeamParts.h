// What the card, party, gacha and collection screens share beside their
// rules (team/Masters.h): a card's face icon and the pulsing arrows that
// turn a list's pages.
#pragma once

#include <functional>
#include <string>

#include "core/Object.h"
#include "scene/Scene.h"
#include "team/Masters.h"
#include "ui/NoticeWindow.h"

class CharacterParameter;
namespace hz {
class Menu;
class RepeatForever;
class Sprite;
}  // namespace hz

namespace team {

// The card's 128 x 128 face icon, stretched to `side` points; a sprite that
// draws nothing without a master.
hz::Sprite* createFaceIcon(const CharacterParameter* master, float side);

// The pulse of an arrow button at half scale: down to 0.4 and back in 0.5 s
// each way, for ever.
hz::RepeatForever* arrowPulse();
// The two pulsing page arrows in `menu` at (16, y) and (304, y): the left one
// runs `turn(false)`, the right one `turn(true)`. They play no sound.
void addPageArrows(hz::Menu& menu, float y, std::function<void(bool right)> turn);

}  // namespace team
