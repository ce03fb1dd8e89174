// The status display of the race and the set-up of the goal area.
#include "race/course/StageManager.h"

bool StageManager::createStageStatus(hz::Node*) { return false; }
bool StageManager::update_stageStatus() { return false; }
void StageManager::update_characterRank() {}
void StageManager::changeGameSpeed(int) {}
void StageManager::setup_goalArea() {}
