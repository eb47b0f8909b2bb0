// The state dump: every live object, its placement and every reflected field, as JSON.
#include <cmath>
#include <limits>

#include "JsonValues.h"
#include "engine/core/Engine.h"

namespace engine {

using json = nlohmann::json;

namespace {
// Stops descending once out is longer than limit, but writes each scalar whole, so the text can
// overshoot; JsonExcerpt cuts it to size.
void AppendExcerpt(const json& j, std::string& out, size_t limit, int depth) {
    constexpr int kShownLevels = 6;
    if (out.size() > limit) return;
    if (!j.is_array() && !j.is_object()) {
        out += j.dump();
        return;
    }
    const bool array = j.is_array();
    // Depths 0 to 5 are shown in full. A container at depth 6 is shortened unless it is empty,
    // when [] or {} is just as short.
    if (depth >= kShownLevels && !j.empty()) {
        out += array ? "[...]" : "{...}";
        return;
    }
    out += array ? '[' : '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end() && out.size() <= limit; ++it) {
        if (!first) out += ',';
        first = false;
        // Dumping the key as a JSON string adds the quotes and escapes special characters.
        if (!array) out += json(it.key()).dump() + ":";
        AppendExcerpt(*it, out, limit, depth + 1);
    }
    out += array ? ']' : '}';
}
}  // namespace

std::string JsonExcerpt(const json& j, size_t limit) {
    std::string out;
    AppendExcerpt(j, out, limit, 0);
    // With limit 5, [1,2,3] is written whole (7 characters), cut to "[1,2," and returned as
    // "[1,2,...", so the result can be three characters longer than limit.
    if (out.size() > limit) {
        out.resize(limit);
        out += "...";
    }
    return out;
}

// Leaves out untouched on failure. The range is tested as a double because narrowing a value
// beyond float's range is undefined.
bool JsonToFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool JsonToInt(const json& j, int& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Written as a negated range test so that NaN fails too. Whole values in floating form pass:
    // 3.0 gives 3, while 3.5 and 3000000000 are refused.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || d != std::floor(d))
        return false;
    out = j.is_number_integer() ? static_cast<int>(j.get<int64_t>()) : static_cast<int>(d);
    return true;
}

// Reads vectors and colours only and returns false for other kinds. Each case fills a local first,
// so a failed read leaves value as it was.
bool ReadJsonValue(FieldKind kind, void* value, const json& j) {
    auto num = [](const json& x, float& out) { return JsonToFloat(x, out); };
    switch (kind) {
        case FieldKind::Vec2: {
            // A third element is accepted and ignored, which lets a three-part position be read
            // into a Vec2.
            if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
            Vec2 v;
            if (!num(j[0], v.x) || !num(j[1], v.y)) return false;
            *static_cast<Vec2*>(value) = v;
            return true;
        }
        case FieldKind::Vec3: {
            if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
            // Two numbers are enough here: [1, 2] gives z = 0.
            Vec3 v{0, 0, 0};
            if (!num(j[0], v.x) || !num(j[1], v.y)) return false;
            if (j.size() == 3 && !num(j[2], v.z)) return false;
            *static_cast<Vec3*>(value) = v;
            return true;
        }
        case FieldKind::Color: {
            Color c;
            if (j.is_string()) {
                if (!ParseHtmlColor(j.get<std::string>(), c)) return false;
            } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
                if (!num(j[0], c.r) || !num(j[1], c.g) || !num(j[2], c.b)) return false;
                // With three numbers, alpha keeps the value of a default Color.
                if (j.size() == 4 && !num(j[3], c.a)) return false;
            } else {
                return false;
            }
            *static_cast<Color*>(value) = c;
            return true;
        }
        default:
            return false;
    }
}

// Integers become doubles as well. Null, arrays and objects all turn into monostate, which
// ArgToJson writes back as null.
MethodArg JsonToArg(const json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return j.get<std::string>();
    return std::monostate{};
}

json ArgToJson(const MethodArg& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* d = std::get_if<double>(&a)) return *d;
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return nullptr;
}

// Rounds to six decimals: 0.1f is 0.10000000149 as a double and comes out as 0.1. Negative zero
// compares equal to 0, so the assignment below drops its sign.
static json Num(float f) {
    // Short, stable numbers: -0 and float noise would make dumps differ for no reason.
    double d = std::round(static_cast<double>(f) * 1e6) / 1e6;
    if (d == 0) d = 0;
    return d;
}

// Describes a reference by the path and type of its target instead of the handle's numbers. A
// handle that no longer resolves gives null.
json RefToJson(Handle h) {
    void* p = HandleTable::Resolve(h);
    if (!p) return nullptr;
    json out;
    // Resolve returns an untyped pointer, so this test has to pick the cast before p is used.
    bool isObject = HandleTable::IsObject(h);
    Object* obj;
    std::string type;
    if (isObject) {
        obj = static_cast<Object*>(p);
        type = "Object";
    } else {
        auto* c = static_cast<Component*>(p);
        obj = &c->object();
        type = c->TypeName();
    }
    out["path"] = obj->Path();
    out["type"] = type;
    // Tells a target outside the live scenes apart from a live object with the same path.
    if (obj->scene() && !obj->scene()->live()) out["template"] = true;
    return out;
}

namespace {
// Writes each visited field under its name. WriteJsonValue creates another one for a nested
// struct, so the two recurse until they reach plain values.
class FieldWriter : public Reflector {
public:
    explicit FieldWriter(json& out) : out_(out) {}
    void VisitField(const char* name, void* value, const TypeOps& ops) override {
        out_[name] = WriteJsonValue(value, ops);
    }
    void VisitStatic(const char* name, void* value, const TypeOps& ops) override {
        out_[name] = WriteJsonValue(value, ops);
    }

private:
    json& out_;
};
}  // namespace

json WriteJsonValue(const void* cvalue, const TypeOps& ops) {
    void* value = const_cast<void*>(cvalue);
    switch (ops.kind) {
        case FieldKind::Bool:
            return *static_cast<bool*>(value);
        case FieldKind::Int:
            return *static_cast<int*>(value);
        case FieldKind::Float:
            return Num(*static_cast<float*>(value));
        case FieldKind::String:
            return *static_cast<std::string*>(value);
        case FieldKind::Enum: {
            int v = ops.getEnum(value);
            const auto& names = *ops.enumNames;
            // A value outside the name table is written as its number, so it still shows in the
            // dump.
            if (v >= 0 && v < static_cast<int>(names.size())) return names[static_cast<size_t>(v)];
            return v;
        }
        case FieldKind::Vec2: {
            auto& v = *static_cast<Vec2*>(value);
            return json::array({Num(v.x), Num(v.y)});
        }
        case FieldKind::Vec3: {
            auto& v = *static_cast<Vec3*>(value);
            return json::array({Num(v.x), Num(v.y), Num(v.z)});
        }
        case FieldKind::Color: {
            auto& c = *static_cast<Color*>(value);
            return json::array({Num(c.r), Num(c.g), Num(c.b), Num(c.a)});
        }
        case FieldKind::List: {
            json arr = json::array();
            size_t n = ops.size(value);
            // List elements and map entries go back through this function with the element's own
            // ops, so nested containers need no extra case.
            for (size_t i = 0; i < n; ++i) arr.push_back(WriteJsonValue(ops.at(value, i), *ops.element));
            return arr;
        }
        case FieldKind::Map: {
            json obj = json::object();
            std::vector<std::string> keys;
            ops.keys(value, keys);
            for (auto& k : keys) obj[k] = WriteJsonValue(ops.entry(value, k), *ops.element);
            return obj;
        }
        case FieldKind::Struct: {
            json obj = json::object();
            FieldWriter w(obj);
            ops.reflect(value, w);
            return obj;
        }
        case FieldKind::Ref:
            return RefToJson(ops.getHandle(value));
        case FieldKind::Asset: {
            auto* name = ops.assetName(value);
            // An unset asset reads as null, like a dead reference.
            if (name->empty()) return nullptr;
            return *name;
        }
        case FieldKind::Event: {
            json arr = json::array();
            for (auto& call : *ops.calls(value)) {
                json c;
                // A call whose target has been destroyed stays in the list, with a null target.
                c["target"] = RefToJson(call.target.handle());
                c["type"] = call.type;
                c["method"] = call.method;
                c["arg"] = ArgToJson(call.arg);
                arr.push_back(c);
            }
            return arr;
        }
    }
    return nullptr;
}

static json DumpObject(const Object& o) {
    json j;
    j["path"] = o.Path();
    j["name"] = o.name;
    j["tag"] = o.tag;
    j["layer"] = o.layer;
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    // World position here, local placement below; for a child of a moved parent the two differ.
    Vec3 p = o.transform().position();
    j["position"] = json::array({Num(p.x), Num(p.y), Num(p.z)});
    auto& t = o.transform();
    j["localPosition"] = json::array({Num(t.localPosition.x), Num(t.localPosition.y), Num(t.localPosition.z)});
    j["localScale"] = json::array({Num(t.localScale.x), Num(t.localScale.y), Num(t.localScale.z)});
    j["localRotation"] = Num(t.localRotation);
    json comps = json::array();
    for (auto& c : o.components()) {
        // A rect transform is still listed, so that its reflected fields are dumped as well.
        if (c.get() == &o.transform() && !t.isRect()) continue;  // placement is shown above
        json cj;
        cj["type"] = c->TypeName();
        cj["enabled"] = c->enabled();
        json fields = json::object();
        FieldWriter w(fields);
        c->Reflect(w);
        cj["fields"] = fields;
        comps.push_back(cj);
    }
    j["components"] = comps;
    return j;
}

std::string Engine::DumpJson() const {
    json doc;
    doc["frame"] = clock_.frameCount();
    doc["activeScene"] = active_->name;
    json objects = json::array();
    // Covers the active scene, then the persistent one, inactive objects included. Templates are
    // not walked.
    ForEachLiveObject([&](Object& o) { objects.push_back(DumpObject(o)); });
    doc["objects"] = objects;
    json statics = json::object();
    for (auto& t : registry_.types())
        if (t->reflectStatics) {
            // Statics are gathered in a separate object first so that each key can get its owner
            // as a prefix, such as "Owner.field".
            json part = json::object();
            FieldWriter w(part);
            t->reflectStatics(w);
            for (auto& [k, v] : part.items()) statics[t->name + "." + k] = v;
        }
    // Runs after the component types, so an equal "owner.field" key from here replaces theirs.
    for (auto& [owner, fn] : registry_.statics()) {
        json part = json::object();
        FieldWriter w(part);
        fn(w);
        for (auto& [k, v] : part.items()) statics[owner + "." + k] = v;
    }
    doc["statics"] = statics;
    for (auto& [key, fn] : dumpExtras_) {
        // A section that throws or returns invalid JSON becomes null and the rest of the dump goes
        // on. The log is added after this loop, so the error can appear in the same dump.
        try {
            doc[key] = json::parse(fn());
        } catch (const std::exception& e) {
            doc[key] = nullptr;
            Log::Error("dump section '" + key + "': " + e.what());
        }
    }
    json log = json::array();
    for (auto& e : Log::Entries())
        log.push_back({{"frame", e.frame}, {"level", ToString(e.level)}, {"message", e.message}});
    doc["log"] = log;
    return doc.dump(1);
}

// The callback runs again for each dump and must return JSON text. Adding a key a second time
// swaps the callback and keeps its place in the order.
void Engine::AddDumpSection(const std::string& key, std::function<std::string()> jsonText) {
    for (auto& [k, fn] : dumpExtras_)
        if (k == key) {
            fn = std::move(jsonText);
            return;
        }
    dumpExtras_.emplace_back(key, std::move(jsonText));
}

}  // namespace engine
