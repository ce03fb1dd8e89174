// One course step: the speed, the objects, the distance, the background, the
// course-type changes, the chain, the middle result and the goal.
#include "race/course/StageManager.h"

void StageManager::update(float, hz::Node*) {}
void StageManager::update_speed(float) {}
void StageManager::update_stageObjects(float, hz::Node*) {}
void StageManager::update_stageBgChip(unsigned) {}
void StageManager::update_stageCource(unsigned) {}
void StageManager::update_stageCamera() {}
void StageManager::updateRunChainCombo(int) {}
void StageManager::updateChainComboStatus() {}
void StageManager::startAction(hz::Node*) {}
void StageManager::takeMiddleResult() {}
void StageManager::reachGoal() {}
void StageManager::showToast(hz::Vec2, const char*, hz::Rect, hz::Size, hz::Vec2) {}
void StageManager::showUnsuitedEffect() {}
