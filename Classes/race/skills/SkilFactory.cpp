// Which class a skill record makes, and the race's presentations.
// (Being built: every creator answers null until its classes land.)
#include "race/skills/SkilManager.h"

SkilObject* SkilManager::setSkil(Character*) { return nullptr; }
SkilObject* SkilManager::setAceSkil(Character*) { return nullptr; }
SkilObject* SkilManager::playSkil_kiraRina(Character*) { return nullptr; }
SkilObject* SkilManager::playSkil_recoveryGameOver(Character*) { return nullptr; }
SkilObject* SkilManager::playSkil_rivalAdventNotice(RivalCharacter*) { return nullptr; }
SkilObject* SkilManager::playSkil_bondAlbumRendering(Character*) { return nullptr; }
SkilObject* SkilManager::playSkil_goalAreaRendering(Character*) { return nullptr; }
SkilObject* SkilManager::playSkil_goalAreaRenderingSingleCombat(Character*, Character*) { return nullptr; }
