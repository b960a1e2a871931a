#include "engine/Engine.h"

#include <algorithm>
#include <functional>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Physics2D.h"
#include "engine/RoutineScheduler.h"

namespace eng {

namespace {
// A template's few objects are searched in order; a scene's many by a sorted copy.
constexpr std::size_t kLinearBatch = 16;
enum PointerPhase { kDown = 0, kDrag = 1, kUp = 2 };

// Most objects have a few children: their copy stays on the stack.
constexpr std::size_t kChildrenOnStack = 8;

template <class Fn>
void ForEachDepthFirst(SceneObject& o, Fn&& fn) {
    fn(o);
    // A copy of the list, since a callback may re-parent.
    const auto& list = o.Children();
    if (list.empty())
        return;
    if (list.size() > kChildrenOnStack) {
        const auto children = list;
        for (auto* c : children) ForEachDepthFirst(*c, fn);
        return;
    }
    SceneObject* children[kChildrenOnStack];
    const std::size_t count = list.size();
    std::copy(list.begin(), list.end(), children);
    for (std::size_t i = 0; i < count; ++i) ForEachDepthFirst(*children[i], fn);
}
}  // namespace

Engine::Engine()
    : physics_(std::make_unique<Physics2D>(*this)), routines_(std::make_unique<RoutineScheduler>()) {}

Engine::~Engine() {
    // Routines first: their frames may hold references into components.
    routines_.reset();
    for (auto& o : objects_) o->life_->alive = false;
    objects_.clear();
    physics_.reset();
}

// --- objects -----------------------------------------------------------------------------------

SceneObject* Engine::NewObject(const std::string& name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, name);
    SceneObject* o = owned.get();
    o->sequence_ = nextSequence_++;
    ++activityChanges_;  // a new object may stand where a freed one stood
    objects_.push_back(std::move(owned));
    if (buildDepth_ > 0) {
        o->building_ = true;
        buildBatch_.push_back(o);
    }
    if (parent) {
        o->parent_ = parent;
        parent->AddChild(o);
    }
    // Outside a build an empty object is active at once; its components get their passes as added.
    if (buildDepth_ == 0)
        o->wasActive_ = o->ActiveInHierarchy();
    return o;
}

void Engine::RegisterTemplate(const std::string& name, TemplateBuilder build) {
    templates_[name] = std::move(build);
}

bool Engine::HasTemplate(const std::string& name) const {
    return templates_.count(name) != 0;
}

SceneObject* Engine::Instantiate(const std::string& templateName, SceneObject* parent, Vec3 worldPosition) {
    auto it = templates_.find(templateName);
    if (it == templates_.end())
        return nullptr;
    BeginBuild();
    SceneObject* root = NewObject(templateName, parent);
    it->second(*root);
    root->SetPosition(worldPosition);
    EndBuild();
    return root->IsDestroyed() ? nullptr : root;
}

void Engine::BeginBuild() {
    ++buildDepth_;
}

void Engine::EndBuild() {
    if (--buildDepth_ > 0)
        return;
    // The batch's storage is kept for the next build: a restore builds one template after another. A first
    // pass that builds starts a list of its own.
    std::vector<SceneObject*> batch;
    batch.swap(buildBatch_);
    if (!spareBatches_.empty()) {
        buildBatch_.swap(spareBatches_.back());
        spareBatches_.pop_back();
    }
    for (auto* o : batch) o->building_ = false;
    // A scene's batch is searched sorted: a search of all of it for each parent made its build quadratic.
    std::vector<SceneObject*> sorted;
    if (batch.size() > kLinearBatch) {
        sorted = batch;
        std::sort(sorted.begin(), sorted.end(), std::less<SceneObject*>());
    }
    auto inBatch = [&](SceneObject* o) {
        return sorted.empty()
                   ? std::find(batch.begin(), batch.end(), o) != batch.end()
                   : std::binary_search(sorted.begin(), sorted.end(), o, std::less<SceneObject*>());
    };
    // First passes run over each built tree from its root, depth first, in creation order.
    for (auto* o : batch) {
        if (o->IsDestroyed())
            continue;
        const bool rootOfBatch = !o->parent_ || !inBatch(o->parent_);
        if (rootOfBatch && o->ActiveInHierarchy())
            Activate(*o);
    }
    batch.clear();
    spareBatches_.push_back(std::move(batch));
}

void Engine::OnComponentAttached(SceneObject& object, Component& c) {
    if (object.building_ || object.IsDestroyed() || !object.ActiveInHierarchy())
        return;
    if (!object.wasActive_)
        return;
    c.registered_ = true;
    c.Register();
    if (object.IsDestroyed())
        return;
    c.OnActivated();
    QueueRestore(c);
}

void Engine::RunFirstPasses(SceneObject& object) {
    // Whether the object is still active is asked after every call; the walk up its parents is made
    // again only when something was switched or re-parented meanwhile.
    std::uint64_t askedAt = activityChanges_;
    bool active = object.ActiveInHierarchy();
    auto stillActive = [&] {
        if (object.IsDestroyed())
            return false;
        if (askedAt != activityChanges_) {
            askedAt = activityChanges_;
            active = object.ActiveInHierarchy();
        }
        return active;
    };
    // Components added by a first pass get theirs through OnComponentAttached.
    const std::size_t count = object.components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *object.components_[i];
        if (!stillActive())
            return;
        if (!c.registered_) {
            c.registered_ = true;
            c.Register();
            if (!stillActive())
                return;
        }
        c.OnActivated();
        if (!c.restored_)
            QueueRestore(c);
    }
}

void Engine::Activate(SceneObject& root) {
    ForEachDepthFirst(root, [this](SceneObject& o) {
        // An object still being built gets its passes when its build ends.
        if (o.building_ || o.IsDestroyed() || o.wasActive_ || !o.ActiveInHierarchy())
            return;
        NoteActivity(o);
        o.wasActive_ = true;
        RunFirstPasses(o);
    });
}

void Engine::Deactivate(SceneObject& root) {
    ForEachDepthFirst(root, [this](SceneObject& o) {
        if (!o.wasActive_ || o.ActiveInHierarchy())
            return;
        NoteActivity(o);
        o.wasActive_ = false;
        // The gesture ends for it here, even if it is shown again before the next frame.
        if (pressed_.get() == &o)
            pressed_ = nullptr;
        if (pressedBackground_ && backgroundTarget_ && &backgroundTarget_->Object() == &o)
            pressedBackground_ = false;
        for (auto& c : o.components_) {
            routines_->StopAll(*c);
            if (c->registered_)
                c->OnDeactivated();
        }
    });
}

void Engine::QueueRestore(Component& c) {
    if (c.restoreQueued_ || c.restored_)
        return;
    c.restoreQueued_ = true;
    restoreQueue_.emplace_back(&c, c.object_->life_);
}

void Engine::FlushRestores() {
    if (flushing_)
        return;  // the running flush picks up what was queued
    flushing_ = true;
    // An object's components are queued one after another: whether it is active is worked out again
    // only for another object, or after a switch or re-parenting.
    const SceneObject* asked = nullptr;
    std::uint64_t askedAt = 0;
    bool active = false;
    // A queue in a vector read from its head: second passes queue more as they run, and the storage is kept.
    while (restoreHead_ < restoreQueue_.size()) {
        const Ref<Component> ref = std::move(restoreQueue_[restoreHead_++]);
        Component* c = ref.get();
        if (!c)
            continue;
        c->restoreQueued_ = false;
        if (c->restored_)
            continue;
        // An inactive object keeps its second pass until it is activated again.
        if (c->object_ != asked || askedAt != activityChanges_) {
            asked = c->object_;
            askedAt = activityChanges_;
            active = asked->ActiveInHierarchy();
        }
        if (!active)
            continue;
        c->restored_ = true;
        updateListStale_ = true;
        c->Restore();
    }
    restoreQueue_.clear();
    restoreHead_ = 0;
    flushing_ = false;
}

void Engine::Destroy(SceneObject* object) {
    if (!object || object->IsDestroyed())
        return;
    if (pressed_.get() == object)
        pressed_ = nullptr;
    MarkDestroyed(*object);
    anyDestroyed_ = true;
}

void Engine::MarkDestroyed(SceneObject& object) {
    // Children first is not required; every descendant stops at once.
    std::vector<SceneObject*> all;
    ForEachDepthFirst(object, [&all](SceneObject& o) {
        if (!o.IsDestroyed())
            all.push_back(&o);
    });
    std::vector<const Component*> owners;
    for (auto* o : all) {
        o->life_->alive = false;
        for (auto& c : o->components_) owners.push_back(c.get());
    }
    routines_->StopAllOf(std::move(owners));
    for (auto* o : all)
        for (auto& c : o->components_)
            if (c->registered_)
                c->OnDestroyed();
}

std::vector<SceneObject*> Engine::Roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (!o->parent_ && !o->IsDestroyed())
            out.push_back(o.get());
    return out;
}

SceneObject* Engine::Find(const std::string& name) const {
    for (auto* root : Roots()) {
        if (root->Name() == name)
            return root;
        if (auto* f = root->FindChild(name))
            return f;
    }
    return nullptr;
}

void Engine::RemoveDestroyed() {
    if (!anyDestroyed_)
        return;
    anyDestroyed_ = false;
    // Detach dead objects from live parents first, so that no live object points at freed memory.
    for (auto& o : objects_)
        if (o->IsDestroyed() && o->parent_ && !o->parent_->IsDestroyed())
            o->parent_->RemoveChild(o.get());
    std::vector<std::unique_ptr<SceneObject>> dead;
    auto keep =
        std::stable_partition(objects_.begin(), objects_.end(),
                              [](const std::unique_ptr<SceneObject>& o) { return !o->IsDestroyed(); });
    dead.insert(dead.end(), std::make_move_iterator(keep), std::make_move_iterator(objects_.end()));
    objects_.erase(keep, objects_.end());
    // Children are freed before their parents, so a child's components can still read the parent chain.
    std::reverse(dead.begin(), dead.end());
    dead.clear();
    ++activityChanges_;
    updateListStale_ = true;
}

// --- scenes ------------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder build) {
    scenes_[name] = std::move(build);
}

void Engine::LoadScene(const std::string& name) {
    pendingScene_ = name;
}

void Engine::LoadSceneNow(const std::string& name) {
    ReplaceScene(name);
}

void Engine::ReplaceScene(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end())
        return;
    if (onSceneCommit)
        onSceneCommit();
    else if (onCommit)
        onCommit();
    for (auto* root : Roots())
        if (!root->persistent)
            Destroy(root);
    // Pending second passes stay queued: those of persistent objects still have to run.
    pressed_ = nullptr;
    pressedBackground_ = false;
    pressFinger_ = -1;
    physics_->EvaluateContacts();  // ends contacts with the old scene's colliders
    RemoveDestroyed();
    sceneName_ = name;
    // Every first pass of the scene, then every second pass, then those of the objects they copied.
    loadingScene_ = true;
    BeginBuild();
    it->second(*this);
    EndBuild();
    FlushRestores();
    loadingScene_ = false;
}

// --- frame -------------------------------------------------------------------------------------

void Engine::Step(float dtSeconds) {
    time_.unscaledDeltaTime = dtSeconds;
    time_.deltaTime = dtSeconds * time_.timeScale;
    time_.unscaledTime += dtSeconds;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    input_.BeginFrame();
    DispatchPointer();
    FlushRestores();
    UpdateComponents(time_.deltaTime);
    routines_->ResumeDue(time_, [this] { FlushRestores(); });
    physics_->EvaluateContacts();
    FlushRestores();
    RemoveDestroyed();
    if (onCommit)
        onCommit();
    if (!pendingScene_.empty()) {
        const std::string next = std::move(pendingScene_);
        pendingScene_.clear();
        ReplaceScene(next);
    }
}

// The update list is kept between frames: it holds, in creation order, the restored components that
// update (a component whose Update is the base one leaves it after its first call), and is built again
// only when a component was restored, left it, or objects were freed. A frame updates the components of
// objects active when its update step began, as long as they are still active and enabled.
void Engine::UpdateComponents(float dt) {
    if (updating_) {
        // A nested step (a callback stepping the engine) walks a list of its own.
        std::vector<Ref<Component>> list;
        for (const auto& o : objects_)
            if (!o->IsDestroyed() && o->wasActive_)
                for (const auto& c : o->components_)
                    if (c->restored_ && c->updates_)
                        list.emplace_back(c.get(), o->life_);
        for (auto& ref : list)
            if (Component* c = ref.get(); c && c->enabled && c->object_->ActiveInHierarchy()) {
                c->Update(dt);
                FlushRestores();
            }
        return;
    }
    if (updateListStale_) {
        updateListStale_ = false;
        updateList_.clear();
        for (const auto& o : objects_)
            if (!o->IsDestroyed())
                for (const auto& c : o->components_)
                    if (c->restored_ && c->updates_)
                        updateList_.emplace_back(c.get(), o->life_);
    }
    updating_ = true;
    ++updateStamp_;
    for (const auto& ref : updateList_) {
        Component* c = ref.get();
        if (!c || !c->enabled)
            continue;
        const SceneObject& o = *c->object_;
        const bool activeAtStart = o.activityStamp_ == updateStamp_ ? o.activeAtStamp_ : o.wasActive_;
        if (!activeAtStart || !o.ActiveInHierarchy())
            continue;
        c->Update(dt);
        if (Component* still = ref.get(); still && !still->updates_)
            updateListStale_ = true;
        FlushRestores();
    }
    updating_ = false;
}

void Engine::NoteActivity(SceneObject& o) {
    if (updating_ && o.activityStamp_ != updateStamp_) {
        o.activityStamp_ = updateStamp_;
        o.activeAtStamp_ = o.wasActive_;
    }
}

// --- screen and camera -------------------------------------------------------------------------

void Engine::SetScreenSize(int widthPixels, int heightPixels) {
    screenWidth_ = std::max(1, widthPixels);
    screenHeight_ = std::max(1, heightPixels);
}

Camera* Engine::MainCamera() const {
    Camera* c = mainCamera_.get();
    return (c && c->Object().ActiveInHierarchy()) ? c : nullptr;
}

void Engine::SetMainCamera(Camera* camera) {
    mainCamera_ = camera ? Ref<Camera>(camera, camera->Object().Life()) : Ref<Camera>();
}

Vec2 Engine::ScreenToWorld(Vec2 pixels) const {
    const Camera* c = MainCamera();
    return c ? c->ScreenToWorld(pixels) : pixels;
}

// --- pointer -----------------------------------------------------------------------------------

void Engine::SetBackgroundPressTarget(Component* target) {
    backgroundTarget_ = target ? Ref<Component>(target, target->Object().Life()) : Ref<Component>();
}

SceneObject* Engine::PressedObject() const {
    return pressed_.get();
}

PressHit Engine::HitTest(Vec2 pixels) const {
    // 1. Open dialogs and panels, topmost first; 2. HUD and popup images. The UI layer answers both.
    if (uiHitTest)
        for (PressLayer layer : {PressLayer::Dialog, PressLayer::Ui})
            if (SceneObject* ui = uiHitTest(pixels, layer))
                return {ui, layer};
    // 3. Placed objects: the topmost drawn press collider (sorting layer, then order, then creation).
    if (Collider* c = physics_->RaycastPoint(ScreenToWorld(pixels)))
        return {&c->Object(), PressLayer::Object};
    // 4. The map cells.
    if (Component* target = backgroundTarget_.get(); target && target->Object().ActiveInHierarchy())
        return {&target->Object(), PressLayer::Map};
    return {};
}

void Engine::SendPointer(int phase, const PointerEvent& e) {
    auto deliver = [&](Component& c) {
        if (!c.enabled || !c.registered_)
            return;
        if (phase == kDown)
            c.OnPointerDown(e);
        else if (phase == kDrag)
            c.OnPointerDrag(e);
        else
            c.OnPointerUp(e);
        FlushRestores();
    };
    if (pressedBackground_) {
        Component* target = backgroundTarget_.get();
        if (target && target->Object().ActiveInHierarchy())
            deliver(*target);
        return;
    }
    SceneObject* o = pressed_.get();
    if (!o)
        return;
    std::vector<Ref<Component>> comps;
    for (auto& c : o->components_) comps.emplace_back(c.get(), o->life_);
    for (auto& ref : comps) {
        Component* c = ref.get();
        // A deactivated object gets no further pointer events, even mid-gesture.
        if (!c || !c->object_->ActiveInHierarchy())
            return;
        deliver(*c);
    }
}

void Engine::DispatchPointer() {
    const auto& touches = input_.Touches();
    const Touch* first = touches.empty() ? nullptr : &touches.front();

    if (pressFinger_ >= 0) {
        const Touch* t = nullptr;
        for (const auto& tt : touches)
            if (tt.fingerId == pressFinger_)
                t = &tt;
        if (pressed_.get() && !pressed_->ActiveInHierarchy())
            pressed_ = nullptr;
        if (!t) {
            pressFinger_ = -1;
            pressed_ = nullptr;
            pressedBackground_ = false;
        } else {
            const PointerEvent e{t->position, ScreenToWorld(t->position), t->fingerId};
            const bool ended = t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled;
            SendPointer(ended ? kUp : kDrag, e);
            if (ended) {
                pressFinger_ = -1;
                pressed_ = nullptr;
                pressedBackground_ = false;
            }
        }
        return;
    }
    // Only the first finger presses; a second finger that lands later serves the pinch.
    if (!first || first->phase != TouchPhase::Began)
        return;
    if (touches.size() > 1) {
        for (std::size_t i = 1; i < touches.size(); ++i)
            if (touches[i].phase != TouchPhase::Began)
                return;
    }
    const PointerEvent e{first->position, ScreenToWorld(first->position), first->fingerId};
    const PressHit hit = HitTest(first->position);
    pressFinger_ = first->fingerId;
    pressLayer_ = hit.layer;
    // The background target alone hears a press on the map, not the other components of its object.
    pressedBackground_ = hit.layer == PressLayer::Map;
    pressed_ = (hit.object && !pressedBackground_) ? hit.object->MakeRef() : Ref<SceneObject>();
    SendPointer(kDown, e);
}

}  // namespace eng
