// The ace's own skill: made with the team, never tapped, no cut-in. It works
// by itself for the whole race in one of five ways: following the lead (its
// factor is in force while the lead is in its range), by a condition of the
// course, once when the race starts to move, once when it is made, or for a
// set time from the start (the start dash).
#pragma once

#include "race/skills/SkilManager.h"

class AceSkil : public SkilObject {
public:
    enum class Behaviour { FollowLead, Condition, OnceAtStart, AtCreation, Timed };

    static AceSkil* create(Character* ace, hz::Node* layer);
    bool init(Character* ace, hz::Node* layer) override;

    int update(float dt) override;
    bool isActivation() override { return false; }
    void startSkilAction() override {}
    void endSkilAction() override;

    int type() const { return _type; }
    Behaviour behaviour() const { return _behaviour; }
    bool isApplied() const { return _applied; }

private:
    void multiply(float factor);
    void divide(float factor);
    void applyOnce();
    void followLead();
    void onCondition();

    int _type = 0;
    Behaviour _behaviour = Behaviour::FollowLead;
    float _value = 0;
    int _efficacyRange = 0;
    int _motionCondition = 0;
    bool _applied = false;
    bool _pending = true;
    // The (2 - value) factor of the all-ability skill, held above 0.
    float _twoMinus = 1.0f;
    Character* _lastLead = nullptr;
};
