// The race's cost. RaceUpdate: three race passes a frame (the goal area's
// top speed) on a course of N objects and M rivals, without drawing; the
// figures show the cost growing in step with N and M. RaceFrame: course 1
// played through the real game with every frame drawn and shown as the
// window does (software GL here), rotating the lead; it reports the 99th
// percentile of the frame time (wall, and the game thread's processor time)
// and the most draw calls of a frame, the slowest of the first ten frames,
// and the machine's load average beside them.
#include <benchmark/benchmark.h>
#include <picojson.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "Driver.h"
#include "core/Object.h"
#include "data/master/CharacterParameter.h"
#include "data/master/StageChip.h"
#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "race/course/StageManager.h"
#include "race/course/StageObject.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/racers/RivalCharacter.h"
#include "race/skills/SkilManager.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {

CharacterParameter* card(int suits) {
    CharacterParameter* c = CharacterParameter::create();
    c->setSuitableNo(suits);
    c->setSprint(330);
    c->setClimber(300);
    c->setSpirit(200);
    c->setAcceleration(6);
    c->setDeceleration(2);
    c->setSpStaminaDecTravel(40);
    c->setStaminaRecovery(12);
    return c;
}

// A course of `objects` coins spread along 200 chips and `rivals` rival leaders.
void buildCourse(hz::Layer* layer, int objects, int rivals) {
    StageManager* stage = StageManager::getInstance();
    CharacterManager* team = CharacterManager::getInstance();
    team->setDrawLayer(layer);
    team->setFrontDrawLayer(layer);
    StageInfo* course = StageInfo::create();
    course->setStageRoadMax(96000);
    course->setStageMiddleResult(48000);
    for (int i = 0; i < 200; ++i) course->addStageChip(StageChip::createWithParam("", "", "", i % 20 < 14 ? 0 : 1));
    UserStageInfo* progress = UserStageInfo::create();
    progress->setStageInfo(course);
    Global::getInstance()->getStageBringSthItem()->userStageInfo = progress;
    stage->createStage(layer);
    hz::Handle<StageInfo> copy = course;
    for (int i = 0; i < objects; ++i) {
        StageObject* coin = stage->createStageObject(10401, "system/obj_race_01.png",
                                                     {float(100 + (i * 37) % 120), float(300 + i * 90000 / objects)},
                                                     {24, 24}, {24, 24}, {0, 0, 64, 64}, 0, 0);
        course->addStageObject(coin);
    }
    for (int i = 0; i < rivals; ++i) {
        RivalCharacter* rival = RivalCharacter::createWithParameter(card(i % 3), i + 1, 0, 0, (i % 7) * 200, 0, 0);
        hz::Handle<RivalCharacter> held(rival);
        course->addStageRivalCharacter(rival);
        rival->createChSprite();
        rival->getCharacterSprite()->setPosition(100 + float(i % 5) * 30, 200);
        team->addCharacter(rival);
    }
    Character* previous = nullptr;
    for (int i = 0; i < 6; ++i) {
        CharacterParameter* c = card(i % 3);
        CharacterUserParameter* owned = CharacterUserParameter::create();
        owned->setDrawStamina(600);
        owned->setDrawStaminaMax(600);
        owned->setPartyPositionNo(i);
        c->setUserChParameter(owned);
        Character* racer = Character::createWithParameter(c);
        if (previous) {
            racer->setFrontCharacter(previous);
            previous->setBackCharacter(racer);
        }
        racer->createChSprite(false);
        team->addCharacter(racer);
        previous = racer;
    }
    for (const hz::Handle<Character>& racer : team->getCharacters()) racer->updateTeamPosition(true);
    stage->setIsInterval(false);
}

void RaceUpdate(benchmark::State& state) {
    hz::Director::get().reset();
    hz::Scene* scene = hz::Scene::create();
    hz::Director::get().runWithScene(scene);
    hz::Layer* layer = hz::Layer::create();
    scene->addChild(layer);
    buildCourse(layer, int(state.range(0)), int(state.range(1)));
    StageManager* stage = StageManager::getInstance();
    CharacterManager* team = CharacterManager::getInstance();
    SkilManager* skills = SkilManager::getInstance();
    for (auto _ : state) {
        for (int pass = 0; pass < 3; ++pass) {
            skills->update(1.0f / 60);
            team->update(1.0f / 60);
            stage->update(1.0f / 60, layer);
        }
        // A long course: start it again before its end.
        if (stage->getDistance() > 90000) stage->setDistance(0);
    }
    state.counters["objects"] = double(state.range(0));
    state.counters["rivals"] = double(state.range(1));
    StageManager::releaseInstance();
    CharacterManager::releaseInstance();
    SkilManager::releaseInstance();
    hz::Director::get().reset();
}
BENCHMARK(RaceUpdate)
    ->Args({100, 10})
    ->Args({1000, 10})
    ->Args({10000, 10})
    ->Args({100, 40})
    ->Args({100, 160})
    ->Unit(benchmark::kMicrosecond);

picojson::object raceOf(playtest::Driver& driver) {
    picojson::value stats;
    picojson::parse(stats, driver.statsJson());
    const picojson::value& race = stats.get("race");
    return race.is<picojson::object>() ? race.get<picojson::object>() : picojson::object();
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

double drawCalls(playtest::Driver& driver) {
    picojson::value stats;
    picojson::parse(stats, driver.statsJson());
    return stats.get("drawCalls").get<double>();
}

void RaceFrame(benchmark::State& state) {
    for (auto _ : state) {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("hz-race-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(data);
        playtest::DriverOptions options;
        options.host.dataDir = data.string();
        options.host.packageDir = HZ_BENCH_CONTENT;
        playtest::Driver driver(options);
        if (!driver.start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        auto shows = [&](const char* text) { return !hz::Director::get().isInTransition() && driver.showsText(text); };
        auto until = [&](const std::function<bool()>& holds, int frames) {
            for (int i = 0; i < frames && !holds(); ++i) driver.frames(1);
            return holds();
        };
        until([&] { return shows("Tap Start"); }, 600);
        driver.tap({160, 300});
        if (!until([&] { return shows("プレイヤー名を入力してください"); }, 7200)) {
            state.SkipWithError("the name page did not come");
            return;
        }
        driver.tap({165, 284});
        driver.execute("type はしる");
        for (hz::Vec2 at : {hz::Vec2{160, 194}, hz::Vec2{228, 39}, hz::Vec2{228, 39}}) {
            driver.frames(6);
            driver.tap(at);
        }
        driver.frames(60);
        const std::string started = driver.execute("race 1");
        if (started.find("\"ok\":true") == std::string::npos) {
            state.SkipWithError(started.c_str());
            return;
        }
        if (!until([&] { return raceOf(driver)["setUp"].evaluate_as_boolean(); }, 1200)) {
            state.SkipWithError("the race did not start");
            return;
        }
        // Every frame drawn from here: the count-down and about a minute of racing.
        std::vector<double> frames;
        double mostCalls = 0;
        driver.setDrawEachFrame(true);
        std::vector<double> cpu;
        for (int i = 0; i < 3600; ++i) {
            if (i % 300 == 299) {
                driver.down({302, 156.5f});
                driver.up({302, 100});
            }
            const double before = threadCpuMs();
            driver.frames(1);
            cpu.push_back(threadCpuMs() - before);
            frames.push_back(driver.lastFrameSeconds() * 1000);
            mostCalls = std::max(mostCalls, drawCalls(driver));
        }
        driver.setDrawEachFrame(false);
        state.counters["distance"] = raceOf(driver)["distance"].get<double>();
        // The first frames of the race, once the loading scene has gone: the
        // textures they draw are already on the GPU.
        state.counters["first_ms"] = *std::max_element(frames.begin(), frames.begin() + 10);
        state.counters["first_cpu_ms"] = *std::max_element(cpu.begin(), cpu.begin() + 10);
        double load[1] = {0};
        if (getloadavg(load, 1) == 1) state.counters["load1"] = load[0];
        std::sort(frames.begin(), frames.end());
        state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
        state.counters["max_ms"] = frames.back();
        // The game thread's processor time of the frame: its update, drawing
        // and the hand-over of the frame. Software GL fills the pixels in
        // threads of its own, so on a machine busy with other work the wall
        // time above also holds their waits for a processor; this does not.
        std::sort(cpu.begin(), cpu.end());
        state.counters["p99_cpu_ms"] = cpu[cpu.size() * 99 / 100];
        state.counters["drawCalls"] = mostCalls;
        std::filesystem::remove_all(data);
    }
}
BENCHMARK(RaceFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
