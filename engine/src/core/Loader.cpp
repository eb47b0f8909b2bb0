// Scene and template files: JSON read through each component's Reflect. Errors name the file,
// the object and the field; the load goes on without the bad value.
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "JsonValues.h"
#include "engine/core/Engine.h"

namespace engine {

using json = nlohmann::json;

// Object entries nest at most this deep in a scene or template file.
constexpr int kMaxObjectDepth = 100;

// The working state of one load. Build makes the objects first and only queues the references,
// because a reference may name an object further down the file; ResolveRefs then fills them in.
// The queue holds raw addresses of fields, so nothing may move or free those fields between the
// two steps. Mistakes are logged and counted in errors, and the load carries on.
struct Engine::Loader {
    Loader(Engine& e, std::string f, Scene* s) : engine(e), file(std::move(f)), scene(s) {}
    Engine& engine;
    std::string file;        // for messages
    Scene* scene = nullptr;  // absolute paths resolve in this scene (and live scenes)
    // Attach sets this for an object with neither parent nor scene. Once it is set, a reference
    // without a "template" key is looked up only inside this tree.
    Object* root = nullptr;  // template loads: paths are relative to this root
    int errors = 0;
    int depth = 0;  // of the object entry being built; 0 for a scene's roots

    // One reference waiting for ResolveRefs: the address of the field, the operations of its type,
    // a copy of the JSON and the place to name in messages.
    struct PendingRef {
        void* value;
        const TypeOps* ops;
        json ref;
        std::string where;
    };
    std::vector<PendingRef> refs;

    void Error(const std::string& where, const std::string& msg) {
        ++errors;
        // A deep object's path can be long: its start and its end say where it is.
        constexpr size_t kLongest = 200;
        // A place of 300 characters is shown as its first 60, three dots and its last 120. Only
        // texts longer than 200 are cut, so the two parts can't overlap.
        if (where.size() <= kLongest)
            Log::Error(file + ": " + where + ": " + msg);
        else
            Log::Error(file + ": " + where.substr(0, 60) + "..." + where.substr(where.size() - 120) + ": " + msg);
    }

    // One object entry and everything below it; nullptr when the entry is not an object.
    Object* Build(const json& j, Object* parent, Scene* inScene, const std::string& where);
    std::unique_ptr<Object> CopyTemplate(const json& j, const std::string& where);
    void ReadObjectKeys(Object& o, const json& j, const std::string& where);
    void Attach(std::unique_ptr<Object> owned, Object* parent, Scene* inScene);
    void ReadComponents(Object& o, const json& j, const std::string& where);
    Component* ComponentFor(Object& o, const ComponentType& type, const std::string& typeName, bool overTemplate);
    void ReadChildren(Object& o, const json& j, Scene* inScene, const std::string& path, const std::string& where);
    void ReadComponentFields(Component& c, const json& j, const std::string& where);
    void ReadValue(void* value, const TypeOps& ops, const json& j, const std::string& where);
    void WrongKind(const std::string& where, const json& j, const std::string& expected);
    void ReadEnum(void* value, const TypeOps& ops, const json& j, const std::string& where);
    void ReadContainer(void* value, const TypeOps& ops, const json& j, const std::string& where);
    void ReadStruct(void* value, const TypeOps& ops, const json& j, const std::string& where);
    void ReadRef(void* value, const TypeOps& ops, const json& j, const std::string& where);
    void ReadAsset(void* value, const TypeOps& ops, const json& j, const std::string& where);
    void ReadListeners(void* value, const TypeOps& ops, const json& j, const std::string& where);
    void ResolveRefs();
    Object* FindTarget(const json& ref, const std::string& where);
};

namespace {
// The string or flag under `key`, or `fallback` when it is missing or of another kind (that is
// reported where the key is checked): json's own value() throws on the wrong kind.
std::string StringOr(const json& j, const char* key, const std::string& fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}
bool BoolOr(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Reads the json keys of one object into the fields a Reflect visits.
class FieldReader : public Reflector {
public:
    // The skip set names keys the caller reads by itself, so that ReportUnknown doesn't complain
    // about them.
    FieldReader(Engine::Loader& l, const json& j, std::string where, std::set<std::string> skip)
        : loader_(l), j_(j), where_(std::move(where)), skip_(std::move(skip)) {}
    void VisitField(const char* name, void* value, const TypeOps& ops) override {
        auto it = j_.find(name);
        // A key that is absent leaves the field alone: a new component keeps its default, and a
        // copy of a template's component keeps the template's value.
        if (it == j_.end()) return;
        used_.insert(name);
        loader_.ReadValue(value, ops, *it, where_ + "." + name);
    }
    // Call it after the Reflect pass, which fills used_; before that, every key outside the skip
    // set would be reported.
    void ReportUnknown(const std::string& typeName) {
        for (auto& [k, v] : j_.items())
            if (!used_.count(k) && !skip_.count(k)) loader_.Error(where_, "unknown field '" + k + "' of " + typeName);
    }

private:
    Engine::Loader& loader_;
    const json& j_;
    std::string where_;
    std::set<std::string> skip_;
    std::set<std::string> used_;
};
}  // namespace

void Engine::Loader::WrongKind(const std::string& where, const json& j, const std::string& expected) {
    Error(where, "expected " + expected + ", got " + JsonExcerpt(j));
}

// Picks the reader by kind. The casts rely on ops.kind alone, so value must point at a field of
// just that kind. Lists, maps and structs come back here for each element, and the place grows
// with them, as in "object 'Room/Box', Door.items[2].count".
void Engine::Loader::ReadValue(void* value, const TypeOps& ops, const json& j, const std::string& where) {
    switch (ops.kind) {
        case FieldKind::Bool:
            if (j.is_boolean())
                *static_cast<bool*>(value) = j.get<bool>();
            else
                WrongKind(where, j, "true or false");
            break;
        case FieldKind::Int:
            if (!JsonToInt(j, *static_cast<int*>(value))) WrongKind(where, j, "a whole number");
            break;
        case FieldKind::Float:
            if (!JsonToFloat(j, *static_cast<float*>(value))) WrongKind(where, j, "a number in float range");
            break;
        case FieldKind::String:
            if (j.is_string())
                *static_cast<std::string*>(value) = j.get<std::string>();
            else
                WrongKind(where, j, "a string");
            break;
        case FieldKind::Enum:
            ReadEnum(value, ops, j, where);
            break;
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Color:
            if (!ReadJsonValue(ops.kind, value, j))
                WrongKind(where, j,
                          ops.kind == FieldKind::Color ? "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])"
                                                       : "an array of numbers");
            break;
        case FieldKind::List:
        case FieldKind::Map:
            ReadContainer(value, ops, j, where);
            break;
        case FieldKind::Struct:
            ReadStruct(value, ops, j, where);
            break;
        case FieldKind::Ref:
            ReadRef(value, ops, j, where);
            break;
        case FieldKind::Asset:
            ReadAsset(value, ops, j, where);
            break;
        case FieldKind::Event:
            ReadListeners(value, ops, j, where);
            break;
    }
}

// Takes an exact name or an index into the names. With three names, 2 is accepted while 3 and -1
// are not; 2.0 is refused too, though an Int field would take it, because json doesn't count it as
// an integer. Whatever matches nothing falls through to the message that lists the names.
void Engine::Loader::ReadEnum(void* value, const TypeOps& ops, const json& j, const std::string& where) {
    const auto& names = *ops.enumNames;
    if (j.is_string()) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == j.get<std::string>()) {
                ops.setEnum(value, static_cast<int>(i));
                return;
            }
    } else if (int n = -1; j.is_number_integer() && JsonToInt(j, n) && n >= 0 && n < static_cast<int>(names.size())) {
        ops.setEnum(value, n);
        return;
    }
    std::string list;
    for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
    WrongKind(where, j, "one of " + list);
}

void Engine::Loader::ReadContainer(void* value, const TypeOps& ops, const json& j, const std::string& where) {
    if (ops.kind == FieldKind::List) {
        if (!j.is_array()) {
            WrongKind(where, j, "an array");
            return;
        }
        // Sized once, before any element is read: a reference inside an element queues that
        // element's address, and growing the list later could move it. A bad element is reported
        // but keeps its slot, so later elements keep the index they have in the file.
        ops.resize(value, j.size());
        for (size_t i = 0; i < j.size(); ++i)
            ReadValue(ops.at(value, i), *ops.element, j[i], where + "[" + std::to_string(i) + "]");
        return;
    }
    if (!j.is_object()) {
        WrongKind(where, j, "an object");
        return;
    }
    // Emptied first, so the file's keys replace the entries of a default or a template instead of
    // joining them.
    ops.clear(value);
    for (auto& [k, v] : j.items()) ReadValue(ops.entry(value, k), *ops.element, v, where + "[" + k + "]");
}

void Engine::Loader::ReadStruct(void* value, const TypeOps& ops, const json& j, const std::string& where) {
    if (!j.is_object()) {
        WrongKind(where, j, "an object");
        return;
    }
    // The skip set is empty because nothing else reads a struct's keys: a "type" key here is
    // either a field of the struct or unknown.
    FieldReader reader(*this, j, where, {});
    ops.reflect(value, reader);
    reader.ReportUnknown("this value");
}

// Null takes effect at once. A reference object is only queued, so until ResolveRefs runs the
// field still holds its earlier handle.
void Engine::Loader::ReadRef(void* value, const TypeOps& ops, const json& j, const std::string& where) {
    if (j.is_null())
        ops.setHandle(value, Handle{});
    else if (j.is_object() && (j.contains("path") || j.contains("template")))
        refs.push_back({value, &ops, j, where});  // resolved once every object of the file exists
    else
        WrongKind(where, j, "null or a reference {\"path\": ...} / {\"template\": ...}");
}

void Engine::Loader::ReadAsset(void* value, const TypeOps& ops, const json& j, const std::string& where) {
    if (j.is_null()) {
        ops.assetName(value)->clear();
        return;
    }
    if (!j.is_string()) {
        WrongKind(where, j, "an asset name");
        return;
    }
    // Stored before any check, so the field keeps the name even when the asset turns out to be
    // missing.
    const std::string& name = j.get_ref<const std::string&>();
    *ops.assetName(value) = name;
    auto& assets = engine.assets();
    std::string err;
    // Three cases: a type with a locator only needs the asset to be found; a type with just a
    // loader has to load it here to learn whether it exists; a type with neither keeps the name
    // unchecked.
    if (assets.HasLocator(ops.assetType)) {
        // Checked now, loaded when first used.
        ops.assetForget(value);
        if (!assets.Locate(ops.assetType, name, err)) {
            Error(where, "asset '" + name + "' is missing" + (err.empty() ? "" : ": " + err));
            assets.MarkMissing(ops.assetType, name);
        }
    } else if (assets.HasLoader(ops.assetType)) {
        ops.assetResolve(value);
        if (!ops.assetLoaded(value)) Error(where, "asset '" + name + "' is missing");
    }
}

void Engine::Loader::ReadListeners(void* value, const TypeOps& ops, const json& j, const std::string& where) {
    if (!j.is_array()) {
        WrongKind(where, j, "an array of listeners");
        return;
    }
    auto& calls = *ops.calls(value);
    calls.clear();
    calls.reserve(j.size());  // pending references point into it: no reallocation
    for (size_t i = 0; i < j.size(); ++i) {
        const json& c = j[i];
        std::string w = where + "[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("method") || !c["method"].is_string()) {
            Error(w, "a listener needs {\"target\": {...}, \"method\": \"Name\"}");
            // A malformed entry adds no call, so the calls can be fewer than the array's entries,
            // while messages keep the file's index. Of good, bad, good, the third is stored as
            // calls[1] and reported as [2].
            continue;
        }
        calls.push_back({});
        PersistentCall& call = calls.back();
        call.method = c["method"].get<std::string>();
        if (c.contains("type") && c["type"].is_string()) call.type = c["type"].get<std::string>();
        if (c.contains("arg")) call.arg = JsonToArg(c["arg"]);
        if (c.contains("target")) {
            // The target is read like any other object reference, so it is queued with the address
            // of this call's target.
            static const TypeOps& objOps = OpsOf<Ref<Object>>();
            ReadValue(&call.target, objOps, c["target"], w + ".target");
        }
    }
}

// "type" and "enabled" are skipped because ReadComponents has already dealt with them.
void Engine::Loader::ReadComponentFields(Component& c, const json& j, const std::string& where) {
    FieldReader reader(*this, j, where, {"type", "enabled"});
    c.Reflect(reader);
    reader.ReportUnknown(c.TypeName());
}

// Keys that are missing leave the transform's values, so a template instance keeps its template's
// position, scale and rotation. A single number is accepted only for "scale" and sets all three
// axes: 2 becomes (2, 2, 2).
static bool ReadTransformKeys(Engine::Loader& l, Transform& t, const json& j, const std::string& where) {
    auto vec = [&](const char* key, Vec3& out) {
        auto it = j.find(key);
        if (it == j.end()) return;
        float s = 0;
        if (it->is_number() && std::string(key) == "scale" && JsonToFloat(*it, s)) {
            out = {s, s, s};
        } else if (!ReadJsonValue(FieldKind::Vec3, &out, *it)) {
            l.Error(where, std::string("'") + key + "' expects [x, y] or [x, y, z], got " + JsonExcerpt(*it));
        }
    };
    vec("position", t.localPosition);
    vec("scale", t.localScale);
    if (auto it = j.find("rotation"); it != j.end()) {
        if (!JsonToFloat(*it, t.localRotation)) l.Error(where, "'rotation' expects degrees, got " + JsonExcerpt(*it));
    }
    return true;
}

// Makes one object, new or copied from a template, lays the entry's keys over it and then builds
// its children. parentWhere is the parent's slash path, empty for a root: "Lid" under "Room/Box"
// gets "Room/Box/Lid". The returned pointer doesn't own the object, except for a template root,
// which the caller must take over. Null means that no object was added.
Object* Engine::Loader::Build(const json& j, Object* parent, Scene* inScene, const std::string& parentWhere) {
    if (!j.is_object()) {
        Error(parentWhere.empty() ? "objects" : "object '" + parentWhere + "' children",
              "an object entry must be a JSON object, got " + JsonExcerpt(j));
        return nullptr;
    }
    std::string name = StringOr(j, "name", "Object");
    if (auto it = j.find("name"); it != j.end() && !it->is_string()) Error(parentWhere, "'name' must be a string");
    std::string path = parentWhere.empty() ? name : parentWhere + "/" + name;
    std::string where = "object '" + path + "'";

    std::unique_ptr<Object> owned;
    if (j.contains("template")) {
        owned = CopyTemplate(j, where);
        if (!owned) return nullptr;
        // The copy keeps the template's name unless the entry gives one.
        if (!j.contains("name")) name = owned->name;
        path = parentWhere.empty() ? name : parentWhere + "/" + name;
        where = "object '" + path + "'";
    } else {
        owned = std::make_unique<Object>(name);
    }
    Object* o = owned.get();
    o->name = name;
    ReadObjectKeys(*o, j, where);
    // Attach before components, so paths and parents are known to anything that asks.
    Attach(std::move(owned), parent, inScene);
    ReadComponents(*o, j, where);
    // An entry of a transform type may just have replaced the object's transform, so these keys
    // are read after the components, into the transform the object ends up with.
    ReadTransformKeys(*this, o->transform(), j, where);
    ReadChildren(*o, j, inScene, path, where);
    return o;
}

// GetTemplate may have to load the template first, with a Loader of its own, so the template's
// inner references are already settled when it is copied here. Null means that the name is of the
// wrong kind or not found.
std::unique_ptr<Object> Engine::Loader::CopyTemplate(const json& j, const std::string& where) {
    // An instance of a template, with the keys of this entry laid over it.
    const json& name = j["template"];
    if (!name.is_string()) {
        Error(where, "'template' must be a template name");
        return nullptr;
    }
    Object* tpl = engine.GetTemplate(name.get<std::string>());
    if (!tpl) {
        Error(where, "template '" + name.get<std::string>() + "' not found");
        return nullptr;
    }
    std::unordered_map<uint32_t, Handle> map;
    std::unique_ptr<Object> owned = engine.CloneTree(*tpl, map);
    // References inside the template copy are re-pointed as Instantiate does.
    std::unordered_map<uint32_t, uint32_t> gens;
    // Notes the generation of every object and component handle in the template, keyed by handle
    // index, which RemapReferences takes beside the map from the clone. It walks the template and
    // not the copy, because the references to re-point still carry the template's handles.
    std::function<void(const Object&)> record = [&](const Object& o) {
        gens[o.handle().index] = o.handle().generation;
        for (auto& c : o.components()) gens[c->handle().index] = c->handle().generation;
        for (auto& ch : o.children()) record(*ch);
    };
    record(*tpl);
    RemapReferences(*owned, map, gens);
    for (auto& ch : owned->children_) ch->parent_ = owned.get();
    return owned;
}

// Missing keys keep what the object has, so an instance keeps its template's tag, layer and active
// flag. The flag is written straight to the field and runs no hook; waking comes later, in
// DoLoadScene. "persistent" is only checked for its kind here, as DoLoadScene acts on it once the
// scene is awake.
void Engine::Loader::ReadObjectKeys(Object& o, const json& j, const std::string& where) {
    if (auto it = j.find("tag"); it != j.end()) {
        if (it->is_string())
            o.tag = it->get<std::string>();
        else
            Error(where, "'tag' must be a string");
    }
    if (auto it = j.find("layer"); it != j.end()) {
        if (int n = -1; it->is_number_integer() && JsonToInt(*it, n) && n >= 0 && n < 32)
            o.layer = n;
        else
            Error(where, "'layer' must be a whole number 0..31");
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (it->is_boolean())
            o.activeSelf_ = it->get<bool>();
        else
            Error(where, "'active' must be true or false");
    }
    if (auto it = j.find("persistent"); it != j.end() && !it->is_boolean())
        Error(where, "'persistent' must be true or false");
}

// Hands the object to its parent, or else to the scene's roots, or else to the caller through
// root.
void Engine::Loader::Attach(std::unique_ptr<Object> owned, Object* parent, Scene* inScene) {
    Object* o = owned.get();
    o->parent_ = parent;
    o->scene_ = inScene;
    if (parent)
        parent->children_.push_back(std::move(owned));
    else if (inScene)
        inScene->roots_.push_back(std::move(owned));
    else
        root = o, owned.release();  // a template root, owned by the caller
    // The walk goes down the tree because a template copy arrives with its whole subtree already
    // in place.
    std::function<void(Object&)> setScene = [&](Object& x) {
        x.scene_ = inScene;
        for (auto& ch : x.children_) setScene(*ch);
    };
    setScene(*o);
}

// Works through the entries in file order. One without a usable type is reported and left out, and
// the others are still read.
void Engine::Loader::ReadComponents(Object& o, const json& j, const std::string& where) {
    auto it = j.find("components");
    if (it == j.end()) return;
    if (!it->is_array()) {
        Error(where, "'components' must be an array");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const json& cj = (*it)[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Error(where, "component " + std::to_string(i) + " needs a \"type\"");
            continue;
        }
        std::string typeName = cj["type"].get<std::string>();
        const ComponentType* type = engine.registry().Find(typeName);
        if (!type) {
            Error(where, "unknown component type '" + typeName + "'");
            continue;
        }
        Component* c = ComponentFor(o, *type, typeName, j.contains("template"));
        // Set directly and not through OnComponentEnabledChanged, because the object is still
        // being built and its components are not awake.
        if (auto en = cj.find("enabled"); en != cj.end()) {
            if (en->is_boolean())
                c->enabled_ = en->get<bool>();
            else
                Error(where, typeName + ".enabled must be true or false");
        }
        ReadComponentFields(*c, cj, where + ", " + typeName);
    }
}

// Finds or makes the component an entry describes. An object has one transform, so an entry of a
// transform type reuses it when the type matches and replaces it otherwise; the cast relies on
// isTransform being set only for types whose create makes a Transform. In a plain object, two
// "Door" entries give two components, while over a template that has a Door the entry changes that
// one.
Component* Engine::Loader::ComponentFor(Object& o, const ComponentType& type, const std::string& typeName,
                                        bool overTemplate) {
    if (type.isTransform) {
        if (o.transform().type() == &type) return &o.transform();
        auto t = type.create();
        return o.ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(t.release())));
    }
    // An entry over a template sets the fields of the template's own component.
    if (overTemplate)
        if (Component* c = o.GetComponent(typeName)) return c;
    auto fresh = type.create();
    fresh->object_ = &o;
    fresh->type_ = &type;
    fresh->sequence_ = engine.NextSequence();
    Component* c = fresh.get();
    o.components_.push_back(std::move(fresh));
    return c;
}

void Engine::Loader::ReadChildren(Object& o, const json& j, Scene* inScene, const std::string& path,
                                  const std::string& where) {
    auto it = j.find("children");
    if (it == j.end()) return;
    if (!it->is_array()) {
        Error(where, "'children' must be an array");
    } else if (depth + 1 >= kMaxObjectDepth && !it->empty()) {
        // Each level is one call deeper: a file nested thousands deep would end the program.
        Error(where, "children nested deeper than " + std::to_string(kMaxObjectDepth) + " levels are left out");
    } else {
        // Steps back up when the loop ends, also when an exception leaves it, so siblings are
        // measured from the right level. With a limit of 100, an object at depth 98 can have
        // children at 99, and those can have none: 100 levels, counting the root. A template
        // copy's own subtree isn't counted, since another Loader built it.
        struct Deeper {
            int& level;
            ~Deeper() { --level; }
        } deeper{++depth};
        for (auto& cj : *it) Build(cj, &o, inScene, path);
    }
}

// Looks in one of three places: the named template when there is a "template" key, this template
// while one is being loaded, or else the scene and then the live objects. In a template, an empty
// path or "." means its root. Null is returned only after the reason has been logged.
Object* Engine::Loader::FindTarget(const json& ref, const std::string& where) {
    if (auto it = ref.find("path"); it != ref.end() && !it->is_string()) {
        Error(where, "a reference's 'path' must be a string, got " + JsonExcerpt(*it));
        return nullptr;
    }
    std::string path = StringOr(ref, "path", "");
    if (auto it = ref.find("template"); it != ref.end()) {
        Object* tpl = it->is_string() ? engine.GetTemplate(it->get<std::string>()) : nullptr;
        if (!tpl) {
            Error(where, "referenced template " + JsonExcerpt(*it) + " not found");
            return nullptr;
        }
        if (path.empty() || path == ".") return tpl;
        Transform* t = tpl->transform().Find(path);
        if (!t) Error(where, "template " + JsonExcerpt(*it) + " has no object at '" + path + "'");
        return t ? &t->object() : nullptr;
    }
    if (root) {
        if (path.empty() || path == ".") return root;
        Transform* t = root->transform().Find(path);
        if (!t) Error(where, "no object at '" + path + "' in this template");
        return t ? &t->object() : nullptr;
    }
    Object* found = nullptr;
    // The scene being built is searched first, so its own object wins over a live one with the
    // same path. "Room/Box/Lid" finds the root "Room" and then "Box/Lid" below it; without a
    // slash, substr returns the whole path as the root's name.
    if (scene) {
        size_t slash = path.find('/');
        Object* r = scene->FindRoot(path.substr(0, slash));
        if (r) {
            if (slash == std::string::npos)
                found = r;
            else if (auto* t = r->transform().Find(path.substr(slash + 1)))
                found = &t->object();
        }
    }
    if (!found) {
        // This reaches objects outside that scene. The walk can't be stopped early, so the test of
        // found keeps the first match.
        engine.ForEachLiveObject([&](Object& o) {
            if (!found && o.Path() == path) found = &o;
        });
    }
    if (!found) Error(where, "no object at path '" + path + "'");
    return found;
}

// A reference that can't be resolved is set to an empty handle, so the field doesn't go on
// pointing at what a default or a template put there.
void Engine::Loader::ResolveRefs() {
    for (auto& r : refs) {
        if (auto it = r.ref.find("type"); it != r.ref.end() && !it->is_string())
            Error(r.where, "a reference's 'type' must be a component type name, got " + JsonExcerpt(*it));
        Object* target = FindTarget(r.ref, r.where);
        if (!target) {
            r.ops->setHandle(r.value, Handle{});
            continue;
        }
        if (r.ops->refToObject) {
            r.ops->setHandle(r.value, target->handle());
            continue;
        }
        std::string type = StringOr(r.ref, "type", "");
        Component* chosen = nullptr;
        // Takes the first component, in the object's order, that the field's type accepts; a
        // "type" key narrows the choice. A "type" of the wrong kind was reported above and counts
        // as absent here.
        for (auto& c : target->components()) {
            if (!type.empty() && c->TypeName() != type) continue;
            if (r.ops->refAccepts(c.get())) {
                chosen = c.get();
                break;
            }
        }
        if (!chosen) {
            Error(r.where, "object '" + target->Path() + "' has no " +
                               (type.empty() ? "component of the referenced kind"
                                             : "component '" + type + "' of the referenced kind"));
            r.ops->setHandle(r.value, Handle{});
            continue;
        }
        r.ops->setHandle(r.value, chosen->handle());
    }
    refs.clear();
}

// Binary mode leaves line ends as they are, so the byte position in a parse message matches the
// file.
static bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Turns json's exceptions into a logged message and false. parse_error derives from
// json::exception, so its handler has to come first or the byte position would be lost.
static bool ParseJson(const std::string& text, const std::string& label, json& out) {
    try {
        out = json::parse(text);
        return true;
    } catch (const json::parse_error& e) {
        Log::Error(label + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
        return false;
    } catch (const json::exception& e) {
        // Well-formed but unreadable, e.g. a number too large for a double.
        Log::Error(label + ": malformed JSON: " + e.what());
        return false;
    }
}

// With text given, no file is read and label stands for the file in messages; otherwise the name
// is looked up under "scenes/". The result is false only when the document can't be used as a
// whole: bad entries inside it are logged, and the load still counts as done.
bool Engine::DoLoadScene(const std::string& name, const std::string* text, const std::string& label) {
    std::string file = label;
    std::string content;
    if (!text) {
        std::string rel = "scenes/" + name + ".json";
        file = assets_.Resolve(rel);
        if (file.empty()) {
            Log::Error("scene '" + name + "' not found (no " + rel + " in the content folders)");
            return false;
        }
        if (!ReadFile(file, content)) {
            Log::Error(file + ": cannot be read");
            return false;
        }
        text = &content;
    }
    json doc;
    if (!ParseJson(*text, file, doc)) return false;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        Log::Error(file + ": a scene file needs {\"objects\": [...]}");
        return false;
    }

    // Every check that can refuse the document comes before this line, so a missing or malformed
    // file leaves the running scene as it was.
    UnloadActiveScene();
    // Build the new scene dormant, resolve its references, then wake it in one batch.
    auto scene = std::make_unique<Scene>(name, false);
    Loader loader{*this, file, scene.get()};
    for (auto& oj : doc["objects"]) loader.Build(oj, nullptr, scene.get(), "");
    loader.ResolveRefs();
    active_ = std::move(scene);
    // The scene goes live only with its references resolved, and the systems see it before the
    // first component wakes.
    active_->live_ = true;
    for (auto& s : systems_) s->OnSceneBuilt(*active_);

    std::vector<Component*> wake, sleep;
    for (auto& r : active_->roots_) CollectActivation(*r, true, wake, sleep);
    // Lower execution orders wake first, and equal ones keep the order in which they were
    // collected: orders 0, -10, 0 wake as the second, the first, the third.
    std::stable_sort(wake.begin(), wake.end(), [](const Component* a, const Component* b) {
        int oa = a->type() ? a->type()->executionOrder : 0;
        int ob = b->type() ? b->type()->executionOrder : 0;
        return oa < ob;
    });
    // Waking runs component code that may destroy others still on the list. Handles are looked up
    // again just before each use, where a plain pointer could dangle.
    std::vector<Handle> handles;
    for (auto* c : wake) handles.push_back(c->handle());
    for (auto h : handles)
        if (auto* c = static_cast<Component*>(HandleTable::Resolve(h))) WakeComponent(*c);

    // "persistent": true roots survive later loads.
    for (auto& oj : doc["objects"])
        if (oj.is_object() && BoolOr(oj, "persistent", false))
            if (Object* o = active_->FindRoot(StringOr(oj, "name", "Object"))) DontDestroyOnLoad(o);
    return true;
}

// The new object belongs to the templates scene, and the pointer returned doesn't own it. The name
// isn't checked against existing templates; GetTemplate returns the first match, so an earlier one
// of that name stays in use.
Object* Engine::CreateTemplate(const std::string& name) {
    auto obj = std::make_unique<Object>(name);
    obj->scene_ = templates_.get();
    Object* raw = obj.get();
    templates_->roots_.push_back(std::move(obj));
    return raw;
}

Object* Engine::LoadTemplateFromText(const std::string& name, const std::string& text, const std::string& label) {
    json doc;
    if (!ParseJson(text, label, doc)) return nullptr;
    Loader loader{*this, label, nullptr};
    // Without a parent or a scene, Attach releases the root, so nothing owns it until it is added
    // to the templates below.
    Object* root = loader.Build(doc, nullptr, nullptr, "");
    if (!root) return nullptr;
    root->scene_ = templates_.get();
    std::function<void(Object&)> set = [&](Object& o) {
        o.scene_ = templates_.get();
        for (auto& ch : o.children_) set(*ch);
    };
    set(*root);
    templates_->roots_.push_back(std::unique_ptr<Object>(root));
    if (root->name != name && !doc.contains("name")) root->name = name;
    // Runs once the template is registered and named, so a reference to the template by its own
    // name finds it and doesn't start a second load.
    loader.ResolveRefs();
    return root;
}

// Returns the registered template, or loads it from its file on first use. loading holds the names
// being loaded on this thread: if A is built from B and B from A, the second request for A finds
// no finished template and stops here, where it would otherwise recurse without end.
Object* Engine::GetTemplate(const std::string& name) {
    static thread_local std::set<std::string> loading;
    for (auto& r : templates_->roots_)
        if (r->name == name && !r->pendingDestroy_) return r.get();
    if (loading.count(name)) {
        Log::Error("template '" + name + "' refers to itself while loading");
        return nullptr;
    }
    std::string rel = "templates/" + name + ".json";
    std::string file = assets_.Resolve(rel);
    if (file.empty()) {
        Log::Error("template '" + name + "' not found (no " + rel + " in the content folders)");
        return nullptr;
    }
    std::string text;
    if (!ReadFile(file, text)) {
        Log::Error(file + ": cannot be read");
        return nullptr;
    }
    loading.insert(name);
    Object* root = LoadTemplateFromText(name, text, file);
    loading.erase(name);
    // The file name is the template's name, whatever the root object is called.
    if (root && root->name != name) {
        // The search at the top compares root names, so under its old name the template would be
        // missed and its file read again on the next call.
        Log::Warning(file + ": root object '" + root->name + "' renamed to the template's name");
        root->name = name;
    }
    return root;
}

// Sets one field from text, with the same rules as a scene file. The text hello isn't JSON and
// becomes a string, but 12 parses as a number, so a string field needs "12" with its quotes. For
// an unknown field the message goes to error if given, otherwise to the log; for a bad value the
// details are logged and error gets a summary.
bool Engine::SetField(Component& c, const std::string& field, const std::string& jsonValue, std::string* error) {
    json j;
    try {
        j = json::parse(jsonValue);
    } catch (const json::exception&) {
        j = jsonValue;  // a bare word is a string
    }
    FieldAccess f = FindField(c, field);
    if (!f) {
        std::string msg = c.TypeName() + " has no field '" + field + "'";
        if (error)
            *error = msg;
        else
            Log::Error(msg);
        return false;
    }
    Loader loader{*this, "set", active_.get()};
    loader.ReadValue(f.value, *f.ops, j, c.object().Path() + ":" + c.TypeName() + "." + field);
    // A reference value was only queued by ReadValue, so it takes effect here, looked up in the
    // active scene first.
    loader.ResolveRefs();
    if (loader.errors && error) *error = "bad value for " + c.TypeName() + "." + field;
    return loader.errors == 0;
}

}  // namespace engine
