// What the game counts on of its actions: "to" and "by" actions end exactly on
// their values, groups keep frame-exact timing, a callback may remove, release
// or stop what runs it, waiting and paused nodes hold still, a stopped blink
// gives the node back as it was, and the look-at camera tilts a layer's top
// away from the viewer.
#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "animation/Actions.h"
#include "animation/LookAtCamera.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/EngineFixture.h"

namespace hz {

// Everything an action may change on a node, compared exactly.
struct Look {
    Vec2 position;
    float scaleX = 1, scaleY = 1, rotation = 0;
    std::uint8_t opacity = 255;
    Color3B color;
    bool visible = true;
    // Memberwise and without tolerance, floats included, so an action that ends one rounding error
    // away from its value fails.
    bool operator==(const Look&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Look.
// The int casts matter because a std::uint8_t would be streamed as a character.
void PrintTo(const Look& l, std::ostream* out) {
    *out << "pos (" << l.position.x << ", " << l.position.y << ") scale (" << l.scaleX << ", " << l.scaleY << ") rot "
         << l.rotation << " opacity " << int(l.opacity) << " colour (" << int(l.color.r) << ", " << int(l.color.g)
         << ", " << int(l.color.b) << ")" << (l.visible ? "" : " hidden");
}

namespace {

using test::EngineFixture;

Look lookOf(const Node& node) {
    // Filled by position, so the order here must follow the order of the fields in Look; swapping
    // two floats would still compile.
    return {node.getPosition(), node.getScaleX(), node.getScaleY(), node.getRotation(),
            node.getOpacity(),  node.getColor(),  node.isVisible()};
}

// Writes every field of Look, so whatever an earlier case left on the node cannot leak into the
// next one.
void applyLook(Node& node, const Look& look) {
    node.setPosition(look.position);
    node.setScale(look.scaleX, look.scaleY);
    node.setRotation(look.rotation);
    node.setOpacity(look.opacity);
    node.setColor(look.color);
    node.setVisible(look.visible);
}

// Steps that an action of `seconds` touches its node on: the first applies
// t = 0, then one per 1/60 s.
int stepsFor(float seconds) { return int(std::ceil(seconds * 60 - 0.01f)) + 1; }

class ActionsTest : public EngineFixture {
protected:
    // The base fixture has to be set up before runScene() is called. The node joins the running
    // scene because actions on a node outside it do not advance.
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }

    // Records "label@step", counting steps from the start of the test.
    CallFunc* mark(std::string label) {
        // The label is copied into the callback, but the step counter is read when the callback
        // fires, so the event tells when the action ran and not when it was built.
        return CallFunc::create([this, label] { events.push_back(label + "@" + std::to_string(steps)); });
    }
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Counted before the frame runs, so what fires in the first frame, at t = 0, is
            // recorded as step 1. An instant due after s seconds therefore shows up at step 60 * s
            // + 1.
            ++steps;
            stepFrames(1);
        }
    }

    Scene* scene = nullptr;
    Node* node = nullptr;
    int steps = 0;
    std::vector<std::string> events;
};

TEST_F(ActionsTest, ToAndByActionsEndExactlyOnTheirValuesAfterTheirFrames) {
    // Fractions such as 10.1f have no exact binary form, so an end value reached by adding up
    // small increments would show here as a mismatch.
    const Look start{{10.1f, 20.2f}, 0.7f, 0.7f, 12.5f, 200, {200, 100, 0}, true};
    struct Case {
        const char* name;
        std::function<Action*()> make;
        // Edits a copy of the start look, so each field it leaves alone is also checked to be
        // unchanged by the action.
        std::function<void(Look&)> end;  // from the start look
    } cases[] = {
        {"FadeTo", [] { return FadeTo::create(0.4f, 128); }, [](Look& l) { l.opacity = 128; }},
        {"FadeIn", [] { return FadeIn::create(0.075f); }, [](Look& l) { l.opacity = 255; }},
        {"FadeOut", [] { return FadeOut::create(2); }, [](Look& l) { l.opacity = 0; }},
        {"TintTo",
         [] {
             return TintTo::create(0.5f, {10, 20, 30});
         },
         [](Look& l) {
             l.color = {10, 20, 30};
         }},
        {"TintBy clamps", [] { return TintBy::create(0.5f, -100, 200, 0); },
         [](Look& l) {
             // From the start colour (200, 100, 0): 200 - 100 = 100, 100 + 200 = 300 held at 255,
             // and 0 + 0 = 0. Without the clamp the green would wrap around in its byte.
             l.color = {100, 255, 0};
         }},
        {"MoveTo",
         [] {
             return MoveTo::create(0.45f, {123.4f, -567.8f});
         },
         [](Look& l) {
             l.position = {123.4f, -567.8f};
         }},
        {"MoveBy",
         [] {
             return MoveBy::create(0.2f, {33.3f, -7.7f});
         },
         [](Look& l) {
             // Written as the same single float addition of start and distance that the action
             // must end on; a rounded decimal literal could differ in the last bit.
             l.position = {10.1f + 33.3f, 20.2f + -7.7f};
         }},
        {"ScaleTo 1", [] { return ScaleTo::create(0.5f, 1.0f); }, [](Look& l) { l.scaleX = l.scaleY = 1.0f; }},
        {"ScaleTo x and y", [] { return ScaleTo::create(0.3f, 0.34f, 0.9f); },
         [](Look& l) {
             l.scaleX = 0.34f;
             l.scaleY = 0.9f;
         }},
        {"ScaleBy 0", [] { return ScaleBy::create(0.2f, 0); }, [](Look& l) { l.scaleX = l.scaleY = 0; }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 1.3f); }, [](Look& l) { l.scaleX = l.scaleY = 0.7f * 1.3f; }},
        {"JumpTo its own place",
         [] {
             // The target equals the start, so only the arc moves the node, and the height must be
             // gone completely at the end.
             return JumpTo::create(0.5f, {10.1f, 20.2f}, 60, 1);
         },
         [](Look&) {}},
        {"JumpTo",
         [] {
             // Three hops of height 60 on the way; the last must land on the target with nothing
             // of the arc left in y.
             return JumpTo::create(0.5f, {77.7f, 1.1f}, 60, 3);
         },
         [](Look& l) {
             l.position = {77.7f, 1.1f};
         }},
        {"JumpBy",
         [] {
             return JumpBy::create(0.5f, {180, 20}, 10, 1);
         },
         [](Look& l) {
             l.position = {10.1f + 180, 20.2f + 20};
         }},
        {"JumpBy in place",
         [] {
             // 0.15 s is 9 frames, so the node must be back on its exact start after 10 steps.
             return JumpBy::create(0.15f, {0, 0}, 20, 1);
         },
         [](Look&) {}},
        {"RotateTo", [] { return RotateTo::create(0.5f, -33.3f); }, [](Look& l) { l.rotation = -33.3f; }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 90); }, [](Look& l) { l.rotation = 12.5f + 90; }},
        {"EaseInOut ScaleTo 1", [] { return EaseInOut::create(ScaleTo::create(0.5f, 1.0f), 2.0f); },
         [](Look& l) { l.scaleX = l.scaleY = 1.0f; }},
        {"EaseIn MoveTo",
         [] {
             return EaseIn::create(MoveTo::create(0.4f, {0.3f, 0.7f}), 2.0f);
         },
         [](Look& l) {
             l.position = {0.3f, 0.7f};
         }},
        {"EaseOut FadeTo", [] { return EaseOut::create(FadeTo::create(0.4f, 1), 3.0f); },
         [](Look& l) { l.opacity = 1; }},
        {"EaseSineInOut RotateBy", [] { return EaseSineInOut::create(RotateBy::create(0.4f, 45.5f)); },
         [](Look& l) { l.rotation = 12.5f + 45.5f; }},
        {"pulse in a sequence",
         [] {
             // The scale goes from 0.7 down to 0.4 and up to 0.5; the second part must start from
             // where the first ended and finish on its own value.
             return Sequence::create({ScaleTo::create(0.5f, 0.4f), ScaleTo::create(0.5f, 0.5f)});
         },
         [](Look& l) { l.scaleX = l.scaleY = 0.5f; }},
        {"Repeat of MoveBy starts each time from where it got to",
         [] {
             return Repeat::create(MoveBy::create(0.2f, {1.1f, -2.2f}), 3);
         },
         [](Look& l) {
             // Three separate additions, since each round starts from the position the last one
             // reached; adding 3 * 1.1 once could round differently from the repeated sum.
             l.position = l.position + Vec2(1.1f, -2.2f);
             l.position = l.position + Vec2(1.1f, -2.2f);
             l.position = l.position + Vec2(1.1f, -2.2f);
         }},
        {"Spawn",
         [] {
             // The fade is over after 0.2 s while the move needs 0.5 s, so the opacity must hold
             // at 0 until the whole spawn ends.
             return Spawn::create({MoveTo::create(0.5f, {1, 2}), FadeOut::create(0.2f)});
         },
         [](Look& l) {
             l.position = {1, 2};
             l.opacity = 0;
         }},
        {"moves by in a spawn add up",
         [] {
             // Both parts write the position in the same frames. Each must add its own share, (10,
             // 0) and (0, 5), instead of overwriting the other's, so the node ends (10, 5) from
             // its start.
             return Spawn::create({MoveBy::create(0.5f, {10, 0}), JumpBy::create(0.5f, {0, 5}, 10, 2)});
         },
         [](Look& l) { l.position = l.position + Vec2(10, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        applyLook(*node, start);
        Action* action = c.make();
        ASSERT_NE(action, nullptr);
        // Read before the action is handed to the node, as the pointer is not used again once the
        // action may have ended. With a duration of 0.4 s, 25 steps are due: after 24 it must
        // still run, after the 25th it must be gone.
        int due = stepsFor(action->getDuration());
        node->runAction(action);
        stepFrames(due - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "ended a step early";
        stepFrames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "still running";
        Look end = start;
        c.end(end);
        EXPECT_EQ(lookOf(*node), end);
    }
}

TEST_F(ActionsTest, GroupsAddNoLatencyAndRunDueInstantsInOrder) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        // Goes past the last expected event, so a late or repeated one would be recorded and break
        // the comparison, and the check for no running actions is fair.
        int stepsToRun;
        std::vector<std::string> events;
    } cases[] = {
        {"fades of 2 s and 1 s end after 3 s",
         [this] {
             // The first fade takes 120 frames after step 1, so its mark comes at 121, and the
             // second adds 60 for 181. A group that spent a frame between its parts would give
             // later numbers.
             return Sequence::create({FadeIn::create(2), mark("in"), FadeOut::create(1), mark("out")});
         },
         200,
         {"in@121", "out@181"}},
        {"instants due together fire in one step, in order",
         [this] {
             return Sequence::create({mark("a"), mark("b"), DelayTime::create(0.5f), mark("c"), mark("d")});
         },
         40,
         {"a@1", "b@1", "c@31", "d@31"}},
        {"spawn parts end on their own times",
         [this] {
             // The inner sequences end at steps 61 and 121. A spawn lasts as long as its longest
             // part, so the mark after it comes at 121, in the same step as "long" but behind it.
             return Sequence::create({Spawn::create({Sequence::create({DelayTime::create(1), mark("short")}),
                                                     Sequence::create({DelayTime::create(2), mark("long")})}),
                                      mark("spawn")});
         },
         150,
         {"short@61", "long@121", "spawn@121"}},
        {"repeat counts down on whole half seconds",
         [this] {
             // Each round takes exactly 30 frames. Losing one frame per round would give 31, 62
             // and 93 instead.
             return Repeat::create(Sequence::create({DelayTime::create(0.5f), mark("tick")}), 3);
         },
         120,
         {"tick@31", "tick@61", "tick@91"}},
        {"repeat of an instant runs it every time at once",
         [this] { return Repeat::create(mark("x"), 3); },
         5,
         {"x@1", "x@1", "x@1"}},
        {"an ease keeps the times of its action",
         [this] {
             // The ease bends the progress in between but maps the end onto the end, so a mark due
             // after 1 s still fires at step 61.
             return EaseInOut::create(Sequence::create({DelayTime::create(1), mark("eased")}), 2.0f);
         },
         80,
         {"eased@61"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing both the list and the counter makes each case's labels start again from step 1.
        events.clear();
        steps = 0;
        node->runAction(c.make());
        step(c.stepsToRun);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

// One cycle is 0.25 + 0.25 s, or 30 frames, so 601 steps hold 600 / 30 = 20 cycles, the first
// marked at 31 and the last at 601. A loss of one step per cycle would put the twentieth at 620.
TEST_F(ActionsTest, RepeatForeverDoesNotDriftAndRestartsItsPartsFromTheirStartValues) {
    node->setOpacity(255);
    node->runAction(
        RepeatForever::create(Sequence::create({FadeOut::create(0.25f), FadeIn::create(0.25f), mark("cycle")})));
    step(601);
    ASSERT_EQ(events.size(), 20u);
    EXPECT_EQ(events.front(), "cycle@31");
    EXPECT_EQ(events.back(), "cycle@601");
    EXPECT_EQ(node->getOpacity(), 255);
    // 7 of the 15 frames of a fade-out, so the opacity is near 136. A fade that kept the 0 of its
    // earlier end as its start value would show 0 here.
    step(7);  // part way down the next fade
    EXPECT_LT(node->getOpacity(), 255);
    EXPECT_GT(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, CallbackThatRemovesReleasesOrStopsItsRunnerEndsTheSequenceAtOnce) {
    struct Case {
        const char* name;
        // What the callback does; `held` is the node's last holder outside the scene.
        std::function<void(Node* node, Action* sequence, Handle<Node>& held)> act;
    } cases[] = {
        {"removes its node", [](Node* n, Action*, Handle<Node>&) { n->removeFromParent(); }},
        {"removes its node and releases its last holder",
         [](Node* n, Action*, Handle<Node>& held) {
             // Removal alone leaves the test's handle holding the node; resetting it too takes
             // away the last reference outside the action code, while that code is still on the
             // call stack.
             n->removeFromParent();
             held.reset();
         }},
        {"stops the sequence", [](Node* n, Action* sequence, Handle<Node>&) { n->stopAction(sequence); }},
        {"stops it by tag", [](Node* n, Action*, Handle<Node>&) { n->stopActionByTag(5); }},
        {"stops everything on the node", [](Node* n, Action*, Handle<Node>&) { n->stopAllActions(); }},
    };
    for (const Case& c : cases) {
        for (bool nested : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (nested ? ", from inside a spawn" : ""));
            events.clear();
            Handle<Node> held = Node::create();
            scene->addChild(held);
            // A plain pointer, because one of the cases empties `held` inside the callback. It is
            // used only up to runAction() and within the callback itself.
            Node* target = held.get();
            Action* sequence = nullptr;
            // Captures by reference: `sequence` is still null here and gets its value further
            // down, before the action runs, so the callback sees the finished sequence. The
            // captured locals outlive the steps taken below.
            Action* call = CallFunc::create([&] {
                events.push_back("call");
                c.act(target, sequence, held);
            });
            // Puts the callback one group deeper. The zero delay makes "beside" due in the same
            // step as the callback, so a spawn that went on with its other parts after being
            // stopped would record it.
            if (nested) call = Spawn::create({call, Sequence::create({DelayTime::create(0), mark("beside")})});
            // The callback comes at step 7, after 0.1 s. "after" would be due in that same step
            // and the move would end 60 frames later, so 120 steps leave time for anything that
            // wrongly survives.
            sequence = Sequence::create({ScaleTo::create(0.1f, 2), call, mark("after"), MoveBy::create(1, {5, 5})});
            // The same number that the case stopping by tag passes to stopActionByTag().
            sequence->setTag(5);
            target->runAction(sequence);
            step(120);
            EXPECT_EQ(events, std::vector<std::string>{"call"});
        }
    }
}

TEST_F(ActionsTest, RemoveSelfTakesTheNodeAwayAndRunsNothingAfter) {
    Handle<Node> held = Node::create();
    scene->addChild(held);
    held->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(), mark("after")}));
    // From here on the test no longer holds the node, so its removal from the scene must also
    // destroy it. The count below is taken after this, which makes any drop the work of the steps.
    held.reset();
    long before = Object::liveCount();
    step(30);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the fixture's node is left
    EXPECT_LT(Object::liveCount(), before);    // the node and its actions are gone
}

// Time spent outside the scene or paused must not count towards an action's duration, so both
// halves compare the steps actually run with the full number due.
TEST_F(ActionsTest, NodesOutsideTheRunningSceneWaitAndPausedNodesFreeze) {
    Handle<Node> loose = Node::create();
    loose->runAction(MoveTo::create(0.5f, {50, 0}));
    step(100);
    EXPECT_EQ(loose->getPosition(), Vec2(0, 0));
    scene->addChild(loose);
    // The 100 steps spent outside the scene count for nothing: the move still needs all 31 steps
    // from here, so it runs after 30 and ends on the next.
    step(stepsFor(0.5f) - 1);
    EXPECT_EQ(loose->getNumberOfRunningActions(), 1u);
    step(1);
    EXPECT_EQ(loose->getPosition(), Vec2(50, 0));

    node->runAction(MoveBy::create(1, {60, 0}));
    // Step 31 is t = 0.5 s of a 1 s move, about x = 30. After the pause 30 of the 61 steps remain:
    // 29 leave the action running and one more ends it on 60.
    step(31);
    Vec2 halfWay = node->getPosition();
    EXPECT_GT(halfWay.x, 0);
    EXPECT_LT(halfWay.x, 60);
    node->pause();
    step(100);
    EXPECT_EQ(node->getPosition(), halfWay);
    node->resume();
    step(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(1);
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));
}

TEST_F(ActionsTest, BlinkHidesOncePerBlinkAndGivesTheNodeBackAsItWas) {
    // Five blinks in a second, each one hidden span.
    node->runAction(Blink::create(1, 5));
    int hiddenSpans = 0;
    bool wasVisible = true;
    for (int i = 0; i < stepsFor(1); ++i) {
        step();
        // Counts only changes from visible to hidden, so a span lasting several steps counts once.
        if (wasVisible && !node->isVisible()) ++hiddenSpans;
        wasVisible = node->isVisible();
    }
    EXPECT_EQ(hiddenSpans, 5);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Stopped half way through a blink, repeated or not, visible or not.
    for (bool forever : {false, true}) {
        // A node that starts hidden is blinked as well, so stopping must restore the state from
        // before the blink and not simply show the node.
        for (bool visible : {true, false}) {
            SCOPED_TRACE(std::string(forever ? "repeated, " : "") + (visible ? "visible" : "hidden"));
            node->setVisible(visible);
            Action* blink = Blink::create(10, 10);
            node->runAction(forever ? static_cast<Action*>(RepeatForever::create(blink)) : blink);
            // Ten blinks in 10 s make one a second, so 120 steps are enough to catch the node in
            // the opposite state; the bound keeps a blink that never changes it from hanging the
            // test.
            for (int i = 0; i < 120 && node->isVisible() == visible; ++i) step();
            ASSERT_NE(node->isVisible(), visible) << "never blinked";
            node->stopAllActions();
            EXPECT_EQ(node->isVisible(), visible);
        }
    }
}

TEST_F(ActionsTest, BadPartsAreLeftOutAndTheRestStillRuns) {
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    // An endless action has no end that progress could be eased towards, so it is refused.
    EXPECT_EQ(EaseInOut::create(RepeatForever::create(DelayTime::create(1)), 2), nullptr);
    // The null and the endless action are dropped. Had the endless one stayed, "end" would never
    // be reached; without it the sequence lasts 0.5 s and the mark fires at step 31.
    Action* sequence =
        Sequence::create({nullptr, RepeatForever::create(DelayTime::create(1)), DelayTime::create(0.5f), mark("end")});
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->getDuration(), 0.5f);
    node->runAction(sequence);
    step(31);
    EXPECT_EQ(events, std::vector<std::string>{"end@31"});
}

// ---- the look-at camera ---------------------------------------------------------

class LookAtCameraTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        layer = Layer::create();
        scene->addChild(layer);
    }
    // Where the top middle of the layer goes, relative to its centre.
    glm::vec4 topMiddle() const {
        // For a flat layer of height h the result is (0, h / 2, 0, 1). The centre is subtracted
        // with a w of 0, so the point keeps its own w.
        Size size = layer->getContentSize();
        glm::vec4 p = layer->getNodeToWorldTransform() * glm::vec4(size.width / 2, size.height, 0, 1);
        return p - glm::vec4(size.width / 2, size.height / 2, 0, 0);
    }
    // How far the layer's top leans away from the viewer, in degrees.
    double tilt() const {
        glm::vec4 p = topMiddle();
        // Negative z points away from the viewer, hence the sign: an upright layer gives 0, and a
        // top as far back as it is up gives 45.
        return std::atan2(-double(p.z), double(p.y)) * 180 / std::numbers::pi;
    }

    Scene* scene = nullptr;
    Layer* layer = nullptr;
};

TEST_F(LookAtCameraTest, RaisingTheCentreTiltsTheTopAwayAtOnce) {
    LookAtCamera* camera = LookAtCamera::create();
    layer->runAction(camera);
    EXPECT_NEAR(tilt(), 0, 1e-6);
    // Distances this small are the camera's working range, so no threshold may treat them as zero:
    // even 3.0e-10 has to give a tilt, of about 0.14 degrees.
    for (float y : {3.0e-10f, 1.0e-8f, 5.7e-08f}) {
        SCOPED_TRACE(y);
        camera->setCenter({0, y, 0});  // no step: the setter applies
        // The eye lies straight in front of the origin, so raising the centre by y turns the line
        // of sight by atan(y / eye z).
        double expected = std::atan(double(y) / double(LookAtCamera::kDefaultEye.z)) * 180 / std::numbers::pi;
        EXPECT_NEAR(tilt(), expected, 1e-3);
        EXPECT_LT(topMiddle().z, 0);  // the top recedes
    }
    EXPECT_NEAR(tilt(), 25.56, 0.01);
    EXPECT_EQ(camera->getCenter(), glm::vec3(0, 5.7e-08f, 0));

    // The race nudges the centre down every step; the tilt follows it.
    double previous = tilt();
    // 190 steps of 3.0e-10 add up to 5.7e-08, the whole height of the centre, so the tilt ends at
    // about 0. The tolerance after the loop covers the rounding of the repeated subtraction.
    for (int i = 0; i < 190; ++i) {
        camera->setCenter(camera->getCenter() - glm::vec3(0, 3.0e-10f, 0));
        stepFrames(1);
        ASSERT_LT(tilt(), previous) << "step " << i;
        previous = tilt();
    }
    EXPECT_NEAR(tilt(), 0, 0.2);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);  // it never ends by itself

    // Tilts the layer again first; after the loop it is almost flat, and stopping the camera would
    // prove little.
    camera->setCenter({0, 5.7e-08f, 0});
    layer->stopAllActions();
    EXPECT_EQ(topMiddle().z, 0);  // stopped: flat again
}

// In these cases the view direction, or its cross product with up, has no length. Normalising it
// would divide by zero, and the NaNs would fail the exact comparison, as NaN equals nothing.
TEST_F(LookAtCameraTest, CameraWithNoLineOfSightLeavesTheLayerFlat) {
    struct Case {
        const char* name;
        glm::vec3 eye, center, up;
    } cases[] = {
        {"eye on the centre", {0, 0, 1e-7f}, {0, 0, 1e-7f}, {0, 1, 0}},
        {"up along the line of sight", {0, 0, 1e-7f}, {0, 0, 0}, {0, 0, 1}},
        {"no up", {0, 0, 1e-7f}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->runAction(LookAtCamera::create(c.eye, c.center, c.up));
        stepFrames(1);
        EXPECT_EQ(topMiddle(), glm::vec4(0, layer->getContentSize().height / 2, 0, 1));
        // Takes the camera off before the next case, so that two of them never act on the layer
        // together.
        layer->stopAllActions();
    }
}

}  // namespace
}  // namespace hz
