#pragma once
// The engine: scenes, templates, component registry, clock, input, routines and the frame.
//
// One frame, in order: apply queued input -> systems' EarlyUpdate -> fixed steps (50 Hz, as
// many as the elapsed time needs) -> OnStart of components not yet started (execution order)
// -> OnUpdate -> routines that are due -> delayed calls that are due -> async continuations
// -> OnLateUpdate -> systems' LateUpdate -> destroy what was marked -> requested scene load.
// Rendering is the caller's (the window or the headless runner), after Frame().
//
// Activation: a component's OnCreate and OnEnable run when its object first becomes active
// in the hierarchy (for a scene load: after every object of the file exists, in execution
// order); OnStart runs at the next frame's start phase, so it comes after all creations of
// the same load. Every hook, routine step, delayed call and listener is guarded: what it
// throws is logged with the component and hook, and the frame goes on.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/Scratch.h"
#include "engine/core/Time.h"

namespace engine {

struct ComponentType {
    std::string name;  // as scene files spell it, e.g. "Tanween.GameController"
    std::type_index type = typeid(void);
    int executionOrder = 0;  // lower runs first in every hook phase
    bool hasUpdate = true;
    bool hasLateUpdate = true;
    bool isTransform = false;
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::function<void(Reflector&)> reflectStatics;  // class-wide fields, for the dump

    const MethodInfo* FindMethod(const std::string& method) const;
    const std::vector<MethodInfo>& Methods() const;

private:
    mutable bool methodsBuilt_ = false;
    mutable std::vector<MethodInfo> methods_;
};

class ComponentRegistry {
public:
    template <class T>
    ComponentType& Register(const std::string& name, int executionOrder = 0) {
        auto t = std::make_unique<ComponentType>();
        t->name = name;
        t->type = typeid(T);
        t->executionOrder = executionOrder;
        t->hasUpdate = !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
        t->hasLateUpdate = !std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
        t->isTransform = std::is_base_of_v<Transform, T>;
        t->create = [] { return std::unique_ptr<Component>(new T()); };
        t->clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
        if constexpr (requires(Reflector & r) { T::ReflectStatics(r); })
            t->reflectStatics = [](Reflector& r) { T::ReflectStatics(r); };
        return Add(std::move(t));
    }
    // Class-wide fields of a type that is not a component (e.g. "ShapesManager.Shape").
    void RegisterStatics(const std::string& owner, std::function<void(Reflector&)> fn);

    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    const std::vector<std::unique_ptr<ComponentType>>& types() const { return types_; }
    const std::vector<std::pair<std::string, std::function<void(Reflector&)>>>& statics() const { return statics_; }

private:
    ComponentType& Add(std::unique_ptr<ComponentType> t);
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
    std::vector<std::pair<std::string, std::function<void(Reflector&)>>> statics_;
};

class Scene;

// A module's per-frame work (physics stepping, audio bookkeeping...).
class System {
public:
    virtual ~System() = default;
    virtual void EarlyUpdate() {}
    virtual void FixedUpdate(float dt) { (void)dt; }
    virtual void LateUpdate() {}
    virtual void OnSceneUnloaded() {}
    // A loaded scene's objects exist and its references are resolved; nothing in it is awake
    // yet. Work done here is part of the load, not of a frame.
    virtual void OnSceneBuilt(Scene& scene) { (void)scene; }
};

class Scene {
public:
    explicit Scene(std::string n, bool live) : name(std::move(n)), live_(live) {}
    std::string name;
    bool live() const { return live_; }
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    Object* FindRoot(const std::string& rootName) const;

private:
    friend class Engine;
    friend class Object;
    friend class Transform;
    bool live_;
    std::vector<std::unique_ptr<Object>> roots_;
};

struct EngineConfig {
    // Content folders searched in order ("<root>/scenes/NAME.json", "<root>/templates/...").
    std::vector<std::string> contentRoots;
    unsigned randomSeed = 12345;
    int screenWidth = 1280;
    int screenHeight = 720;
};

struct RoutineEntry;

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (the last one constructed and not yet destroyed).
    static Engine& Current();
    static Engine* TryCurrent();

    ComponentRegistry& registry() { return registry_; }
    AssetRegistry& assets() { return assets_; }
    Clock& clock() { return clock_; }
    InputState& input() { return input_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int w, int h) {
        screenWidth_ = w;
        screenHeight_ = h;
    }
    const EngineConfig& config() const { return config_; }

    // Services: one object per type, owned by the engine (prefs, physics world, mixer...).
    template <class T>
    T* GetService() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T& SetService(std::unique_ptr<T> service) {
        T& ref = *service;
        services_[typeid(T)] = std::shared_ptr<void>(std::move(service));
        return ref;
    }
    System& AddSystem(std::unique_ptr<System> system);
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // ---- objects ----
    // A new active object in the active scene (or under `parent`).
    Object* CreateObject(const std::string& name, Transform* parent = nullptr);
    // A copy of `original` (a template or a live object) with every component cloned and
    // references inside the copied tree re-pointed to the copies.
    Object* Instantiate(const Object& original, Transform* parent = nullptr, bool worldPositionStays = false);
    Object* Instantiate(const Object& original, const Vec3& position, float rotation, Transform* parent = nullptr);
    // Marks for destruction at the end of the frame (or after `delaySeconds`).
    void Destroy(Object* object, float delaySeconds = 0);
    void Destroy(Component* component);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(Object* object);

    // ---- scenes ----
    bool HasScene(const std::string& name) const;
    // Loads at the end of the current frame; objects kept by DontDestroyOnLoad survive.
    void LoadScene(const std::string& name);
    // Loads right now (outside a frame: tests, start-up); false and a log line if it fails.
    bool LoadSceneNow(const std::string& name);
    // Loads a scene from JSON text (tests); `label` names it in errors.
    bool LoadSceneFromText(const std::string& name, const std::string& json, const std::string& label);
    const std::string& activeSceneName() const { return active_->name; }
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }

    // ---- templates (inactive object trees outside every scene) ----
    // "<root>/templates/NAME.json", loaded once; nullptr and an error log when missing.
    Object* GetTemplate(const std::string& name);
    // An empty template made in code (generated content, tests).
    Object* CreateTemplate(const std::string& name);
    Object* LoadTemplateFromText(const std::string& name, const std::string& json, const std::string& label);
    Scene& templates() { return *templates_; }

    // ---- queries (live scenes only: the active one and the persistent one) ----
    // "A/B/C" walks from a root; a plain name finds the first active object of that name.
    Object* Find(const std::string& nameOrPath) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachLiveObject([&](Object& o) {
            if (found || (!includeInactive && !o.activeInHierarchy())) return;
            found = o.GetComponent<T>();
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachLiveObject([&](Object& o) {
            if (!includeInactive && !o.activeInHierarchy()) return;
            for (auto* t : o.GetComponents<T>()) out.push_back(t);
        });
        return out;
    }
    // Depth first over the active scene then the persistent one, in hierarchy order.
    void ForEachLiveObject(const std::function<void(Object&)>& fn) const;

    // ---- the frame ----
    // realDt < 0 means "the same as dt" (headless runs keep a virtual real-time clock).
    void Frame(double dt, double realDt = -1);
    int64_t frame() const { return clock_.frameCount(); }

    // ---- by name ----
    bool CallMethod(Component& c, const std::string& method, const MethodArg& arg, std::string* error = nullptr);
    // Sets a reflected field from JSON text ("3", "\"abc\"", "[1,2,0]", "{\"path\":\"A\"}").
    bool SetField(Component& c, const std::string& field, const std::string& jsonValue, std::string* error = nullptr);
    // "ObjectPath:Type.member" -> the component and the member name.
    Component* ResolveMember(const std::string& address, std::string& member, std::string& error) const;

    // ---- async tasks (not tied to a component; survive scene loads) ----
    RoutineId StartAsync(Routine routine);
    size_t PendingAsyncCount() const;
    // Any routine, a component's or an async one, by the id its start returned.
    void StopRoutine(RoutineId id);
    bool IsRoutineRunning(RoutineId id) const;

    // ---- state dump (JSON text) ----
    std::string DumpJson() const;
    void AddDumpSection(const std::string& key, std::function<std::string()> jsonText);

    struct Loader;  // scene and template files (Loader.cpp)

private:
    friend class Object;
    friend class Transform;
    // The way in for the engine's own components and awaiters (engine/src/core/EngineInternals.h).
    friend struct EngineInternals;
    RoutineId StartRoutineFor(Component* owner, std::string_view name, Routine routine);
    void StopRoutinesOf(Component* owner, const std::string_view* name = nullptr);
    void ScheduleInvoke(Component* owner, const std::string& method, float seconds);
    void CancelInvokes(Component* owner, const std::string* method);
    bool IsInvoking(const Component* owner, const std::string& method) const;
    void OnActiveChanged(Object& object);
    void OnComponentEnabledChanged(Component& c);
    void WakeComponent(Component& c);
    uint64_t NextSequence() { return ++sequence_; }
    RoutineEntry* CurrentRoutineEntry() const { return currentEntry_; }
    // Runs fn, logging what it throws as "<what> of <component>: <message>" (defined in
    // engine/src/core/EngineInternals.h).
    template <class F>
    void Guard(const char* what, const Component* c, F&& fn);
    void ReportFailure(const char* what, const Component* c, const char* message);

    void ApplyActivation(Object& root);
    void CollectActivation(Object& o, bool parentActive, std::vector<Component*>& wake, std::vector<Component*>& sleep);
    void DestroyObjectNow(Object* o);
    void RunDestroyHooks(Object* o);
    // OnDisable and off the update list (the component stays created).
    void Disable(Component& c);
    // Stops its routines and delayed calls, then disables it: the first step of destroying.
    void Retire(Component& c);
    void RemoveDestroyed(std::vector<std::unique_ptr<Object>>& list);
    void DestroyComponentNow(Component* c);
    void RunStarts();
    void RunUpdates(bool late);
    void RunRoutines(bool async);
    void RunInvokes();
    void ProcessDestroys();
    void UnloadActiveScene();
    bool DoLoadScene(const std::string& name, const std::string* json, const std::string& label);
    void RegisterLive(Component& c);
    void MergeLive();
    void UnregisterLive(Component& c);
    std::unique_ptr<Object> CloneTree(const Object& src, std::unordered_map<uint32_t, Handle>& map);

    EngineConfig config_;
    ComponentRegistry registry_;
    AssetRegistry assets_;
    Clock clock_;
    InputState input_;
    int screenWidth_ = 1280, screenHeight_ = 720;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::unique_ptr<System>> systems_;
    std::unique_ptr<Scene> active_, persistent_, templates_;
    std::string pendingScene_;
    bool hasPendingScene_ = false;
    double fixedAccumulator_ = 0;
    uint64_t sequence_ = 0;

    // Live enabled components by (execution order, sequence), as handles: a destroyed or
    // disabled component drops out when the list is next compacted, so removal is O(1).
    std::vector<Handle> updateList_;
    size_t updateListStale_ = 0;
    std::vector<Handle> pendingStarts_;
    std::vector<Handle> newLive_;
    ScratchVectors<Component*> scratchComponents_;
    ScratchVectors<Handle> scratchHandles_;
    ScratchVectors<RoutineId> scratchRoutineIds_;

    struct DelayedDestroy {
        Handle object;
        int64_t dueUs;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Handle> markedObjects_;
    std::vector<Handle> markedComponents_;

    using RoutineMap = std::map<RoutineId, std::unique_ptr<RoutineEntry>>;
    // Takes an ended routine out of the map; its node, entry and all, is kept for the next start.
    void EndRoutine(RoutineMap::iterator it);
    // Runs a routine up to its next wait; one that finished or was stopped meanwhile ends.
    void ResumeRoutine(RoutineId id, RoutineEntry& e);
    // Whether a waiting routine's wait is over this frame.
    bool RoutineDue(RoutineEntry& e);
    RoutineMap routines_;
    std::vector<RoutineMap::node_type> spareRoutines_;
    RoutineId nextRoutineId_ = 0;
    RoutineEntry* currentEntry_ = nullptr;

    struct InvokeEntry {
        uint64_t id;
        Handle owner;
        const MethodInfo* method;  // in the owner's type, so it lasts as long as the owner
        int64_t dueUs;
        int64_t frame;
    };
    std::vector<InvokeEntry> invokes_;
    ScratchVectors<InvokeEntry> scratchInvokes_;
    uint64_t nextInvokeId_ = 0;

    std::vector<std::pair<std::string, std::function<std::string()>>> dumpExtras_;
    Engine* previous_ = nullptr;
};

}  // namespace engine
