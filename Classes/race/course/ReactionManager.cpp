/*
 * Shows one balloon picture over the lead racer when a trigger passes the reaction table's tests.
 * checkReaction walks the loaded reactions, and isReaction judges a candidate and also writes the
 * player's records, so asking it is not free of effects. For type 3 it hands on to
 * isSpecialReaction. A hit starts two countdowns that update runs down, and checkReaction refuses
 * new work until the balloon is hidden and the pause is over. The single instance lives in a
 * file-local slot, which getInstance fills on demand and peekInstance merely reads.
 */
#include "race/course/ReactionManager.h"

#include <utility>

#include "data/master/CharacterCommonParameter.h"
#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/player/UserCCParameter.h"
#include "data/player/UserReactionInfo.h"
#include "graphics/Sprite.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "ui/ScreenParts.h"

namespace {

constexpr const char* kReactionMaster = "json/datas/json_reaction_datas.json";

hz::Handle<ReactionManager>& instanceSlot() {
    static hz::Handle<ReactionManager> instance;
    return instance;
}

// Goes by the last ".png" in the name: "a.png" gives "a_reaction.png", and a name without ".png"
// comes back unchanged.
std::string reactionSheet(const std::string& image) {
    std::string name = image;
    std::size_t png = name.rfind(".png");
    if (png != std::string::npos) name.replace(png, 4, "_reaction.png");
    return name;
}

}  // namespace

ReactionManager* ReactionManager::getInstance() {
    if (!instanceSlot()) instanceSlot() = create();
    return instanceSlot().get();
}

ReactionManager* ReactionManager::peekInstance() { return instanceSlot().get(); }

void ReactionManager::releaseInstance() {
    // The slot is emptied before the teardown, so peekInstance already gives null while the layer
    // is detached; the local handle keeps the object alive until both calls are done.
    if (hz::Handle<ReactionManager> old = std::exchange(instanceSlot(), nullptr)) {
        old->removeFromParent();
        old->removeAllChildren();
    }
}

ReactionManager* ReactionManager::create() { return hz::create<ReactionManager>(); }

bool ReactionManager::init() {
    if (!Layer::init()) return false;
    setLocalZOrder(kDrawOrder);
    _balloon = hz::Sprite::create();
    _balloon->setScale(0.5f);
    _balloon->setVisible(false);
    addChild(_balloon, kDrawOrder);
    RowTable rows =
        JsonParse::reactionDatas_jsonParser(JsonParse::loadZipJsonFile(kReactionMaster, JsonParse::kMasterArchive));
    for (const auto& [id, row] : rows)
        if (ReactionInfo* reaction = ReactionInfo::parseMapData(row)) _reactions.pushBack(reaction);
    return true;
}

bool ReactionManager::checkReaction(int kind, int type, float x, const DrawSource& draw) {
    // Peeking keeps a mere check from creating a team or stage manager; without a stage the
    // interval test is passed over.
    CharacterManager* team = CharacterManager::peekInstance();
    StageManager* stage = StageManager::peekInstance();
    Character* lead = team ? team->getPlayer() : nullptr;
    if ((stage && stage->isInterval()) || _reactions.empty() || !lead || !_balloon) return false;
    if (_cooldownFrames > 0 || _balloon->isVisible()) return false;
    CharacterCommonParameter* person = lead->getCommonParam();
    if (!person) return false;
    for (const hz::Handle<ReactionInfo>& reaction : _reactions) {
        // A lead whose condition type is 0 is barred from all reactions with a non-zero type, not
        // just from type 3.
        if (reaction->getReactionType() != 0 && person->getSpReactionConditionType() == 0) continue;
        if (reaction->getReactionType() != type) continue;
        const long n = draw() % 1000;
        if (10 * reaction->getIncidence() > n) continue;
        // Comes last because it may unlock the reaction and use up the racer's new-reaction flag;
        // the cheaper tests must have passed by then.
        if (!isReaction(kind, reaction, x, lead)) continue;
        // Counted in passes of update: a draw time of 2 gives 120. The pause of 300 starts at the
        // same moment, so it overlaps the showing time.
        _balloonFrames = float(reaction->getDrawTime() * 60);
        _cooldownFrames = float(kCooldownPasses);
        CharacterParameter* card = lead->getChParam();
        hz::Texture* sheet = card ? loadImage(reactionSheet(card->getImgName())) : nullptr;
        _balloon->setTexture(sheet);
        _balloon->setTextureRect(reaction->getSrc());
        _balloon->setVisible(true);
        return true;
    }
    return false;
}

bool ReactionManager::isReaction(int kind, ReactionInfo* reaction, float x, Character* racer) {
    UserCCParameter* records = racer ? racer->getCCParam() : nullptr;
    CharacterCommonParameter* person = racer ? racer->getCommonParam() : nullptr;
    if (!racer || !racer->card() || !person || !racer->getChParam() || !records) return false;
    UserReactionInfo* mine = records->searchUserReactionInfo(reaction->getRecordID());
    // The record is added before the remaining tests, so a refused reaction can still leave a
    // locked entry behind.
    if (!mine) {
        mine = UserReactionInfo::create();
        mine->setRecordID(reaction->getRecordID());
        records->addUserReactionInfo(mine);
    }
    const bool isNew = !mine->getIsOpenLimit();
    // One new reaction a racer a race.
    if (isNew && racer->getNewReactionFlag()) return false;
    const int type = reaction->getReactionType();
    // Types 1 and 2 need no further condition, type 3 must also pass the special test, and
    // anything else, 0 included, is refused.
    if (type < 1 || type > 3) return false;
    if (type == 3 && !isSpecialReaction(kind, reaction, x, racer)) return false;
    if (isNew) racer->setNewReactionFlag(true);
    mine->open();
    return true;
}

bool ReactionManager::isSpecialReaction(int kind, ReactionInfo*, float x, Character* racer) {
    CharacterCommonParameter* person = racer ? racer->getCommonParam() : nullptr;
    // The event must be of the kind this person reacts to; x counts for kind 1 alone.
    if (!person || person->getSpReactionConditionType() != kind) return false;
    switch (kind) {
        case 1:
            return float(person->getSpReactionTgtID()) == x;
        case 2:
        case 4:
            return true;
        case 3: {
            CharacterManager* team = CharacterManager::peekInstance();
            Character* behind = team ? team->getPlayerTeamCharacter(1) : nullptr;
            CharacterParameter* card = behind ? behind->getChParam() : nullptr;
            // Kind 3 compares the person's target with the name index of the card at team place 1;
            // a missing team, racer or card means no.
            return card && int(card->getNameIndex()) == person->getSpReactionTgtID();
        }
        default:
            return false;
    }
}

// The time step is ignored, so both countdowns depend on how often this is called.
void ReactionManager::update(float) {
    if (_balloonFrames > 0 && _balloon) {
        CharacterManager* team = CharacterManager::peekInstance();
        Character* lead = team ? team->getPlayer() : nullptr;
        CharacterSprite* body = lead ? lead->getCharacterSprite() : nullptr;
        // The lead is looked up anew in each pass, so the balloon moves to a new lead while
        // keeping the picture it was given.
        _balloon->setPosition(body ? hz::Vec2(body->getPositionX() - 40, body->getPositionY()) : hz::Vec2(0, 0));
        if (--_balloonFrames <= 0) {
            _balloon->setVisible(false);
            _balloonFrames = 0;
        }
    }
    if (_cooldownFrames > 0) --_cooldownFrames;
}
