// A racer of one of the other teams: a Character without stamina, skill or
// face icon. Its progress is its own distance covered; the leader of a line
// is drawn at the gap between that and the player's distance, so a faster
// rival moves down the screen (ahead) and a slower one drifts up (behind);
// its followers trail it through its position history. Leaders ease off far
// ahead of the player and push on far behind, and their bodies bump the
// player's lead back.
#pragma once

#include "race/racers/Character.h"

class RivalCharacter : public Character {
public:
    static constexpr float kAheadFactor = 0.8f;
    static constexpr float kBehindFactor = 1.2f;
    static constexpr int kAdjustmentBand = 480;
    static constexpr int kTutorialDistance = -480;

    // The rival, or null.
    static RivalCharacter* createWithParameter(CharacterParameter* card, int teamNo, int teamPositionNo,
                                               int resultPoint, int middleInterval, int goalInterval, float drop);
    bool init() override;

    hz::Vec2 getIntervalPos() const { return _intervalPos; }
    void setIntervalPos(hz::Vec2 point) { _intervalPos = point; }
    int getResultPoint() const { return _resultPoint; }
    void setResultPoint(int points) { _resultPoint = points; }
    int getMiddleInterval() const { return _middleInterval; }
    void setMiddleInterval(int distance) { _middleInterval = distance; }
    int getGoalInterval() const { return _goalInterval; }
    void setGoalInterval(int distance) { _goalInterval = distance; }
    float getDrop() const { return _drop; }
    void setDrop(float drop) { _drop = drop; }
    int getDistanceCovered() const { return _distanceCovered; }
    void setDistanceCovered(int distance) { _distanceCovered = distance; }
    bool getIsMoveRevDisable() const { return _isMoveRevDisable; }
    // The rival the main tutorial brings in: only it moves the tutorial on
    // (the course's own rivals stand above the mark from the start).
    bool isTutorialRival() const { return _tutorialRival; }
    void setTutorialRival(bool tutorial) { _tutorialRival = tutorial; }
    void setIsMoveRevDisable(bool off) { _isMoveRevDisable = off; }

    CharacterSprite* createChSprite();
    float getMoveSpeed(unsigned climbing) override;
    void update(float dt) override;
    void update_goalArea(float) override {}
    void update_chSprite(float dt) override;
    void entrySkil() override {}

    void changeInterval(int covered, int) { _distanceCovered = covered; }
    bool changePosition_front(Character* other) override;
    // The goal-area hand-over to the marked runner behind this leader.
    void goalArea();

private:
    // The leader's new base point; false when the tutorial moved on instead.
    bool leaderBasePoint(hz::Vec2& base);
    void contactWithLead();

    hz::Vec2 _intervalPos;
    int _resultPoint = 0;
    int _middleInterval = 0;
    int _goalInterval = 0;
    float _drop = 0;
    int _distanceCovered = 0;
    bool _isMoveRevDisable = false;
    bool _contactSounded = false;
    bool _tutorialRival = false;
};
