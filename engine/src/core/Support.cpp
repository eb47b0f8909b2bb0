// Assets, events and reflection helpers.
#include <deque>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"

namespace engine {

// Kinds with a locator are remembered in shared_ through weak pointers, so the registry does not
// keep them alive and a request after the last user has let go loads them again. Other kinds stay
// in cache_ and live as long as their entry. cache_ is searched first for both, because it also
// holds the nulls of failed loads: a second request for a bad name returns there and never reaches
// the loader.
std::shared_ptr<void> AssetRegistry::LoadErased(std::type_index type, const std::string& name, std::string* error) {
    std::string key = Key(type, name);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const bool locatable = HasLocator(type);
    if (locatable)
        if (auto it = shared_.find(key); it != shared_.end())
            if (auto live = it->second.lock()) return live;
    auto loader = loaders_.find(type);
    std::string err;
    std::shared_ptr<void> asset;
    if (loader == loaders_.end())
        err = "no loader for assets of this kind";
    else
        asset = loader->second(name, err);
    // A loader may fail without filling err; the log and the caller then both get "not found".
    if (!asset) {
        Log::Error("asset '" + name + "' could not be loaded: " + (err.empty() ? "not found" : err));
        if (error) *error = err.empty() ? "not found" : err;
    }
    if (asset && locatable)
        shared_[key] = asset;
    else
        cache_[key] = asset;  // a failure is reported once
    return asset;
}

// Roots are tried in order, so a file under an earlier root hides one with the same relative name
// further on. The error_code overload makes a path that can't be examined count as absent instead
// of throwing. No match gives an empty string.
std::string AssetRegistry::Resolve(const std::string& relative) const {
    for (auto& root : roots) {
        std::filesystem::path p = std::filesystem::path(root) / relative;
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return "";
}

bool ListenerFailuresAreLogged() {
    return Engine::TryCurrent() != nullptr;
}

// With no current engine the message is dropped, which callers can learn beforehand from
// ListenerFailuresAreLogged.
void ReportListenerFailure(const char* message) {
    if (auto* e = Engine::TryCurrent()) e->ReportFailure("event listener", nullptr, message);
}

void InvokePersistentCalls(const std::vector<PersistentCall>& calls) {
    if (calls.empty()) return;
    auto& engine = Engine::Current();
    // A call may change the list it came from, so it runs from a copy; the copies are kept
    // (one per nesting depth) and assigned over, which reuses their strings' storage.
    thread_local std::deque<std::vector<PersistentCall>> snapshots;
    thread_local size_t depth = 0;
    // The outermost call uses snapshots[0]; a listener that fires another event runs at depth 1
    // and gets snapshots[1]. The container must be a deque: emplace_back leaves references to its
    // elements valid, so the outer snapshot survives the growth.
    if (depth == snapshots.size()) snapshots.emplace_back();
    std::vector<PersistentCall>& snapshot = snapshots[depth];
    snapshot = calls;
    ++depth;
    // A destructor lowers depth on exceptions too; otherwise later calls would start a level too
    // deep.
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    for (auto& call : snapshot) {
        Object* target = call.target.Get();
        if (!target) {
            Log::Error("event listener '" + call.method + "': its target object is missing");
            continue;
        }
        Component* c = nullptr;
        if (!call.type.empty()) {
            c = target->GetComponent(call.type);
        } else {
            // With no type named, the first component that has the method takes the call.
            for (auto& comp : target->components())
                if (comp->type() && comp->type()->FindMethod(call.method)) {
                    c = comp.get();
                    break;
                }
        }
        if (!c) {
            Log::Error("event listener: '" + target->Path() + "' has no component " +
                       (call.type.empty() ? "with operation '" + call.method + "'" : "'" + call.type + "'"));
            continue;
        }
        engine.CallMethod(*c, call.method, call.arg);
    }
}

void ReflectStruct(Reflector& r, GradientColorKey& k) {
    r.Field("color", k.color);
    r.Field("time", k.time);
}
void ReflectStruct(Reflector& r, GradientAlphaKey& k) {
    r.Field("alpha", k.alpha);
    r.Field("time", k.time);
}
void ReflectStruct(Reflector& r, Gradient& g) {
    r.Field("colorKeys", g.colorKeys);
    r.Field("alphaKeys", g.alphaKeys);
}
void ReflectStruct(Reflector& r, PersistentCall& c) {
    r.Field("target", c.target);
    r.Field("type", c.type);
    r.Field("method", c.method);
    // The argument is read and written by the JSON code directly (it is a variant).
}

namespace {
// The first field of the name wins. The finder holds the name by reference and the address of ops,
// so both must outlive its use.
class FieldFinder : public Reflector {
public:
    explicit FieldFinder(const std::string& n) : name_(n) {}
    void VisitField(const char* name, void* value, const TypeOps& ops) override {
        if (!found.value && name_ == name) found = {value, &ops};
    }
    FieldAccess found;

private:
    const std::string& name_;
};
}  // namespace

// The result points into the component, so it is good only while the component lives.
FieldAccess FindField(Component& component, const std::string& name) {
    FieldFinder f(name);
    component.Reflect(f);
    return f.found;
}

}  // namespace engine
