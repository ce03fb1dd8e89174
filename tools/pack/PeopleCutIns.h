// The cut-ins of a person, as keyframe animations cut from the person's
// cut-in sheet (PeopleArt.h, namespace cutin):
//   "<name>_a"  the face-off at the goal area: the person's bust rising into
//               a 320 x 480 panel, played in a quarter of the screen;
//   "<name>_b"  a skill firing: a band sweeps open across the screen, the
//               bust dashes in with the skill caption and the name;
//   "<name>_c"  a rival showing up: the same from the other side, with the
//               rival's challenge.
// Each lasts about a second.
#pragma once

#include <string>

#include "animation/KeyframeData.h"

namespace pack::people {

// `name` is the cut-in's file name without ".ssbp"; `sheet` the picture its
// parts are cut from ("chara/ktin_01.png").
hz::KeyframeData cutInAnimations(const std::string& name, const std::string& sheet);

}  // namespace pack::people
