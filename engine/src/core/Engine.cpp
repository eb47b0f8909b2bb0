/*
 * Runs the engine: it owns the scenes, drives component lifecycles and steps the frame. Objects
 * enter a scene through CreateObject or Instantiate, and ApplyActivation then calls OnCreate and
 * OnEnable on what became active. Enabling also queues a component for OnStart and for the update
 * list, which Frame picks up later. Destroy only marks its target; ProcessDestroys runs the hooks
 * and frees it near the end of the frame. Hooks can destroy other objects, so work lists hold
 * handles that are resolved again before use.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "EngineInternals.h"
#include "RoutineEntry.h"
#include "engine/core/ActiveSwitch.h"
#include "engine/core/Random.h"

namespace engine {

namespace {
// The constructor stores the former value in previous_ and the destructor puts it back, so engines
// can nest. Frame also swaps it for its own duration.
Engine* gCurrent = nullptr;
constexpr int64_t kFixedStepUs = 20000;  // 50 Hz
constexpr int kMaxFixedStepsPerFrame = 8;

std::string Label(const Component* c) {
    if (!c) return "async task";
    std::string s = c->TypeName();
    if (auto* o = &c->object()) s += " on '" + o->Path() + "'";
    return s;
}

// Lower executionOrder comes first, and a component without a type counts as 0, so -10 wakes
// before it.
bool ExecBefore(const Component* a, const Component* b) {
    int oa = a->type() ? a->type()->executionOrder : 0;
    int ob = b->type() ? b->type()->executionOrder : 0;
    if (oa != ob) return oa < ob;
    return false;  // stable sorts keep creation order
}
}  // namespace

// Null while no engine exists, unlike Engine::Current(), which asserts.
AssetRegistry* CurrentAssets() {
    return gCurrent ? &gCurrent->assets() : nullptr;
}

// ---- registry ----
ComponentType& ComponentRegistry::Add(std::unique_ptr<ComponentType> t) {
    ComponentType* raw = t.get();
    if (auto it = byName_.find(t->name); it != byName_.end()) {
        // Re-registering (a second module init) keeps the first.
        return *it->second;
    }
    // Both maps point at the heap object owned by types_, so the pointers stay valid when that
    // vector grows.
    byName_[raw->name] = raw;
    byType_[raw->type] = raw;
    types_.push_back(std::move(t));
    return *raw;
}

void ComponentRegistry::RegisterStatics(const std::string& owner, std::function<void(Reflector&)> fn) {
    // The first registration for an owner wins; a later fn is dropped.
    for (auto& [name, f] : statics_)
        if (name == owner) return;
    statics_.emplace_back(owner, std::move(fn));
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

namespace {
// Ignores fields; answering true to WantsMethods is how Reflect learns that methods are wanted.
class MethodCollector : public Reflector {
public:
    explicit MethodCollector(std::vector<MethodInfo>& out) : out_(out) {}
    void VisitField(const char*, void*, const TypeOps&) override {}
    bool WantsMethods() const override { return true; }
    void AddMethod(MethodInfo m) override { out_.push_back(std::move(m)); }

private:
    std::vector<MethodInfo>& out_;
};
}  // namespace

const std::vector<MethodInfo>& ComponentType::Methods() const {
    if (!methodsBuilt_) {
        // The list is built on first use by reflecting a throwaway instance, which gets no object
        // and no lifecycle hooks. It is not changed afterwards, so the pointers FindMethod returns
        // stay valid.
        methodsBuilt_ = true;
        auto probe = create();
        MethodCollector collector(methods_);
        probe->Reflect(collector);
    }
    return methods_;
}

const MethodInfo* ComponentType::FindMethod(const std::string& method) const {
    for (auto& m : Methods())
        if (m.name == method) return &m;
    return nullptr;
}

// ---- engine ----
Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    previous_ = gCurrent;
    gCurrent = this;
    // CloneTree skips a component whose type it cannot find, so Transform must be registered
    // before anything is cloned.
    registry_.Register<Transform>("Transform");
    registry_.Register<ActiveSwitch>("ActiveSwitch");
    assets_.roots = config_.contentRoots;
    screenWidth_ = config_.screenWidth;
    screenHeight_ = config_.screenHeight;
    Random::Seed(config_.randomSeed);
    // The second argument says whether the scene is live. ApplyActivation treats the roots of a
    // scene that is not live as inactive, so templates do not wake.
    active_ = std::make_unique<Scene>("", true);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", true);
    templates_ = std::make_unique<Scene>("Templates", false);
}

Engine::~Engine() {
    // Objects first, while the services their hooks may use still exist.
    gCurrent = this;
    // Looks up the last root afresh on each turn, because a hook may add or remove roots while it
    // runs.
    auto destroyAll = [this](Scene& s) {
        while (!s.roots_.empty()) DestroyObjectNow(s.roots_.back().get());
    };
    destroyAll(*active_);
    destroyAll(*persistent_);
    // Routines go before the systems and services they might use. Template roots are dropped next
    // without running hooks.
    routines_.clear();
    templates_->roots_.clear();
    systems_.clear();
    services_.clear();
    gCurrent = previous_;
}

Engine& Engine::Current() {
    assert(gCurrent && "no engine");
    return *gCurrent;
}
Engine* Engine::TryCurrent() {
    return gCurrent;
}

System& Engine::AddSystem(std::unique_ptr<System> system) {
    systems_.push_back(std::move(system));
    return *systems_.back();
}

void Engine::ReportFailure(const char* what, const Component* c, const char* message) {
    Log::Error(std::string(what) + " of " + Label(c) + ": " + message);
}

// ---- activation ----
void Engine::CollectActivation(Object& o, bool parentActive, std::vector<Component*>& wake,
                               std::vector<Component*>& sleep) {
    // Inactivity is inherited: one inactive or pending-destroy ancestor below the starting point
    // makes the whole branch inactive.
    bool active = parentActive && o.activeSelf_ && !o.pendingDestroy_;
    for (auto& c : o.components_) {
        if (c->destroying_) continue;
        if (active) {
            // A component that was never created is collected even when disabled, because OnCreate
            // depends only on the object being active; WakeComponent then holds back OnEnable.
            if (!c->created_ || (c->enabled_ && !c->enableCalled_)) wake.push_back(c.get());
        } else if (c->enableCalled_) {
            sleep.push_back(c.get());
        }
    }
    for (auto& ch : o.children_) CollectActivation(*ch, active, wake, sleep);
}

void Engine::ApplyActivation(Object& root) {
    // A root has no parent to ask, so its scene decides. An object with neither parent nor scene
    // counts as inactive.
    bool parentActive = root.parent_ ? root.parent_->activeInHierarchy() : (root.scene_ && root.scene_->live());
    ScratchLoan<Component*> wake(scratchComponents_), sleep(scratchComponents_);
    CollectActivation(root, parentActive, *wake, *sleep);
    ScratchLoan<Handle> handles(scratchHandles_);
    for (auto* c : *sleep) handles->push_back(c->handle());
    for (auto h : *handles) {
        auto* c = static_cast<Component*>(HandleTable::Resolve(h));
        // An earlier OnDisable in this loop may already have freed or disabled this component.
        if (!c || !c->enableCalled_) continue;
        // Deactivating an object stops its routines, whereas switching off a single component in
        // OnComponentEnabledChanged leaves them running.
        StopRoutinesOf(c, nullptr);
        Disable(*c);
    }
    StableSortSmall(wake->begin(), wake->end(), ExecBefore);
    handles->clear();
    for (auto* c : *wake) handles->push_back(c->handle());
    for (auto h : *handles)
        if (auto* c = static_cast<Component*>(HandleTable::Resolve(h))) WakeComponent(*c);
}

void Engine::OnActiveChanged(Object& object) {
    if (!object.scene_) return;
    ApplyActivation(object);
}

void Engine::WakeComponent(Component& c) {
    if (c.destroying_ || c.object().pendingDestroy_) return;
    Handle h = c.handle();
    if (!c.created_) {
        // Set before the hook so that a nested activation from inside OnCreate does not call it
        // again.
        c.created_ = true;
        Guard("OnCreate", &c, [&c] { c.OnCreate(); });
        // OnCreate may have freed this very component, in which case c must not be touched.
        if (!HandleTable::Resolve(h)) return;
    }
    // Tested again because OnCreate can disable the component, mark it for destruction or
    // deactivate its object.
    if (c.enabled_ && !c.enableCalled_ && !c.destroying_ && !c.object().pendingDestroy_ &&
        c.object().activeInHierarchy()) {
        // Set before OnEnable, so a component that disables itself in that hook still gets its
        // OnDisable.
        c.enableCalled_ = true;
        RegisterLive(c);
        Guard("OnEnable", &c, [&c] { c.OnEnable(); });
    }
}

void Engine::Disable(Component& c) {
    // Cleared before the hook, so a nested disable finds nothing left to do.
    c.enableCalled_ = false;
    UnregisterLive(c);
    Guard("OnDisable", &c, [&c] { c.OnDisable(); });
}

// The part of teardown that both destroy paths share: no routine or invoke is left and OnDisable
// has run if OnEnable did. OnDestroy is up to the caller.
void Engine::Retire(Component& c) {
    StopRoutinesOf(&c, nullptr);
    CancelInvokes(&c, nullptr);
    if (c.enableCalled_) Disable(c);
}

void Engine::OnComponentEnabledChanged(Component& c) {
    // On an inactive object the flag alone is enough; ApplyActivation reads it when the object
    // becomes active.
    if (!c.object().activeInHierarchy()) return;
    if (c.enabled_) {
        WakeComponent(c);
    } else if (c.enableCalled_) {
        Disable(c);
    }
}

void Engine::RegisterLive(Component& c) {
    // started_ stays set, so enabling a component again does not queue a second OnStart.
    if (!c.started_ && !c.inPendingStarts_) {
        c.inPendingStarts_ = true;
        pendingStarts_.push_back(c.handle());
    }
    // Joins the update list at the next update phase, so a phase never sees its list shift.
    if (c.type() && (c.type()->hasUpdate || c.type()->hasLateUpdate) && !c.inUpdateList_) {
        // The flag covers newLive_ as well as updateList_, so disabling and enabling again before
        // the next merge adds no second entry.
        c.inUpdateList_ = true;
        newLive_.push_back(c.handle());
    }
}

// Only counts. The entry stays in updateList_ until MergeLive, so a running update loop keeps its
// indices, and RunUpdates skips it in the meantime.
void Engine::UnregisterLive(Component&) {
    ++updateListStale_;
}

static Component* Live(Handle h) {
    auto* c = static_cast<Component*>(HandleTable::Resolve(h));
    return c;
}

void Engine::MergeLive() {
    if (updateListStale_) {
        // One sweep drops all freed and disabled entries together. A component that was disabled
        // and enabled again in between stays where it is.
        std::erase_if(updateList_, [](Handle h) {
            Component* c = Live(h);
            if (c && c->enableCalled_) return false;
            if (c) c->inUpdateList_ = false;
            return true;
        });
        updateListStale_ = 0;
    }
    if (newLive_.empty()) return;
    // Orders by executionOrder, then creation. With (0,1), (0,4), (5,2) in the list, a new (0,6)
    // goes before (5,2). key dereferences what Live returns, so freed entries have to be swept out
    // above first.
    auto key = [](const Component* x) {
        return std::make_pair(x->type() ? x->type()->executionOrder : 0, x->sequence_);
    };
    for (Handle h : newLive_) {
        Component* c = Live(h);
        if (!c) continue;
        if (!c->enableCalled_) {
            // Disabled before it was ever merged; clearing the flag lets a later enable queue it
            // again.
            c->inUpdateList_ = false;
            continue;
        }
        // Appending is the common case: creation order matches the sequence.
        if (updateList_.empty() || key(Live(updateList_.back())) < key(c)) {
            updateList_.push_back(h);
            continue;
        }
        auto pos = std::upper_bound(updateList_.begin(), updateList_.end(), h,
                                    [&](Handle a, Handle b) { return key(Live(a)) < key(Live(b)); });
        updateList_.insert(pos, h);
    }
    newLive_.clear();
}

// ---- objects ----
Object* Engine::CreateObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<Object>(name);
    Object* raw = obj.get();
    if (parent) {
        raw->parent_ = &parent->object();
        // A child takes its parent's scene, so one created under a template stays a template.
        raw->scene_ = parent->object().scene_;
        parent->object().children_.push_back(std::move(obj));
    } else {
        raw->scene_ = active_.get();
        active_->roots_.push_back(std::move(obj));
    }
    ApplyActivation(*raw);
    return raw;
}

namespace {
// Re-points references that target the original tree to the copies.
class RemapVisitor : public Reflector {
public:
    explicit RemapVisitor(const std::unordered_map<uint32_t, Handle>& map,
                          const std::unordered_map<uint32_t, uint32_t>& gens)
        : map_(map), gens_(gens) {}
    void VisitField(const char*, void* value, const TypeOps& ops) override { Visit(value, ops); }

private:
    void Visit(void* value, const TypeOps& ops) {
        switch (ops.kind) {
            case FieldKind::Ref: {
                Handle h = ops.getHandle(value);
                auto it = map_.find(h.index);
                // The map is keyed by index alone, so the generation must match too: if the source
                // has index 7, generation 3, a stale reference to 7, generation 2 is left as it
                // is. References to objects outside the tree are not in the map and keep their
                // target.
                if (it != map_.end() && gens_.at(h.index) == h.generation) ops.setHandle(value, it->second);
                break;
            }
            case FieldKind::List: {
                size_t n = ops.size(value);
                for (size_t i = 0; i < n; ++i) Visit(ops.at(value, i), *ops.element);
                break;
            }
            case FieldKind::Map: {
                std::vector<std::string> keys;
                ops.keys(value, keys);
                for (auto& k : keys) Visit(ops.entry(value, k), *ops.element);
                break;
            }
            case FieldKind::Struct:
                ops.reflect(value, *this);
                break;
            case FieldKind::Event:
                // Visits each stored call as a struct, so the references it reflects are remapped
                // like any field.
                for (auto& call : *ops.calls(value)) ReflectStruct(*this, call);
                break;
            default:
                break;
        }
    }
    const std::unordered_map<uint32_t, Handle>& map_;
    const std::unordered_map<uint32_t, uint32_t>& gens_;
};
}  // namespace

void RemapReferences(Object& copy, const std::unordered_map<uint32_t, Handle>& map,
                     const std::unordered_map<uint32_t, uint32_t>& generations) {
    RemapVisitor remap(map, generations);
    std::function<void(Object&)> visit = [&](Object& o) {
        for (auto& c : o.components()) c->Reflect(remap);
        for (auto& ch : o.children()) visit(*ch);
    };
    visit(copy);
}

// Builds a detached copy: scene_ is unset and no hooks run until Instantiate attaches it. For each
// object and component copied, map gains an entry from the source's handle index to the new
// handle.
std::unique_ptr<Object> Engine::CloneTree(const Object& src, std::unordered_map<uint32_t, Handle>& map) {
    auto dst = std::make_unique<Object>(src.name);
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->activeSelf_ = src.activeSelf_;
    map[src.handle_.index] = dst->handle_;
    for (size_t i = 0; i < src.components_.size(); ++i) {
        const Component& c = *src.components_[i];
        if (c.destroying_) continue;
        const ComponentType* type = c.type() ? c.type() : registry_.Find(typeid(c));
        if (!type) continue;
        std::unique_ptr<Component> copy = type->clone(c);
        copy->type_ = type;
        // A fresh sequence number puts the copy after existing components of equal executionOrder.
        copy->sequence_ = NextSequence();
        // Slot 0 holds the Transform. The new Object has one already, so the copy replaces it
        // instead of being appended.
        if (i == 0) {
            dst->ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(copy.release())));
            auto& t = *dst->transform_;
            auto& st = static_cast<const Transform&>(c);
            t.localPosition = st.localPosition;
            t.localRotation = st.localRotation;
            t.localScale = st.localScale;
            map[c.handle().index] = t.handle();
        } else {
            // Copying a component does not copy its owner, so it is set here.
            copy->object_ = dst.get();
            map[c.handle().index] = copy->handle();
            dst->components_.push_back(std::move(copy));
        }
    }
    for (auto& ch : src.children_) {
        auto childCopy = CloneTree(*ch, map);
        childCopy->parent_ = dst.get();
        dst->children_.push_back(std::move(childCopy));
    }
    return dst;
}

Object* Engine::Instantiate(const Object& original, Transform* parent, bool worldPositionStays) {
    std::unordered_map<uint32_t, Handle> map;
    std::unordered_map<uint32_t, uint32_t> gens;
    auto copy = CloneTree(original, map);
    // The generation of each original handle, so a stale handle with a reused index is not remapped.
    std::function<void(const Object&)> record = [&](const Object& o) {
        gens[o.handle_.index] = o.handle_.generation;
        for (auto& c : o.components_) gens[c->handle().index] = c->handle().generation;
        for (auto& ch : o.children_) record(*ch);
    };
    record(original);
    // Has to come before activation, so that OnCreate and OnEnable already see references to the
    // copies and not to the source tree.
    RemapReferences(*copy, map, gens);

    Object* raw = copy.get();
    Scene* scene = parent ? parent->object().scene_ : active_.get();
    // Each object stores its scene, so the whole subtree has to be updated, not just the root.
    std::function<void(Object&)> setScene = [&](Object& o) {
        o.scene_ = scene;
        for (auto& ch : o.children_) setScene(*ch);
    };
    setScene(*raw);
    if (parent) {
        raw->parent_ = &parent->object();
        parent->object().children_.push_back(std::move(copy));
    } else {
        active_->roots_.push_back(std::move(copy));
    }
    if (worldPositionStays && parent) {
        auto& t = raw->transform();
        const auto& o = original.transform();
        // Local scale is chosen so that the world scale is kept: world 6 under a parent of 2 gives
        // 3. A parent scale of 0 gives 0 instead of a division by zero.
        Vec3 worldScale = o.lossyScale();
        t.SetPosition(o.position());
        t.SetRotation(o.rotation());
        Vec3 ps = parent->lossyScale();
        t.localScale = {ps.x ? worldScale.x / ps.x : 0, ps.y ? worldScale.y / ps.y : 0, ps.z ? worldScale.z / ps.z : 0};
    }
    ApplyActivation(*raw);
    return raw;
}

Object* Engine::Instantiate(const Object& original, const Vec3& position, float rotation, Transform* parent) {
    // Passes false because the source's placement would be overwritten below anyway.
    Object* o = Instantiate(original, parent, false);
    // Activation hooks ran with the template's local placement; placement is set right after,
    // before any frame step sees it.
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
    return o;
}

void Engine::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    // A delay is stored as a due time in microseconds, so 0.5 s adds 500000. The object is not
    // marked until then and goes on running normally.
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({object->handle_, clock_.timeUs() + std::llround(delaySeconds * 1e6)});
        return;
    }
    if (object->pendingDestroy_) return;
    // Marks it at once but leaves it in its list until ProcessDestroys. Further calls see the flag
    // and do nothing.
    object->pendingDestroy_ = true;
    markedObjects_.push_back(object->handle_);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    if (&component->object().transform() == component) {
        Log::Error("a Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    component->destroying_ = true;
    markedComponents_.push_back(component->handle());
}

// Does not wait for ProcessDestroys: hooks run inside this call, and the pointer must not be used
// afterwards.
void Engine::DestroyImmediate(Object* object) {
    if (object) DestroyObjectNow(object);
}

void Engine::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    if (object->parent_) {
        Log::Warning("DontDestroyOnLoad applies to root objects only ('" + object->Path() + "')");
        return;
    }
    // Only roots of the active scene move. One that is already persistent, or belongs to the
    // templates, is ignored.
    if (object->scene_ == persistent_.get() || object->scene_ != active_.get()) return;
    auto& roots = active_->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == object) {
            // Ownership moves from one root list to the other without any hooks, so components
            // keep their state and are not disabled in between.
            auto owned = std::move(*it);
            roots.erase(it);
            std::function<void(Object&)> set = [&](Object& o) {
                o.scene_ = persistent_.get();
                for (auto& ch : o.children_) set(*ch);
            };
            set(*owned);
            persistent_->roots_.push_back(std::move(owned));
            return;
        }
}

void Engine::RunDestroyHooks(Object* o) {
    std::vector<Handle> handles;
    std::function<void(Object&)> collect = [&](Object& x) {
        x.pendingDestroy_ = true;
        for (auto& c : x.components_) handles.push_back(c->handle());
        for (auto& ch : x.children_) collect(*ch);
    };
    collect(*o);
    // The whole tree is retired before the first OnDestroy, so every OnDisable comes ahead of it.
    // Handles were collected parent first, and both loops keep that order.
    for (auto ch : handles)
        if (auto* c = Live(ch)) Retire(*c);
    for (auto ch : handles) {
        auto* c = Live(ch);
        if (!c) continue;
        // A component that never got OnCreate gets no OnDestroy. Setting destroying_ first keeps a
        // nested teardown from calling the hook again.
        if (c->created_ && !c->destroying_) {
            c->destroying_ = true;
            Guard("OnDestroy", c, [c] { c->OnDestroy(); });
        }
        c->destroying_ = true;
    }
}

// Both flags are needed: a hook may have just marked a sibling whose own hooks have not run, and
// that one must wait for a later pass.
void Engine::RemoveDestroyed(std::vector<std::unique_ptr<Object>>& list) {
    std::erase_if(list, [](const std::unique_ptr<Object>& x) { return x->pendingDestroy_ && x->destroyHooksRun_; });
}

void Engine::DestroyObjectNow(Object* o) {
    Handle h = o->handle_;
    RunDestroyHooks(o);
    // Hooks may have destroyed it already.
    auto* self = static_cast<Object*>(HandleTable::Resolve(h));
    if (!self) return;
    auto& list = self->parent_ ? self->parent_->children_ : self->scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == self) {
            // Taken out of the list before it is freed, so the list no longer holds the object
            // while its destructor runs.
            auto owned = std::move(*it);
            list.erase(it);
            owned.reset();
            return;
        }
}

void Engine::DestroyComponentNow(Component* c) {
    Handle h = c->handle();
    Retire(*c);
    // OnDisable, and later OnDestroy, may free the component, so the handle is checked after each
    // before c is used again.
    if (!HandleTable::Resolve(h)) return;
    UnregisterLive(*c);
    if (c->created_) Guard("OnDestroy", c, [c] { c->OnDestroy(); });
    if (!HandleTable::Resolve(h)) return;
    auto& list = c->object_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            list.erase(it);
            return;
        }
}

void Engine::ProcessDestroys() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        // A due object is only marked here, and the passes below then remove it in the same call.
        // An object freed in the meantime no longer resolves, and its entry is just dropped.
        if (clock_.timeUs() >= it->dueUs) {
            if (auto* o = static_cast<Object*>(HandleTable::Resolve(it->object))) Destroy(o);
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // Hooks may mark more; a bounded number of passes keeps a bad loop from hanging the frame.
    for (int pass = 0; pass < 16 && (!markedObjects_.empty() || !markedComponents_.empty()); ++pass) {
        // Moved out first, so marks made by hooks collect in an empty list for the next pass.
        // Whatever is left after 16 passes stays queued for the next frame.
        auto comps = std::move(markedComponents_);
        markedComponents_.clear();
        for (auto h : comps)
            if (auto* c = static_cast<Component*>(HandleTable::Resolve(h))) DestroyComponentNow(c);
        auto objs = std::move(markedObjects_);
        markedObjects_.clear();
        // Hooks for all first, then one removal pass per sibling list: destroying many
        // objects stays linear.
        std::vector<Handle> done;
        for (auto h : objs)
            if (auto* o = static_cast<Object*>(HandleTable::Resolve(h))) {
                RunDestroyHooks(o);
                done.push_back(h);
            }
        std::vector<std::vector<std::unique_ptr<Object>>*> lists;
        for (auto h : done)
            if (auto* o = static_cast<Object*>(HandleTable::Resolve(h))) {
                o->destroyHooksRun_ = true;
                auto* list = o->parent_ ? &o->parent_->children_ : &o->scene_->roots_;
                if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
            }
        for (auto* list : lists) RemoveDestroyed(*list);
    }
}

// ---- scenes ----
bool Engine::HasScene(const std::string& name) const {
    return !assets_.Resolve("scenes/" + name + ".json").empty();
}

// Only records the request, which Frame carries out as its last step; if called several times in a
// frame, the last name wins. LoadSceneNow does not wait.
void Engine::LoadScene(const std::string& name) {
    pendingScene_ = name;
    hasPendingScene_ = true;
}

bool Engine::LoadSceneNow(const std::string& name) {
    return DoLoadScene(name, nullptr, "");
}

bool Engine::LoadSceneFromText(const std::string& name, const std::string& json, const std::string& label) {
    return DoLoadScene(name, &json, label);
}

// Persistent objects are left alone. Systems are told only after every root is gone.
void Engine::UnloadActiveScene() {
    auto& roots = active_->roots_;
    while (!roots.empty()) DestroyObjectNow(roots.back().get());
    for (auto& s : systems_) s->OnSceneUnloaded();
}

// ---- queries ----
void Engine::ForEachLiveObject(const std::function<void(Object&)>& fn) const {
    // Goes by index, so fn may append children or roots during the walk. It must not free the
    // object it is given, whose children are read afterwards. Inactive objects are visited too.
    std::function<void(Object&)> walk = [&](Object& o) {
        fn(o);
        for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
    };
    for (size_t i = 0; i < active_->roots_.size(); ++i) walk(*active_->roots_[i]);
    for (size_t i = 0; i < persistent_->roots_.size(); ++i) walk(*persistent_->roots_[i]);
}

static Object* FindPathIn(const Scene& scene, const std::string& path) {
    // "A/B/C" looks for a root A and hands "B/C" to its transform; without a slash the whole text
    // is the root name. If a root matches but lacks the rest of the path, later roots of the same
    // name are still tried.
    size_t slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (auto& r : scene.roots())
        if (r->name == root) {
            if (slash == std::string::npos) return r.get();
            if (auto* t = r->transform().Find(path.substr(slash + 1))) return &t->object();
        }
    return nullptr;
}

Object* Engine::Find(const std::string& nameOrPath) const {
    // Any slash makes it a path from a root, so "/Door" matches only a root while "Door" matches
    // at any depth. A plain name search also passes over inactive objects, but a path that leads
    // to one gives null.
    if (nameOrPath.find('/') != std::string::npos) {
        std::string p = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
        Object* o = FindPathIn(*active_, p);
        if (!o) o = FindPathIn(*persistent_, p);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    Object* found = nullptr;
    ForEachLiveObject([&](Object& o) {
        if (!found && o.name == nameOrPath && o.activeInHierarchy()) found = &o;
    });
    return found;
}

// ---- the frame ----
void Engine::Frame(double dt, double realDt) {
    // A negative realDt means that real time equals dt.
    if (realDt < 0) realDt = dt;
    Engine* prev = gCurrent;
    gCurrent = this;
    clock_.Advance(dt, realDt);
    Log::SetFrame(clock_.frameCount());
    input_.BeginFrame();
    for (auto& s : systems_) s->EarlyUpdate();

    fixedAccumulator_ += dt * 1e6;
    int steps = 0;
    // The accumulator is in microseconds, and the 0.5 absorbs rounding error. A dt of 0.05 s adds
    // 50000: two steps of 20000 run and 10000 carries over. Eight steps, or 160 ms, is the most
    // one frame catches up.
    while (fixedAccumulator_ + 0.5 >= kFixedStepUs && steps < kMaxFixedStepsPerFrame) {
        for (auto& s : systems_) s->FixedUpdate(kFixedStepUs * 1e-6f);
        fixedAccumulator_ -= kFixedStepUs;
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;  // a long stall: drop the backlog

    // Starts come first so that a component gets OnStart before its first OnUpdate, often in the
    // same frame.
    RunStarts();
    RunUpdates(false);
    RunRoutines(false);
    RunInvokes();
    RunRoutines(true);
    RunUpdates(true);
    for (auto& s : systems_) s->LateUpdate();
    // Runs after all updates, so an object marked during the frame still exists for the other
    // hooks of that frame.
    ProcessDestroys();
    if (hasPendingScene_) {
        // Cleared before loading, so a LoadScene call made while loading is kept for the next
        // frame.
        hasPendingScene_ = false;
        DoLoadScene(pendingScene_, nullptr, "");
    }
    gCurrent = prev;
}

void Engine::RunStarts() {
    for (int pass = 0; pass < 16 && !pendingStarts_.empty(); ++pass) {
        ScratchLoan<Handle> batch(scratchHandles_);
        // Emptying the queue first lets OnStart enable further components; they are started in the
        // next pass, up to 16 per frame, and the rest wait.
        batch->swap(pendingStarts_);
        ScratchLoan<Component*> ready(scratchComponents_);
        for (Handle h : *batch)
            if (Component* c = Live(h)) {
                c->inPendingStarts_ = false;
                ready->push_back(c);
            }
        StableSortSmall(ready->begin(), ready->end(), [](Component* a, Component* b) {
            int oa = a->type() ? a->type()->executionOrder : 0;
            int ob = b->type() ? b->type()->executionOrder : 0;
            return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
        });
        ScratchLoan<Handle> handles(scratchHandles_);
        for (auto* c : *ready) handles->push_back(c->handle());
        for (auto h : *handles) {
            auto* c = Live(h);
            // A component disabled before its turn is skipped for now. Its queue flag is already
            // cleared, so enabling it again puts it back in line for OnStart.
            if (!c || c->started_ || !c->enableCalled_ || c->object().pendingDestroy_) continue;
            c->started_ = true;
            Guard("OnStart", c, [c] { c->OnStart(); });
        }
    }
}

void Engine::RunUpdates(bool late) {
    MergeLive();
    // The list changes only in MergeLive, so n holds for the whole phase; components enabled by
    // these hooks wait in newLive_.
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = Live(updateList_[i]);
        // A component enabled during OnUpdate may be merged by the late phase, but it is passed
        // over until OnStart has run next frame.
        if (!c || !c->started_ || !c->enableCalled_) continue;
        // Inline guard: no per-call std::function in the hottest loop of the engine.
        try {
            if (late) {
                if (c->type_->hasLateUpdate) c->OnLateUpdate();
            } else if (c->type_->hasUpdate) {
                c->OnUpdate();
            }
        } catch (...) {
            // The bare throw raises the caught exception again inside Guard, which reports it
            // under the hook's name. This works only while the catch block is active.
            Guard(late ? "OnLateUpdate" : "OnUpdate", c, [] { throw; });
        }
    }
}

}  // namespace engine
