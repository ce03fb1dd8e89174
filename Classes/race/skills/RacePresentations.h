// Presentations of the race that run as skills, so that they pause with the
// skills and can stand the race still while they play: the special item's
// boost, the protection after a loss was avoided, the rival notice and the
// bond-album bonus of a lead that starts to sweat.
#pragma once

#include "race/skills/SkilManager.h"

class BondAlbumBonus;
class SkilCutIn;
namespace hz {
class Sprite;
}

// The special item: its music and cut-in, then 7.25 s (more with the ace
// bonus) of 1.5 times the speed with no stamina use, no losses and no game over.
class Kira_Rina : public SkilObject {
public:
    static constexpr float kSeconds = 7.25f;
    static constexpr float kSpeedFactor = 1.5f;
    static Kira_Rina* create(Character* racer, hz::Node* layer);
    bool init(Character* racer, hz::Node* layer) override;
    int update(float dt) override;
    void efficacy_action() override;
    void endSkilAction() override;
    void startSkil();

private:
    bool _applied = false;
    hz::Handle<SkilCutIn> _effect;
};

// 360 passes of protection after a loss was avoided or paid for.
class RecoveryGameOver : public SkilObject {
public:
    static constexpr int kPasses = 360;
    static RecoveryGameOver* create(Character* racer, hz::Node* layer);
    bool init(Character* racer, hz::Node* layer) override;
    int update(float dt) override;
    // The protection on, and off again.
    void startSkil();
    void endSkil();
};

// Brings the chosen rival into view beside the player's racers, shows a
// banner and its cut-in, then gives it back the distance it would have run.
class RivalAdventNotice : public SkilObject {
public:
    static RivalAdventNotice* create(RivalCharacter* rival, hz::Node* layer);
    bool init(Character* rival, hz::Node* layer) override;
    ~RivalAdventNotice() override;
    int update(float dt) override;
    int getPhase() const { return _phase; }
    int getSavedDistance() const { return _savedDistance; }

private:
    void showBanner();
    void cutInEnded();

    int _phase = 0;
    int _savedDistance = 0;
    int _lastDistance = 0;
    hz::Handle<hz::Node> _parent;
};

// The owned albums that pair the sweating lead with the racers behind it
// restore its stamina, shown with the bond-album presentation.
class SkilBondAlbumBonus : public SkilObject {
public:
    static SkilBondAlbumBonus* create(Character* racer, hz::Node* layer);
    bool init(Character* racer, hz::Node* layer) override;
    int update(float dt) override;
    void efficacy_action() override {}
    void endSkilAction() override {}
    void pause() override;
    void resume() override;
    void startSkil();
    int getBonusTotal() const { return _bonusTotal; }

private:
    int _bonusTotal = 0;
    hz::Handle<BondAlbumBonus> _bonusPresentation;
    hz::Handle<hz::Sprite> _figure;
    bool _sparkled = false;
};
