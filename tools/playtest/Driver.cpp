/*
 * Runs the game one frame at a time under a hand-driven clock, sends it touches and reports what
 * it shows as JSON. A command line goes through execute(), which checks the arguments, calls the
 * matching method and returns a single JSON object. Touches and frame requests all pass through
 * frames(), which moves the clock, steps the host and, unless paced, waits for background loads.
 * start() has to succeed before anything else is called, since it creates the clock, host and app
 * that the other methods use. The reports read the running scene and the race singletons directly.
 */
#include "Driver.h"

#include <picojson.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <thread>

#include "BackendLink.h"
#include "audio/SimpleAudioEngine.h"
#include "core/BackgroundWork.h"
#include "core/Log.h"
#include "core/MissingAssets.h"
#include "core/Object.h"
#include "data/master/CharacterParameter.h"
#include "data/master/SkilParameter.h"
#include "data/master/StageChip.h"
#include "data/master/StageInfo.h"
#include "graphics/GLView.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "input/MenuItem.h"
#include "race/TestRun.h"
#include "race/course/StageManager.h"
#include "race/course/StageObject.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/skills/SkilManager.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "ui/AppDelegate.h"
#include "ui/ToolkitGallery.h"
#include "widgets/TextInput.h"
#include "widgets/TextInputBox.h"

namespace playtest {
namespace {

constexpr double kSettleTimeout = 30;  // seconds of real time for loads to finish

picojson::value number(double v) { return picojson::value(v); }

// Gives [x, y, width, height] in world coordinates. All four corners are transformed and their
// extremes taken, so a rotated or flipped node still gets an upright box around it.
picojson::value boxOf(hz::Node& node) {
    glm::mat4 m = node.getNodeToWorldTransform();
    hz::Size size = node.getContentSize();
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {size.width, 0.0f}, {0.0f, size.height}, {size.width, size.height}}) {
        glm::vec4 p = m * glm::vec4(x, y, 0, 1);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Rounds to one decimal, so 12.34 becomes 12.3. The width and height are rounded from the
    // exact extremes, so x plus width can differ by a tenth from the rounded right edge.
    auto round1 = [](float v) { return std::round(v * 10) / 10; };
    picojson::array box{number(round1(minX)), number(round1(minY)), number(round1(maxX - minX)),
                        number(round1(maxY - minY))};
    return picojson::value(box);
}

// "ok" comes first, so a reader can tell success from failure at a glance.
std::string withOk(bool ok, const picojson::object& fields) {
    // picojson keeps an object's keys sorted, so an "ok" put in the map would land after "error"
    // or "frame". It is spliced into the text instead: {"frame":12} loses its first brace and
    // becomes {"ok":true,"frame":12}. An empty object needs no comma and is handled apart.
    std::string rest = picojson::value(fields).serialize();  // "{...}"
    std::string head = ok ? "{\"ok\":true" : "{\"ok\":false";
    return rest == "{}" ? head + "}" : head + "," + rest.substr(1);
}

std::string answer(const picojson::object& fields) { return withOk(true, fields); }

// Counts the calling thread only: time spent asleep or work done on other threads does not show up
// here.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace

std::string failure(const std::string& error) { return withOk(false, {{"error", picojson::value(error)}}); }

// Reads the text as UTC through timegm, so the machine's time zone has no effect. On failure it
// returns false and leaves seconds as it was.
bool parseUtc(const std::string& text, double& seconds) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
    if (in.fail()) return false;
    seconds = double(timegm(&tm));
    return true;
}

Driver::Driver(DriverOptions options) : _options(std::move(options)) {}

// The body runs before the members are destroyed, so the director and the backend link are shut
// down while the host and app still exist, and the global clock source is cleared while _clock is
// still alive.
Driver::~Driver() {
    hz::Director::get().reset();
    BackendLink::stop();
    hz::Clock::setSource(nullptr);
}

// Returns false with the reason in _error at the first step that fails; what was already built
// stays until the destructor. The clock is installed first so that the host, the service and the
// game's launch all run on virtual time.
bool Driver::start() {
    double start = 0;
    if (!parseUtc(_options.startTime, start)) {
        _error = "--time expects \"YYYY-MM-DD HH:MM:SS\"";
        return false;
    }
    _clock = std::make_unique<hz::ManualClock>(start);
    _clock->install();
    _host = std::make_unique<hz::Host>(_options.host);
    // The embedded service follows the virtual clock, so `skip` moves it too.
    if (!BackendLink::start(
            BackendLink::forGame(_options.host.dataDir, _options.host.packageDir, _options.backendUrl))) {
        _error = "the backend link did not start (see the log)";
        return false;
    }
    _app = std::make_unique<AppDelegate>();
    if (!_host->launch(*_app)) {
        _error = "the game did not start (see the log)";
        return false;
    }
    // Loads begun by the launch get to finish here, before the first command is taken.
    settle();
    return true;
}

// Blocks for up to kSettleTimeout real seconds; the virtual clock does not move meanwhile. A
// timeout is only logged, so callers go on and may meet loads that are still running.
void Driver::settle() {
    if (!hz::BackgroundWork::waitIdle(kSettleTimeout)) hz::log("playtest", "background work did not finish in time");
}

// Steps count frames; zero or less does nothing and keeps the last timings. The order within a
// frame matters: the clock moves before the step so that the game sees the new time, and the
// observer comes last.
void Driver::frames(int count) {
    using std::chrono::steady_clock;
    const auto interval =
        std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(hz::Director::kFrameInterval));
    for (int i = 0; i < count; ++i) {
        if (_options.paced) {
            // The next frame starts on the next tick of a 60 Hz display; after
            // a frame that took longer, at once.
            const auto now = steady_clock::now();
            if (_nextFrame > now) std::this_thread::sleep_until(_nextFrame);
            // Taking 16 ms as the interval: with a frame due at 100 and now at 110, the next is
            // due at 116, so a small delay keeps the rhythm. With now at 150 it is max(100, 134) +
            // 16 = 150, so a long stall is not followed by a burst of catch-up frames.
            _nextFrame = std::max(_nextFrame, now - interval) + interval;
        }
        _clock->advance(hz::Director::kFrameInterval);
        // Both timers start after the pacing sleep and stop before settle(), so the figures cover
        // the step and any drawing but neither wait.
        const double cpuStarted = threadCpuSeconds();
        const auto started = steady_clock::now();
        _host->stepFrame();
        if (_options.drawEachFrame && _host->render()) {
            if (hz::GLView* view = hz::Director::get().getOpenGLView()) view->present();
        }
        _lastFrameSeconds = std::chrono::duration<double>(steady_clock::now() - started).count();
        _lastFrameCpuSeconds = threadCpuSeconds() - cpuStarted;
        // Without pacing, each frame's loads finish before the next frame, so results depend less
        // on how fast the machine loads. A paced run lets them spread over frames instead.
        if (!_options.paced) settle();
        // Called after the timings are stored, so the observer can read those of the frame just
        // done.
        if (_frameObserver) _frameObserver();
    }
}

// Each touch phase is followed by a frame of its own, so the game handles a press before the
// release arrives.
void Driver::down(hz::Vec2 point) {
    _host->touch(hz::Host::TouchPhase::Down, point);
    frames(1);
}

void Driver::move(hz::Vec2 point) {
    _host->touch(hz::Host::TouchPhase::Move, point);
    frames(1);
}

void Driver::up(hz::Vec2 point) {
    _host->touch(hz::Host::TouchPhase::Up, point);
    frames(1);
}

// Takes two frames, one for the press and one for the release.
void Driver::tap(hz::Vec2 point) {
    down(point);
    up(point);
}

// Moves the clock in a single jump and steps no frame; the game's own update meets the new time at
// the next frames() call.
void Driver::skip(double seconds) { _clock->advance(seconds); }

void Driver::background() { _host->enterBackground(); }

void Driver::foreground() { _host->enterForeground(); }

// Draws the scene first, because frames() renders only with drawEachFrame set. The clock does not
// move. False means there is no view or the file could not be written.
bool Driver::shot(const std::string& path) {
    hz::Director& director = hz::Director::get();
    director.render();
    hz::GLView* view = director.getOpenGLView();
    return view && view->saveFramePNG(path);
}

std::uint64_t Driver::frameCount() const { return hz::Director::get().getFrameCount(); }

// Lists the visible nodes in drawing order, so a later entry is drawn over an earlier one, with
// depth giving the nesting. Without a running scene the answer is still ok, with an empty list.
std::string Driver::treeJson() {
    picojson::array nodes;
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (scene) {
        scene->walkInDrawingOrder([&](hz::Node& node, int depth) {
            if (!node.isVisibleInTree()) return;
            picojson::object entry{
                {"class", picojson::value(node.describeClass())}, {"depth", number(depth)}, {"box", boxOf(node)}};
            hz::Node::Description d;
            node.describe(d);
            if (!d.text.empty()) entry.emplace("text", picojson::value(d.text));
            if (!d.image.empty()) entry.emplace("image", picojson::value(d.image));
            if (d.hasCut)
                entry.emplace("cut",
                              picojson::value(picojson::array{number(d.cut.origin.x), number(d.cut.origin.y),
                                                              number(d.cut.size.width), number(d.cut.size.height)}));
            // Present for buttons only, so the mere presence of "enabled" marks a node as a
            // button.
            if (d.isButton) entry.emplace("enabled", picojson::value(d.enabled));
            nodes.emplace_back(std::move(entry));
        });
    }
    return answer({{"nodes", picojson::value(nodes)}});
}

picojson::value raceJson();

// Missing things do not make it fail: no renderer counts as 0 draw calls, and "music" and "race"
// are null when nothing plays or no race runs.
std::string Driver::statsJson() {
    picojson::array missing;
    for (auto& path : hz::MissingAssets::list()) missing.emplace_back(path);
    hz::Renderer* renderer = hz::Director::get().getRenderer();
    hz::SimpleAudioEngine* audio = hz::SimpleAudioEngine::getInstance();
    std::string music = audio->isBackgroundMusicPlaying() ? audio->getCurrentMusicPath() : std::string();
    return answer({{"frame", number(double(frameCount()))},
                   {"drawCalls", number(renderer ? renderer->drawCallsLastFrame() : 0)},
                   {"liveObjects", number(double(hz::Object::liveCount()))},
                   {"textureBytes", number(double(hz::Texture::liveBytes()))},
                   {"music", music.empty() ? picojson::value() : picojson::value(music)},
                   {"missingAssets", picojson::value(missing)},
                   {"race", raceJson()}});
}

// The race while one runs: null otherwise.
picojson::value raceJson() {
    TestRun* race = TestRun::running();
    StageManager* stage = StageManager::peekInstance();
    CharacterManager* team = CharacterManager::peekInstance();
    if (!race || !stage || !team) return picojson::value();
    picojson::object out;
    StageInfo* course = stage->getStageInfo();
    // A race can be up without its course info. The course fields here are then null, and the
    // obstacles, rivals and coming ground further down are left out.
    out.emplace("course", course ? number(double(course->getStageIndex())) : picojson::value());
    out.emplace("setUp", picojson::value(race->isSetUp()));
    out.emplace("passes", number(double(team->getFrame())));
    out.emplace("distance", number(double(stage->getDistance())));
    out.emplace("roadLength", course ? number(double(course->getStageRoadMax())) : picojson::value());
    out.emplace("rank", number(double(stage->getCurrentRank())));
    out.emplace("speed", number(double(stage->getStageSpeed().speed)));
    Character* lead = team->getPlayer();
    CharacterParameter* leadCard = lead ? lead->getChParam() : nullptr;
    out.emplace("leadCard", leadCard ? number(double(leadCard->getCh_ID())) : picojson::value());
    picojson::array stamina;
    for (const hz::Handle<Character>& racer : team->getCharacters()) {
        // Only racers with team number -1 go into "team"; the others are passed over.
        if (racer->getTeamNo() != -1) continue;
        picojson::object one;
        CharacterParameter* card = racer->getChParam();
        one.emplace("card", card ? number(double(card->getCh_ID())) : picojson::value());
        one.emplace("place", number(double(racer->getTeamPositionNo())));
        one.emplace("stamina", number(double(int(racer->stamina()))));
        one.emplace("skillReady", picojson::value(racer->getSkil() && racer->getSkil()->isActivation()));
        one.emplace("suits", card ? number(double(card->getSuitableNo())) : picojson::value());
        // Skills of types 1 to 5 hold the line as it is while they run.
        SkilParameter* skill = card ? card->getSkilParam() : nullptr;
        // A racer without a card or skill gets type 0, which falls outside 1 to 5, so
        // "skillHoldsLine" is false.
        const int skillType = skill ? skill->getEfficacyType() : 0;
        one.emplace("skillHoldsLine", picojson::value(skillType >= 1 && skillType <= 5));
        one.emplace("skillSeconds", number(skill ? double(skill->getMotionTime()) : 0.0));
        stamina.emplace_back(std::move(one));
    }
    out.emplace("team", picojson::value(stamina));
    // What the lead must steer round: its own box, and the boxes of the
    // obstacles and rivals on the screen that it can run into.
    auto box = [](const hz::Rect& r, const char* kind) {
        // x and y are the middle of the box, unlike the boxes of the node tree, which give the
        // minimum corner.
        picojson::object one;
        one.emplace("kind", picojson::value(kind));
        one.emplace("x", number(double(r.midX())));
        one.emplace("y", number(double(r.midY())));
        one.emplace("w", number(double(r.size.width)));
        one.emplace("h", number(double(r.size.height)));
        return picojson::value(one);
    };
    if (lead && lead->getCharacterSprite()) out.emplace("lead", box(lead->getBoundingBox(1.0f, 1.0f), "lead"));
    picojson::array ahead;
    if (course) {
        for (const hz::Handle<hz::Object>& each : course->getStageObjects()) {
            auto* object = static_cast<StageObject*>(each.get());
            hz::Sprite* sprite = object->getObjSprite();
            // The integer division keeps types 20000 to 29999: 20105 gives 2 and stays, 30001
            // gives 3 and is skipped. Obstacles that no longer exist, are in their death action or
            // have no visible sprite are skipped too.
            if (object->getObjType() / 10000 != 2 || !object->getIsExist() || object->getIsDeathAction() || !sprite ||
                !sprite->isVisible())
                continue;
            ahead.push_back(box(object->getBoundingBox(), "obstacle"));
        }
        for (const hz::Handle<hz::Object>& each : course->getStageRivalCharacters()) {
            auto* rival = static_cast<Character*>(each.get());
            CharacterSprite* body = rival->getCharacterSprite();
            // Rivals count as on the screen with y from 0 to 568, both ends included.
            if (!body || body->getPositionY() < 0 || body->getPositionY() > 568) continue;
            ahead.push_back(box(rival->getBoundingBox(0.5f, 0.5f), "rival"));
        }
    }
    out.emplace("ahead", picojson::value(ahead));
    out.emplace("gameSpeed", number(double(race->getGameSpeed())));
    out.emplace("chain", number(double(stage->getRunChainStatus().count)));
    out.emplace("courseType", number(double(stage->getStageCourseType())));
    // The course map: how far on the ground under the lead changes, and to what.
    if (course) {
        // Walks forward from the lead's chip to the first one with another course index. If chips
        // 5 and 6 match and 7 differs, next is 7; with a chip length of 100 and a distance of 300,
        // the change is 700 - 240 - 300 = 160 away. With no chip here, or no change before the end
        // of the course, both fields are left out.
        const long here = long(stage->getStageChipIndex());
        StageChip* chip = course->getStageChip(here);
        long next = here + 1;
        while (chip && next < course->getStageChipLength() &&
               course->getStageChip(next)->getCourseIndex() == chip->getCourseIndex())
            ++next;
        if (chip && next < course->getStageChipLength()) {
            out.emplace("nextGround", number(double(course->getStageChip(next)->getCourseIndex())));
            out.emplace("nextGroundIn", number(double(next) * StageManager::kChipLength - 240 - stage->getDistance()));
        }
    }
    out.emplace("goalArea", picojson::value(stage->isGoalArea()));
    out.emplace("goal", picojson::value(race->isGoalReached()));
    out.emplace("gameOver", picojson::value(race->isFinished()));
    out.emplace("gameOvers", number(double(race->getGameOverCount())));
    return picojson::value(out);
}

// Finds text as a case-sensitive part of a visible node's text, so "Race" matches "Race again".
bool Driver::showsText(const std::string& text) {
    bool found = false;
    if (hz::Scene* scene = hz::Director::get().getRunningScene()) {
        scene->walkInDrawingOrder([&](hz::Node& node, int) {
            // The walk goes on after a match, so this early return is what keeps a later node from
            // setting found back to false.
            if (found || !node.isVisibleInTree()) return;
            hz::Node::Description d;
            node.describe(d);
            found = d.text.find(text) != std::string::npos;
        });
    }
    return found;
}

// Tells whether an enabled, visible menu item covers the point, without sending a touch. Other
// kinds of node are not considered, even if they react to touches.
bool Driver::takesTapAt(hz::Vec2 point) {
    bool found = false;
    if (hz::Scene* scene = hz::Director::get().getRunningScene()) {
        scene->walkInDrawingOrder([&](hz::Node& node, int) {
            auto* button = dynamic_cast<hz::MenuItem*>(&node);
            if (found || !button || !node.isVisibleInTree()) return;
            hz::Node::Description d;
            node.describe(d);
            found = d.enabled && button->hitTest(point);
        });
    }
    return found;
}

// Handles one command per call: the first word picks it and the rest of the line holds its
// arguments. Numbers are checked before the game is touched, so a malformed command changes
// nothing.
std::string Driver::execute(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    // Reads from the shared stream, so each call uses up two numbers; false when either is missing
    // or not a number.
    auto point = [&](hz::Vec2& p) { return static_cast<bool>(in >> p.x >> p.y); };

    if (command == "frames") {
        long count = 0;
        // The upper bound also keeps the count within int for the cast below.
        if (!(in >> count) || count < 0 || count > 1000000) return failure("frames expects a count from 0 to 1000000");
        frames(int(count));
        return answer({{"frame", number(double(frameCount()))}});
    }
    if (command == "down" || command == "move" || command == "up" || command == "tap") {
        hz::Vec2 p;
        if (!point(p)) return failure(command + " expects X Y in design points");
        if (command == "down") down(p);
        if (command == "move") move(p);
        if (command == "up") up(p);
        if (command == "tap") tap(p);
        return answer({{"frame", number(double(frameCount()))}});
    }
    if (command == "type") {
        std::string text;
        // Takes the whole rest of the line, so the text may contain spaces; only the blanks before
        // it are dropped.
        std::getline(in >> std::ws, text);
        // The focused box is picked up before the insert, so the answer reads the box that had the
        // focus when the text was sent.
        hz::Handle<hz::TextInputBox> box(hz::TextInput::focused());
        if (!hz::TextInput::insertText(text)) return failure("no text box has the focus");
        return answer({{"text", picojson::value(box->getText())}});
    }
    if (command == "skip") {
        double seconds = 0;
        // NaN would pass the test for negatives, as any comparison with it is false, hence the
        // separate isfinite check. Refusing negatives keeps the clock from running backwards.
        if (!(in >> seconds) || !std::isfinite(seconds) || seconds < 0) return failure("skip expects seconds >= 0");
        skip(seconds);
        return answer({});
    }
    if (command == "background") {
        background();
        return answer({});
    }
    if (command == "foreground") {
        foreground();
        return answer({});
    }
    if (command == "shot") {
        std::string path;
        std::getline(in >> std::ws, path);
        if (path.empty()) return failure("shot expects a file name");
        if (!shot(path)) return failure("could not write " + path);
        return answer({{"file", picojson::value(path)}});
    }
    if (command == "gallery") {
        std::string name;
        in >> name;
        hz::Scene* scene = ToolkitGallery::createScene(name);
        // An unknown or absent name gets a failure that lists the valid ones, separated by spaces.
        if (!scene) {
            std::string known;
            for (const ToolkitGallery::Piece& piece : ToolkitGallery::pieces())
                known += (known.empty() ? "" : " ") + piece.name;
            return failure("gallery expects one of: " + known);
        }
        hz::Director::get().replaceScene(scene);
        frames(1);
        return answer({{"piece", picojson::value(name)}, {"frame", number(double(frameCount()))}});
    }
    if (command == "race") {
        long course = 0;
        if (!(in >> course) || course < 0) return failure("race expects a course number");
        // A course raced from here is raced as by a player past the main
        // tutorial: the tutorial's windows and cover go, and so does its race mode.
        TutorialManager* tutorial = TutorialManager::getInstance();
        if (tutorial->getIsMainTutorial()) tutorial->abandonMainTutorial();
        // An empty string means the course was started; otherwise it is the reason, passed on as
        // the error. No frame is stepped here, so the caller has to send "frames" for the race to
        // run.
        std::string why = TestRun::startCourse(int(course));
        if (!why.empty()) return failure(why);
        return answer({{"course", number(double(course))}});
    }
    if (command == "tree") return treeJson();
    if (command == "stats") return statsJson();
    // A blank line ends up here and gets an error of its own, so every line is answered.
    if (command.empty()) return failure("empty command");
    return failure("unknown command: " + command);
}

}  // namespace playtest
