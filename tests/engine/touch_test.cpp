// Touch delivery: front-most node first and equal z by arrival, claiming and
// swallowing, fixed priorities around the scene graph, silence for paused
// nodes, nodes outside the running scene and scene fades, and listeners that
// go away inside their own callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/TouchDispatcher.h"
#include "scene/Node.h"
#include "support/EngineFixture.h"

namespace hz {
namespace {

using test::EngineFixture;
using Log = std::vector<std::string>;
using Phase = TouchDispatcher::Phase;

// Sends touches through the fixture's helpers and checks who hears them by comparing a log of
// strings. recorder builds a listener that writes to the log, listeningNode ties one to a node,
// and began cuts the log down to the order in which listeners first heard a touch. The listeners
// hold a reference to the test's local log, so no touch may reach them once that log is gone.
TouchDispatcher& touches() { return Director::get().getTouchDispatcher(); }

// A listener that writes "<name> <phase>" for every event it hears.
TouchListener* recorder(const std::string& name, Log& log, bool claims = true, bool swallows = false) {
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(swallows);
    // The log is captured by reference so that listeners share one order of events; name and
    // claims are copied, as these parameters end with this call while the listener lives on.
    listener->onTouchBegan = [&log, name, claims](Touch*) {
        log.push_back(name + " began");
        return claims;
    };
    listener->onTouchMoved = [&log, name](Touch*) { log.push_back(name + " moved"); };
    listener->onTouchEnded = [&log, name](Touch*) { log.push_back(name + " ended"); };
    listener->onTouchCancelled = [&log, name](Touch*) { log.push_back(name + " cancelled"); };
    return listener;
}

Node* listeningNode(Node* parent, int z, const std::string& name, Log& log, bool claims = true, bool swallows = false) {
    Node* node = Node::create();
    // With a null parent the node belongs to no scene, and the caller has to hold it in a Handle
    // to keep it.
    if (parent) parent->addChild(node, z);
    touches().addListenerWithSceneGraphPriority(recorder(name, log, claims, swallows), node);
    return node;
}

// Keeps the lines that end in " began" and cuts those 6 characters off, so "front, later began"
// becomes "front, later".
Log began(const Log& log) {
    Log out;
    for (auto& line : log)
        if (line.ends_with(" began")) out.push_back(line.substr(0, line.size() - 6));
    return out;
}

class TouchTest : public EngineFixture {};

TEST_F(TouchTest, FrontMostNodeHearsFirstAndEqualZKeepsArrival) {
    Log log;
    Scene* scene = runScene();
    Node* back = listeningNode(scene, 0, "back", log);
    listeningNode(back, -1, "behind back", log);
    listeningNode(back, 0, "child of back", log);
    listeningNode(scene, 2, "front", log);
    listeningNode(scene, 2, "front, later", log);
    Node* raised = listeningNode(scene, 0, "raised", log);
    // Raised after its listener was registered, so the order has to follow the z a node has when
    // the touch comes, not the one it was added with.
    raised->setLocalZOrder(5);

    tap(10, 10);
    // A child at z 0 is in front of its parent and one at z -1 behind it, which puts "back"
    // between its two children. Nobody swallows, so all six hear the touch.
    EXPECT_EQ(began(log), (Log{"raised", "front, later", "front", "child of back", "back", "behind back"}));
}

TEST_F(TouchTest, OnlyClaimersHearTheRestAndSwallowingStopsLowerListeners) {
    // The "declines" case also sets swallows: a listener that does not claim the touch swallows
    // nothing, and "back" hears it all.
    struct Case {
        const char* name;
        bool claims, swallows;
        Log expected;
    } cases[] = {
        {"claims and swallows", true, true, {"front began", "front moved", "front ended"}},
        {"claims, passes on",
         true,
         false,
         {"front began", "back began", "front moved", "back moved", "front ended", "back ended"}},
        {"declines", false, true, {"front began", "back began", "back moved", "back ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        Scene* scene = runScene();
        listeningNode(scene, 0, "back", log);
        listeningNode(scene, 1, "front", log, c.claims, c.swallows);
        touchDown(10, 10);
        touchMove(20, 20);
        touchUp(20, 20);
        EXPECT_EQ(log, c.expected);
        // The next case starts from a fresh director, as this case's log ends with the loop body
        // while its listeners still refer to it.
        Director::get().reset();
    }
}

TEST_F(TouchTest, FixedPrioritiesComeBeforeAndAfterTheSceneGraph) {
    Log log;
    Scene* scene = runScene();
    // Registered in the order 2, 1, node, -1, so the expected order can only come from the
    // priorities.
    Handle<TouchListener> late = recorder("fixed 2", log);
    Handle<TouchListener> after = recorder("fixed 1", log);
    Handle<TouchListener> before = recorder("fixed -1", log);
    touches().addListenerWithFixedPriority(late, 2);
    touches().addListenerWithFixedPriority(after, 1);
    listeningNode(scene, 0, "node", log);
    touches().addListenerWithFixedPriority(before, -1);

    tap(10, 10);
    EXPECT_EQ(began(log), (Log{"fixed -1", "node", "fixed 1", "fixed 2"}));
    // No node carries these listeners away when it goes, so the test removes them itself; the
    // Handles keep the pointers valid until then.
    for (TouchListener* listener : {late.get(), after.get(), before.get()}) touches().removeListener(listener);
}

TEST_F(TouchTest, PausedNodesAndNodesOutsideTheRunningSceneHearNothing) {
    Log log;
    Scene* scene = runScene();
    Node* paused = listeningNode(scene, 0, "paused", log);
    paused->pause();
    Handle<Node> loose = listeningNode(nullptr, 0, "loose", log);
    Handle<Scene> other = Scene::create();
    listeningNode(other, 0, "other scene", log);
    listeningNode(scene, 0, "running", log);

    tap(10, 10);
    EXPECT_EQ(began(log), (Log{"running"}));

    log.clear();
    paused->resume();
    scene->addChild(loose);
    tap(10, 10);
    // Arrival counts from addChild, not from registering the listener: "loose" was registered
    // before "running" but joined the scene last, so it hears first.
    EXPECT_EQ(began(log), (Log{"loose", "running", "paused"}));
}

TEST_F(TouchTest, NoTouchArrivesDuringASceneFade) {
    Log log;
    Scene* first = runScene();
    listeningNode(first, 0, "first", log);
    // Left pressed on purpose, so that the fade finds a touch under way.
    touchDown(10, 10);

    Scene* second = Scene::create();
    listeningNode(second, 0, "second", log);
    Director::get().replaceScene(second, Transition::fade(0.5f));
    stepFrames(1);
    ASSERT_TRUE(Director::get().isInTransition());
    touchMove(20, 20);  // the press in progress is called off
    tap(10, 10);
    // The cancel comes once, and the tap during the fade reaches neither the old scene nor the new
    // one.
    EXPECT_EQ(log, (Log{"first began", "first cancelled"}));

    // Together with the frame already stepped this passes the fade's 0.5 seconds.
    stepSeconds(0.6f);
    ASSERT_FALSE(Director::get().isInTransition());
    log.clear();
    tap(10, 10);
    EXPECT_EQ(log, (Log{"second began", "second ended"}));
}

TEST_F(TouchTest, ListenerMayGoAwayInsideItsOwnCallback) {
    Log log;
    Scene* scene = runScene();
    listeningNode(scene, 0, "back", log, true, false);

    // Removes its own listener as it claims: it hears no more of the touch.
    Node* quitter = Node::create();
    scene->addChild(quitter, 1);
    TouchListener* quitting = recorder("quitter", log);
    // A copy of the recorder's callback, taken before the field is replaced, so that the new
    // callback can still log and claim.
    auto claim = quitting->onTouchBegan;
    quitting->onTouchBegan = [claim, quitting](Touch* touch) {
        // The next line still reads claim, which is stored inside this listener's own callback, so
        // the listener has to outlive its removal until the call returns.
        touches().removeListener(quitting);
        return claim(touch);
    };
    touches().addListenerWithSceneGraphPriority(quitting, quitter);

    // Removes its node, which only the scene holds, from the scene as the touch ends.
    Node* leaver = Node::create();
    scene->addChild(leaver, 2);
    TouchListener* leaving = recorder("leaver", log);
    leaving->onTouchEnded = [&log, leaver](Touch*) {
        leaver->removeFromParent();
        // Uses the captured log after the node has left the scene, so the listener must still be
        // alive here too.
        log.push_back("leaver left");
    };
    touches().addListenerWithSceneGraphPriority(leaving, leaver);

    tap(10, 10);
    // "quitter" claimed the touch but has no "ended" line, and "back" still hears the end although
    // the listener before it left during the same delivery.
    EXPECT_EQ(log, (Log{"leaver began", "quitter began", "back began", "leaver left", "back ended"}));
    // "back" and "quitter" remain: removing a listener leaves its node in the scene.
    EXPECT_EQ(scene->getChildrenCount(), 2u);

    log.clear();
    tap(10, 10);
    EXPECT_EQ(log, (Log{"back began", "back ended"}));
}

}  // namespace
}  // namespace hz
