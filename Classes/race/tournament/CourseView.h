// What the tournament screens share: the bar of a course's flat, climb and
// goal-area stretches drawn from its map file, the school backdrop of the
// party's ace, and the rules of the map's course buttons.
#pragma once

#include <vector>

#include "scene/Scene.h"

class StageInfo;
class UserParameter;
class UserStageInfo;

namespace course_view {

// The runs of a map file's ground kinds, in order: (kind, chips).
std::vector<std::pair<int, int>> runsOf(const std::vector<int>& chips);
// The course's chips from its map file; empty when it cannot be read.
std::vector<int> chipsOf(const StageInfo& course);
// Fills `layer` (emptied first) with the bar of `course`; the right end
// label at `rightLabelX`. Nothing without a course or a map file name.
void update_courseLayer(hz::Node* layer, StageInfo* course, float rightLabelX = 274);

// The backdrop of the ace's school behind `parent`; false when the party is
// empty or its ace has no card record (the screen then builds only its way back).
bool addAceBackdrop(hz::Node& parent);

enum class Button { Hidden, Open, Locked };
// How the map draws the course of `progress`.
Button buttonOf(const UserParameter& user, const UserStageInfo& progress);

}  // namespace course_view
