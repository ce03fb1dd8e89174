// Which class a skill record makes, and the race's presentations.
#include "race/racers/Character.h"
#include "race/racers/RivalCharacter.h"
#include "race/skills/AceSkils.h"
#include "race/skills/ActiveSkils.h"
#include "race/skills/GoalAreaRenderings.h"
#include "race/skills/RacePresentations.h"
#include "race/skills/SkilManager.h"

#include "data/master/SkilParameter.h"

// Chooses the class by efficacy type: a kind from timedSkilKind gives a TimedSkil, while 13, 14
// and 15 have classes of their own. A type that matches nothing leaves skill null, and entry then
// lists nothing and returns null. The manager passes itself as the layer, so the skill's nodes
// become its children.
SkilObject* SkilManager::setSkil(Character* racer) {
    SkilParameter* record = racer && racer->getChParam() ? racer->getSkilParameter() : nullptr;
    if (!record) return nullptr;
    const int type = record->getEfficacyType();
    SkilObject* skill = nullptr;
    if (const TimedSkilKind* kind = timedSkilKind(type)) skill = TimedSkil::create(*kind, racer, this);
    if (type == 13) skill = StaminaRecovery::create(racer, this);
    if (type == 14) skill = SkilSkilGaugeIncrease::create(racer, this);
    if (type == 15) skill = SkilBarricadeConversion::create(racer, this);
    return entry(skill);
}

// All three checks must pass before AceSkil is made: a racer, its card and its ace record.
SkilObject* SkilManager::setAceSkil(Character* racer) {
    if (!racer || !racer->getChParam() || !racer->getAceSkilParameter()) return nullptr;
    return entry(AceSkil::create(racer, this));
}

// Kira_Rina's init has already changed the music and set state 0 when entry lists it; the
// manager's updates reach it only from then on.
SkilObject* SkilManager::playSkil_kiraRina(Character* racer) { return entry(Kira_Rina::create(racer, this)); }

SkilObject* SkilManager::playSkil_recoveryGameOver(Character* racer) {
    return entry(RecoveryGameOver::create(racer, this));
}

// The notice refuses to start without a stage and its StageInfo, so the course must be set up
// before this call.
SkilObject* SkilManager::playSkil_rivalAdventNotice(RivalCharacter* rival) {
    return entry(RivalAdventNotice::create(rival, this));
}

SkilObject* SkilManager::playSkil_bondAlbumRendering(Character* racer) {
    return entry(SkilBondAlbumBonus::create(racer, this));
}

SkilObject* SkilManager::playSkil_goalAreaRendering(Character* ace) {
    return entry(SkilRenderingGoalArea::create(ace, this));
}

SkilObject* SkilManager::playSkil_goalAreaRenderingSingleCombat(Character* racer, Character* second) {
    return entry(SkilRenderingSingleCombat::create(racer, second, this));
}

SkilObject* SkilManager::playSkil_goalAreaRenderingAce(Character* ace) {
    return entry(SkilRenderingAce::create(ace, this));
}

SkilObject* SkilManager::playSkil_goalAreaRenderingAceAssist(Character* assist) {
    return entry(SkilRenderingAceAssist::create(assist, this));
}
