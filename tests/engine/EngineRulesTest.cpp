/*
 * Checks the engine's frame order, two-pass start-up, coroutine timing, pointer routing,
 * destruction and scene replacement by comparing text logs. Probe components append an entry per
 * engine call to the log of their World, and Script coroutines write to the same vector, so order
 * across components, routines and test code reads as one list. A typical test builds objects, runs
 * a warm-up frame, clears the log, queues input or arms a one-shot action, then steps frames and
 * compares. Table-driven tests build a new World for each row, so no row sees another's state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"

namespace eng {
namespace {

using Log = std::vector<std::string>;
// The frame counts in the wait table rest on this step: 1 s is 60 frames and 2.5 s is 150. 1/60
// has no exact binary value, so a clock that merely summed floats could drift off those counts.
constexpr float kDt = 1.f / 60.f;

// The casts cut off fractions, so the tests press at whole pixels and (100.f, 100.f) becomes
// exactly "100,100".
std::string Px(Vec2 p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

/// Writes every engine call it gets to a shared log as "<label>.<hook>"; the optional actions run inside.
class Probe : public Component {
  public:
    using Action = std::function<void(Probe&)>;

    // The log is held by reference and must outlive the probe, because the destructor may still
    // write to it.
    Probe(Log& log, std::string label) : log_(log), label_(std::move(label)) {}
    // Marks the release of the memory, which is a later event than OnDestroyed. It is opt-in, so
    // expected logs carry the entry only where a test asks for it.
    ~Probe() override {
        if (logFreed)
            Write("freed");
    }

    // Each action runs after its hook has dealt with its own log entry, so whatever the action
    // logs comes behind it. An empty action is skipped.
    Action onRegister, onRestore, onUpdate, onDestroyed, onDown;
    // Silences only the log entry; onUpdate still runs when this is false.
    bool logUpdates = true;
    bool logFreed = false;
    int value = 0;
    // Stays at -1 until Restore has run, which keeps "not restored" apart from a restored probe
    // whose value was left at 0.
    int valueAtRestore = -1;

    const std::string& Label() const { return label_; }
    void Write(const std::string& what) { log_.push_back(label_ + "." + what); }

    void Register() override {
        Write("Register");
        Run(onRegister);
    }
    void Restore() override {
        // Taken before onRestore runs, so the snapshot shows what the creator had set and not what
        // the action may change.
        valueAtRestore = value;
        Write("Restore");
        Run(onRestore);
    }
    void OnActivated() override { Write("OnActivated"); }
    void OnDeactivated() override { Write("OnDeactivated"); }
    void Update(float) override {
        if (logUpdates)
            Write("Update");
        Run(onUpdate);
    }
    void OnDestroyed() override {
        Write("OnDestroyed");
        Run(onDestroyed);
    }
    void OnPointerDown(const PointerEvent& e) override {
        Write("Down " + Px(e.screenPixels));
        Run(onDown);
    }
    void OnPointerDrag(const PointerEvent& e) override { Write("Drag " + Px(e.screenPixels)); }
    void OnPointerUp(const PointerEvent& e) override { Write("Up " + Px(e.screenPixels)); }
    // Both colliders are ignored: the entry says only that this probe was told of a contact.
    void OnTriggerEnter(Collider&, Collider&) override { Write("Enter"); }

  private:
    void Run(const Action& a) {
        if (a)
            a(*this);
    }
    Log& log_;
    std::string label_;
};

/// Runs f the first time the hook fires.
Probe::Action Once(std::function<void()> f) {
    // The flag lives inside the closure, hence mutable. Each copy of the returned action carries
    // its own flag, so two copies could each fire once.
    return [f = std::move(f), done = false](Probe&) mutable {
        if (done)
            return;
        // Set before the call, so f does not run a second time if it makes the same hook fire
        // again.
        done = true;
        f();
    };
}

// Plain data in place of an awaitable, so a case table can list waits and Script can turn each
// into the matching co_await. The seconds are not read for a Frame wait.
struct Wait {
    WaitKind kind = WaitKind::GameSeconds;
    double seconds = 0.0;
};
// A wait of no length still costs one frame, as the wait table checks, so scripts use it as a
// one-frame step.
constexpr Wait kZero{WaitKind::GameSeconds, 0.0};

/// Counts live coroutine frames, to show that stopped routines are freed.
struct FrameGuard {
    // A null counter turns the counting off, which is what Script gets when no live pointer is
    // passed.
    explicit FrameGuard(int* c) : count(c) {
        if (count)
            ++*count;
    }
    ~FrameGuard() {
        if (count)
            --*count;
    }
    // A copy would lower the counter twice for a single increment, so copying is ruled out.
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
    int* count;
};

/// Logs "<tag>.<i>" before the i-th wait (and once after the last), calling at(i) right after.
Routine Script(Log* log, std::string tag, std::vector<Wait> waits, std::function<void(std::size_t)> at = {},
               int* live = nullptr) {
    // Lives in the coroutine frame: the count rises when the body starts and falls when the frame
    // is destroyed, whether the script ran to its end or was dropped at a wait. The tag, waits and
    // callback are taken by value because they must survive suspension; log and live are pointers
    // whose targets must outlast the routine.
    FrameGuard guard(live);
    // There is no loop condition because n waits give n + 1 entries: two waits log r.0, r.1 and
    // r.2.
    for (std::size_t i = 0;; ++i) {
        log->push_back(tag + "." + std::to_string(i));
        // Called after the entry is written, so a step that stops its own routine or destroys the
        // owner still shows in the log.
        if (at)
            at(i);
        // Tested before waits[i] is read, so the last round does not index past the end, and an
        // empty list logs entry 0 and finishes.
        if (i == waits.size())
            co_return;
        switch (waits[i].kind) {
            case WaitKind::Frame:
                co_await NextFrame{};
                break;
            case WaitKind::GameSeconds:
                co_await WaitSeconds{waits[i].seconds};
                break;
            case WaitKind::RealSeconds:
                co_await WaitRealSeconds{waits[i].seconds};
                break;
        }
    }
}

/// One engine with its log and the helpers every rule below builds on.
struct World {
    Log log;  // declared first: probes write to it while the engine tears down
    Engine engine;

    SceneObject* Obj(const std::string& name, SceneObject* parent = nullptr, Vec2 at = {}) {
        SceneObject* o = engine.NewObject(name, parent);
        o->SetPosition({at.x, at.y, 0.f});
        return o;
    }
    // Pass false for logUpdates where an entry on every frame would only clutter the expected log;
    // the probe's onUpdate action works either way.
    Probe* Add(SceneObject* o, const std::string& label, bool logUpdates = true) {
        Probe* p = o->AddComponent<Probe>(log, label);
        p->logUpdates = logUpdates;
        return p;
    }
    /// An object with a 40×40 press collider and a quiet probe of the same name.
    SceneObject* Pressable(const std::string& name, Vec2 at, SceneObject* parent = nullptr) {
        SceneObject* o = Obj(name, parent, at);
        Collider::AddBox(*o, {40.f, 40.f}, {}, ColliderRole::Press);
        Add(o, name, false);
        return o;
    }
    void LogCommits() {
        // The entry shows where the commit falls among a frame's other calls. The callback
        // captures this, so the World must stay at its address while the engine can call it.
        engine.onCommit = [this] { log.push_back("commit"); };
    }
    // Leaves no marks in the log, unlike Frame, so it suits warm-ups and tests that compare the
    // raw entries.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    /// One frame, its end marked "|" in the log.
    void Frame() {
        engine.Step(kDt);
        log.push_back("|");
    }
    Input& Touch() { return engine.GetInput(); }

    /// Pointer entries and frame marks only, joined.
    std::string PointerLog() const {
        std::string out;
        for (const auto& e : log) {
            // The dot before and the space after match the form "a.Down 100,100", so an entry such
            // as "a.OnDestroyed" is not taken for a pointer event.
            const bool pointer = e.find(".Down ") != std::string::npos ||
                                 e.find(".Drag ") != std::string::npos || e.find(".Up ") != std::string::npos;
            // A space goes only between two entries of the same frame; the mark itself is added
            // without one. A frame without pointer events therefore adds a bare "|", and "a.Up
            // 420,320||" means a release followed by an idle frame.
            if (e == "|" || pointer)
                out += (e == "|" || out.empty() || out.back() == '|') ? e : " " + e;
        }
        return out;
    }
    /// Entries starting with prefix, in order.
    Log Starting(const std::string& prefix) const {
        Log out;
        // Searching backwards from position 0 can match only at the start, so "r." picks "r.0" but
        // not an entry that contains "r." further in, such as "other.Update".
        for (const auto& e : log)
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e);
        return out;
    }
    Log Without(const std::string& entry) const {
        Log out;
        for (const auto& e : log)
            if (e != entry)
                out.push_back(e);
        return out;
    }
    long Count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }
    // Gives the first match, or -1 when the entry is absent. A missing entry thus compares as
    // earlier than any real one.
    long IndexOf(const std::string& entry) const {
        auto it = std::find(log.begin(), log.end(), entry);
        return it == log.end() ? -1 : it - log.begin();
    }
};

// --- frame order -----------------------------------------------------------------------------------

TEST(EngineRulesFrame, StepRunsInputUpdatesRoutinesContactsRemovalThenCommit) {
    World w;
    SceneObject* mover = nullptr;
    SceneObject* victim = nullptr;
    Probe* updater = nullptr;
    // Each stage of the frame gets one object that leaves a mark: a button for input, an updater
    // for updates and its routine, a mover and a zone for contacts, and a victim for removal.
    w.engine.RegisterScene("s", [&](Engine& e) {
        SceneObject* button = e.NewObject("button");
        button->SetPosition({100.f, 100.f, 0.f});
        Collider::AddBox(*button, {20.f, 20.f}, {}, ColliderRole::Press);
        w.Add(button, "button", false);
        updater = w.Add(e.NewObject("updater"), "updater", false);
        victim = e.NewObject("victim");
        // This probe reports both halves of its end: OnDestroyed at the Destroy call and "freed"
        // when the memory goes.
        w.Add(victim, "victim", false)->logFreed = true;
        mover = e.NewObject("mover");
        // Starts far from the zone at (500, 500), so the contact can arise only from the move made
        // during the tested frame. The mover has no probe, which leaves zone.Enter as the only
        // contact entry.
        mover->SetPosition({900.f, 900.f, 0.f});
        mover->AddComponent<KinematicBody>();
        Collider::AddBox(*mover, {10.f, 10.f});
        SceneObject* zone = e.NewObject("zone");
        zone->SetPosition({500.f, 500.f, 0.f});
        Collider::AddBox(*zone, {10.f, 10.f});
        w.Add(zone, "zone", false);
    });
    w.engine.LoadSceneNow("s");
    // The updater is quiet, so the entry is written by hand, ahead of the move and the Destroy
    // whose effects are to follow it.
    updater->onUpdate = Once([&] {
        updater->Write("Update");
        mover->SetPosition({500.f, 500.f, 0.f});  // contacts use where the frame ends
        w.engine.Destroy(victim);
    });
    // Started outside a frame, the script logs routine.0 right here. The later clear drops that
    // entry, so the tested frame shows only the resume, routine.1.
    updater->StartRoutine(Script(&w.log, "routine", {kZero}));
    w.Touch().QueueFingerDown(0, {100.f, 100.f});
    w.LogCommits();
    w.log.clear();

    w.Frames(1);

    // The victim appears twice on purpose: OnDestroyed comes inside the updater's turn, while the
    // memory is released after routines and contacts but before the commit.
    EXPECT_EQ(w.log, (Log{"button.Down 100,100", "updater.Update", "victim.OnDestroyed", "routine.1",
                          "zone.Enter", "victim.freed", "commit"}));
}

// An update goes to the components of objects active when the update step began, if they are still
// active and enabled when their turn comes; a component restored during the step waits for the next.
TEST(EngineRulesFrame, UpdatesGoToWhatWasActiveWhenTheStepBegan) {
    // One row gives the target's state at the start, what an earlier updater does to it, and the
    // updates expected in that frame and the next.
    struct Case {
        const char* name;
        bool activeAtStart;
        std::function<void(SceneObject& target, Probe& probe, World& w)> act;  // run by the first updater
        Log firstFrame;                                                        // the updates logged, then "|"
        Log secondFrame;                                                       // the same for the frame after
    };
    const Case cases[] = {
        {"activated during the step",
         false,
         [](SceneObject& o, Probe&, World&) { o.SetActive(true); },
         {"|"},
         {"target.Update", "|"}},
        {"deactivated during the step",
         true,
         [](SceneObject& o, Probe&, World&) { o.SetActive(false); },
         {"|"},
         {"|"}},
        {"deactivated and shown again",
         true,
         [](SceneObject& o, Probe&, World&) {
             // Off and on again before the target's turn leaves it active both when the step began
             // and when its turn comes, so it keeps its update.
             o.SetActive(false);
             o.SetActive(true);
         },
         {"target.Update", "|"},
         {"target.Update", "|"}},
        {"disabled during the step",
         true,
         [](SceneObject&, Probe& p, World&) { p.enabled = false; },
         {"|"},
         {"|"}},
        {"destroyed during the step",
         true,
         [](SceneObject& o, Probe&, World& w) { w.engine.Destroy(&o); },
         {"|"},
         {"|"}},
        {"copy made during the step",
         true,
         [](SceneObject&, Probe&, World& w) { w.Add(w.Obj("copy"), "copy"); },
         {"target.Update", "|"},
         {"target.Update", "copy.Update", "|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // Created before the target so that its update, and with it the action under test, runs
        // before the target's turn.
        Probe* first = w.Add(w.Obj("first"), "first", false);
        SceneObject* target = w.Obj("target");
        Probe* probe = w.Add(target, "target");
        w.Frames(1);  // every second pass done
        // Set after the warm-up frame, so a target that starts hidden has already been through
        // both passes. Showing it again is then a plain reactivation, and the row tests only the
        // update rule.
        target->SetActive(c.activeAtStart);
        first->onUpdate = Once([&] { c.act(*target, *probe, w); });
        // Keeps frame marks and update entries, dropping others such as "copy.Register", then
        // empties the log so that the second call reports the second frame alone.
        auto updates = [&w] {
            Log out;
            for (const auto& e : w.log)
                if (e == "|" || e.ends_with(".Update"))
                    out.push_back(e);
            w.log.clear();
            return out;
        };
        w.log.clear();
        w.Frame();
        EXPECT_EQ(updates(), c.firstFrame);
        w.Frame();
        // The second frame shows whether a change lasted or only delayed the update: the copy,
        // silent in the first frame, now updates after the target, while the disabled target stays
        // silent.
        EXPECT_EQ(updates(), c.secondFrame);
    }
}

// --- the two passes --------------------------------------------------------------------------------

TEST(EngineRulesPasses, SceneLoadRunsEveryRegisterThenEveryRestoreThenTheCopiesOfRestore) {
    World w;
    // A root and a child with a probe each, so the log shows that both passes reach the whole tree
    // of a copy.
    w.engine.RegisterTemplate("saved", [&](SceneObject& root) {
        w.Add(&root, "t");
        w.Add(w.engine.NewObject("part", &root), "tc");
    });
    SceneObject* late = nullptr;
    w.engine.RegisterScene("farm", [&](Engine& e) {
        SceneObject* a = e.NewObject("a");
        // Makes a copy in the middle of the scene's Restore pass. Its Register has to run at once,
        // inside Instantiate, but its Restore has to queue behind those of the scene's own
        // objects.
        w.Add(a, "a")->onRestore = [&](Probe&) { w.engine.Instantiate("saved"); };
        w.Add(e.NewObject("a1", a), "a1");
        SceneObject* b = e.NewObject("b");
        w.Add(b, "b");
        // Hiding and showing an object while the scene is built must not start its passes early.
        b->SetActive(false);
        b->SetActive(true);
        late = e.NewObject("late");
        // Hidden before its probe is added, so the probe is not active at any point of the load
        // and must leave no entry there.
        late->SetActive(false);
        w.Add(late, "late");
    });

    w.engine.LoadSceneNow("farm");
    // Three stretches to read: Register with OnActivated for a, a1 and b; then a.Restore with the
    // copy's Register calls nested behind it; then the remaining Restores, with t and tc last
    // because they joined the queue last.
    EXPECT_EQ(w.log, (Log{"a.Register", "a.OnActivated", "a1.Register", "a1.OnActivated", "b.Register",
                          "b.OnActivated", "a.Restore", "t.Register", "t.OnActivated", "tc.Register",
                          "tc.OnActivated", "a1.Restore", "b.Restore", "t.Restore", "tc.Restore"}));
    w.log.clear();
    w.Frames(1);
    // Updates follow the same order as Restore, with the copies after the scene's objects.
    EXPECT_EQ(w.log, (Log{"a.Update", "a1.Update", "b.Update", "t.Update", "tc.Update"}));

    // The inactive object waited; its first activation runs both passes, Restore before its first Update.
    for (Probe* p : w.engine.FindAll<Probe>()) p->logUpdates = p->Label() == "late";
    w.log.clear();
    late->SetActive(true);
    // Outside a frame, SetActive itself runs Register and OnActivated; Restore is still due and
    // comes with the next step.
    EXPECT_EQ(w.log, (Log{"late.Register", "late.OnActivated"}));
    w.Frames(1);
    EXPECT_EQ(w.log, (Log{"late.Register", "late.OnActivated", "late.Restore", "late.Update"}));

    w.log.clear();
    late->SetActive(false);
    late->SetActive(true);
    w.Frames(1);
    // The passes run once in an object's life: a second activation brings OnActivated and updates,
    // but no further Register or Restore.
    EXPECT_EQ(w.log, (Log{"late.OnDeactivated", "late.OnActivated", "late.Update"}));
}

TEST(EngineRulesPasses, CopyMadeDuringFrameRegistersInsideInstantiateAndRestoresOnReturn) {
    enum class Caller { Update, Routine, PointerDown };
    const struct {
        const char* name;
        Caller caller;
    } cases[] = {{"from Update", Caller::Update},
                 {"from a routine", Caller::Routine},
                 {"from a press", Caller::PointerDown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.engine.RegisterTemplate("copy", [&](SceneObject& root) { w.Add(&root, "t"); });
        // A second probe on an object that already has the one Pressable added. The press reaches
        // both, so this one can act on it under its own label.
        Probe* caller = w.Add(w.Pressable("caller", {100.f, 100.f}), "host", false);
        w.Add(w.Obj("after"), "after", false);
        // Finishes the second pass of the objects made so far, so the only Restore left for the
        // tested frame is the copy's.
        w.Frames(1);
        Probe* made = nullptr;
        auto copy = [&] {
            caller->Write("call");
            SceneObject* o = w.engine.Instantiate("copy");
            // ASSERT leaves only this lambda, not the test, which is why made is checked once more
            // at the end of the loop.
            ASSERT_NE(o, nullptr);
            // Register and OnActivated have to be over by the time Instantiate returns, so the
            // caller gets a registered object.
            EXPECT_EQ(w.log.back(), "t.OnActivated");
            made = o->GetComponent<Probe>();
            made->value = 7;  // fields set by the caller are there for Restore
            caller->Write("return");
        };
        switch (c.caller) {
            case Caller::Update:
                caller->onUpdate = Once(copy);
                break;
            case Caller::Routine:
                // Step 0 runs here, before the log is cleared and before the frame. Waiting for i
                // == 1 puts the copy inside the routine stage of the tested frame.
                caller->StartRoutine(Script(&w.log, "r", {kZero}, [&](std::size_t i) {
                    if (i == 1)
                        copy();
                }));
                break;
            case Caller::PointerDown:
                w.Touch().QueueFingerDown(0, {100.f, 100.f});
                caller->onDown = Once(copy);
                break;
        }
        w.LogCommits();
        w.log.clear();
        w.Frames(1);

        const long at = w.IndexOf("host.call");
        ASSERT_GE(at, 0);
        // Makes sure five entries exist from the call on, since the range built below would
        // otherwise run past the end of the log.
        ASSERT_LE(static_cast<std::size_t>(at + 5), w.log.size());
        // The five entries must be adjacent: Restore comes straight after the caller's hook or
        // routine returns, not at some later point in the frame.
        EXPECT_EQ(Log(w.log.begin() + at, w.log.begin() + at + 5),
                  (Log{"host.call", "t.Register", "t.OnActivated", "host.return", "t.Restore"}));
        EXPECT_EQ(w.log.back(), "commit");
        ASSERT_NE(made, nullptr);
        // A 7 proves the order: 0 would mean Restore ran before the caller's assignment, and -1
        // that it did not run.
        EXPECT_EQ(made->valueAtRestore, 7);
    }
}

TEST(EngineRulesPasses, ObjectDestroyedInItsOwnRegisterGetsNothingFurther) {
    enum class When { SceneLoad, CopyInFrame, FirstActivation };
    const struct {
        const char* name;
        When when;
    } cases[] = {{"at a scene load", When::SceneLoad},
                 {"copied during a frame", When::CopyInFrame},
                 {"first activated", When::FirstActivation}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.engine.RegisterTemplate("doomed", [&](SceneObject& root) {
            // The first probe to register destroys the whole object, so d2 beside it and dc on the
            // child are still unregistered at that moment and have to stay so.
            w.Add(&root, "d1")->onRegister = [&](Probe& self) { w.engine.Destroy(&self.Object()); };
            w.Add(&root, "d2");
            w.Add(w.engine.NewObject("part", &root), "dc");
        });
        SceneObject* made = w.Obj("placeholder");  // replaced by what Instantiate returns
        switch (c.when) {
            case When::SceneLoad:
                w.engine.RegisterScene("s", [&](Engine& e) {
                    e.Instantiate("doomed");
                    w.Add(e.NewObject("other"), "other");
                });
                w.engine.LoadSceneNow("s");
                // The destroyed neighbour must not upset the rest of the load: an object created
                // after it still gets its Restore, exactly once.
                EXPECT_EQ(w.Count("other.Restore"), 1);
                break;
            case When::CopyInFrame:
                w.Add(w.Obj("spawner"), "spawner")->onUpdate =
                    Once([&] { made = w.engine.Instantiate("doomed"); });
                break;
            case When::FirstActivation: {
                SceneObject* holder = w.Obj("holder");
                holder->SetActive(false);
                // Under a hidden parent the copy stays unregistered, and a full frame passes that
                // way. Showing the holder is then what sets off d1.Register.
                w.engine.Instantiate("doomed", holder);
                w.Frames(1);
                holder->SetActive(true);
                break;
            }
        }
        // Several frames, so that a Restore or Update still queued for the dead objects would have
        // time to appear.
        w.Frames(3);
        Log seen;
        // The doomed probes are the ones whose labels start with 'd'. OnDestroyed entries are left
        // out, so the comparison covers only start-up and update calls.
        for (const auto& e : w.log)
            if (e[0] == 'd' && e.find("OnDestroyed") == std::string::npos)
                seen.push_back(e);
        EXPECT_EQ(seen, (Log{"d1.Register"}));
        EXPECT_EQ(w.engine.Find("part"), nullptr);
        // Only this way of creating the copy stores what Instantiate returned: none, because the
        // object was destroyed before the call ended. The placeholder makes a result that was not
        // assigned show up as a failure.
        if (c.when == When::CopyInFrame) {
            EXPECT_EQ(made, nullptr);
        }
    }
}

// --- routines --------------------------------------------------------------------------------------

TEST(EngineRulesRoutines, WaitsResumeOnTheExactFrame) {
    // A game-time wait takes seconds * 60 / timeScale frames: 1 s at scale 0.5 is 120, and at
    // scale 0 it does not end. Real-time waits leave the scale out, so 1 s is 60 frames even at
    // scale 0 or 4. Zero-length waits take one frame.
    const struct {
        const char* name;
        Wait wait;
        float timeScale;
        bool startInsideFrame;
        int warmupFrames;
        int frames;  // -1: never
    } cases[] = {
        {"1 s at 60 fps", {WaitKind::GameSeconds, 1.0}, 1.f, false, 0, 60},
        {"1 s started inside a frame", {WaitKind::GameSeconds, 1.0}, 1.f, true, 0, 60},
        {"1 s after ten minutes of play", {WaitKind::GameSeconds, 1.0}, 1.f, false, 36000, 60},
        {"2.5 s", {WaitKind::GameSeconds, 2.5}, 1.f, true, 0, 150},
        {"0 s waits one frame", kZero, 1.f, false, 0, 1},
        {"0 s inside a frame", kZero, 1.f, true, 0, 1},
        {"next frame", {WaitKind::Frame, 0.0}, 1.f, true, 0, 1},
        {"half speed takes twice as long", {WaitKind::GameSeconds, 1.0}, 0.5f, false, 0, 120},
        {"paused game time holds the wait", {WaitKind::GameSeconds, 1.0}, 0.f, false, 0, -1},
        {"real seconds ignore the pause", {WaitKind::RealSeconds, 1.0}, 0.f, false, 0, 60},
        {"real seconds ignore a fast game", {WaitKind::RealSeconds, 1.0}, 4.f, true, 0, 60},
        {"0 real s while paused", {WaitKind::RealSeconds, 0.0}, 0.f, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Probe* owner = w.Add(w.Obj("owner"), "owner", false);
        // Runs at normal speed, since the time scale is set only afterwards. 36000 frames at 60 a
        // second are the ten minutes of play, long enough for rounding in a running clock to add
        // up.
        w.Frames(c.warmupFrames);
        w.engine.SetTimeScale(c.timeScale);
        std::uint64_t startFrame = 0;
        // Zero doubles as "not resumed yet". That works because a resume happens inside a step,
        // when the frame count is already above zero.
        std::uint64_t resumedFrame = 0;
        auto start = [&] {
            startFrame = w.engine.GetTime().frameCount;
            owner->StartRoutine(Script(&w.log, "r", {c.wait}, [&](std::size_t i) {
                if (i == 1)
                    resumedFrame = w.engine.GetTime().frameCount;
            }));
            EXPECT_EQ(w.log.back(), "r.0");  // ran at once up to its wait
        };
        if (c.startInsideFrame) {
            // Started from Update, the wait begins within a frame whose routine stage is still to
            // come. That stage must not count as a frame waited, so the 0 s case still resumes one
            // frame later.
            owner->onUpdate = Once(start);
            w.Frames(1);
        } else {
            start();
        }
        // 300 frames is twice the longest finite case of 150, so a wait still held by then counts
        // as one that does not end.
        for (int i = 0; i < 300 && resumedFrame == 0; ++i) w.Frames(1);
        // A wait that did not resume gives 0, and the expected -1 is raised to 0 to match. No
        // finite case expects 0, so the two cannot be confused.
        const std::uint64_t waited = resumedFrame == 0 ? 0 : resumedFrame - startFrame;
        EXPECT_EQ(waited, static_cast<std::uint64_t>(std::max(c.frames, 0)));
    }
}

/// An owner (child of "parent") running a three-step routine, plus an "other" object that updates first.
struct RoutineRig : World {
    // The counter belongs to the test and must outlive the rig, because coroutine frames freed
    // during engine teardown still lower it.
    explicit RoutineRig(int* liveFrames) : live(liveFrames) {
        other = Add(Obj("other"), "other", false);
        parent = Obj("parent");
        ownerObject = Obj("owner", parent);
        owner = Add(ownerObject, "owner", false);
        // One frame to finish the start-up passes before any case acts on the owner.
        Frames(1);
    }
    void Start() {
        // The id is stored only after the script has run up to its first wait, so a callback at
        // step 0 still sees the old id of 0. Two waits give r.0 at once and r.1 and r.2 on the
        // next two frames.
        id = owner->StartRoutine(Script(
            &log, "r", {kZero, kZero},
            [this](std::size_t i) {
                // Read through this at each step, so a case may set or leave out atStep without
                // touching the script.
                if (atStep)
                    atStep(i);
            },
            live));
    }
    int* live;
    Probe* other = nullptr;
    SceneObject* parent = nullptr;
    SceneObject* ownerObject = nullptr;
    Probe* owner = nullptr;
    RoutineId id = 0;
    std::function<void(std::size_t)> atStep;
};

TEST(EngineRulesRoutines, StoppedOrOrphanedRoutinesNeverResumeAndAreFreed) {
    const struct {
        const char* name;
        std::function<void(RoutineRig&)> act;
        Log steps;
        Log otherSteps = {};  // checked when given
    } cases[] = {
        {"left alone it runs to the end", [](RoutineRig& r) { r.Start(); }, {"r.0", "r.1", "r.2"}},
        {"unknown ids change nothing",
         [](RoutineRig& r) {
             r.Start();
             // Zero is what a failed start returns, and the next call uses an id that was not
             // handed out here; neither may disturb the running routine.
             r.owner->StopRoutine(0);
             r.owner->StopRoutine(r.id + 100);
         },
         {"r.0", "r.1", "r.2"}},
        {"stopped from outside between frames",
         [](RoutineRig& r) {
             r.Start();
             r.owner->StopRoutine(r.id);
             EXPECT_FALSE(r.owner->IsRoutineRunning(r.id));
         },
         {"r.0"}},
        {"stopped from inside",
         [](RoutineRig& r) {
             // The entry r.1 is already written when the stop comes. The routine runs on to its
             // next wait and is not resumed from there.
             r.atStep = [&r](std::size_t i) {
                 if (i == 1)
                     r.owner->StopRoutine(r.id);
             };
             r.Start();
         },
         {"r.0", "r.1"}},
        {"all stopped from inside its first run",
         [](RoutineRig& r) {
             // Uses StopAllRoutines because the routine's own id is not known to the rig during
             // its first run. Start then returns 0, since nothing is left running.
             r.atStep = [&r](std::size_t i) {
                 if (i == 0)
                     r.owner->StopAllRoutines();
             };
             r.Start();
             EXPECT_EQ(r.id, 0u);
         },
         {"r.0"}},
        {"stopped by an Update of the frame it is due",
         [](RoutineRig& r) {
             r.Start();
             // Updates come before routines within a frame, so this stop arrives just ahead of the
             // resume that was due in the same frame.
             r.other->onUpdate = Once([&r] { r.owner->StopRoutine(r.id); });
         },
         {"r.0"}},
        {"stopped by a routine resumed before it in the same frame",
         [](RoutineRig& r) {
             // Routines due in the same frame resume in the order they were started. Here k is
             // first and stops r before its turn, so r.1 is missing.
             r.other->StartRoutine(Script(&r.log, "k", {kZero}, [&r](std::size_t i) {
                 if (i == 1)
                     r.owner->StopRoutine(r.id);
             }));
             r.Start();
         },
         {"r.0"}},
        {"stopped by a routine resumed after it",
         [](RoutineRig& r) {
             r.Start();
             // The same stop with the starting order reversed: r has already logged r.1 when k
             // stops it, so only r.2 is missing.
             r.other->StartRoutine(Script(&r.log, "k", {kZero}, [&r](std::size_t i) {
                 if (i == 1)
                     r.owner->StopRoutine(r.id);
             }));
         },
         {"r.0", "r.1"}},
        {"owner destroyed between frames",
         [](RoutineRig& r) {
             r.Start();
             r.engine.Destroy(r.ownerObject);
         },
         {"r.0"}},
        {"parent destroyed",
         [](RoutineRig& r) {
             r.Start();
             r.engine.Destroy(r.parent);
         },
         {"r.0"}},
        {"owner destroyed while another object's routine waits",
         [](RoutineRig& r) {
             // This routine belongs to another object and has to run to k.2, which shows that
             // removing the owner's routines leaves its neighbours in the list intact.
             r.other->StartRoutine(Script(&r.log, "k", {kZero, kZero}));
             r.Start();
             r.engine.Destroy(r.parent);
         },
         {"r.0"},
         {"k.0", "k.1", "k.2"}},
        {"owner destroyed from inside the routine",
         [](RoutineRig& r) {
             r.atStep = [&r](std::size_t i) {
                 if (i == 1)
                     r.engine.Destroy(r.ownerObject);
             };
             r.Start();
         },
         {"r.0", "r.1"}},
        {"owner hidden and shown again",
         [](RoutineRig& r) {
             r.Start();
             // Hiding the owner ends its routines for good; showing it again does not bring them
             // back.
             r.ownerObject->SetActive(false);
             r.ownerObject->SetActive(true);
         },
         {"r.0"}},
        {"parent hidden during a frame",
         [](RoutineRig& r) {
             r.Start();
             r.other->onUpdate = Once([&r] { r.parent->SetActive(false); });
         },
         {"r.0"}},
        {"an inactive owner cannot start one",
         [](RoutineRig& r) {
             // Hiding the parent makes the owner inactive too, so the start is refused with id 0
             // and not even r.0 is logged. Showing the parent later must not start it belatedly.
             r.parent->SetActive(false);
             r.Start();
             EXPECT_EQ(r.id, 0u);
             r.parent->SetActive(true);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the inner block so that it can still be read after the rig and its
        // engine are gone.
        int live = 0;
        {
            RoutineRig rig(&live);
            c.act(rig);
            // The longest script needs two frames after its start, so four leave room for a
            // stopped routine to resume wrongly and be seen.
            rig.Frames(4);
            EXPECT_EQ(rig.Starting("r."), c.steps);
            if (!c.otherSteps.empty()) {
                EXPECT_EQ(rig.Starting("k."), c.otherSteps);
            }
            EXPECT_FALSE(rig.engine.Routines().IsRunning(rig.id));
            EXPECT_EQ(rig.engine.Routines().Count(), 0u);
            // Checked while the engine is still alive: a stopped routine's frame must be freed by
            // now and not just at teardown.
            EXPECT_EQ(live, 0);
        }
        // Still zero after teardown; a frame destroyed twice would have taken the count below it.
        EXPECT_EQ(live, 0);
    }
    // Routines still waiting when the engine goes are freed with it.
    int live = 0;
    {
        RoutineRig rig(&live);
        rig.Start();
        // The script is held at its first wait, so exactly one frame exists for the engine's
        // destructor to free.
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0);
}

// --- pointer ---------------------------------------------------------------------------------------

/// "a" at (100, 100) and "b" at (400, 300) take presses; "map" receives the presses that hit nothing.
struct PointerWorld : World {
    PointerWorld() {
        // Parent of "a" alone, so a test can hide or destroy the pressed object through its parent
        // without touching "b" or the map.
        holder = Obj("holder");
        a = Pressable("a", {100.f, 100.f}, holder);
        b = Pressable("b", {400.f, 300.f});
        map = Add(Obj("map"), "map", false);
        engine.SetBackgroundPressTarget(map);
        // Finishes start-up; the clear that follows removes its entries, so each test starts from
        // an empty log.
        Frames(1);
        log.clear();
    }
    SceneObject* holder = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    Probe* map = nullptr;
};

TEST(EngineRulesPointer, PressGoesToTheTopmostTargetUiFirst) {
    const struct {
        const char* name;
        std::function<void(PointerWorld&)> setup;
        Vec2 at;
        const char* expected;
    } cases[] = {
        {"press collider under the pointer", {}, {100.f, 100.f}, "a.Down 100,100|"},
        {"higher order beats later creation",
         [](PointerWorld& w) {
             // "c" sits 10 pixels to the right of "a", so the 40-pixel boxes of both cover the
             // press point. Order 2 against 1 decides for "a" although "c" is newer.
             w.a->AddComponent<SpriteRenderer>()->order = 2;
             w.Pressable("c", {110.f, 100.f})->AddComponent<SpriteRenderer>()->order = 1;
         },
         {100.f, 100.f},
         "a.Down 100,100|"},
        {"higher layer beats order",
         [](PointerWorld& w) {
             w.a->AddComponent<SpriteRenderer>()->order = 2;
             // "a" has the higher order but stays on its default layer, so the win for "c" shows
             // that layers are compared before order.
             w.Pressable("c", {110.f, 100.f})->AddComponent<SpriteRenderer>()->sortingLayer = "Top";
         },
         {100.f, 100.f},
         "c.Down 100,100|"},
        {"UI in front of the map",
         [](PointerWorld& w) { w.engine.uiHitTest = [&w](Vec2, PressLayer) { return w.b; }; },
         {100.f, 100.f},
         "b.Down 100,100|"},
        {"a UI miss falls through to the colliders",
         [](PointerWorld& w) {
             // A hit test that is set but returns null means "no UI here", and the search goes on
             // among the colliders.
             w.engine.uiHitTest = [](Vec2, PressLayer) -> SceneObject* { return nullptr; };
         },
         {100.f, 100.f},
         "a.Down 100,100|"},
        {"nothing hit goes to the background", {}, {700.f, 500.f}, "map.Down 700,500|"},
        {"a hidden collider is not hit",
         [](PointerWorld& w) { w.holder->SetActive(false); },
         {100.f, 100.f},
         "map.Down 100,100|"},
        {"a trigger collider is not hit",
         [](PointerWorld& w) {
             // Added without the Press role, so it does not take the press even though it lies
             // right under the pointer.
             Collider::AddBox(*w.Obj("zone", nullptr, {700.f, 500.f}), {40.f, 40.f});
         },
         {700.f, 500.f},
         "map.Down 700,500|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointerWorld w;
        if (c.setup)
            c.setup(w);
        w.Touch().QueueFingerDown(0, c.at);
        w.Frame();
        EXPECT_EQ(w.PointerLog(), c.expected);
    }
}

TEST(EngineRulesPointer, PressedObjectGetsDragEveryFrameAndTheRelease) {
    PointerWorld w;
    w.Touch().QueueFingerDown(0, {100.f, 100.f});
    w.Frame();
    EXPECT_EQ(w.engine.PressedObject(), w.a);
    w.Frame();                                     // not moved: still a drag
    // Finger 1 lands on "b", yet "b" must log nothing while finger 0 holds its press.
    w.Touch().QueueFingerDown(1, {400.f, 300.f});  // a second finger serves the pinch
    w.Touch().QueueFingerMove(0, {400.f, 310.f});  // over b, far off a
    w.Frame();
    w.Touch().QueueFingerUp(1, {400.f, 300.f});
    w.Frame();
    // The release has a position of its own, different from the last drag, and is delivered with
    // it to "a" although the finger is far away.
    w.Touch().QueueFingerUp(0, {420.f, 320.f});
    w.Frame();
    EXPECT_EQ(w.engine.PressedObject(), nullptr);
    w.Frame();
    w.Touch().QueueFingerDown(3, {400.f, 300.f});  // any finger alone on the screen is the first touch
    w.Frame();
    // One group for each of the seven frames. The press stays with "a" wherever the finger goes,
    // and the double bar is the idle frame after the release.
    EXPECT_EQ(w.PointerLog(),
              "a.Down 100,100|a.Drag 100,100|a.Drag 400,310|a.Drag 400,310|a.Up 420,320||b.Down 400,300|");
}

TEST(EngineRulesPointer, OnlyTheFirstTouchPressesAndNoTapIsLostBetweenFrames) {
    enum Kind { Down, Move, Up };
    struct Ev {
        Kind kind;
        int finger;
        Vec2 at;
    };
    const Vec2 onA{100.f, 100.f}, onB{400.f, 300.f}, empty{700.f, 500.f};
    const struct {
        const char* name;
        // Each inner list is queued before one frame. The empty lists add frames without new
        // input, in which presses and releases still held back can be delivered.
        std::vector<std::vector<Ev>> frames;
        const char* expected;
    } cases[] = {
        {"pressed and released between two frames",
         {{{Down, 0, onA}, {Up, 0, onA}}, {}, {}},
         "a.Down 100,100|a.Up 100,100||"},
        {"two taps between two frames",
         {{{Down, 0, onA}, {Up, 0, onA}, {Down, 0, onB}, {Up, 0, onB}}, {}, {}, {}, {}},
         "a.Down 100,100|a.Up 100,100|b.Down 400,300|b.Up 400,300||"},
        {"released and pressed again between frames",
         {{{Down, 0, onA}}, {{Up, 0, onA}, {Down, 0, onB}, {Up, 0, onB}}, {}, {}, {}},
         "a.Down 100,100|a.Up 100,100|b.Down 400,300|b.Up 400,300||"},
        {"moved and released between frames",
         {{{Down, 0, onA}}, {{Move, 0, onB}, {Up, 0, empty}}, {}},
         "a.Down 100,100|a.Up 700,500||"},
        {"two fingers landing together: the first presses",
         {{{Down, 0, onA}, {Down, 1, onB}}, {{Up, 1, onB}}, {{Up, 0, onA}}},
         "a.Down 100,100|a.Drag 100,100|a.Up 100,100|"},
        {"a finger that stays after the first lifts never presses",
         {{{Down, 0, empty}}, {{Down, 1, onB}}, {{Up, 0, empty}}, {{Move, 1, onA}}, {{Up, 1, onA}}},
         "map.Down 700,500|map.Drag 700,500|map.Up 700,500|||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointerWorld w;
        for (const auto& frame : c.frames) {
            for (const Ev& e : frame) {
                if (e.kind == Down)
                    w.Touch().QueueFingerDown(e.finger, e.at);
                else if (e.kind == Move)
                    w.Touch().QueueFingerMove(e.finger, e.at);
                else
                    w.Touch().QueueFingerUp(e.finger, e.at);
            }
            w.Frame();
        }
        // A press and its release are spread over separate frames, so two taps queued together
        // need four: Down, Up, Down, Up. A move followed by a release before the same frame gives
        // no drag, only the Up at the release position.
        EXPECT_EQ(w.PointerLog(), c.expected);
    }
}

TEST(EngineRulesPointer, DestroyedOrHiddenTargetHearsNothingMore) {
    const struct {
        const char* name;
        Vec2 at;
        std::function<void(PointerWorld&)> before;  // before the press frame
        std::function<void(PointerWorld&)> after;   // after it
        const char* expected;
    } cases[] = {
        {"destroyed",
         {100.f, 100.f},
         {},
         [](PointerWorld& w) { w.engine.Destroy(w.a); },
         "a.Down 100,100|||"},
        {"parent destroyed",
         {100.f, 100.f},
         {},
         [](PointerWorld& w) { w.engine.Destroy(w.holder); },
         "a.Down 100,100|||"},
        {"hidden", {100.f, 100.f}, {}, [](PointerWorld& w) { w.a->SetActive(false); }, "a.Down 100,100|||"},
        {"parent hidden",
         {100.f, 100.f},
         {},
         [](PointerWorld& w) { w.holder->SetActive(false); },
         "a.Down 100,100|||"},
        {"hidden and shown again before the next frame",
         {100.f, 100.f},
         {},
         [](PointerWorld& w) {
             // Hiding ends the press at once. Being visible again by the next frame does not give
             // it back, so neither drag nor release arrives.
             w.a->SetActive(false);
             w.a->SetActive(true);
         },
         "a.Down 100,100|||"},
        {"destroyed by its own press handler",
         {100.f, 100.f},
         [](PointerWorld& w) {
             w.a->GetComponent<Probe>()->onDown = [&w](Probe&) { w.engine.Destroy(w.a); };
             // A second probe on the same object, which must stay silent: once the first handler
             // destroys the object, the rest of its components no longer hear the press.
             w.Add(w.a, "a2", false);
         },
         {},
         "a.Down 100,100|||"},
        {"background target hidden and shown again",
         {700.f, 500.f},
         {},
         [](PointerWorld& w) {
             w.map->Object().SetActive(false);
             w.map->Object().SetActive(true);
         },
         "map.Down 700,500|||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointerWorld w;
        if (c.before)
            c.before(w);
        w.Touch().QueueFingerDown(0, c.at);
        w.Frame();
        if (c.after)
            c.after(w);
        // With the press still held, this move and the release after it would log a Drag and an Up
        // at x + 5. Both frames must be empty instead, and the background target must not take
        // over the gesture either.
        w.Touch().QueueFingerMove(0, {c.at.x + 5.f, c.at.y});
        w.Frame();
        w.Touch().QueueFingerUp(0, {c.at.x + 5.f, c.at.y});
        w.Frame();
        EXPECT_EQ(w.PointerLog(), c.expected);
        // The engine has to forget the target as well, so that no pointer to a destroyed object is
        // left behind.
        EXPECT_EQ(w.engine.PressedObject(), nullptr);
    }
}

// --- destroy ---------------------------------------------------------------------------------------

TEST(EngineRulesDestroy, DestroyedTreeReadsAsNoneAtOnceAndIsFreedAtFrameEnd) {
    World w;
    SceneObject* root = w.Obj("root");
    Probe* r = w.Add(root, "root", false);
    SceneObject* parent = w.Obj("parent", root);
    Probe* p = w.Add(parent, "p");
    SceneObject* child = w.Obj("child", parent);
    Probe* c = w.Add(child, "c");
    Probe* s = w.Add(w.Obj("sibling", root), "s", false);
    // Only the subtree to be destroyed reports its release; the root and the sibling live on.
    p->logFreed = c->logFreed = true;
    // Reads names and a component through the parent chain from inside OnDestroyed, where the
    // parents are themselves being destroyed but still have to be readable.
    c->onDestroyed = [](Probe& self) {
        const SceneObject* up = self.Object().Parent();
        self.Write("sees " + up->Name() + "/" + up->Parent()->Name() + " " +
                   up->GetComponent<Probe>()->Label());
    };
    w.Frames(1);
    // Taken while the targets are alive, so the later checks show existing references turning to
    // none.
    const Ref<SceneObject> parentRef = parent->MakeRef();
    const Ref<Probe> childRef = c->RefTo(c);
    // The root updates before its descendants, so the destruction happens ahead of the turns of p
    // and c.
    r->onUpdate = Once([&] {
        w.engine.Destroy(parent);
        // Reading through the raw pointers is allowed here only because the memory stays until the
        // frame ends.
        EXPECT_TRUE(parent->IsDestroyed());
        EXPECT_TRUE(child->IsDestroyed());
        EXPECT_FALSE(parentRef);
        EXPECT_EQ(childRef.get(), nullptr);
        EXPECT_EQ(w.engine.Find("child"), nullptr);
        EXPECT_EQ(root->FindChild("parent"), nullptr);
        // Only the live probes remain, in tree order; the destroyed ones drop out even though
        // their memory still exists.
        EXPECT_EQ(w.engine.FindAll<Probe>(), (std::vector<Probe*>{r, s}));
        // Marks the return from Destroy in the log, so entries can be placed before or after it.
        w.log.push_back("destroyed");
    });
    w.LogCommits();
    w.log.clear();
    w.Frames(1);

    EXPECT_EQ(w.Count("p.OnDestroyed"), 1);
    const long destroyedAt = w.IndexOf("destroyed");
    // The three entries must be adjacent, which also puts p.OnDestroyed earlier: the parent is
    // told before its child.
    EXPECT_EQ(w.IndexOf("c.OnDestroyed"), destroyedAt - 2);  // inside Destroy, parent chain still readable
    EXPECT_EQ(w.IndexOf("c.sees parent/root p"), destroyedAt - 1);
    for (const char* freed : {"p.freed", "c.freed"}) {  // the memory goes at the frame's end only
        EXPECT_GT(w.IndexOf(freed), destroyedAt) << freed;
        EXPECT_LT(w.IndexOf(freed), w.IndexOf("commit")) << freed;
    }
    // Both were active when the update step began, but being destroyed before their turn takes the
    // update away.
    EXPECT_EQ(w.Count("p.Update") + w.Count("c.Update"), 0);
    EXPECT_EQ(root->Children(), (std::vector<SceneObject*>{w.engine.Find("sibling")}));
}

// Objects, components and liveness flags come from a pool of reused blocks: the memory of a freed object
// goes to the next ones made, but a reference to the freed object must stay none, and no two live objects
// may share a block.
TEST(EngineRulesDestroy, ReferencesToFreedObjectsStayNoneWhileTheirMemoryIsReused) {
    World w;
    std::vector<Ref<SceneObject>> oldObjects;
    std::vector<Ref<Probe>> oldProbes;
    for (int i = 0; i < 100; ++i) {
        SceneObject* o = w.Obj("old" + std::to_string(i));
        oldObjects.push_back(o->MakeRef());
        Probe* p = w.Add(o, "old", false);
        oldProbes.push_back(p->RefTo(p));
        // Destroyed straight away but not freed yet, so the 100 objects hold distinct blocks until
        // the frame below releases them together.
        w.engine.Destroy(o);
    }
    w.Frames(1);  // freed: their blocks are free for the next ones

    std::vector<SceneObject*> fresh;
    // Three times as many as were freed, so reused blocks run out and new ones have to be taken as
    // well.
    for (int i = 0; i < 300; ++i) {
        SceneObject* o = w.Obj("new" + std::to_string(i));
        // The index serves as a fingerprint: if two objects shared a block, the later one would
        // overwrite the earlier value and name.
        w.Add(o, "new", false)->value = i;
        fresh.push_back(o);
    }
    // The old references must still read as none with new objects possibly sitting in the same
    // memory.
    for (std::size_t i = 0; i < oldObjects.size(); ++i) {
        EXPECT_EQ(oldObjects[i].get(), nullptr) << i;
        EXPECT_EQ(oldProbes[i].get(), nullptr) << i;
    }
    oldObjects.clear();  // the last references go: their flags' blocks are reused too
    oldProbes.clear();
    std::vector<Ref<SceneObject>> freshRefs;
    for (int i = 0; i < 200; ++i) freshRefs.push_back(w.Obj("later" + std::to_string(i))->MakeRef());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(fresh[i]->Name(), "new" + std::to_string(i));
        ASSERT_NE(fresh[i]->GetComponent<Probe>(), nullptr);
        EXPECT_EQ(fresh[i]->GetComponent<Probe>()->value, static_cast<int>(i));
        // Checks the way back too: each component has to point to the object it was added to.
        EXPECT_EQ(&fresh[i]->GetComponent<Probe>()->Object(), fresh[i]);
    }
    // If two objects shared a liveness flag, destroying this one would make another read as
    // destroyed; the loops below look for that.
    w.engine.Destroy(fresh.front());
    EXPECT_TRUE(fresh.front()->IsDestroyed());
    for (std::size_t i = 1; i < fresh.size(); ++i) EXPECT_FALSE(fresh[i]->IsDestroyed()) << i;
    for (const auto& ref : freshRefs) EXPECT_NE(ref.get(), nullptr);
}

// --- scene replacement -----------------------------------------------------------------------------

TEST(EngineRulesScene, LoadSceneAtFrameEndKeepsPersistentRootsAndDestroysTheRest) {
    World w;
    w.engine.RegisterTemplate("manager", [&](SceneObject& root) {
        // Set during Register, which Instantiate runs before it returns, so the flag is in place
        // when the first scene is loaded.
        w.Add(&root, "m")->onRegister = [](Probe& self) { self.Object().persistent = true; };
    });
    SceneObject* keep = nullptr;
    Probe* k = nullptr;
    Probe* g = nullptr;
    w.engine.RegisterScene("one", [&](Engine& e) {
        keep = e.NewObject("keep");
        keep->persistent = true;
        k = w.Add(keep, "k", false);
        // Not marked persistent itself; it survives the scene change because its root is kept.
        w.Add(e.NewObject("keepChild", keep), "kc", false);
        g = w.Add(e.NewObject("gone"), "g", false);
        g->logFreed = true;
    });
    Probe* f = nullptr;
    w.engine.RegisterScene("two", [&](Engine& e) { f = w.Add(e.NewObject("fresh"), "f", false); });

    // A host makes its persistent managers, then loads the first scene before any frame.
    SceneObject* manager = w.engine.Instantiate("manager");
    w.engine.LoadSceneNow("one");
    // No frame has run yet, so the manager's Restore must have come with the load, and only once.
    EXPECT_EQ(w.Count("m.Restore"), 1);

    g->onUpdate = Once([&] {
        // Only records the request. The frame goes on, so the calls after it still run in the old
        // scene and the swap waits for the frame's end.
        w.engine.LoadScene("two");
        w.log.push_back("asked");
        // One routine on a persistent object and one on an object about to go, started alike so
        // that only the fate of the owner differs.
        k->StartRoutine(Script(&w.log, "kr", {kZero}));
        g->StartRoutine(Script(&w.log, "gr", {kZero}));
    });
    w.LogCommits();
    w.log.clear();
    w.Frames(1);

    // The old scene is destroyed and freed before the new one registers, and f.Restore shows that
    // the new scene is ready before the step returns.
    EXPECT_EQ(w.Without("commit"), (Log{"m.Update", "asked", "kr.0", "gr.0", "g.OnDestroyed", "g.freed",
                                        "f.Register", "f.OnActivated", "f.Restore"}));
    EXPECT_LT(w.IndexOf("commit"), w.IndexOf("g.OnDestroyed"));  // the frame commits before the load
    EXPECT_EQ(w.engine.SceneName(), "two");
    // Kept roots come first in their earlier order, followed by the new scene's.
    EXPECT_EQ(w.engine.Roots(), (std::vector<SceneObject*>{manager, keep, &f->Object()}));
    ASSERT_NE(keep->Child(0), nullptr);
    EXPECT_EQ(keep->Child(0)->Name(), "keepChild");

    w.log.clear();
    w.Frames(1);
    // The routine on the kept object resumes on the very next frame, so the load costs it no time,
    // while gr.1 is missing because its owner was destroyed.
    EXPECT_EQ(w.log, (Log{"m.Update", "kr.1", "commit"}));
}

}  // namespace
}  // namespace eng
