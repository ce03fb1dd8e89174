// The race's team manager: it builds the player's six racers from the party,
// holds every racer of the race (the player's team first, then the rivals
// the course adds), steps them once a pass, keeps track of the player racer
// (the lead of the player's team) and the player's rank, routes touches to
// the face icons, steers the lead sideways and decides whether the race is
// lost. One per race: made by the race scene, released when it goes.
#pragma once

#include <functional>
#include <string>

#include "core/Geometry.h"
#include "core/Object.h"

class Character;
namespace hz {
class Node;
class Sprite;
class Touch;
}  // namespace hz

class CharacterManager : public hz::Object {
public:
    static constexpr int kTeamSize = 6;
    static constexpr float kFaceColumnX = 302.5f;
    static constexpr float kFaceColumnBottom = 105.5f;
    static constexpr float kFaceStep = 51;
    static constexpr float kSteerLeft = 97;
    static constexpr float kSteerRight = 222;

    static CharacterManager* getInstance();
    static CharacterManager* peekInstance();
    static void releaseInstance();
    static CharacterManager* create();
    bool init();
    ~CharacterManager() override;

    // Builds the player's team from the saved party; false when no racer
    // could be built.
    bool testCreateTeam();
    void setPlayerTeamLayer();
    void addCharacter(Character* racer);
    int getStageImagesLength(const std::function<void(const std::string&)>& report);

    void update(float dt);
    bool isGameOver();
    void restart();

    Character* getPlayer();
    void setPlayer(Character* racer) { _player = racer; }
    void getPlayerTeam(const std::function<void(Character*, unsigned)>& visit);
    Character* getPlayerTeamCharacter(int i);
    Character* getPlayerTeamPartyCharacter(int slot);
    static hz::Vec2 getTeamRelativePosition(int place);
    static hz::Vec2 getFacePosition(int place);

    void setTouchable(bool touchable);
    bool isTouchable() const { return _touchable; }
    void setSlideTouch(bool slide) { _slideTouch = slide; }
    bool isSlideTouch() const { return _slideTouch; }
    void removeSelectFace();
    void closedFaceIcon();

    bool onTouchBegan(hz::Touch* touch);
    void onTouchMoved(hz::Touch* touch);
    void onTouchEnded(hz::Touch* touch);
    void onPause();
    void onResume();

    hz::Node* getDrawLayer() const { return _drawLayer.get(); }
    void setDrawLayer(hz::Node* layer) { _drawLayer = layer; }
    hz::Node* getFrontDrawLayer() const { return _frontDrawLayer.get(); }
    void setFrontDrawLayer(hz::Node* layer) { _frontDrawLayer = layer; }
    hz::Sprite* getSelectedFace() const { return _selectedFace.get(); }
    int getPlayerRank() const { return _playerRank; }
    void setPlayerRank(int rank) { _playerRank = rank; }
    int getFrame() const { return _frame; }
    const hz::HandleVector<Character>& getCharacters() const { return _racers; }

private:
    void removeAllChildren_drawLayer();

    hz::HandleVector<Character> _racers;
    hz::Handle<hz::Node> _drawLayer;
    hz::Handle<hz::Node> _frontDrawLayer;
    Character* _player = nullptr;
    hz::Handle<hz::Sprite> _selectedFace;
    int _playerRank = 1;
    int _frame = 0;
    bool _touchable = true;
    bool _slideTouch = true;
};
