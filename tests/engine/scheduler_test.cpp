// The frame's order and the lifetime rules that the game leans on: actions,
// updates, timers, then the functions queued before the step began; nodes
// outside the running scene wait; a node may remove and release itself from
// inside its own callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/Action.h"
#include "scene/Node.h"
#include "scene/Scheduler.h"
#include "support/EngineFixture.h"

namespace hz {
namespace {

using test::EngineFixture;

// Stands in for a game node. Each update writes to the log before it calls onUpdate, so a run is
// counted even when the callback removes the node. The log is a borrowed pointer and must outlive
// every step that can reach the node.
class Recorder : public Node {
public:
    static Recorder* create(std::vector<std::string>* log) {
        auto* node = hz::create<Recorder>();
        node->_log = log;
        return node;
    }
    void update(float) override {
        _log->push_back("update");
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
    std::vector<std::string>* _log = nullptr;
};

// An action that records each step.
class Probe : public IntervalAction {
public:
    static Probe* create(std::vector<std::string>* log) {
        auto* probe = hz::create<Probe>();
        probe->_log = log;
        return probe;
    }
    bool init() { return initWithDuration(10); }
    void update(float) override { _log->push_back("action"); }
    std::vector<std::string>* _log = nullptr;
};

class SchedulerTest : public EngineFixture {};

TEST_F(SchedulerTest, StepRunsActionsUpdatesTimersThenQueuedFunctions) {
    std::vector<std::string> log;
    Scene* scene = runScene();
    auto* node = Recorder::create(&log);
    scene->addChild(node);
    // The update is registered before the action, yet "action" is expected first, so the log shows
    // the order of the phases and not of registration.
    node->scheduleUpdate();
    node->runAction(Probe::create(&log));
    node->schedule([&](float) { log.push_back("timer"); }, 0, "t");
    Director::get().performInGameThread([&] { log.push_back("queued"); });
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"action", "update", "timer", "queued"}));
}

TEST_F(SchedulerTest, FunctionQueuedDuringAStepWaitsForTheNext) {
    std::vector<std::string> log;
    Scene* scene = runScene();
    auto* node = Recorder::create(&log);
    scene->addChild(node);
    node->scheduleUpdate();
    bool queued = false;
    node->onUpdate = [&] {
        // The flag lets only the first update queue a function, so the second step has exactly one
        // left over from the first.
        if (!queued) Director::get().performInGameThread([&] { log.push_back("queued"); });
        queued = true;
    };
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"update"}));
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "update", "queued"}));
}

TEST_F(SchedulerTest, NodeOutsideTheRunningSceneWaitsUntilItEnters) {
    std::vector<std::string> log;
    Scene* scene = runScene();
    // The handle keeps the node alive through the three frames in which it has no parent.
    Handle<Recorder> node = Recorder::create(&log);
    node->scheduleUpdate();
    stepFrames(3);
    EXPECT_TRUE(log.empty());
    scene->addChild(node);
    stepFrames(1);
    EXPECT_EQ(log.size(), 1u);
    // Frames missed while paused are not made up: the count stays at 1 for two frames, then a
    // single step after resume brings it to 2.
    node->pause();
    stepFrames(2);
    EXPECT_EQ(log.size(), 1u);
    node->resume();
    stepFrames(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SchedulerTest, NodeRemovedAndReleasedInsideItsOwnUpdateStaysAliveUntilItReturns) {
    std::vector<std::string> log;
    Scene* scene = runScene();
    // Taken after runScene, so the scene's own objects are in both counts.
    long before = Object::liveCount();
    {
        Handle<Recorder> held = Recorder::create(&log);
        scene->addChild(held);
        held->scheduleUpdate();
        Recorder* raw = held.get();
        // The closure is stored in the node itself, so it captures a plain pointer; a Handle copy
        // would make the node own itself and the final live count would not drop back. The held
        // handle is captured by reference so that reset empties the outer one.
        raw->onUpdate = [raw, &held] {
            raw->removeFromParent();
            held.reset();
            raw->setTag(7);  // still alive here
        };
        stepFrames(1);
        EXPECT_FALSE(held);
    }
    stepFrames(2);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(Object::liveCount(), before);
}

TEST_F(SchedulerTest, TimersFireOnceOrRepeatAndSurviveUnschedulingMidWalk) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int once = 0, every = 0, other = 0;
    node->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    node->schedule(
        [&](float) {
            ++every;
            // Both timers have the same interval, so "other" is due in the same walk and must be
            // dropped before its turn. The two repeats then unschedule a key that is already gone.
            node->unschedule("other");
        },
        0.1f, 2, 0, "every");
    node->schedule([&](float) { ++other; }, 0.1f, "other");
    stepSeconds(1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(every, 3);  // the first run and two repeats
    EXPECT_EQ(other, 0);
}

TEST_F(SchedulerTest, ChildrenAddedAndRemovedWhileWalkedDoNotDisturbTheWalk) {
    std::vector<std::string> log;
    Scene* scene = runScene();
    auto* a = Recorder::create(&log);
    auto* b = Recorder::create(&log);
    scene->addChild(a);
    scene->addChild(b);
    a->scheduleUpdate();
    b->scheduleUpdate();
    // The test needs a to run before b. The single entry is a's own; a size of 2 would mean that b
    // or c also ran in this frame.
    a->onUpdate = [&] {
        b->removeFromParent();  // b was due this frame: it no longer runs
        auto* c = Recorder::create(&log);
        scene->addChild(c);
        c->scheduleUpdate();  // joins from the next frame
    };
    stepFrames(1);
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace hz
