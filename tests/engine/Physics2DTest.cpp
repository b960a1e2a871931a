/*
 * Checks the 2D physics layer from plain geometry up to randomised comparison. The shape tests
 * call the static overlap and containment functions on hand-built shapes, or read the shape a
 * collider computes from its object. The contact tests build a small world, attach recorders that
 * write to one shared log, run an evaluation or a whole engine step, and compare the log line by
 * line, so both the set of events and their order are pinned. The randomised tests change a crowd
 * of objects and predict each frame's events with a brute-force scan before the step runs. The
 * last tests cover point and tag queries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"

namespace eng {
namespace {

// Builds the shape in world space directly, so geometry is tested with no engine or collider
// involved. The second argument is half the extent: a half of 0.5 spans 1 unit.
WorldShape Box(Vec2 center, Vec2 half) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.halfSize = half;
    return s;
}

WorldShape Circle(Vec2 center, float r) {
    WorldShape s;
    s.kind = ShapeKind::Circle;
    s.center = center;
    s.radius = r;
    return s;
}

// The points are world coordinates and keep the order given, so the caller decides the winding.
WorldShape Poly(std::vector<Vec2> pts) {
    WorldShape s;
    s.kind = ShapeKind::Polygon;
    s.points = std::move(pts);
    return s;
}

// --- shapes --------------------------------------------------------------------------------------

struct OverlapCase {
    const char* name;
    WorldShape a;
    WorldShape b;
    // Expected answer for both argument orders.
    bool overlap;
};

// Overlap needs shared area: shapes that only touch at an edge, a corner or a rim do not count. In
// the case beyond the hypotenuse the box's nearest corner is (1.1, 1.1), and 2.2 is more than 2,
// yet the bounding boxes do overlap, so only a test along the slanted side can tell them apart.
// Across the hypotenuse the corner is (0.7, 0.7), and 1.4 is inside.
TEST(Physics2DShapes, OverlapIsExactAndStrict) {
    const WorldShape unit = Box({0, 0}, {0.5f, 0.5f});
    const WorldShape triangle = Poly({{0, 0}, {2, 0}, {0, 2}});  // hypotenuse x + y = 2
    const OverlapCase cases[] = {
        {"boxes overlapping", unit, Box({0.9f, 0.3f}, {0.5f, 0.5f}), true},
        {"boxes sharing an edge", unit, Box({1, 0.2f}, {0.5f, 0.5f}), false},
        {"boxes sharing a corner", unit, Box({1, 1}, {0.5f, 0.5f}), false},
        {"boxes overlapping by a hair", unit, Box({0.999f, 0}, {0.5f, 0.5f}), true},
        {"box inside box", unit, Box({0.1f, 0}, {0.1f, 0.1f}), true},
        {"zero-size box", unit, Box({0, 0}, {0, 0.2f}), false},
        {"circles overlapping", Circle({0, 0}, 1), Circle({1.5f, 0}, 1), true},
        {"circles touching", Circle({0, 0}, 1), Circle({2, 0}, 1), false},
        {"circle on a box edge", unit, Circle({1, 0}, 0.5f), false},
        {"circle into a box edge", unit, Circle({0.99f, 0}, 0.5f), true},
        {"circle off a box corner", unit, Circle({0.9f, 0.9f}, 0.5f), false},  // corner distance 0.566
        {"circle over a box corner", unit, Circle({0.8f, 0.8f}, 0.5f), true},  // corner distance 0.424
        {"circle centre in a box", unit, Circle({0.2f, 0}, 0.01f), true},
        {"box beyond a triangle's hypotenuse", triangle, Box({1.6f, 1.6f}, {0.5f, 0.5f}), false},
        {"box across a triangle's hypotenuse", triangle, Box({1.2f, 1.2f}, {0.5f, 0.5f}), true},
        {"box sharing a triangle's leg", triangle, Box({1, -0.5f}, {0.5f, 0.5f}), false},
        {"polygons of opposite winding", triangle, Poly({{1, 1}, {1, -1}, {-1, -1}}), true},
        {"circle beyond a hypotenuse", triangle, Circle({1.5f, 1.5f}, 0.7f), false},  // distance 0.707
        {"circle across a hypotenuse", triangle, Circle({1.5f, 1.5f}, 0.8f), true},
        {"circle inside a polygon", triangle, Circle({0.3f, 0.3f}, 0.1f), true},
        {"degenerate polygon", unit, Poly({{-1, 0}, {1, 0}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Physics2D::Overlap(c.a, c.b), c.overlap);
        // Swapped arguments, so a mixed pair such as box and circle is tried with either kind
        // first.
        EXPECT_EQ(Physics2D::Overlap(c.b, c.a), c.overlap);
    }
}

// Unlike Overlap, a point exactly on the outline counts as inside. (0.5, -0.5) is a corner of the
// box, (2, 1) lies on the circle's rim, and (1, 1) lies on the hypotenuse x + y = 2, while (1.1,
// 1) sums to 2.1 and is out.
TEST(Physics2DShapes, ContainsIncludesTheBoundary) {
    // Wound the opposite way to the triangle in the overlap test, so the answer must not depend on
    // winding.
    const WorldShape triangle = Poly({{0, 0}, {0, 2}, {2, 0}});
    EXPECT_TRUE(Physics2D::Contains(Box({0, 0}, {0.5f, 0.5f}), {0.5f, -0.5f}));
    EXPECT_FALSE(Physics2D::Contains(Box({0, 0}, {0.5f, 0.5f}), {0.51f, 0}));
    EXPECT_TRUE(Physics2D::Contains(Circle({1, 1}, 1), {2, 1}));
    EXPECT_FALSE(Physics2D::Contains(Circle({1, 1}, 1), {1.8f, 1.8f}));
    EXPECT_TRUE(Physics2D::Contains(triangle, {1, 1}));
    EXPECT_FALSE(Physics2D::Contains(triangle, {1.1f, 1}));
}

// One collider of size (2, 1) on an object at (10, 20). The expected centre is position plus
// offset times world scale, and the expected half size is half the size times the absolute scale.
// For "scaled" that gives x = 10 + 0.5 * 2 = 11, y = 20 + 0.25 * 3 = 20.75, and a half size of (2,
// 1.5).
struct ShapeCase {
    const char* name;
    Vec2 parentScale;
    Vec2 scale;
    Vec2 offset;
    Vec2 center;
    Vec2 half;
};

TEST(Physics2DShapes, BoxFollowsWorldPositionAndScale) {
    const ShapeCase cases[] = {
        {"plain", {1, 1}, {1, 1}, {0.5f, 0.25f}, {10.5f, 20.25f}, {1, 0.5f}},
        {"scaled", {1, 1}, {2, 3}, {0.5f, 0.25f}, {11, 20.75f}, {2, 1.5f}},
        {"mirrored", {1, 1}, {-1, 1}, {0.5f, 0.25f}, {9.5f, 20.25f}, {1, 0.5f}},
        {"mirrored by the parent", {-2, 1}, {1, 1}, {0.5f, 0.25f}, {9, 20.25f}, {2, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        SceneObject* parent = engine.NewObject("parent");
        parent->SetLocalScale(c.parentScale);
        SceneObject* o = engine.NewObject("o", parent);
        // This is a world position: under a parent scaled by -2 the expected centre is still
        // counted from 10, as 10 + 0.5 * -2 = 9.
        o->SetPosition({10, 20, 0});
        o->SetLocalScale(c.scale);
        const WorldShape s = Collider::AddBox(*o, {2, 1}, c.offset)->Shape();
        EXPECT_EQ(s.kind, ShapeKind::Box);
        EXPECT_FLOAT_EQ(s.center.x, c.center.x);
        EXPECT_FLOAT_EQ(s.center.y, c.center.y);
        EXPECT_FLOAT_EQ(s.halfSize.x, c.half.x);
        EXPECT_FLOAT_EQ(s.halfSize.y, c.half.y);
    }
}

// A circle cannot stretch, so it takes one factor for both axes, while polygon points scale per
// axis. The circle's centre is 1 + 1 * -2 = -1. A polygon point gets the offset first, then scale,
// then position: (0, 2) becomes (1, 2), then (-2, 1), then (-1, 2).
TEST(Physics2DShapes, CircleAndPolygonFollowScale) {
    Engine engine;
    SceneObject* o = engine.NewObject("o");
    o->SetPosition({1, 1, 0});
    o->SetLocalScale({-2, 0.5f});
    const WorldShape circle = Collider::AddCircle(*o, 0.5f, {1, 0})->Shape();
    EXPECT_FLOAT_EQ(circle.radius, 1.f);  // largest |scale|
    EXPECT_FLOAT_EQ(circle.center.x, -1.f);
    const WorldShape poly = Collider::AddPolygon(*o, {{0, 0}, {1, 0}, {0, 2}}, {1, 0})->Shape();
    // The points keep their order under the mirroring, so the winding is reversed here. The values
    // are exact in float, which lets whole vectors be compared.
    const std::vector<Vec2> expected{{-1, 1}, {-3, 1}, {-1, 2}};
    EXPECT_EQ(poly.points, expected);
}

// --- contacts ------------------------------------------------------------------------------------

/// Writes "Enter a b" / "Exit a b" with the names of mine's and other's objects.
class Recorder : public Component {
  public:
    // The log is borrowed, not owned. Recorders on different objects share it, so its line order
    // is the order of delivery across objects.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnTriggerEnter(Collider& mine, Collider& other) override {
        Write("Enter", mine, other);
        if (onEnter)
            onEnter();
    }
    void OnTriggerExit(Collider& mine, Collider& other) override { Write("Exit", mine, other); }
    /// Runs after each start is logged, to act from inside the delivery.
    std::function<void()> onEnter;

  private:
    // The hearing side is named first, so "Enter a b" means that a was told about b.
    void Write(const char* what, Collider& mine, Collider& other) {
        log_->push_back(std::string(what) + " " + mine.Object().Name() + " " + other.Object().Name());
    }
    std::vector<std::string>* log_;
};

// Fixture for tests that need one engine and one log shared by the recorders of the objects it
// makes.
class Physics2DContacts : public ::testing::Test {
  protected:
    // Makes a recorder object with a 1 by 1 trigger box centred on a world position. Two of these
    // 0.5 apart overlap, and two exactly 1 apart share an edge and do not. Without a body of its
    // own, a child counts as part of its parent's body.
    SceneObject* Trigger(const std::string& name, Vec2 at, bool body, SceneObject* parent = nullptr) {
        SceneObject* o = engine.NewObject(name, parent);
        o->SetPosition(at);
        Collider::AddBox(*o, {1, 1});
        if (body)
            o->AddComponent<KinematicBody>();
        o->AddComponent<Recorder>(&log);
        return o;
    }
    // Returns only the events of this one evaluation. Whatever was logged earlier is dropped, so a
    // test that expects events outside an evaluation must read the log itself.
    std::vector<std::string> Evaluate() {
        log.clear();
        engine.Physics().EvaluateContacts();
        return log;
    }
    using Log = std::vector<std::string>;

    Engine engine;
    Log log;
};

// A contact needs a body on at least one side, and the two sides must not share the same body.
// Both pairs here overlap by half a unit, so only those two rules keep them silent.
TEST_F(Physics2DContacts, NothingWithoutABodyOrWithinOneBody) {
    Trigger("a", {0, 0}, false);
    Trigger("b", {0.5f, 0}, false);
    SceneObject* mover = Trigger("mover", {10, 0}, true);
    Trigger("part", {10.5f, 0}, false, mover);  // moves with mover's body
    EXPECT_EQ(Evaluate(), Log{});
    EXPECT_EQ(engine.Physics().ContactCount(), 0u);
}

// Events are ordered by when the hearing object was created, then by when the other one was.
// Objects c and b both touch mover but are 1 apart in x, so they share only an edge and make no
// contact with each other.
TEST_F(Physics2DContacts, StartAndEndReportOnceToBothSidesInCreationOrder) {
    Trigger("c", {0.5f, 0.5f}, false);
    SceneObject* mover = Trigger("mover", {0, 0}, true);
    Trigger("b", {-0.5f, 0}, true);
    Trigger("apart", {1, -1}, false);  // shares only a corner with mover
    Trigger("far", {5.5f, 5}, false);
    EXPECT_EQ(Evaluate(), (Log{"Enter c mover", "Enter mover c", "Enter mover b", "Enter b mover"}));
    // Counts pairs, not events: the four lines above come from two contacts.
    EXPECT_EQ(engine.Physics().ContactCount(), 2u);
    // Standing contacts are not reported again while nothing changes.
    EXPECT_EQ(Evaluate(), Log{});

    // Ends come before starts, so a mover stepping from one neighbour to the next never counts both.
    mover->SetPosition({5, 5, 0});
    EXPECT_EQ(Evaluate(), (Log{"Exit c mover", "Exit mover c", "Exit mover b", "Exit b mover",
                               "Enter mover far", "Enter far mover"}));
    EXPECT_EQ(Evaluate(), Log{});
    mover->SetPosition({20, 20, 0});
    EXPECT_EQ(Evaluate(), (Log{"Exit mover far", "Exit far mover"}));
}

// Nothing moves in this test, so the body's presence alone must start and end the contact. Both
// sides hear the end because both colliders stay live.
TEST_F(Physics2DContacts, GainingOrLosingABodyStartsOrEndsStandingOverlaps) {
    SceneObject* a = Trigger("a", {0, 0}, false);
    Trigger("b", {0.5f, 0}, false);
    EXPECT_EQ(Evaluate(), Log{});
    auto* body = a->AddComponent<KinematicBody>();
    EXPECT_EQ(Evaluate(), (Log{"Enter a b", "Enter b a"}));
    body->enabled = false;
    EXPECT_EQ(Evaluate(), (Log{"Exit a b", "Exit b a"}));
}

// However a is ended, only b is told. The rows differ only in how a drops out.
TEST(Physics2DEndings, TheEndingSideHearsNothingItsPartnerDoes) {
    using Log = std::vector<std::string>;
    // The second argument is a itself. Its parent exists so that one row can switch a off from
    // above.
    const std::vector<std::pair<const char*, std::function<void(Engine&, SceneObject&)>>> endings = {
        {"destroyed", [](Engine& e, SceneObject& o) { e.Destroy(&o); }},
        {"deactivated", [](Engine&, SceneObject& o) { o.SetActive(false); }},
        {"parent deactivated", [](Engine&, SceneObject& o) { o.Parent()->SetActive(false); }},
        {"collider disabled", [](Engine&, SceneObject& o) { o.GetComponent<Collider>()->enabled = false; }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        Engine local;
        Log log;
        SceneObject* holder = local.NewObject("holder");
        SceneObject* a = local.NewObject("a", holder);
        Collider::AddBox(*a, {1, 1});
        a->AddComponent<KinematicBody>();
        a->AddComponent<Recorder>(&log);
        SceneObject* b = local.NewObject("b");
        b->SetPosition({0.5f, 0.5f});
        Collider::AddCircle(*b, 0.5f);
        b->AddComponent<Recorder>(&log);
        local.Physics().EvaluateContacts();
        EXPECT_EQ(log, (Log{"Enter a b", "Enter b a"}));
        log.clear();
        // The log is read only after the evaluation, so this pins who hears the end, not whether
        // it arrives during the change or the evaluation.
        end(local, *a);
        local.Physics().EvaluateContacts();
        EXPECT_EQ(log, Log{"Exit b a"});
        EXPECT_EQ(local.Physics().ContactCount(), 0u);
        local.Step(0.f);  // frees the destroyed object
        // Freeing the object must not report its end a second time.
        log.clear();
        local.Physics().EvaluateContacts();
        EXPECT_EQ(log, Log{});
    }
}

// The rule a pen relies on to tell a drop from a drag-away: a dragged copy destroyed by the release
// handler of what dragged it reports the end of its contact to what it stood over in that same frame, at
// the contact step, so the receiver reads the state the handler left behind.
TEST(Physics2DEndings, ACopyDestroyedByAReleaseHandlerEndsItsContactInThatFrame) {
    // Passes the release on to a function that must be set before the finger goes up, since
    // calling an empty std::function throws.
    struct Handle : Component {
        std::function<void()> onUp;
        void OnPointerUp(const PointerEvent&) override { onUp(); }
    };
    // Looks at the flag through a pointer at the moment the contact ends, which makes the order of
    // the release handler and the end visible in the log. Both pointers must be set before the
    // first contact.
    struct Receiver : Component {
        const bool* released = nullptr;
        std::vector<std::string>* log = nullptr;
        void OnTriggerEnter(Collider&, Collider& other) override { log->push_back("Enter " + other.Tag()); }
        void OnTriggerExit(Collider&, Collider& other) override {
            log->push_back(std::string(*released ? "Exit after release " : "Exit before release ") +
                           other.Tag());
        }
    };
    Engine engine;
    std::vector<std::string> log;
    bool released = false;
    SceneObject* pen = engine.NewObject("pen");
    pen->SetPosition({300.f, 300.f, 0.f});
    Collider::AddBox(*pen, {100.f, 100.f});
    auto* receiver = pen->AddComponent<Receiver>();
    receiver->released = &released;
    receiver->log = &log;
    SceneObject* copy = engine.NewObject("copy");
    copy->tag = "Animal";
    copy->SetPosition({300.f, 300.f, 0.f});
    Collider::AddCircle(*copy, 10.f);
    copy->AddComponent<KinematicBody>();
    SceneObject* icon = engine.NewObject("icon");
    // The icon spans 80 to 120 and the pen 250 to 350, so the finger at (100, 100) meets only the
    // icon.
    icon->SetPosition({100.f, 100.f, 0.f});
    Collider::AddBox(*icon, {40.f, 40.f}, {}, ColliderRole::Press);
    // As the animal tool does: its state changes first, then the copy goes.
    icon->AddComponent<Handle>()->onUp = [&] {
        released = true;
        engine.Destroy(copy);
    };
    engine.GetInput().QueueFingerDown(0, {100.f, 100.f});
    engine.Step(1.f / 60.f);
    EXPECT_EQ(log, std::vector<std::string>{"Enter Animal"});
    log.clear();
    // The release is only queued here. The next step must run the handler and then end the contact
    // within the same frame; contacts evaluated ahead of input would leave this frame's log empty.
    engine.GetInput().QueueFingerUp(0, {100.f, 100.f});
    engine.Step(1.f / 60.f);
    EXPECT_EQ(log, std::vector<std::string>{"Exit after release Animal"});
    log.clear();
    // One more frame, to show that the end is reported once and that freeing the copy adds
    // nothing.
    engine.Step(1.f / 60.f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine.Physics().ContactCount(), 0u);
}

// The end is delivered from inside Remove, without an evaluation, so the log is read directly. The
// removed side hears nothing, and its collider does not rejoin at the next evaluation although its
// object still overlaps b.
TEST_F(Physics2DContacts, RemovingAColliderEndsItsContactsAtOnce) {
    SceneObject* a = Trigger("a", {0, 0}, true);
    Trigger("b", {0.5f, 0}, false);
    Evaluate();
    log.clear();
    engine.Physics().Remove(a->GetComponent<Collider>());
    EXPECT_EQ(log, Log{"Exit b a"});
    EXPECT_EQ(engine.Physics().ContactCount(), 0u);
    EXPECT_EQ(Evaluate(), Log{});
}

// The layer finds a collider again by its address among a farm's thousands, across removals and
// additions in between: every one still registered hears its own end when switched off.
TEST_F(Physics2DContacts, EachOfManyCollidersIsFoundAgainAfterOthersLeave) {
    SceneObject* body = engine.NewObject("body");
    Collider::AddBox(*body, {200, 200});  // over all of them
    body->AddComponent<KinematicBody>();
    body->AddComponent<Recorder>(&log);
    std::vector<SceneObject*> cells;
    // Numbering goes on from the cells already made, so a second batch gets fresh places. Cells
    // stand 2 apart in rows of 40; even number 1199 sits at (78, 58), well within the body's box,
    // which reaches 100 each way.
    auto add = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const int k = int(cells.size());
            cells.push_back(
                Trigger("t" + std::to_string(k), {float(k % 40) * 2.f, float(k / 40) * 2.f}, false));
        }
    };
    add(900);
    // Each cell touches only the body, and both sides hear the start.
    EXPECT_EQ(Evaluate().size(), 2 * 900u);
    std::vector<SceneObject*> kept;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Since 7 leaves remainder 1 when divided by 3, this keeps each third cell: 300 stay and
        // 600 go.
        if ((i * 7) % 3 != 0)
            engine.Destroy(cells[i]);
        else
            kept.push_back(cells[i]);
    }
    // Freeing before the next batch lets new colliders land on old addresses. The destroyed
    // entries in cells dangle from here on, so surviving objects must be reached through kept.
    engine.Step(1.f / 60.f);  // frees them
    add(300);
    kept.insert(kept.end(), cells.end() - 300, cells.end());
    // Only the 300 new cells start contacts. The survivors' contacts still stand, and the ends of
    // the destroyed ones were logged during the step and cleared by this call.
    EXPECT_EQ(Evaluate().size(), 2 * 300u);
    for (SceneObject* o : kept) o->GetComponent<Collider>()->enabled = false;
    const Log ends = Evaluate();
    EXPECT_EQ(ends.size(), kept.size());  // the body hears each end; the switched-off side does not
    EXPECT_EQ(engine.Physics().ContactCount(), 0u);
}

// A disabled recorder is not called, but its object's contact still exists, so b hears of a. The
// press object has a body and an enabled recorder, so its role alone keeps it out.
TEST_F(Physics2DContacts, DisabledComponentsAndPressCollidersStayOut) {
    SceneObject* a = Trigger("a", {0, 0}, true);
    a->GetComponent<Recorder>()->enabled = false;
    Trigger("b", {0.5f, 0}, false);
    SceneObject* press = engine.NewObject("press");
    Collider::AddBox(*press, {1, 1}, {}, ColliderRole::Press);
    press->AddComponent<KinematicBody>();
    press->AddComponent<Recorder>(&log);
    EXPECT_EQ(Evaluate(), Log{"Enter b a"});
}

// A callback may destroy either side between the two calls of one start, and the second call is
// then dropped. With b destroyed, a has heard the start and so hears the end. With a destroyed, b
// was never told of the start and is told of no end.
TEST_F(Physics2DContacts, StartsAreCheckedAgainBeforeEachCall) {
    struct Case {
        const char* name;
        bool destroyPartner;  // else a destroys itself
        Log second;           // what the next evaluation reports
    };
    const Case cases[] = {
        {"partner destroyed", true, {"Exit a b"}},
        {"self destroyed", false, {}},
    };
    float x = 0.f;  // each case on its own patch of the map
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* a = Trigger("a", {x, 0}, true);
        SceneObject* b = Trigger("b", {x + 0.5f, 0}, false);
        x += 10.f;
        // Captures the loop's locals by reference, while a from the first case outlives its turn.
        // The distance between patches is what keeps its callback from running again later.
        a->GetComponent<Recorder>()->onEnter = [&] { engine.Destroy(c.destroyPartner ? b : a); };
        EXPECT_EQ(Evaluate(), Log{"Enter a b"});
        EXPECT_EQ(Evaluate(), c.second);
        engine.Step(0.f);
        EXPECT_EQ(Evaluate(), Log{});
    }
}

// An object made during delivery neither disturbs the events still to come nor joins them: b hears
// its start as usual. The late object overlaps a by half a unit and is 1 away from b, so it adds a
// single pair.
TEST_F(Physics2DContacts, CollidersAddedByACallbackJoinTheNextEvaluation) {
    SceneObject* a = Trigger("a", {0, 0}, true);
    Trigger("b", {0.5f, 0}, false);
    bool added = false;
    a->GetComponent<Recorder>()->onEnter = [&] {
        // The start with the late object calls this again at the second evaluation; without the
        // guard it would add yet another object.
        if (added)
            return;
        added = true;
        Trigger("late", {-0.5f, 0}, false);
    };
    EXPECT_EQ(Evaluate(), (Log{"Enter a b", "Enter b a"}));
    EXPECT_EQ(Evaluate(), (Log{"Enter a late", "Enter late a"}));
}

// Loading a scene ends the contact at once, with no evaluation. The persistent side hears it, and
// the object that leaves with the old scene does not.
TEST_F(Physics2DContacts, SceneChangeEndsContactsWithPersistentObjects) {
    SceneObject* keeper = Trigger("keeper", {0, 0}, true);
    keeper->persistent = true;
    Trigger("local", {0.5f, 0}, false);
    engine.RegisterScene("next", [](Engine&) {});
    EXPECT_EQ(Evaluate(), (Log{"Enter keeper local", "Enter local keeper"}));
    log.clear();
    engine.LoadSceneNow("next");
    EXPECT_EQ(log, Log{"Exit keeper local"});
    EXPECT_EQ(engine.Physics().ContactCount(), 0u);
}

// Contacts are kept between evaluations and only changed colliders are looked at again. A fixed-seed
// sequence of moves, scalings, re-parentings, copies, destructions, switches and shape edits is checked
// after every frame against a full evaluation from scratch: the starts and ends must be exactly the
// difference between the pairs touching before and after, in the delivery order (ends first, then by
// the objects' creation), and an ending side that is destroyed, deactivated or disabled hears nothing.
class Physics2DIncremental : public Physics2DContacts {
  protected:
    using PairSet = std::set<std::pair<SceneObject*, SceneObject*>>;  // by creation order

    // The same test serves contacts and tag queries: a trigger that is switched on. Press
    // colliders never count, live or not.
    static bool Live(const Collider& c) { return c.role == ColliderRole::Trigger && c.IsLive(); }

    // The reference answer: each pair of live colliders is tried with freshly computed shapes and
    // nothing is remembered between calls. It relies on each object in the list having a collider,
    // which Create sees to.
    PairSet Touching() const {
        std::vector<Collider*> live;
        for (SceneObject* o : objects)
            if (auto* c = o->GetComponent<Collider>(); Live(*c))
                live.push_back(c);
        PairSet touching;
        for (std::size_t i = 0; i < live.size(); ++i)
            for (std::size_t j = i + 1; j < live.size(); ++j) {
                KinematicBody* a = live[i]->AttachedBody();
                KinematicBody* b = live[j]->AttachedBody();
                // At least one side needs a body, and the bodies must differ. One missing body
                // passes the second test because null differs from a real body.
                if ((a || b) && a != b && Physics2D::Overlap(live[i]->Shape(), live[j]->Shape()))
                    touching.insert(Ordered(&live[i]->Object(), &live[j]->Object()));
            }
        return touching;
    }

    // Puts the older object first so that a pair has one form only. Otherwise the same contact
    // could look ended and started when two sets are compared.
    static std::pair<SceneObject*, SceneObject*> Ordered(SceneObject* a, SceneObject* b) {
        return a->Sequence() < b->Sequence() ? std::make_pair(a, b) : std::make_pair(b, a);
    }

    // Turns two sets of pairs into the log a correct frame must write, with two lines for each
    // pair that is in only one set. Call it before the step: the earlier set may name objects
    // destroyed in this frame, which are still readable only until the step frees them.
    Log Expected(const PairSet& before, const PairSet& after) const {
        // The tuple's order is the delivery order. False sorts before true, so ends precede
        // starts, and then the hearing object's creation and the other's decide. The sets
        // themselves are sorted by pointer, which is why a sort is needed.
        std::vector<std::tuple<bool, std::uint64_t, std::uint64_t, std::string>> events;
        auto add = [&](bool enter, SceneObject* mine, SceneObject* other) {
            // A collider turned into a press collider still hears its end; a dead one does not.
            if (!enter && !mine->GetComponent<Collider>()->IsLive())
                return;
            events.emplace_back(enter, mine->Sequence(), other->Sequence(),
                                std::string(enter ? "Enter " : "Exit ") + mine->Name() + " " + other->Name());
        };
        for (const auto& [a, b] : before)
            if (!after.count({a, b})) {
                add(false, a, b);
                add(false, b, a);
            }
        for (const auto& [a, b] : after)
            if (!before.count({a, b})) {
                add(true, a, b);
                add(true, b, a);
            }
        std::sort(events.begin(), events.end());
        Log out;
        for (const auto& e : events) out.push_back(std::get<3>(e));
        return out;
    }

    // Gives 0 to 6 in quarter steps. The coarse steps make shapes meet edge to edge often, and
    // quarters are exact in float.
    float Coordinate() { return float(std::uniform_int_distribution<int>(0, 24)(rng)) * 0.25f; }
    // The list must not be empty: size() - 1 would wrap around to a huge upper bound.
    template <class T>
    T& Pick(std::vector<T>& v) {
        return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }

    // Adds one random object, with a one in four chance of a parent when there are others to
    // choose from. Each object gets one collider and a recorder, which the prediction depends on.
    SceneObject* Create() {
        SceneObject* parent = !objects.empty() && Chance(0.25) ? Pick(objects) : nullptr;
        // The counter never goes back, so a name is not reused after a destruction and a log line
        // points to one object.
        SceneObject* o = engine.NewObject("o" + std::to_string(++created), parent);
        o->tag = created % 3 == 0 ? "Maps" : "Foot";  // for the overlap queries; contacts ignore it
        o->SetPosition({Coordinate(), Coordinate(), 0.f});
        // Circle, polygon and oversized box come up one time in ten each, small boxes in the
        // remaining seven. Circle radii run from 0.3 to 0.9 and small box widths from 0.25 to
        // 1.75.
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
            case 0:
                Collider::AddCircle(*o, 0.3f + Coordinate() / 10.f);
                break;
            case 1:
                Collider::AddPolygon(*o, {{-0.5f, -0.25f}, {0.5f, -0.25f}, {0.f, 0.75f}});
                break;
            case 2:
                Collider::AddBox(*o, {12.f, 9.f});  // wider than the grid takes
                break;
            default:
                Collider::AddBox(*o, {0.25f + Coordinate() / 4.f, 0.5f});
        }
        if (Chance(0.3))
            o->AddComponent<KinematicBody>();
        o->AddComponent<Recorder>(&log);
        objects.push_back(o);
        return o;
    }

    // Applies one random change to one random object, and needs at least one to choose from. Moves
    // take three of the thirteen outcomes.
    void Change() {
        SceneObject* o = Pick(objects);
        auto* c = o->GetComponent<Collider>();
        switch (std::uniform_int_distribution<int>(0, 12)(rng)) {
            case 0:
            case 1:
            case 2:
                o->SetPosition({Coordinate(), Coordinate(), 0.f});
                break;
            case 3:
                o->SetLocalScale({Chance(0.5) ? -1.f : 1.f, Chance(0.5) ? 1.5f : 1.f});
                break;
            case 4: {
                SceneObject* parent = Chance(0.5) ? nullptr : Pick(objects);
                // Walks up from the candidate itself, so picking o or something below it both lead
                // to no parent.
                for (SceneObject* up = parent; up; up = up->Parent())
                    if (up == o)
                        parent = nullptr;  // never under itself
                o->SetParent(parent);
                break;
            }
            case 5:
                Create();
                break;
            case 6:
                engine.Destroy(o);
                // Filters by the destroyed mark instead of erasing o alone, so descendants marked
                // along with it leave the list too. A pointer left behind would dangle after the
                // next step.
                std::erase_if(objects, [](SceneObject* x) { return x->IsDestroyed(); });
                break;
            case 7:
                // Only the flag is written, with no call to Changed, so the layer has to notice
                // the switch by itself.
                c->enabled = !c->enabled;
                break;
            case 8:
                o->SetActive(!o->ActiveSelf());
                break;
            case 9:
                if (auto* body = o->GetComponent<KinematicBody>())
                    body->enabled = !body->enabled;
                else
                    o->AddComponent<KinematicBody>();
                break;
            case 10:
                // Sets the fields for boxes and circles alike, so the collider's kind need not be
                // checked. An oversized box becomes a small one here.
                c->offset = {Coordinate() / 4.f, 0.f};
                c->size = {0.25f + Coordinate() / 4.f, 0.5f};
                c->radius = 0.3f + Coordinate() / 10.f;
                // Follows direct writes to the shape fields, as it does for the role below.
                c->Changed();
                break;
            case 11:
                c->role = c->role == ColliderRole::Trigger ? ColliderRole::Press : ColliderRole::Trigger;
                c->Changed();
                break;
            default:
                break;  // a frame where nothing changes
        }
    }

    // The fixed seed repeats the same run, though the standard distributions may give other values
    // with another standard library. All random choices draw from this one generator, so an added
    // or removed draw changes everything after it.
    std::mt19937 rng{20261224};
    std::vector<SceneObject*> objects;
    int created = 0;
};

// The order within a frame matters: change, scan, predict, then step. The earlier set starts
// empty, so the first frame must report each contact found as a start.
TEST_F(Physics2DIncremental, EveryFrameReportsWhatAFullEvaluationFinds) {
    for (int i = 0; i < 40; ++i) Create();
    PairSet before;
    int reported = 0;
    for (int frame = 0; frame < 3000 && !HasFailure(); ++frame) {
        if (objects.size() < 20)
            Create();
        // Several changes may hit the same object and cancel out, such as a switch flipped twice.
        // Only the net difference between frames may be reported.
        for (int n = std::uniform_int_distribution<int>(1, 3)(rng); n > 0; --n) Change();
        const PairSet after = Touching();
        const Log expected = Expected(before, after);
        // An event delivered during the changes would be lost here and then missing from the
        // step's log, so this also pins that delivery waits for the step.
        log.clear();
        engine.Step(1.f / 60.f);
        ASSERT_EQ(log, expected) << "frame " << frame;
        ASSERT_EQ(engine.Physics().ContactCount(), after.size()) << "frame " << frame;
        reported += int(log.size());
        before = after;
    }
    // The sequence must really make and break contacts.
    EXPECT_GT(reported, 1000);
}

// Overlap queries look in the contact grid, brought up to date first. Between the changes of a frame
// (moves, copies, switches, shape edits not evaluated yet) they must find exactly what a scan of every
// collider finds, in creation order, and the frame's contacts must still be reported as before.
TEST_F(Physics2DIncremental, OverlapTagFindsWhatAScanOfEveryColliderFinds) {
    for (int i = 0; i < 40; ++i) Create();
    int found = 0;
    // Runs three random queries against a plain scan. It only reads the world, so it can be called
    // between changes.
    auto check = [&](int frame) {
        for (int q = 0; q < 3; ++q) {
            const Vec2 at{Coordinate(), Coordinate()};
            WorldShape shape;
            switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
                case 0:
                    shape = Box(at, {0.25f + Coordinate() / 8.f, 0.5f});
                    break;
                case 1:
                    shape = Circle(at, 0.2f + Coordinate() / 6.f);
                    break;
                case 2:
                    shape =
                        Poly({{at.x - 1.f, at.y}, {at.x + 0.5f, at.y - 0.75f}, {at.x + 0.25f, at.y + 1.f}});
                    break;
                default:
                    shape = Box(at, {6.f, 5.f});  // wider than the grid takes
            }
            const std::string tag = Chance(0.75) ? "Foot" : "Maps";
            // Unlike contacts, a query asks for no body: a live trigger with the right tag and
            // real overlap is enough.
            std::vector<Collider*> expected;
            for (SceneObject* o : objects)
                if (auto* c = o->GetComponent<Collider>();
                    Live(*c) && o->tag == tag && Physics2D::Overlap(shape, c->Shape()))
                    expected.push_back(c);
            std::sort(expected.begin(), expected.end(), [](const Collider* a, const Collider* b) {
                return a->Object().Sequence() < b->Object().Sequence();
            });
            // A failed assertion leaves only this lambda, not the test. The HasFailure check in
            // the frame loop is what stops the run.
            ASSERT_EQ(engine.Physics().OverlapTag(shape, tag), expected)
                << "frame " << frame << " query " << q;
            found += int(expected.size());
        }
    };
    PairSet before;
    for (int frame = 0; frame < 1500 && !HasFailure(); ++frame) {
        if (objects.size() < 20)
            Create();
        Change();
        // No step has run since the change, so the query has to see it by itself.
        check(frame);
        Change();
        check(frame);
        const PairSet after = Touching();
        const Log expected = Expected(before, after);
        log.clear();
        engine.Step(1.f / 60.f);
        ASSERT_EQ(log, expected) << "frame " << frame;
        before = after;
    }
    // Guards against an empty success: two empty lists would match as well.
    EXPECT_GT(found, 1000);
}

// --- queries -------------------------------------------------------------------------------------

TEST(Physics2DQueries, RaycastPicksTopmostLivePressCollider) {
    Engine engine;
    auto press = [&](const std::string& name, const char* layer) {
        SceneObject* o = engine.NewObject(name);
        Collider::AddBox(*o, {2, 2}, {}, ColliderRole::Press);
        if (layer)
            o->AddComponent<SpriteRenderer>()->sortingLayer = layer;
        return o;
    };
    press("ground", "Ground");
    SceneObject* moving = press("moving", "Move");
    press("plain", nullptr);
    SceneObject* hidden = press("hidden", "Top");
    hidden->SetActive(false);
    SceneObject* trigger = engine.NewObject("trigger");
    Collider::AddBox(*trigger, {2, 2});
    trigger->AddComponent<SpriteRenderer>()->sortingLayer = "Top";

    Physics2D& physics = engine.Physics();
    // Asserted rather than expected, because the next line dereferences the result.
    ASSERT_NE(physics.RaycastPoint({0.5f, 0.5f}), nullptr);
    EXPECT_EQ(&physics.RaycastPoint({0.5f, 0.5f})->Object(), moving);
    moving->GetComponent<Collider>()->enabled = false;
    // With the moving one switched off, the object without a sprite wins over the one on "Ground".
    EXPECT_EQ(physics.RaycastPoint({0.5f, 0.5f})->Object().Name(), "plain");
    EXPECT_EQ(physics.RaycastPoint({3, 0}), nullptr);
}

// The query box spans -0.5 to 0.5. Each rejected object fails for one reason: another tag, the
// press role, a shared edge only at x = 0.5, or being destroyed. The two hits come back in
// creation order.
TEST(Physics2DQueries, OverlapTagFindsLiveTriggersWithTheTag) {
    Engine engine;
    auto add = [&](const std::string& name, const std::string& tag, Vec2 at, ColliderRole role) {
        SceneObject* o = engine.NewObject(name);
        o->tag = tag;
        o->SetPosition(at);
        Collider::AddBox(*o, {1, 1}, {}, role);
        return o;
    };
    add("near", "Foot", {0.5f, 0}, ColliderRole::Trigger);
    add("cell", "Maps", {0, 0}, ColliderRole::Trigger);
    add("pressed", "Foot", {0, 0}, ColliderRole::Press);
    add("edge", "Foot", {1, 0}, ColliderRole::Trigger);
    // No step follows, so the object is marked destroyed but not yet freed, and the query must
    // still leave it out.
    engine.Destroy(add("gone", "Foot", {0, 0}, ColliderRole::Trigger));
    add("under", "Foot", {0, 0.3f}, ColliderRole::Trigger);

    const auto hits = engine.Physics().OverlapTag(Box({0, 0}, {0.5f, 0.5f}), "Foot");
    std::vector<std::string> names;
    for (auto* c : hits) names.push_back(c->Object().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"near", "under"}));
}

}  // namespace
}  // namespace eng
