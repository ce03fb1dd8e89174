// What the card, party, gacha and collection screens share beside their
// rules (team/Masters.h): a card's face icon.
#pragma once

#include <functional>
#include <string>

#include "core/Object.h"
#include "scene/Scene.h"
#include "team/Masters.h"
#include "ui/NoticeWindow.h"

class CharacterParameter;
namespace hz {
class Sprite;
}

namespace team {

// The card's 128 x 128 face icon, stretched to `side` points; a sprite that
// draws nothing without a master.
hz::Sprite* createFaceIcon(const CharacterParameter* master, float side);

}  // namespace team
