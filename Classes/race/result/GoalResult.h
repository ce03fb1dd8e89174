// The result of a race, over the race once its team has crossed the goal
// line: the goal and the rank, the score with the experience and a level-up,
// the cards, items and albums gained, on event courses the exchange of event
// items for rewards, and the save of all of it as one set before the
// service's copy. Then home.
//
// Every grant is made in memory from the score phase on and reaches the
// device in one set of saves in the last phase: a kill before it loses the
// race and nothing else, never half of the grants. Taps are ignored while a
// window is open or the save runs, so the save is started once. A share from
// the score phase saves the statistics as the device holds them, with the
// share and without the race, so that a kill after it loses the race whole.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/Object.h"
#include "data/Record.h"
#include "race/result/ResultRules.h"
#include "scene/Scene.h"

class BondAlbum;
class CharacterParameter;
class ItemInfo;
class LimitBreakManager;
class MissionManager;
class NoticeWindow;
class UserBondAlbum;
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
    // Waits `delay` seconds, then shrinks the sprite to half size in 0.4 s.
    void setScaleFade(float delay, hz::Sprite* sprite);
    // The card and item masters that the gains phase read, by id.
    CharacterParameter* searchChParam(int id) const;
    ItemInfo* searchItemInfo(int id) const;

    int getPhase() const { return _phase; }
    int getScore() const { return _score.score; }
    bool isSaving() const { return _saving; }
    // What this race granted, as the gains phase showed it.
    const std::vector<int>& getDrawnCards() const { return _drawnCards; }
    int getShownAlbums() const { return _shownAlbums; }
    // The open window (share, record, level-up or a reward notice), the open
    // page of a gained card, item or album, the queue of limit-break notices.
    hz::Layer* getWindow() const { return _window.get(); }
    hz::Layer* getViewer() const { return _viewer.get(); }
    LimitBreakManager* getLimitBreakManager() const { return _limitBreak.get(); }
    hz::Menu* getPhaseMenu() const { return _phaseMenu.get(); }
    hz::Menu* getIconMenu() const { return _iconMenu.get(); }
    std::string describeClass() const override { return "GoalResult"; }

private:
    void setup_goalRendering();
    void update_goalRendering(float dt);
    void setup_goalRenderingRank();
    void setup_score();
    void update_score(float dt);
    void setup_gainItem();
    void update_gainItem(float dt);
    void setup_missionRecipt();
    void update_missionRecipt(float dt);
    void setup_connect();
    void update_connect(float dt);
    void saveFinished();
    void leaveGains();
    void afterGains();
    void buildScoreButtons();
    void buildScorePanel(int bestBefore, int middleRank, int finalRank);
    void openLevelUpWindow(int oldLevel);
    void countShare();
    hz::Vec2 addGainedAlbums(const std::vector<int>& albums, float baseY);
    void addGainedIcons(int icons, float rowY);
    // Reads the masters of the gains up to the `count`th (albums, cards,
    // items); those read already are kept.
    void readGainMasters(int count);
    // The rest of them, one a frame, from the next frame on.
    void readGainMastersAhead();
    void openViewer(hz::Node* icon);
    LimitBreakManager& notices();
    void keepBefore();
    void restoreBefore();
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
    hz::Handle<hz::Menu> _iconMenu;
    hz::Handle<hz::Layer> _window;  // share, record, level-up or a reward notice
    hz::Handle<hz::Layer> _viewer;  // a gained card's, item's or album's page
    hz::Handle<LimitBreakManager> _limitBreak;
    hz::HandleVector<CharacterParameter> _cardMasters;
    hz::HandleVector<ItemInfo> _itemMasters;
    RowTable _cardRows;  // for the album viewer, read when first needed
    // The masters of what a race can grant: read a piece a frame while the
    // score counts up, so that the frame that shows the gains does not read
    // them all.
    struct GainMasters {
        std::map<int, hz::Handle<BondAlbum>> albums;
        std::map<int, hz::Handle<CharacterParameter>> cards;
        std::map<int, hz::Handle<ItemInfo>> items;
        int read = 0;  // of the three, in that order
    };
    GainMasters _gainMasters;
    std::vector<int> _drawnCards;
    int _shownAlbums = 0;
    bool _saving = false;
    bool _ended = false;
    // Memory as it was before the race's grants: put back when they cannot
    // be saved, so that nothing is kept that the next start would forget.
    std::unique_ptr<grants::Snapshot> _before;
    hz::HandleVector<UserBondAlbum> _albumsBefore;
    std::vector<int> _albumLevelsBefore;
    struct CourseBefore {
        bool played = false, cleared = false;
        int bestRank = 0, bestScore = 0;
    } _courseBefore;
    // The statistics as the device holds them (without this race), and the
    // shares counted in this result.
    hz::Handle<MissionManager> _deviceStatistics;
    int _shares = 0;
};
