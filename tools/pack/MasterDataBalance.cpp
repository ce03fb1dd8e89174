/*
 * Simulates a race as a loop of passes and reports how it ended. Each pass moves the racers and
 * rivals first, then the stage (speed, distance, ground, middle result, goal), then lets the
 * optional steering change the lead, so the racers work with the distance and speed left by the
 * pass before. All steps share the line order, the lead's y and the two revision factors, which
 * the goal area changes. Racers are grown to their level beforehand and enter with full stamina.
 */
#include "MasterDataBalance.h"

#include <algorithm>
#include <cmath>

namespace pack::balance {

namespace {

// The count-down before the start: 5 digits over 8 s, shown (5 + 2) x 8 / 6 s.
constexpr int kCountdownPasses = 560;
// The y the lead settles at. A smaller y is further ahead: rank() puts a team in front of the
// player when its y is less than the lead's.
constexpr float kLeadY = 380;
// A lead that drifts this far up the screen has fallen out of the race: the
// bottom of a frame, drawn 80 points high, has left the 568-point screen.
constexpr float kLostY = 568 + 80;
// The rank is refreshed only on these passes, so the one reported at the middle or the goal can be
// up to 19 passes old.
constexpr int kRankEvery = 20;
// 54000 passes, 15 minutes at 60 a second. It also bounds the prediction loops, which would not
// end for a rival of speed 0.
constexpr int kLongestRace = 60 * 60 * 15;
// The places behind the lead sit 30 points further back each.
constexpr float kPlaceStep = 30;

// Level growth from level 1 to 99 by suitable number and rarity: stamina,
// sprint, climber, spirit.
constexpr float kGrowth[3][5][4] = {
    {{250, 250, 200, 250}, {275, 275, 220, 275}, {300, 300, 240, 300}, {325, 325, 260, 325}, {350, 350, 280, 350}},
    {{250, 200, 250, 250}, {275, 220, 275, 275}, {300, 240, 300, 300}, {325, 260, 325, 325}, {350, 280, 350, 350}},
    {{250, 230, 230, 250}, {300, 250, 250, 275}, {350, 270, 270, 300}, {400, 290, 290, 325}, {450, 310, 310, 350}}};

// Level 1 adds nothing and level 99 the whole gain, in 98 equal steps. The sum is truncated, not
// rounded: 1000 with a gain of 250 is 1002 at level 2 (2.55 added).
float grown(int stat, float gain, int level) {
    const float inc = (gain / 98.0f) * static_cast<float>(level - 1);
    const float sum = static_cast<float>(stat) + inc;
    return sum <= 0 ? 0.0f : std::trunc(sum);
}

// `climbing` must be 0 or 1, as it is compared with the suitable number; the raw road type, which
// is 3 on a climb, would match nothing.
float suitability(int suitable, int climbing) { return suitable == climbing || suitable == 2 ? 1.2f : 0.8f; }

// `slot` is the fixed place in the party, while the place on the road changes and is kept in
// Race::_line.
struct Member {
    Racer racer;
    float stamina = 0;
    int slot = 0;
};

// Points into the course's rivals, so the course must outlive it. Only entries flagged `leader`
// are moved and ranked; the others wait until the goal area may promote them.
struct RivalState {
    const Rival* rival = nullptr;
    bool leader = false;
    int covered = 0;
    float spriteY = 0;
    bool free = false;  // runs at its own pace, whatever the player's distance
};

// Truncated to whole units per pass: sprint 330 on suitable ground gives 5.5 x 1.2 = 6.6, so 6.
// Rivals have no exhaustion and no minimum speed, unlike moveSpeed().
int rivalSpeed(const Racer& racer, int climbing) {
    const float stat = climbing ? racer.climber : racer.sprint;
    return static_cast<int>(stat / 60.0f * suitability(racer.suitable, climbing));
}

// Moves `y` towards `target` by at most `limit`, the gap truncated first.
float approach(float y, float target, int limit) {
    // With a limit of 4, 390 goes to 380 by way of 386 and 382. A gap smaller than 1 truncates to
    // 0 and is left as it is.
    const int gap = static_cast<int>(target - y);
    return y + static_cast<float>(std::clamp(gap, -limit, limit));
}

// Good for one run, as nothing resets its state. _team never changes order, so its indices serve
// as lasting member ids; a change of lead only reorders _line.
class Race {
public:
    Race(const Course& course, const std::vector<Racer>& party, bool rotate) : _course(course), _rotate(rotate) {
        for (std::size_t i = 0; i < party.size(); ++i) {
            _team.push_back({party[i], party[i].stamina, static_cast<int>(i)});
            _line.push_back(static_cast<int>(i));
        }
        placeRivals();
        _courseType = course.chips.empty() ? 0 : course.chips.front();
    }

    // An outcome with neither `finished` nor `gameOver` means an empty party, a course without
    // chips, or a race that hit the pass limit.
    Outcome run() {
        if (_team.empty() || _course.chips.empty()) return _outcome;
        for (int pass = 0; pass < kLongestRace; ++pass) {
            if (pass == kCountdownPasses) _interval = false;
            stepRacers();
            // Looked at after the racers have drifted and before the stage moves, so a lead lost
            // in this pass cannot still reach the goal in it. The goal area is exempt.
            if (!_interval && !_goalArea && _leadY >= kLostY) {
                _outcome.gameOver = true;
                return _outcome;
            }
            stepStage();
            if (_goal) {
                _outcome.finished = true;
                _outcome.rank = _currentRank;
                // The count-down is taken off: a goal in pass 560, the first one raced, counts as
                // 1.
                _outcome.passes = pass + 1 - kCountdownPasses;
                return _outcome;
            }
            if (_rotate) steer();
        }
        return _outcome;
    }

private:
    void placeRivals() {
        static constexpr float kGridY[5] = {444, 444, 184, 184, 134};
        int slot = 0;
        float lastBaseY = kLeadY;
        const std::vector<Rival>& rivals = _course.rivals;
        for (std::size_t i = 0; i < rivals.size(); ++i) {
            RivalState state;
            state.rival = &rivals[i];
            // The first of each unbroken run of one team leads it. A team that turns up again
            // later in the list gets a second leader, which is why rank() has to count teams and
            // not leaders.
            state.leader = i == 0 || rivals[i - 1].team != rivals[i].team;
            state.covered = rivals[i].middleInterval;
            // Only a rival in position 1 uses up a grid slot, so the team mates listed after it do
            // not push the next team back. Once the five slots are used, each further rival starts
            // 520 ahead of the one before: 134, -386, -906.
            if (slot <= 4) {
                state.spriteY = kGridY[slot];
                if (rivals[i].position == 1) ++slot;
            } else {
                state.spriteY = lastBaseY - 520;
            }
            lastBaseY = state.spriteY;
            _rivals.push_back(state);
        }
    }

    Member& lead() { return _team[_line.front()]; }
    bool climbing() const { return _roadMoveType != 0; }

    float moveSpeed(const Member& m, bool rendition) const {
        const int up = climbing() ? 1 : 0;
        const float stat = up ? m.racer.climber : m.racer.sprint;
        float suit = suitability(m.racer.suitable, up);
        // Stamina below 1 counts as exhausted. Sprint 300 on unsuitable ground then gives 5 x 0.8
        // x 0.4 = 1.6, which the floor below lifts to 2.
        if (!rendition && static_cast<int>(m.stamina) == 0) suit *= 0.4f;
        const float speed = stat / 60.0f * suit * _moveRevision;
        return speed < 2.0f ? 2.0f : speed;
    }

    // The assist's and the ace's own phases in the goal area, in which running dry neither slows
    // the lead nor makes it drift back.
    bool inRendition(int member) const {
        return (_assistRole && member == _assist) || (_aceRendition && member == _ace);
    }

    // The card's rates are per second, hence the 60. Slowing down costs the travel rate, and the
    // goal area, being neither flat nor climb, a fixed 60 a second.
    float consumption(const Member& m) const {
        int value = 60;
        if (_courseType == 0) value = _acceleration > 0 ? m.racer.flatAccelerating : m.racer.flatTravel;
        if (_courseType == 1) value = _acceleration > 0 ? m.racer.climbAccelerating : m.racer.climbTravel;
        return static_cast<float>(value) / 60.0f * _consumptionRevision;
    }

    // CharacterManager's pass: the goal-area hand-over, stamina, the lead's
    // drift when exhausted, the rivals, and every 20th pass the rank.
    void stepRacers() {
        if (_assistRole) stepGoalArea();
        if (!_interval) {
            for (std::size_t place = 0; place < _line.size(); ++place) {
                Member& m = _team[_line[place]];
                if (place > 0) {
                    m.stamina += static_cast<float>(m.racer.recovery) / 60.0f;
                } else if (m.stamina > 0) {
                    const bool alone = _line.size() == 1;
                    // The ace alone in the goal area spends nothing, so the stamina it was handed
                    // stays with it to the goal.
                    if (!(_goalArea && alone)) m.stamina = std::max(0.0f, m.stamina - consumption(m));
                    if (m.stamina <= 0 && !_goalArea) _outcome.leadRanOut = true;
                }
                m.stamina = std::min(m.stamina, m.racer.stamina);
            }
            const Member& front = lead();
            // An exhausted lead loses 5 here and wins back at most 4 below, so it falls by 1 a
            // pass: from 380 it reaches 648, and the game is over, after 268 passes unless it is
            // relieved.
            if (static_cast<int>(front.stamina) == 0 && !inRendition(_line.front())) _leadY += 5;
        }
        _leadY = approach(_leadY, kLeadY, 4);
        stepRivals();
        // Ranked after the rivals have moved, so both sides are compared at the same pass.
        if (_frame % kRankEvery == 0) _playerRank = rank();
        ++_frame;
    }

    void stepRivals() {
        const int up = climbing() ? 1 : 0;
        for (RivalState& r : _rivals) {
            if (!r.leader) continue;
            const int ms = rivalSpeed(r.rival->racer, up);
            int step = ms;
            if (!r.free && !_goalArea) {
                // Positive when the rival is behind the player. Beyond 480 either way its pace is
                // scaled and truncated again: 6 becomes 4 when it is too far ahead and 7 when it
                // is too far behind.
                const int gap = _distance - r.covered;
                if (gap < -480) step = static_cast<int>(static_cast<float>(ms) * 0.8f);
                if (gap > 480) step = static_cast<int>(static_cast<float>(ms) * 1.2f);
            }
            r.covered += step;
            // A rival that has covered as much as the player aims for y 300, which is 80 ahead of
            // a settled lead. It gets there by at most 4 a pass, so the rank follows real gaps
            // with a delay. `covered` grows during the count-down too; only the sprite waits for
            // the start.
            if (!_interval) r.spriteY = approach(r.spriteY, static_cast<float>(_distance - r.covered + 300), 4);
        }
    }

    // Each team counts once, with its foremost leader. With teams at 300, 380 and 500 and the lead
    // at 380 the rank is 2, since a tie goes to the player.
    int rank() const {
        int teamsAhead = 0;
        for (std::size_t i = 0; i < _rivals.size(); ++i) {
            if (!_rivals[i].leader) continue;
            bool counted = false;
            for (std::size_t j = 0; j < i; ++j)
                counted |= _rivals[j].leader && _rivals[j].rival->team == _rivals[i].rival->team;
            if (counted) continue;
            float best = _rivals[i].spriteY;
            for (const RivalState& other : _rivals) {
                if (other.leader && other.rival->team == _rivals[i].rival->team) best = std::min(best, other.spriteY);
            }
            if (best < _leadY) ++teamsAhead;
        }
        return 1 + teamsAhead;
    }

    // StageManager's pass: speed, distance, the ground under the lead, the
    // middle result and the goal.
    void stepStage() {
        updateSpeed();
        // The fraction is dropped in every pass, not carried over: at speed 6.6 the distance grows
        // by 6.
        if (!_interval) _distance = static_cast<int>(static_cast<float>(_distance) + _speed);
        // Chips are 480 long and change half a chip early: chip 1 takes effect at distance 240.
        // Past the last chip the ground stays as it was.
        const auto chip = static_cast<unsigned>(static_cast<float>(_distance + 240) / 480.0f);
        if (chip < _course.chips.size()) changeGround(_course.chips[chip]);
        if (!_goal) _currentRank = _playerRank;
        if (_beforeMiddle) {
            // The notice uses up a pass of its own, so the middle result comes in a later pass
            // than the notice, and the goal is not tested before the pass after the middle result.
            if (_distance >= _course.middle / 2 && !_noticeHandled) {
                _noticeHandled = true;
            } else if (_distance >= _course.middle) {
                _beforeMiddle = false;
                middleResult();
            }
        } else if (static_cast<unsigned>(_distance) >= static_cast<unsigned>(_course.roadMax) && !_goal) {
            _goal = true;
        }
    }

    void updateSpeed() {
        if (_interval) {
            _acceleration = 0;
            _speed = _target = _second = 6.0f;
            return;
        }
        const Member& m = lead();
        const float t = _goal ? 6.0f : moveSpeed(m, inRendition(_line.front()));
        // The ramp is worked out only when the target changes, then kept until the speed arrives.
        if (t != _target) {
            _target = _second = t;
            const float d = t - _speed;
            float g = 0;
            // Ten minus the acceleration is the ramp's length in seconds. With acceleration 8,
            // going from 6 to 9 takes 3 / (2 x 60) = 0.025 a pass.
            if (d > 0) g = 10.0f - m.racer.acceleration;
            if (d < 0) g = m.racer.deceleration;
            _acceleration = g * 60.0f == 0 ? 0.0f : d / (g * 60.0f);
        }
        _speed += _acceleration;
        if (_acceleration != 0) {
            // The last unit is jumped: in that example the speed snaps to 9 on reaching 8, after
            // about 80 passes instead of 120.
            if ((_acceleration < 0 && _speed <= _second + 1.0f) || (_acceleration > 0 && _speed >= _second - 1.0f)) {
                _speed = _second;
                _acceleration = 0;
            }
        }
    }

    void changeGround(int type) {
        // Set before the early return below, because the constructor already took the first chip's
        // type: a course that opens with a climb would otherwise be raced as flat. Type 2 changes
        // nothing here, so the goal area keeps the statistic of the ground before it.
        if (type == 1) _roadMoveType = 3;
        if (type == 0) _roadMoveType = 0;
        if (type == _courseType) return;
        if (type == 2 && !_goalArea) setupGoalArea();
        _courseType = type;
    }

    void middleResult() {
        _outcome.middleRank = _currentRank;
        if (_currentRank == 1) {
            for (int member : _line) _team[member].stamina = _team[member].racer.stamina;
        }
        // From here the rivals are placed anew by their goal interval ahead of the player,
        // whatever they had covered.
        for (RivalState& r : _rivals) r.covered = r.rival->goalInterval + _distance;
        // The three largest goal intervals leave the rubber band; on equal
        // values the earlier rival keeps its place.
        std::vector<std::size_t> order(_rivals.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return _rivals[a].rival->goalInterval > _rivals[b].rival->goalInterval;
        });
        for (std::size_t i = 0; i < order.size() && i < 3; ++i) _rivals[order[i]].free = true;
    }

    int placeOf(int member) const {
        auto at = std::find(_line.begin(), _line.end(), member);
        return at == _line.end() ? -1 : static_cast<int>(at - _line.begin());
    }

    void bringToFront(int member) {
        const int place = placeOf(member);
        // Covers both a member already in front (0) and one no longer in the line (-1).
        if (place <= 0) return;
        _line.erase(_line.begin() + place);
        _line.insert(_line.begin(), member);
        // The new lead starts from where it rode: place 3 gives at least 380 + 90 = 470. The cap
        // of 5 places gives 530, still short of 648, and the larger value wins, so a change of
        // lead does not undo a drift.
        _leadY = std::max(_leadY, kLeadY + kPlaceStep * static_cast<float>(std::min(place, 5)));
    }

    int memberOfSlot(int slot) const {
        for (std::size_t i = 0; i < _team.size(); ++i) {
            if (_team[i].slot == slot) return static_cast<int>(i);
        }
        return -1;
    }

    // Runs once. It cuts the line down to the assist in front and the ace behind. Without both of
    // them the assist phase is skipped and whoever is left rides on as usual.
    void setupGoalArea() {
        _goalArea = true;
        _goalStart = _distance;
        _assist = memberOfSlot(1);
        _ace = memberOfSlot(0);
        if (_assist >= 0) bringToFront(_assist);
        std::vector<int> kept;
        for (int member : _line) {
            if (member == _assist || member == _ace) kept.push_back(member);
        }
        // Has to go through the old line, before it is replaced by the kept members.
        for (int member : _line) {
            if (member != _assist && member != _ace) _team[member].stamina = 0;
        }
        if (_assist >= 0 && _ace >= 0 && kept.front() != _assist) std::swap(kept[0], kept[1]);
        _line = kept;
        _assistRole = _assist >= 0 && _line.size() > 1;
        _goalFrame = 0;
        // Marked rival runners take over their lines.
        for (std::size_t i = 0; i + 1 < _rivals.size(); ++i) {
            RivalState& leader = _rivals[i];
            RivalState& behind = _rivals[i + 1];
            if (!leader.leader || behind.leader || behind.rival->drop <= 0) continue;
            // The old runner stays flagged with nothing covered and so drops back, but rank()
            // takes the best of a team, so the team keeps its place through the new one.
            behind.leader = true;
            behind.covered = leader.covered;
            behind.spriteY = leader.spriteY;
            leader.covered = 0;
        }
    }

    void stepGoalArea() {
        // Valid because _assistRole is set only when both the assist and the ace are in the line.
        Member& assist = _team[_assist];
        const float s = assist.stamina;
        ++_goalFrame;
        if (_goalFrame == 1) {
            // Stamina above 300 is spent faster so that it lasts about five seconds: 600 gives a
            // rate of 2, thus 2 a pass for 300 passes, at twice the speed. Up to 300 the rate is
            // 1.
            _rate = s / 60.0f > 5 ? s / 300.0f : 1.0f;
            _moveRevision *= _rate;
            _consumptionRevision *= _rate;
        }
        if (_goalFrame == 120) return;
        if (_goalFrame <= 119) {
            // Almost dry, so the wait of 120 frames is cut short and the hand-over can come with
            // the next pass.
            if (s <= 10) _goalFrame = 120;
            return;
        }
        // The middle of the goal area: from 8000 to a goal at 10000 it is 9000. The ace takes over
        // there, or earlier if the assist runs dry.
        const int halfway = _course.roadMax - static_cast<int>(static_cast<float>(_course.roadMax - _goalStart) * 0.5f);
        if (!(s <= 0 || _distance >= halfway)) return;
        // Undone before the ace is predicted, since acePasses() builds on these factors.
        _moveRevision /= _rate;
        _consumptionRevision /= _rate;
        _assistRole = false;
        assist.stamina = 0;
        _line = {_ace};
        _aceRendition = true;
        Member& ace = _team[_ace];
        // The ace goes on with what the assist had left, not with its own stamina; `s` was read
        // before the assist was emptied.
        ace.stamina = s;
        _leadY = std::max(_leadY, kLeadY + kPlaceStep);
        choosePresentation();
    }

    // Passes to the goal of the ace from here, as the goal presentation
    // predicts them; with `applyFactor` its remaining stamina becomes speed.
    int acePasses(bool applyFactor) {
        // Works on copies of speed, stamina and distance with the ramp and snap of updateSpeed(),
        // so the race itself does not move. Only _moveRevision is ever written, and only with
        // `applyFactor`.
        const Member& ace = _team[_ace];
        const float base = _moveRevision;
        float s = ace.stamina;
        const float use = consumption(ace);
        float speed = _speed;
        const float before = moveSpeed(ace, true);
        const float target = before;
        float step = 0;
        if (speed != target) {
            const float w = target > speed ? 10.0f - ace.racer.acceleration : ace.racer.deceleration;
            step = w == 0 ? 0.0f : (target - speed) / (w * 60.0f);
        }
        unsigned dist = static_cast<unsigned>(_distance);
        int n = 0;
        do {
            speed += step;
            if (step != 0 && ((step > 0 && speed >= target - 1.0f) || (step < 0 && speed <= target + 1.0f))) {
                speed = target;
                step = 0;
            }
            if (s > 0) s -= use;
            dist += static_cast<unsigned>(speed);
            ++n;
        } while (dist < static_cast<unsigned>(_course.roadMax) && n < kLongestRace);
        if (applyFactor && s > 0) {
            const auto length = static_cast<float>(_course.roadMax);
            // Stamina left at the goal counts as extra road: 100 left at speed 6 on a road of
            // 12000 gives (600 + 12000) / 12000, so 1.05 times the speed.
            _moveRevision = base * ((s * before + length) / length);
        }
        return n;
    }

    void choosePresentation() {
        const int aceN = acePasses(false);
        std::vector<const RivalState*> front;
        for (const RivalState& r : _rivals) {
            if (r.leader) front.push_back(&r);
        }
        std::stable_sort(front.begin(), front.end(),
                         [](const RivalState* a, const RivalState* b) { return a->spriteY < b->spriteY; });
        // Sorted by y, so these are the three leaders furthest ahead on screen.
        if (front.size() > 3) front.resize(3);
        const int up = climbing() ? 1 : 0;
        bool faceOff = false;
        for (const RivalState* r : front) {
            float d = static_cast<float>(r->covered);
            int n = 0;
            const int ms = rivalSpeed(r->rival->racer, up);
            do {
                d += static_cast<float>(ms);
                ++n;
            } while (d < static_cast<float>(_course.roadMax) && n < kLongestRace);
            // One rival slower to the goal than the ace is enough. A rival at 9000 with speed 6
            // needs 200 passes to 10200, so an ace needing 190 brings on the face-off.
            faceOff |= n > aceN;
        }
        if (!faceOff) return;
        // The face-off needs three rivals that carry a card to win.
        int marked = 0;
        for (std::size_t i = 0; i < _rivals.size(); ++i) {
            const RivalState& r = _rivals[i];
            if (!r.leader) continue;
            const bool behindMarked =
                i + 1 < _rivals.size() && !_rivals[i + 1].leader && _rivals[i + 1].rival->drop > 0;
            if (r.rival->drop > 0 || behindMarked) ++marked;
        }
        // Called for its effect on _moveRevision; the count is not needed again.
        if (marked >= 3) acePasses(true);
    }

    // The player's thumb: a tired or ill-suited lead hands over to the
    // follower that suits the ground best and has the most stamina left.
    void steer() {
        if (_cooldown > 0) --_cooldown;
        // In the goal area the line belongs to the hand-over and must not be reordered here.
        if (_interval || _goalArea || _cooldown > 0 || _line.size() < 2) return;
        const Member& front = lead();
        const int up = climbing() ? 1 : 0;
        const float ratio = front.stamina / front.racer.stamina;
        const bool suited = suitability(front.racer.suitable, up) > 1.0f;
        const bool tired = ratio <= 0.3f;
        if (!tired && suited) return;
        int best = -1;
        float bestScore = -1;
        for (std::size_t place = 1; place < _line.size(); ++place) {
            const Member& m = _team[_line[place]];
            const float r = m.stamina / m.racer.stamina;
            const bool fits = suitability(m.racer.suitable, up) > 1.0f;
            // A tired lead accepts anyone with over 20 points more of their stamina left, suited
            // or not. A fresh but ill-suited one gives way only to a suited follower with at least
            // half.
            if (tired ? r <= ratio + 0.2f : (!fits || r < 0.5f)) continue;
            // The 10 outweighs any ratio, which is at most 1, so suited followers come first and
            // stamina decides among them. On equal scores the one nearer the front is kept.
            const float score = (fits ? 10.0f : 0.0f) + r;
            if (score > bestScore) {
                bestScore = score;
                best = _line[place];
            }
        }
        if (best < 0) return;
        bringToFront(best);
        // Holds the new lead for about a second and a half, so that two racers do not swap in
        // every pass.
        _cooldown = 90;
    }

    const Course& _course;
    bool _rotate;
    Outcome _outcome;
    std::vector<Member> _team;
    std::vector<int> _line;  // members by place, the lead first
    std::vector<RivalState> _rivals;
    int _distance = 0;
    // _target shows when the wanted speed has changed, _second is the value the ramp snaps to;
    // both are set together.
    float _speed = 6, _target = 6, _second = 6, _acceleration = 0;
    int _courseType = 0;
    // 3 on a climb and 0 on the flat; unlike _courseType it has no value for the goal area.
    int _roadMoveType = 0;
    bool _interval = true;
    bool _beforeMiddle = true;
    bool _noticeHandled = false;
    bool _goalArea = false;
    bool _goal = false;
    int _goalStart = 0;
    int _playerRank = 1;
    int _currentRank = 0;
    float _leadY = kLeadY;
    int _frame = 0;
    int _cooldown = 0;
    float _moveRevision = 1;
    float _consumptionRevision = 1;
    // Indices into _team, -1 before the goal area and for a party without that slot.
    int _assist = -1;
    int _ace = -1;
    bool _assistRole = false;
    bool _aceRendition = false;
    int _goalFrame = 0;
    float _rate = 1;
};

}  // namespace

Racer grow(const CardStats& card, int level) {
    // Clamped only to pick the growth row; the racer keeps the card's own numbers. Spirit is not
    // grown, as the race does not use it.
    const int s = std::clamp(card.suitable, 0, 2);
    const int r = std::clamp(card.rarity, 1, 5) - 1;
    Racer racer;
    racer.card = card.card;
    racer.rarity = card.rarity;
    racer.suitable = card.suitable;
    racer.stamina = grown(card.stamina, kGrowth[s][r][0], level);
    racer.sprint = grown(card.sprint, kGrowth[s][r][1], level);
    racer.climber = grown(card.climber, kGrowth[s][r][2], level);
    racer.acceleration = card.acceleration;
    racer.deceleration = card.deceleration;
    racer.flatTravel = card.flatTravel;
    racer.flatAccelerating = card.flatAccelerating;
    racer.climbTravel = card.climbTravel;
    racer.climbAccelerating = card.climbAccelerating;
    racer.recovery = card.recovery;
    return racer;
}

Outcome race(const Course& course, const std::vector<Racer>& party, bool rotate) {
    return Race(course, party, rotate).run();
}

}  // namespace pack::balance
