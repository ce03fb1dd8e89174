/*
 * Builds the player's team from the saved party and the master tables, then runs all racers pass
 * by pass and passes touches on to them. testCreateTeam makes and links the racers;
 * setPlayerTeamLayer gives them sprites later and needs both draw layers set. The racer list also
 * takes racers handed to addCharacter, so the code tells the player's own by team number -1. Each
 * pass updates the racers, drops those that no longer exist, notes the current leader as the
 * player and now and then works out the rank. Steering and the game-over test work on that noted
 * player.
 */
#include "race/racers/CharacterManager.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "core/Log.h"
#include "data/master/CharacterCommonParameter.h"
#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/master/SkilParameter.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserCCParameter.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/TouchDispatcher.h"
#include "race/RaceRules.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/RacerSprites.h"
#include "race/skills/SkilManager.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/cards/CardGrowth.h"

namespace {

constexpr const char* kCardMaster = "json/datas/json_character_datas.json";
constexpr const char* kPersonMaster = "json/datas/json_character_common_datas.json";
constexpr const char* kSkilMaster = "json/datas/json_skil_datas.json";
constexpr const char* kAceSkilMaster = "json/datas/json_ace_skil_datas.json";
constexpr const char* kAlbumMaster = "json/datas/json_bond_album_datas.json";
constexpr int kSelectedFaceOrder = 900568;
// Starting y of the bodies, well behind the leader's line at Character::kLeadBaseY, so the team
// runs into view.
constexpr float kRunInY = 960;
// The rank is worked out on one pass in this many, so it can lag a little behind the bodies.
constexpr int kRankEvery = 20;

constexpr hz::Vec2 kRelativePositions[CharacterManager::kTeamSize] = {{0, 0},    {-15, 30}, {30, 30},
                                                                      {-30, 30}, {30, 30},  {-30, 30}};

// A static inside the function is built on first use, so access does not depend on the order in
// which source files set up their globals.
hz::Handle<CharacterManager>& instanceSlot() {
    static hz::Handle<CharacterManager> instance;
    return instance;
}

bool mainTutorial() { return TutorialManager::getInstance()->getIsMainTutorial(); }

// Skill and ace-skill tables share one row format, so one parser serves both.
RowTable readTable(const char* entry) {
    return JsonParse::skil_jsonParser(JsonParse::loadZipJsonFile(entry, JsonParse::kMasterArchive));
}

}  // namespace

CharacterManager* CharacterManager::getInstance() {
    if (!instanceSlot()) instanceSlot() = create();
    return instanceSlot().get();
}

// Gives null when no manager exists and does not make one, so callers have to check.
CharacterManager* CharacterManager::peekInstance() { return instanceSlot().get(); }

void CharacterManager::releaseInstance() {
    // The slot is emptied before the teardown, so peekInstance already answers null while racers
    // are released; the local handle keeps the manager alive until the end of this function.
    hz::Handle<CharacterManager> old = std::exchange(instanceSlot(), nullptr);
    if (old) old->removeAllChildren_drawLayer();
}

CharacterManager* CharacterManager::create() { return hz::create<CharacterManager>(); }

bool CharacterManager::init() { return true; }

CharacterManager::~CharacterManager() = default;

void CharacterManager::removeAllChildren_drawLayer() {
    // Every racer forgets its sprites and its card record; the links between
    // racers are borrowed, so the list then lets go of the last references.
    for (const hz::Handle<Character>& racer : _racers) racer->releaseObj();
    _player = nullptr;
    _racers.clear();
}

// ---- the player's team ----------------------------------------------------------------

bool CharacterManager::testCreateTeam() {
    RowTable cards =
        JsonParse::character_jsonParser(JsonParse::loadZipJsonFile(kCardMaster, JsonParse::kMasterArchive));
    RowTable people, skills, aceSkills;
    // Each table is read only if the one before had rows. Without card rows no racer can be made
    // and the result is false.
    if (!cards.empty())
        people = JsonParse::character_common_jsonParser(
            JsonParse::loadZipJsonFile(kPersonMaster, JsonParse::kMasterArchive));
    if (!people.empty()) {
        skills = readTable(kSkilMaster);
        aceSkills = readTable(kAceSkilMaster);
    }
    UserParameter* user = Global::getInstance()->getUserParam();
    hz::HandleVector<CharacterUserParameter> party = user->getPartyUserCharacters();
    Character* previous = nullptr;
    int slot = 0;
    for (const hz::Handle<CharacterUserParameter>& owned : party) {
        if (slot >= kTeamSize) break;
        // The slot number moves on before the card is checked, so a card that is left out leaves a
        // gap: with slot 1 missing, the racers keep party slots 0 and 2 but run at places 0 and 1.
        const int thisSlot = slot++;
        auto cardRow = cards.find(owned->getChID());
        CharacterParameter* master =
            cardRow == cards.end() ? nullptr : CharacterParameter::parseMapData(cardRow->second);
        if (!master) {
            hz::log("race", "card {} of party slot {} has no master row: it does not race", owned->getChID(), thisSlot);
            continue;
        }
        // Works on a copy so that race stamina, corrected levels and the party slot do not end up
        // on the player's own card.
        CharacterUserParameter* copy = owned->DCopy();
        // A saved level outside what the card can reach (a damaged save)
        // races at the nearest level it can.
        copy->setChLevel(
            std::clamp(copy->getChLevel(), 1, std::max(1, copy->getCharacterLevelLimit(master->getRare()))));
        // The skill level is held to its valid range in the same way: 0 becomes 1, and anything
        // too high becomes the highest level.
        copy->setSkilLevel(std::clamp(copy->getSkilLevel(), 1, growth::kMostSkilLevel));
        CharacterParameter* record = CharacterUserParameter::getLevelRevChParam(copy->getChLevel(), master);
        auto person = people.find(int(record->getNameIndex()));
        if (person != people.end() && !person->second.empty()) {
            // Keeps the old face image before the next lines may replace it with the race icon;
            // the other way round it would be lost.
            record->setHomeFaceImgName(record->getFaceImgName());
            auto icon = person->second.find("rece_icon_name");
            if (icon != person->second.end()) record->setFaceImgName(icon->second);
        }
        // An index of 0 or less means the card has no skill. One that the table lacks is logged,
        // and the racer runs without it.
        if (record->getSkilIndex() > 0) {
            auto row = skills.find(record->getSkilIndex());
            if (SkilParameter* skill = row == skills.end() ? nullptr : SkilParameter::parseJson(row->second))
                record->setSkilParam(CharacterUserParameter::getLevelRevSkilParam(copy->getSkilLevel(), skill));
            else
                hz::log("race", "card {} names skill {} that the master lacks: it races without", record->getCh_ID(),
                        record->getSkilIndex());
        }
        if (record->getAceSkilIndex() > 0) {
            auto row = aceSkills.find(record->getAceSkilIndex());
            if (SkilParameter* skill = row == aceSkills.end() ? nullptr : SkilParameter::parseJson(row->second))
                record->setAceSkilParam(skill);
        }
        // The starting value and the upper limit are separate figures of the grown record, so a
        // racer need not start at its maximum.
        copy->setDrawStamina(float(record->getStamina()));
        copy->setDrawStaminaMax(float(record->getStaminaMax()));
        copy->setPartyPositionNo(thisSlot);
        // Has to be attached before entrySkil below, which reads the party slot through it to
        // decide on the ace skill.
        record->setUserChParameter(copy);

        Character* racer = Character::createWithParameter(record);
        racer->entrySkil();
        racer->setLevel(copy->getChLevel());
        if (person != people.end()) {
            if (CharacterCommonParameter* common = CharacterCommonParameter::parseMapData(person->second)) {
                const int who = int(record->getNameIndex());
                UserCCParameter* mine = user->searchUserCCParameter(who);
                // A person the player has no record for gets one now, and it is added to the
                // player's data; record and character carry the same number.
                if (!mine) {
                    mine = UserCCParameter::create();
                    mine->setRecordID(who);
                    mine->setCharacterID(who);
                    user->addUserCCParameter(mine);
                }
                mine->setCCParam(common);
                record->setUCCParaemter(mine);
                racer->setCharacterName(common->getChName());
            }
        }
        // Links to the last racer actually made, so cards that were left out do not break the
        // line.
        if (previous) {
            racer->setFrontCharacter(previous);
            previous->setBackCharacter(racer);
        }
        // Any place change shifts other racers as well, so the whole list recounts its places, not
        // just the one that moved.
        racer->setCallBack_teamPositionChange([this] {
            for (const hz::Handle<Character>& each : _racers) each->updateTeamPosition(false);
        });
        _racers.pushBack(racer);
        previous = racer;
    }
    // Takes the places from the finished links, so the first racer made leads with place 0.
    for (const hz::Handle<Character>& racer : _racers) racer->updateTeamPosition(true);
    return !_racers.empty();
}

void CharacterManager::setPlayerTeamLayer() {
    if (!_drawLayer || !_frontDrawLayer) return;
    _selectedFace = hz::Sprite::create();
    _selectedFace->setVisible(false);
    _frontDrawLayer->addChild(_selectedFace, kSelectedFaceOrder);
    for (std::size_t i = 0; i < _racers.size(); ++i) {
        Character* racer = _racers[i];
        // A racer that already has a body is passed over, so its sprites are not made and added a
        // second time.
        if (racer->getCharacterSprite()) continue;
        CharacterSprite* body = racer->createChSprite(true);
        racer->createChShadowSprite();
        racer->createChFaceSprite();
        racer->createChSweat();
        if (body) body->setPositionY(kRunInY);
        // The place is known already; the new sprites take its offsets.
        racer->updateTeamPosition(true);
        if (FaceSprite* face = racer->getFaceSprite()) {
            face->setPosition(getFacePosition(int(i)));
            face->setDiffPos(getFacePosition(int(i)));
            // Icons go to the front layer, apart from the body, shadow and sweat, which share the
            // draw layer.
            _frontDrawLayer->addChild(face);
        }
        if (body) _drawLayer->addChild(body);
        if (racer->getCharacterShadow()) _drawLayer->addChild(racer->getCharacterShadow());
        if (racer->getCharacterSweat()) _drawLayer->addChild(racer->getCharacterSweat());
    }
}

// For racers that bring their own sprites: they are added to the layer and the list but not linked
// to anyone. Without a draw layer the racer is not listed either.
void CharacterManager::addCharacter(Character* racer) {
    if (!_drawLayer || !racer) return;
    if (CharacterSprite* body = racer->getCharacterSprite()) _drawLayer->addChild(body);
    if (hz::Sprite* shadow = racer->getCharacterShadow()) _drawLayer->addChild(shadow);
    _racers.pushBack(racer);
}

// Reports the image paths one by one and returns how many were reported. Repeated paths count each
// time; a racer with both images and a person number gives 3.
int CharacterManager::getStageImagesLength(const std::function<void(const std::string&)>& report) {
    int count = 0;
    auto say = [&](const std::string& path) {
        if (path.empty()) return;
        report(path);
        ++count;
    };
    std::vector<int> people;
    for (const hz::Handle<Character>& racer : _racers) {
        CharacterParameter* card = racer->getChParam();
        if (!card) continue;
        say(card->getImgName());
        say(card->getFaceImgName());
        if (card->getNameIndex() != 0) {
            // The reaction image is named after the body image: ch_1.png gives ch_1_reaction.png.
            // A name without .png is reported again as it is.
            std::string reaction = card->getImgName();
            std::size_t png = reaction.rfind(".png");
            if (png != std::string::npos) reaction.replace(png, 4, "_reaction.png");
            say(reaction);
            people.push_back(int(card->getNameIndex()));
        }
    }
    auto isRacer = [&](int person) { return std::find(people.begin(), people.end(), person) != people.end(); };
    RowTable albums =
        JsonParse::bondAlbum_jsonParser(JsonParse::loadZipJsonFile(kAlbumMaster, JsonParse::kMasterArchive));
    UserParameter* user = Global::getInstance()->getUserParam();
    for (const auto& [id, row] : albums) {
        auto field = [&row](const char* key) {
            auto it = row.find(key);
            // A missing field reads as 0. Person 0 was not put into the list above, so such a row
            // fails the next test instead of matching by chance.
            return it == row.end() ? 0 : textInteger(it->second);
        };
        // An album counts only if both of its persons race and, by the test after it, the player
        // owns it.
        if (!isRacer(field("combination_ch_index")) || !isRacer(field("property_ch_index"))) continue;
        if (!user->searchUserBondAlbum(id)) continue;
        auto path = row.find("file_path");
        if (path != row.end()) say(path->second);
    }
    return count;
}

// ---- the pass -----------------------------------------------------------------------

void CharacterManager::update(float dt) {
    const int frame = _frame;
    std::map<int, float> frontOfTeam;
    // The index moves on only for racers that stay, because erasing one pulls the next into its
    // slot.
    for (std::size_t i = 0; i < _racers.size();) {
        // This handle keeps the racer alive through its own removal: the calls below still use it,
        // and erase may drop the list's last hold on it.
        hz::Handle<Character> racer = _racers[i];
        racer->update(dt);
        if (!racer->getIsExist()) {
            // The neighbours are joined before the racer goes, so the line stays whole and the
            // racer behind a lost leader moves up.
            racer->removePosition();
            racer->releaseObj();
            if (_player == racer.get()) _player = nullptr;
            _racers.erase(i);
            continue;
        }
        // The tag keeps out rivals and a racer that has handed over in the goal area, even if
        // their place were 0.
        if (racer->getTeamPositionNo() == 0 && racer->getTag() == Character::kRacingTag) _player = racer;
        if (CharacterSprite* body = racer->getCharacterSprite()) {
            auto it = frontOfTeam.find(racer->getTeamNo());
            float y = body->getPositionY();
            // Keeps the smallest y of each team, that is, its foremost body.
            if (it == frontOfTeam.end() || y < it->second) frontOfTeam[racer->getTeamNo()] = y;
        }
        ++i;
    }
    Character* player = getPlayer();
    if (frame % kRankEvery == 0 && player && player->getCharacterSprite()) {
        const float mine = player->getCharacterSprite()->getPositionY();
        int rank = 1;
        // One plus the number of other teams whose foremost body is ahead of the player. With the
        // player at 380 and rivals at 300 and 500 the rank is 2.
        for (const auto& [team, y] : frontOfTeam)
            if (team != player->getTeamNo() && y < mine) ++rank;
        _playerRank = rank;
    }
    ++_frame;
}

bool CharacterManager::isGameOver() {
    Character* player = getPlayer();
    // With no racer left to lead, or none with a body, the race counts as lost; this comes before
    // every exemption below.
    if (!player || !player->getCharacterSprite()) return true;
    SkilManager* skills = SkilManager::getInstance();
    SkilManager::SkilStatus status = skills->getSkilStatus();
    StageManager* stage = StageManager::peekInstance();
    // Invincibility and the main tutorial rule out a loss, as do the goal area and the interval in
    // the next test.
    if (status.isInvincible || mainTutorial()) return false;
    if (stage && (stage->isGoalArea() || stage->isInterval())) return false;
    CharacterSprite* body = player->getCharacterSprite();
    // The drawn height is passed along with the position, so the scale of the body counts in the
    // test for leaving the screen.
    if (!race_rules::hasLeftScreen(body->getPositionY(), body->getContentSize().height * body->getScaleY()))
        return false;
    // Evasion works only on course type 1. It refills the team's stamina and uses up one of the
    // remaining evasions: 2 become 1.
    if (status.gameOverEvasionCount > 0 && stage && stage->getStageCourseType() == 1) {
        restart();
        skills->playSkil_recoveryGameOver(nullptr);
        // Read again because the skill call just before may have changed the shared status;
        // writing back the older copy would undo that.
        status = skills->getSkilStatus();
        --status.gameOverEvasionCount;
        skills->setSkilStatus(status);
        return false;
    }
    return true;
}

void CharacterManager::restart() {
    // Team number -1 marks the player's own racers, so rivals get no refill. Positions and places
    // are left alone.
    for (const hz::Handle<Character>& racer : _racers)
        if (racer->getTeamNo() == -1) racer->refillStamina();
}

Character* CharacterManager::getPlayer() {
    // Answers from the stored player first and searches the list only when none is noted, as after
    // the noted racer was removed.
    if (_player) return _player;
    for (const hz::Handle<Character>& racer : _racers)
        if (racer->getIsExist() && racer->getTeamPositionNo() == 0 && racer->getTag() == Character::kRacingTag)
            return _player = racer;
    return nullptr;
}

void CharacterManager::getPlayerTeam(const std::function<void(Character*, unsigned)>& visit) {
    // Uses the stored player without searching, so nothing is visited until one has been noted.
    if (_racers.empty() || !_player) return;
    unsigned index = 0;
    // Visits from the leader backwards with indices from 0. The bound ends the walk even if the
    // links formed a loop.
    for (Character* racer = _player; racer && index < 64; racer = racer->getBackCharacter()) visit(racer, index++);
}

// Counts from the player backwards: 0 gives the player, and a number beyond the last racer gives
// null.
Character* CharacterManager::getPlayerTeamCharacter(int i) {
    Character* racer = getPlayer();
    for (int k = 0; racer && k < i; ++k) racer = racer->getBackCharacter();
    return racer;
}

// Looks up by party slot, which stays fixed during the race, and not by the place in the line,
// which changes with every swap.
Character* CharacterManager::getPlayerTeamPartyCharacter(int slot) {
    for (const hz::Handle<Character>& racer : _racers) {
        CharacterUserParameter* owned = racer->card();
        if (racer->getTeamNo() == -1 && owned && owned->getPartyPositionNo() == slot) return racer;
    }
    return nullptr;
}

hz::Vec2 CharacterManager::getTeamRelativePosition(int place) {
    return place >= 0 && place < kTeamSize ? kRelativePositions[place] : hz::Vec2(0, 0);
}

// Places stack upwards from the column's bottom, one face step each, so place 2 lies two steps
// above place 0. Places outside the team give the origin.
hz::Vec2 CharacterManager::getFacePosition(int place) {
    return place >= 0 && place < kTeamSize ? hz::Vec2(kFaceColumnX, kFaceColumnBottom + kFaceStep * float(place))
                                           : hz::Vec2(0, 0);
}

// ---- touches -------------------------------------------------------------------------

void CharacterManager::setTouchable(bool touchable) {
    // An unchanged state returns at once, so the faces are switched only on a real change.
    if (touchable == _touchable) return;
    _touchable = touchable;
    for (const hz::Handle<Character>& racer : _racers) {
        FaceSprite* face = racer->getFaceSprite();
        if (!face) continue;
        if (touchable) {
            face->enableFaceOperation();
        } else {
            face->disableFaceOperation();
            face->disableSkilEffect();
        }
    }
    // Turning touches off also drops the selected face, which would otherwise stay on screen with
    // no touch end to clear it: onTouchEnded returns early in that state.
    if (!touchable && _selectedFace) {
        _selectedFace->setTexture(nullptr);
        _selectedFace->setVisible(false);
    }
}

void CharacterManager::removeSelectFace() {
    if (_selectedFace) {
        _selectedFace->setVisible(false);
        _selectedFace->setTexture(nullptr);
    }
    for (const hz::Handle<Character>& racer : _racers)
        if (FaceSprite* face = racer->getFaceSprite()) face->enableFaceOperation();
}

void CharacterManager::closedFaceIcon() {
    for (const hz::Handle<Character>& racer : _racers)
        if (FaceSprite* face = racer->getFaceSprite()) face->setVisible(false);
}

bool CharacterManager::onTouchBegan(hz::Touch* touch) {
    StageManager* stage = StageManager::peekInstance();
    if (stage && stage->isGoalArea()) {
        // In the goal area touches are refused from the first one on. The flag is set directly, so
        // the faces do not go through the changes setTouchable makes.
        _touchable = false;
        return false;
    }
    if (_touchable) {
        // Goes through a copy so that a change to the racer list during a touch cannot upset the
        // loop; the copied handles also keep the racers alive.
        hz::HandleVector<Character> racers = _racers;
        for (const hz::Handle<Character>& racer : racers) racer->onTouchBegan(touch);
    }
    return _touchable;
}

void CharacterManager::onTouchMoved(hz::Touch* touch) {
    if (!_slideTouch) return;
    for (const hz::Handle<Character>& racer : _racers) racer->onTouchMoved(touch);
    const hz::Vec2 at = touch->getLocation();
    if (_selectedFace && _selectedFace->isVisible()) _selectedFace->setPosition(at);
    // A finger on the face column is sliding an icon, so it must not steer the leader as well.
    bool inColumn = at.x >= kFaceColumnX && at.y <= getFacePosition(kTeamSize - 1).y;
    if (inColumn || SkilManager::getInstance()->getSkilMoveType() == 0) return;
    // The sideways move is measured from the touch position kept in Global, so steering follows
    // the finger's change and not its absolute place.
    float dx = at.x - Global::getInstance()->getTouchPos().x;
    if (Character* player = getPlayer()) {
        if (CharacterSprite* body = player->getCharacterSprite()) {
            // With the body at 160 and a move of 25 the new x is 185, as long as that lies between
            // the two limits.
            float x = std::clamp(body->getPositionX() + dx, kSteerLeft, kSteerRight);
            // Ends the wait after a lead change, so the racer in second place starts to trail the
            // steered leader at once.
            player->setChangePositionDelay(0);
            // The base has to move with the body: update_chSprite takes the leader's x from it and
            // would pull the body back on the next pass.
            player->setChMBasePosition(x, player->getChMBasePosition().y);
            body->setPositionX(x);
        }
    }
    // Movement to either side counts as practice, even when the body is already held at a limit.
    if (mainTutorial()) TutorialManager::getInstance()->addOperationValue(std::abs(dx));
}

void CharacterManager::onTouchEnded(hz::Touch* touch) {
    if (!_touchable) return;
    // Lifting the finger can fire a skill or change places through the face icon, so this also
    // loops over a copy of the list.
    hz::HandleVector<Character> racers = _racers;
    for (const hz::Handle<Character>& racer : racers) racer->onTouchEnded(touch);
    if (_selectedFace && _selectedFace->isVisible()) {
        _selectedFace->setTexture(nullptr);
        _selectedFace->setVisible(false);
    }
}

void CharacterManager::onPause() {
    for (const hz::Handle<Character>& racer : _racers) racer->onPause();
}

void CharacterManager::onResume() {
    for (const hz::Handle<Character>& racer : _racers) racer->onResume();
}
