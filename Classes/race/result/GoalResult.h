// The result of a race, over the race once its team has crossed the goal
// line: the goal and the rank, the score with the experience and a level-up,
// the cards, items and albums gained, on event courses the exchange of event
// items for rewards, and the save of all of it as one set before the
// service's copy. Then home.
//
// Every grant is made in memory from the score phase on and reaches the
// device in one set of saves in the last phase: a kill before it loses the
// race and nothing else, never half of the grants. Taps are ignored while a
// window is open or the save runs, so the save is started once.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/Object.h"
#include "race/result/ResultRules.h"
#include "scene/Scene.h"

class NoticeWindow;
namespace grants {
class Snapshot;
}
namespace hz {
class Label;
class Menu;
class Sprite;
}  // namespace hz

class GoalResult : public hz::Layer {
public:
    static constexpr int kOrder = 899999;
    static GoalResult* create();
    bool init() override;
    ~GoalResult() override;

    void update(float dt) override;
    void changeScene(int phase);
    void endScene();

    int getPhase() const { return _phase; }
    int getScore() const { return _score.score; }
    bool isSaving() const { return _saving; }
    // What this race granted, as the gains phase showed it.
    const std::vector<int>& getDrawnCards() const { return _drawnCards; }
    int getShownAlbums() const { return _shownAlbums; }
    std::string describeClass() const override { return "GoalResult"; }

private:
    void setup_goalRendering();
    void update_goalRendering(float dt);
    void setup_goalRenderingRank();
    void setup_score();
    void update_score(float dt);
    void setup_gainItem();
    void setup_missionRecipt();
    void setup_connect();
    void saveFinished();
    void leaveGains();
    void afterGains();
    void buildScoreButtons();
    bool windowOpen() const;
    void tintMenu(hz::Menu* menu, bool grey);

    using Step = void (GoalResult::*)();
    using UpdateStep = void (GoalResult::*)(float);
    Step _setupStep = nullptr;
    UpdateStep _updateStep = nullptr;
    int _phase = 0;

    result_rules::Score _score;
    int _countdown = 0;
    bool _waiting = false;
    hz::Handle<hz::Label> _levelLabel;
    hz::Handle<hz::Label> _percentLabel;
    hz::Handle<hz::Sprite> _gauge;
    int _expCounter = 0;
    int _shownLevel = 1;
    int _targetExp = 0;
    int _targetLevel = 1;
    int _levelBase = 0;
    int _levelStep = 0;

    hz::Handle<hz::Menu> _phaseMenu;
    hz::Handle<hz::Layer> _window;  // share, record, level-up or a reward notice
    std::vector<int> _drawnCards;
    int _shownAlbums = 0;
    bool _saving = false;
    bool _ended = false;
    // Memory as it was before the race's grants: put back when they cannot
    // be saved, so that nothing is kept that the next start would forget.
    std::unique_ptr<grants::Snapshot> _before;
};
