#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Input.h"
#include "engine/PressHit.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace eng {

class Camera;
class Physics2D;
class RoutineScheduler;

/// Builds a template's object tree under the given root (components, children, fields).
using TemplateBuilder = std::function<void(SceneObject& root)>;
/// Builds a whole scene.
using SceneBuilder = std::function<void(Engine&)>;

/// Owns the scene objects and runs the frame:
///  1. input and pointer events  2. updates  3. routines whose waits elapsed
///  4. trigger contacts (from the positions the frame ended with)  5. removal of destroyed objects
///  6. the commit hook (the save store)  7. drawing (by the backend, after Step)  8. a requested scene load.
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- objects -------------------------------------------------------------------------------
    /// A new object under parent (or at the root). Inside a template or scene build its passes wait for
    /// the build to end; otherwise each component gets its first pass as it is added.
    SceneObject* NewObject(const std::string& name, SceneObject* parent = nullptr);
    void RegisterTemplate(const std::string& name, TemplateBuilder build);
    bool HasTemplate(const std::string& name) const;
    /// Copies a template into the scene. Its components get their first pass before this returns (so the
    /// caller can set fields at once) and their second pass as soon as the calling code returns to the
    /// engine (before the frame's commit). Returns nullptr for an unknown template.
    SceneObject* Instantiate(const std::string& templateName, SceneObject* parent = nullptr,
                             Vec3 worldPosition = {});
    /// Destroys the object and its children: routines and events stop at once, references read as none;
    /// the memory is freed at the end of the frame.
    void Destroy(SceneObject* object);
    /// Live root objects in creation order.
    std::vector<SceneObject*> Roots() const;
    /// Depth-first search of live objects by name (first match).
    SceneObject* Find(const std::string& name) const;
    /// Every live component of type T, in creation order.
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (auto* root : Roots()) root->GetComponentsInChildren(out);
        // A destroyed child stays in its live parent's list until the frame ends.
        std::erase_if(out, [](const T* t) { return t->Object().IsDestroyed(); });
        return out;
    }

    // --- scenes --------------------------------------------------------------------------------
    void RegisterScene(const std::string& name, SceneBuilder build);
    /// Replaces the current scene at the end of this frame; persistent roots survive.
    void LoadScene(const std::string& name);
    /// Replaces the current scene now (start-up, tests). Runs every first pass, then every second pass.
    void LoadSceneNow(const std::string& name);
    const std::string& SceneName() const { return sceneName_; }
    bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }

    // --- frame ---------------------------------------------------------------------------------
    /// Runs one frame of dtSeconds real time (game time advances by dtSeconds × timeScale).
    void Step(float dtSeconds);
    /// Runs the second passes that are due; called by the engine after each piece of game code it runs.
    void FlushRestores();
    const Time& GetTime() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale; }
    Input& GetInput() { return input_; }
    const Input& GetInput() const { return input_; }
    Physics2D& Physics() { return *physics_; }
    RoutineScheduler& Routines() { return *routines_; }

    /// Called at step 6 of every frame, and before a scene is replaced unless onSceneCommit is set.
    std::function<void()> onCommit;
    /// Called before a scene is replaced, where everything must reach the file (deferred values too).
    std::function<void()> onSceneCommit;
    /// Asked to quit (Application quit); the host ends its loop.
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // --- services ------------------------------------------------------------------------------
    /// Makes a service the host owns reachable from every component (store, device, adverts).
    template <class T>
    void SetService(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    /// The service of type T, or nullptr when the host provides none.
    template <class T>
    T* Service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- screen and camera ---------------------------------------------------------------------
    /// Output size in pixels (the renderer's, so high-DPI screens draw sharp).
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int widthPixels, int heightPixels);
    /// The camera that draws the world and converts pointer positions; nullptr if none is active.
    Camera* MainCamera() const;
    void SetMainCamera(Camera* camera);
    Vec2 ScreenToWorld(Vec2 pixels) const;

    // --- pointer -------------------------------------------------------------------------------
    /// The UI part of the press rule, set by the UI layer: the topmost UI target of the layer (Dialog or Ui)
    /// under a screen point, or nullptr.
    std::function<SceneObject*(Vec2 pixels, PressLayer layer)> uiHitTest;
    /// Receives presses that hit no UI and no press collider (the map cells).
    void SetBackgroundPressTarget(Component* target);
    /// Who receives a press at a screen point now. The one rule, topmost first: open dialogs and panels,
    /// then HUD and popup images, then press colliders by draw order, then the background target.
    PressHit HitTest(Vec2 pixels) const;
    /// The object the first touch currently presses, if any.
    SceneObject* PressedObject() const;
    /// The layer that took the first touch's press while that finger is down; None otherwise.
    PressLayer PressedLayer() const { return pressFinger_ >= 0 ? pressLayer_ : PressLayer::None; }

  private:
    friend class SceneObject;
    friend class Component;

    void BeginBuild();
    void EndBuild();
    void Activate(SceneObject& object);
    void RunFirstPasses(SceneObject& object);
    void Deactivate(SceneObject& object);
    void QueueRestore(Component& c);
    void OnComponentAttached(SceneObject& object, Component& c);
    void DispatchPointer();
    void SendPointer(int phase, const PointerEvent& e);
    void UpdateComponents(float dt);
    /// Remembers, on its first change of activity during an update step, whether the object was active
    /// when the step began.
    void NoteActivity(SceneObject& o);
    void RemoveDestroyed();
    void ReplaceScene(const std::string& name);
    void MarkDestroyed(SceneObject& object);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Ref<Component>> updateList_;  // the components that update, kept between frames
    bool updateListStale_ = true;
    bool updating_ = false;
    std::uint64_t updateStamp_ = 0;
    std::unordered_map<std::string, TemplateBuilder> templates_;  // looked up for every copy made
    std::map<std::string, SceneBuilder> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    int buildDepth_ = 0;
    std::vector<SceneObject*> buildBatch_;
    std::vector<std::vector<SceneObject*>> spareBatches_;  // batches' storage, kept between builds
    std::vector<Ref<Component>> restoreQueue_;             // read from restoreHead_ on
    std::size_t restoreHead_ = 0;
    bool flushing_ = false;
    bool loadingScene_ = false;
    std::uint64_t nextSequence_ = 1;
    bool anyDestroyed_ = false;
    // Counts switches, re-parentings, new objects and freeings: while it stands, no object's activity in
    // the hierarchy changed and no object's memory changed hands.
    std::uint64_t activityChanges_ = 0;

    Time time_;
    Input input_;
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<RoutineScheduler> routines_;
    bool quitRequested_ = false;
    std::unordered_map<std::type_index, void*> services_;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    Ref<Camera> mainCamera_;

    Ref<SceneObject> pressed_;
    Ref<Component> backgroundTarget_;
    bool pressedBackground_ = false;
    int pressFinger_ = -1;
    PressLayer pressLayer_ = PressLayer::None;
};

}  // namespace eng
