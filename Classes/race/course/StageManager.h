// The race's course: the private copy of the course record with its chips,
// objects and rivals, the scrolling background, the player's speed and
// distance, the chain combo, the middle result, the goal area and the goal,
// the status display and the gains of the race. One per race: made by the
// race scene, released when it goes.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Object.h"
#include "data/Record.h"
#include "data/master/StageInfo.h"
#include "race/RaceRules.h"
#include "scene/Node.h"

class StageInfo;
class StageChip;
class StageObject;
class SpeedMeter;
class Effect;
class RivalCharacter;
namespace hz {
class Label;
class LookAtCamera;
class Node;
class Sprite;
class Action;
}  // namespace hz

// What the player gained in this race.
struct STAGE_GAIN_ITEM_STATUS {
    int silverCoin = 0;
    int goldCoin = 0;
    int blackMany = 0;
    int kiraRinaCd = 0;
    std::vector<int> bondsAlbumIds;
    std::map<int, int> items;
    int continueCounter = 0;
    int chainCount = 0;
    void reset() { *this = STAGE_GAIN_ITEM_STATUS(); }
};

enum STAGE_ROAD_MOVE_TYPE { kRoadFlat = 0, kRoadClimb = 3 };

class StageManager : public hz::Object {
public:
    using StageSpeed = race_rules::Speed;
    using RUN_CHAIN_STATUS = race_rules::Chain;
    struct StageCourseLayerInfo {
        hz::Handle<hz::Sprite> bar;
        hz::Handle<hz::Sprite> icon;
        int courseType = 0;
        float length = 0;
    };

    static constexpr float kChipLength = 480;
    static constexpr int kBackgroundSprites = 15;

    static StageManager* getInstance();
    static StageManager* peekInstance();
    static void releaseInstance();
    static StageManager* create();
    bool init();
    ~StageManager() override;

    // ---- building (the course from the hand-over record) -------------------
    // False when the course could not be built whole: the race must not run.
    bool testCreateStage(const DrawSource& draw = gameDraws());
    // The same in two halves, for two frames: the ground and the placed
    // objects, then the extra objects, the drops and the rivals.
    bool testCreateStageGround(const DrawSource& draw = gameDraws());
    bool testCreateStageRest(const DrawSource& draw = gameDraws());
    bool createStage(hz::Node* stageLayer);
    void resetStageChip();
    void createStageChLayer(const DrawSource& draw = gameDraws());
    StageObject* createStageObject(int itemType, const std::string& name, hz::Vec2 dropPos, hz::Size drawSize,
                                   hz::Size bboxSize, hz::Rect imgSrc, int animePattern, int value);
    StageObject* createStageObject(hz::Vec2 pos, const JsonRow& row);
    int getStageImagesLength(const std::function<void(const std::string&)>& report);
    void addStageUseImgNames(const std::string& name);
    void removeStageUseImgNames(const std::string& name);
    // The tables the course was built from, kept so that nothing is read
    // from the archive in the middle of a race: the object kinds by kind
    // number and the course's album drops by row id.
    const RowTable& getObjectKinds() const { return _placementKinds; }
    const RowTable& getDropAlbums() const { return _dropAlbums; }
    // Why the last build failed, for the notice (empty after a whole build).
    const std::string& getBuildFault() const { return _buildFault; }

    // ---- the course step ----------------------------------------------------
    void update(float dt, hz::Node* stageLayer);
    void update_speed(float dt);
    void update_stageObjects(float dt, hz::Node* stageLayer);
    void update_stageBgChip(unsigned chipIndex);
    void update_stageCource(unsigned courseIndex);
    void update_stageCamera();
    // The middle result: its rank and banner, the stamina of a leader, the
    // rivals put back by their goal intervals.
    void entryMiddleResultRank();
    // The rival of the notice half-way to the middle result: one of those
    // whose card can be won, or null.
    RivalCharacter* getMiddleRivalCharacter(const DrawSource& draw = gameDraws());
    void updateRunChainCombo(int suitableNo);
    void updateChainComboStatus();
    void startAction(hz::Node* layer);
    void changeGameSpeed(int speed);
    unsigned getStageChipIndex() const;
    StageChip* getStageChipInfo(long index) const;

    // ---- the status display ---------------------------------------------------
    bool createStageStatus(hz::Node* uiLayer);
    bool update_stageStatus();
    void update_characterRank();
    void setup_goalArea();

    // ---- state ---------------------------------------------------------------
    StageInfo* getStageInfo() const { return _course.get(); }
    int getDistance() const { return _distance; }
    void setDistance(int distance) { _distance = distance; }
    StageSpeed getStageSpeed() const { return _speed; }
    void setStageSpeed(const StageSpeed& speed) { _speed = speed; }
    int getStageRoadType() const { return _roadType; }
    unsigned getStageCourseType() const { return _courseType; }
    void setStageCourseType(unsigned type) { _courseType = type; }
    hz::Node* getFrontLayer() const { return _frontLayer.get(); }
    void setFrontLayer(hz::Node* layer) { _frontLayer = layer; }
    int getCurrentRank() const { return _currentRank; }
    int getMiddleResultRank() const { return _middleResultRank; }
    // How many course objects the step has given a sprite so far.
    int getCreateStageObjectNum() const { return _createStageObjectNum; }
    void setCreateStageObjectNum(int count) { _createStageObjectNum = count; }
    RUN_CHAIN_STATUS getRunChainStatus() const { return _chain; }
    bool getIsEntryRival() const { return _rivalEntry; }
    int getGoalAreaStartWave() const { return _goalAreaStartWave; }
    bool isInterval() const { return _interval; }
    void setIsInterval(bool interval) { _interval = interval; }
    bool isGoal() const { return _goal; }
    bool isGoalArea() const { return _goalArea; }
    bool isBeforeMiddle() const { return _beforeMiddle; }

    // ---- gains ---------------------------------------------------------------
    void addGainItem_silverCoin(int n);
    void setGainItem_silverCoin(int n);
    void addGainItem_goldCoin(int n);
    void addGainItem_blackMany(int n);
    void addGainItem_kiraRina(int n);
    void addGainItem_bondsAlbum(int id);
    void addGainItem_item(int id);
    void addContinueCounter();
    STAGE_GAIN_ITEM_STATUS getGainItems() const { return _gains; }
    void setGainItems(const STAGE_GAIN_ITEM_STATUS& gains) { _gains = gains; }

    void onPause() {}
    void onResume() {}

private:
    bool fail(std::string why);
    bool buildChips();
    bool buildObjects(const DrawSource& draw);
    bool buildRivals();
    void placeExtraObjects(const DrawSource& draw);
    void placeDrops(const DrawSource& draw);
    void reachGoal();
    void refreshCounters();
    void showToast(hz::Vec2 at, const char* image, hz::Rect cut, hz::Size size, hz::Vec2 towards);
    void showUnsuitedEffect();
    void setLabel(hz::Label* label, const std::string& text);
    void takeNewObjects();
    void blinkCourseLayer();
    void addStatusLabels(hz::Node& ui);

    std::map<std::string, int> _textureUses;
    std::array<hz::Handle<hz::Sprite>, kBackgroundSprites> _background;
    std::array<hz::Handle<hz::Sprite>, 3> _gaugeFill;
    hz::Handle<StageInfo> _course;
    int _distance = 0;
    StageSpeed _speed;
    int _roadType = kRoadFlat;
    unsigned _courseType = 0;
    hz::Handle<hz::LookAtCamera> _camera;
    hz::Handle<hz::Node> _frontLayer;
    hz::Handle<hz::Label> _rankLabel;
    hz::Handle<hz::Label> _rankSuffixLabel;
    hz::Handle<hz::Label> _distanceLabel;
    int _currentRank = 0;
    int _middleResultRank = 0;
    std::vector<StageCourseLayerInfo> _courseLayers;
    int _blinkingLayer = 0;
    hz::Handle<hz::Action> _blinkAction;
    STAGE_GAIN_ITEM_STATUS _gains;
    std::array<hz::Handle<hz::Label>, 4> _counterLabels;
    std::array<hz::Handle<hz::Sprite>, 4> _counterIcons;
    bool _beforeMiddle = true;
    hz::Handle<hz::Label> _middleRankLabel;
    bool _interval = true;
    bool _goal = false;
    bool _goalArea = false;
    RUN_CHAIN_STATUS _chain;
    hz::Handle<Effect> _topSpeedEffect;
    bool _rivalEntry = false;
    hz::Handle<SpeedMeter> _speedMeter;
    bool _rivalNoticeShown = false;
    int _goalAreaStartWave = 0;
    std::array<hz::Handle<hz::Sprite>, 3> _chainSprites;
    bool _nextCourseToastShown = false;
    hz::Handle<hz::Label> _gameSpeedLabel;
    // The objects not yet dropped, in drop order: only the next ones are tested.
    std::vector<StageObject*> _dropQueue;
    std::size_t _dropCursor = 0;
    int _createStageObjectNum = 0;
    // How many of the course's objects the step has taken in.
    std::size_t _knownObjects = 0;
    // The objects with a sprite on screen, stepped every sub-step.
    std::vector<StageObject*> _onScreen;
    std::string _buildFault;
    // The object kinds, read once while the course is built.
    RowTable _placementKinds;
    RowTable _dropAlbums;
};
