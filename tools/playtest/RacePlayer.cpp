#include "RacePlayer.h"

#include <cmath>
#include <utility>
#include <vector>

#include "Driver.h"
#include "Play.h"

namespace playtest {
namespace {

// Anywhere on the race: the goal area's hints close, and its game speeds up.
constexpr hz::Vec2 kWindow{160, 284};
// The road the lead can be steered across, what the thumb looks ahead for
// and the room it leaves beside an obstacle.
constexpr double kRoadLeft = 97;
constexpr double kRoadRight = 222;
constexpr double kLookAhead = 160;
constexpr double kClearance = 4;
// Course units a pass at the most that a boosted lead runs.
constexpr double kFastestPass = 10;

}  // namespace

picojson::object RacePlayer::race() {
    picojson::value stats;
    picojson::parse(stats, _driver.statsJson());
    const picojson::value& r = stats.get("race");
    return r.is<picojson::object>() ? r.get<picojson::object>() : picojson::object();
}

double RacePlayer::num(const picojson::object& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->second.is<double>() ? it->second.get<double>() : -1;
}

bool RacePlayer::flag(const picojson::object& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->second.is<bool>() && it->second.get<bool>();
}

picojson::array RacePlayer::team(const picojson::object& r) {
    auto it = r.find("team");
    return it == r.end() || !it->second.is<picojson::array>() ? picojson::array() : it->second.get<picojson::array>();
}

void RacePlayer::press(hz::Vec2 at) { playtest::press(_driver, at); }

void RacePlayer::slideToFront(double place) {
    _driver.down({kFaceX, faceY(place)});
    _driver.move({kFaceX, (faceY(place) + 100) / 2});
    _driver.up({kFaceX, 100});
}

void RacePlayer::raiseTheChain() {
    for (int turn = 0; turn < 12 && num(race(), "chain") < 4; ++turn) {
        const picojson::object r = race();
        const int ground = int(num(r, "courseType"));
        const double lead = num(r, "leadCard");
        for (const picojson::value& v : team(r)) {
            const picojson::object& m = v.get<picojson::object>();
            const int suits = int(num(m, "suits"));
            if (num(m, "card") != lead && (suits == ground || suits == 2)) {
                slideToFront(num(m, "place"));
                break;
            }
        }
        _driver.frames(20);
    }
}

void RacePlayer::steerBy(float dx) {
    _driver.down({160, 300});
    _driver.move({160 + dx, 300});
    _driver.up({160 + dx, 300});
}

// The road scrolls up the screen, so ahead is below the lead.
bool RacePlayer::dodge(const picojson::object& r) {
    auto leadIt = r.find("lead");
    auto aheadIt = r.find("ahead");
    if (leadIt == r.end() || aheadIt == r.end()) return false;
    const picojson::object& lead = leadIt->second.get<picojson::object>();
    const double x = num(lead, "x"), y = num(lead, "y"), w = num(lead, "w"), h = num(lead, "h");
    std::vector<std::pair<double, double>> blocked;
    for (const picojson::value& v : aheadIt->second.get<picojson::array>()) {
        const picojson::object& o = v.get<picojson::object>();
        const double top = num(o, "y") + num(o, "h") / 2, bottom = num(o, "y") - num(o, "h") / 2;
        if (top < y - h / 2 - kLookAhead || bottom > y + h / 2) continue;
        const double half = (num(o, "w") + w) / 2 + kClearance;
        blocked.emplace_back(num(o, "x") - half, num(o, "x") + half);
    }
    auto clear = [&](double at) {
        for (const auto& [from, to] : blocked)
            if (at > from && at < to) return false;
        return true;
    };
    if (clear(x)) return false;
    double best = x, bestMove = 1e9;
    for (double at = kRoadLeft; at <= kRoadRight; at += 4)
        if (clear(at) && std::abs(at - x) < bestMove) best = at, bestMove = std::abs(at - x);
    if (bestMove > 1e8) return false;
    steerBy(float(best - x));
    return true;
}

// A tired or ill-suited lead hands over to the rested follower that suits
// the ground best; ready skills of suited, rested followers fire.
void RacePlayer::playAPass(int& cooldown) {
    picojson::object r = race();
    const int ground = int(num(r, "courseType"));
    if (flag(r, "goalArea")) {
        if (num(r, "gameSpeed") < 3) press(kWindow);  // the goal area's hints, and a faster game
        return;
    }
    if (dodge(r)) return;
    picojson::object lead;
    for (const picojson::value& v : team(r))
        if (num(v.get<picojson::object>(), "place") == 0) lead = v.get<picojson::object>();
    auto suits = [ground](const picojson::object& m) {
        int s = int(num(m, "suits"));
        return s == ground || s == 2;
    };
    // A racer of this ground before an all-rounder.
    auto fit = [ground](const picojson::object& m) {
        int s = int(num(m, "suits"));
        return s == ground ? 2000 : (s == 2 ? 1000 : 0);
    };
    if (cooldown > 0 || lead.empty()) return;
    const double leadStamina = num(lead, "stamina");
    const bool tired = leadStamina < kTired;
    if (tired || !suits(lead)) {
        double bestPlace = -1, bestScore = -1;
        for (const picojson::value& v : team(r)) {
            const picojson::object& m = v.get<picojson::object>();
            const double stamina = num(m, "stamina");
            if (num(m, "place") <= 0) continue;
            // A tired lead takes whoever is fresher; an ill-suited one
            // only a suited racer with stamina to spare.
            if (tired ? stamina < leadStamina + 120 : (!suits(m) || stamina < 300)) continue;
            const double score = fit(m) + stamina;
            if (score > bestScore) bestScore = score, bestPlace = num(m, "place");
        }
        if (bestPlace > 0) {
            slideToFront(bestPlace);
            cooldown = 90;
            return;
        }
    }
    // A skill that holds the line is fired only when its racer suits the
    // ground for as long as it runs, by the course map.
    const double nextGroundIn = num(r, "nextGroundIn");
    const int nextGround = int(num(r, "nextGround"));
    for (const picojson::value& v : team(r)) {
        const picojson::object& m = v.get<picojson::object>();
        if (!flag(m, "skillReady") || num(m, "place") <= 0 || !suits(m) || num(m, "stamina") < 300) continue;
        const int s = int(num(m, "suits"));
        const bool lastsTheGround = nextGroundIn < 0 || s == 2 || s == nextGround ||
                                    nextGroundIn > (num(m, "skillSeconds") + 1) * 60 * kFastestPass;
        if (flag(m, "skillHoldsLine") && !lastsTheGround) continue;
        press({kFaceX, faceY(num(m, "place"))});
        cooldown = 90;
        return;
    }
}

bool RacePlayer::playToTheEnd(int seconds, const std::function<void(const picojson::object&)>& eachPass) {
    int cooldown = 0;
    return stepUntil(
        _driver,
        [&] {
            picojson::object r = race();
            if (flag(r, "goal") || flag(r, "gameOver")) return true;
            playAPass(cooldown);
            cooldown -= 10;
            if (eachPass) eachPass(r);
            return false;
        },
        seconds, 10);
}

}  // namespace playtest
