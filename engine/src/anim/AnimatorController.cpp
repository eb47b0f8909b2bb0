/*
 * Turns the JSON text of an animator controller into an AnimatorController holding parameters,
 * clips and layers of states. Small readers check one value each and throw LoadError with the
 * field path they were given; the parsers above them build that path as they descend, and
 * LoadFromText turns the throw into a null result and one error string. Order matters: parameters
 * and clips are parsed before layers, because conditions and states look them up by name and store
 * an index, with -1 meaning not found. Curves that drive a component field are also passed to the
 * caller's optional check. LoadFile reads the file, hands its text to LoadFromText and names the
 * result after the file.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/Math.h"

namespace engine {
namespace {

using json = nlohmann::json;

// A problem at a field path; turned into "<label>: <path>: <message>".
struct LoadError : std::runtime_error {
    LoadError(std::string p, const std::string& m) : std::runtime_error(m), path(std::move(p)) {}
    std::string path;
};

// Being noreturn lets value-returning functions such as ParseParamType and InferFieldValue end in
// a call to Fail without a dummy return. It must keep throwing on every path, since callers go on
// to use what they have just checked.
[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw LoadError(path, message);
}

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Rejects any field not listed, so a misspelled optional field is reported and not silently
// ignored. Parsers run it before Opt and Req, which also establishes that the value is an object.
// A new field must be added to the list at its call as well as read.
void CheckKeys(const json& j, const std::string& path, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) Fail(path, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) Fail(path + "." + it.key(), "unknown field");
    }
}

// Returns null only when the key is absent. An explicit JSON null still yields a pointer, so
// "clip": null fails as a wrong type and does not count as left out. The pointer refers into j and
// lives only as long as that document.
const json* Opt(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

const json& Req(const json& j, const std::string& path, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) Fail(path + "." + key, "missing");
    return *it;
}

std::string GetString(const json& v, const std::string& path) {
    if (!v.is_string()) Fail(path, "expected a string");
    return v.get<std::string>();
}
float GetNumber(const json& v, const std::string& path) {
    if (!v.is_number()) Fail(path, "expected a number");
    // 1e300 would become infinity and poison every time computed from it.
    const double d = v.get<double>();
    // The bound also keeps the later conversion to microseconds in range: 1e9 seconds becomes
    // 1e15, well within int64_t.
    if (!std::isfinite(d) || std::fabs(d) > 1e9) Fail(path, "expected a number between -1e9 and 1e9");
    return static_cast<float>(d);
}
bool GetBool(const json& v, const std::string& path) {
    if (!v.is_boolean()) Fail(path, "expected true or false");
    return v.get<bool>();
}
// Rounds to the nearest microsecond so that times can be compared as integers. The multiplication
// is done in double: 0.1f is slightly more than 0.1, giving about 100000.0015, which rounds to
// 100000.
int64_t ToUs(float seconds) {
    return std::llround(static_cast<double>(seconds) * 1e6);
}

AnimParamType ParseParamType(const json& v, const std::string& path) {
    const std::string t = GetString(v, path);
    if (t == "bool") return AnimParamType::Bool;
    if (t == "trigger") return AnimParamType::Trigger;
    if (t == "int") return AnimParamType::Int;
    if (t == "float") return AnimParamType::Float;
    Fail(path, "unknown parameter type " + Quote(t) + " (bool, trigger, int or float)");
}

// Appends in file order, and that position becomes the index stored by conditions, so the list
// must not be reordered after layers are parsed.
void ParseParameters(const json& arr, AnimatorController& c) {
    if (!arr.is_array()) Fail("parameters", "expected a list");
    for (size_t i = 0; i < arr.size(); ++i) {
        const std::string path = "parameters[" + std::to_string(i) + "]";
        const json& p = arr[i];
        CheckKeys(p, path, {"name", "type", "default"});
        AnimParameter param;
        param.name = GetString(Req(p, path, "name"), path + ".name");
        if (param.name.empty()) Fail(path + ".name", "empty name");
        // Looks only at the parameters already added, so the second of two equal names is the one
        // reported.
        if (c.FindParameter(param.name) >= 0) Fail(path + ".name", "duplicate parameter " + Quote(param.name));
        param.type = ParseParamType(Req(p, path, "type"), path + ".type");
        // The parameter type decides which default member is filled and which JSON type is
        // accepted, so the type has to be read first. Without a default the member keeps its
        // initial value.
        if (const json* d = Opt(p, "default")) {
            const std::string dp = path + ".default";
            switch (param.type) {
                case AnimParamType::Bool:
                case AnimParamType::Trigger:
                    param.defaultBool = GetBool(*d, dp);
                    break;
                case AnimParamType::Int:
                    // The range is tested as a double before narrowing, so the cast to int cannot
                    // overflow: 2147483647 passes and 2147483648 fails. A value written as 3.0 is
                    // refused too, because the JSON library stores it as floating point.
                    if (!d->is_number_integer() || d->get<double>() < INT_MIN || d->get<double>() > INT_MAX)
                        Fail(dp, "expected a whole number");
                    param.defaultInt = static_cast<int>(d->get<int64_t>());
                    break;
                case AnimParamType::Float:
                    param.defaultFloat = GetNumber(*d, dp);
                    break;
            }
        }
        c.parameters.push_back(std::move(param));
    }
}

// ---- curves ----

struct PropertyInfo {
    const char* name;
    CurveTarget target;
    CurveValue value;
};
constexpr PropertyInfo kProperties[] = {
    {"localScale", CurveTarget::LocalScale, CurveValue::Vec3},
    {"localPosition", CurveTarget::LocalPosition, CurveValue::Vec3},
    {"positionOffset", CurveTarget::PositionOffset, CurveValue::Vec3},
    {"rotation", CurveTarget::Rotation, CurveValue::Float},
    {"active", CurveTarget::Active, CurveValue::Bool},
};

// Maps a suffix to its position in the vec4 that holds a key: x and r give 0, z and b give 2, a
// gives 3. Anything else, including an empty suffix or several letters, gives -1, which callers
// turn into an error.
int ChannelIndex(const std::string& suffix, bool color) {
    static const char* kXyz[] = {"x", "y", "z"};
    static const char* kRgba[] = {"r", "g", "b", "a"};
    if (color) {
        for (int i = 0; i < 4; ++i)
            if (suffix == kRgba[i]) return i;
    } else {
        for (int i = 0; i < 3; ++i)
            if (suffix == kXyz[i]) return i;
    }
    return -1;
}

// Reads one key value of a curve whose value type is `kind` (already fixed).
void ReadValue(const json& v, const std::string& path, CurveValue kind, glm::vec4& number, std::string& text,
               bool uniformScale) {
    switch (kind) {
        case CurveValue::Float:
            number = glm::vec4(GetNumber(v, path), 0, 0, 0);
            return;
        case CurveValue::Bool:
            number = glm::vec4(GetBool(v, path) ? 1.f : 0.f, 0, 0, 0);
            return;
        case CurveValue::String:
            text = GetString(v, path);
            return;
        // Every key may choose its own notation, so a curve can mix "#RRGGBB" strings with lists.
        // A list of three numbers gets alpha 1: [1, 0, 0] becomes (1, 0, 0, 1).
        case CurveValue::Color: {
            if (v.is_string()) {
                Color c;
                if (!ParseHtmlColor(v.get<std::string>(), c))
                    Fail(path, "bad colour " + Quote(v.get<std::string>()) + " (#RRGGBB or #RRGGBBAA)");
                number = {c.r, c.g, c.b, c.a};
                return;
            }
            if (!v.is_array() || (v.size() != 3 && v.size() != 4))
                Fail(path, "expected a colour: \"#RRGGBBAA\" or [r, g, b, a]");
            number = {GetNumber(v[0], path + "[0]"), GetNumber(v[1], path + "[1]"), GetNumber(v[2], path + "[2]"),
                      v.size() == 4 ? GetNumber(v[3], path + "[3]") : 1.f};
            return;
        }
        case CurveValue::Vec2:
        case CurveValue::Vec3: {
            // A single number is shorthand for equal scale on three axes, so 2 becomes (2, 2, 2).
            // It is accepted only for a whole localScale curve; elsewhere a vector needs a list.
            if (uniformScale && v.is_number()) {
                const float s = GetNumber(v, path);
                number = {s, s, s, 0};
                return;
            }
            const size_t want = kind == CurveValue::Vec2 ? 2 : 3;
            if (!v.is_array() || v.size() < 2 || v.size() > want)
                Fail(path, kind == CurveValue::Vec2 ? "expected [x, y]" : "expected [x, y] or [x, y, z]");
            number = {GetNumber(v[0], path + "[0]"), GetNumber(v[1], path + "[1]"), 0, 0};
            // With z left out, a scale gets 1 so that the object is not flattened, while other
            // vectors keep 0. So [2, 3] is read as (2, 3, 1) for localScale and (2, 3, 0) for
            // localPosition.
            if (v.size() == 3)
                number.z = GetNumber(v[2], path + "[2]");
            else if (uniformScale)
                number.z = 1;
            return;
        }
    }
}

// The value type of a component-field curve, from its first key.
CurveValue InferFieldValue(const json& v, const std::string& path) {
    if (v.is_boolean()) return CurveValue::Bool;
    if (v.is_number()) return CurveValue::Float;
    if (v.is_string()) {
        Color c;
        const std::string s = v.get<std::string>();
        if (s.empty() || s[0] != '#') return CurveValue::String;
        // A leading '#' means a colour; a typo in one should not quietly become text.
        if (!ParseHtmlColor(s, c)) Fail(path, "bad colour " + Quote(s) + " (#RRGGBB or #RRGGBBAA)");
        return CurveValue::Color;
    }
    if (v.is_array()) {
        // Only the length is examined here; ReadValue checks the elements later. Three numbers
        // always mean Vec3, so a colour has to open with four numbers or a '#' string to be
        // recognised as one.
        if (v.size() == 2) return CurveValue::Vec2;
        if (v.size() == 3) return CurveValue::Vec3;
        if (v.size() == 4) return CurveValue::Color;
    }
    Fail(path, "expected a number, true/false, a string, [x, y], [x, y, z] or a colour");
}

// Decides the target first, then the value type, then reads the keys, since ReadValue needs the
// type. A returned curve has at least one time, its times never decrease, and numbers runs
// parallel to times; strings does so only for String curves.
AnimCurve ParseCurve(const json& j, const std::string& path, const CurveFieldCheck& check) {
    CheckKeys(j, path, {"path", "property", "component", "field", "keys", "frames", "frameRate"});
    AnimCurve curve;
    if (const json* p = Opt(j, "path")) curve.path = GetString(*p, path + ".path");
    const json* prop = Opt(j, "property");
    const json* comp = Opt(j, "component");
    const json* field = Opt(j, "field");
    const json* keys = Opt(j, "keys");
    const json* frames = Opt(j, "frames");
    if (prop && (comp || field)) Fail(path, "give either \"property\" or \"component\" + \"field\", not both");
    if (keys && frames) Fail(path, "give either \"keys\" or \"frames\", not both");
    if (!keys && !frames) Fail(path + ".keys", "missing");
    bool uniformScale = false;
    if (prop) {
        curve.property = GetString(*prop, path + ".property");
        const size_t dot = curve.property.find('.');
        // With no dot, find returns npos and substr yields the whole name. "localScale.y" splits
        // into base "localScale" and channel 1, and its value type drops from Vec3 to Float
        // because each key then holds one number.
        const std::string base = curve.property.substr(0, dot);
        const PropertyInfo* info = nullptr;
        for (const auto& p : kProperties)
            if (base == p.name) info = &p;
        if (!info)
            Fail(path + ".property", "unknown property " + Quote(curve.property) +
                                         " (localScale, localPosition, positionOffset, rotation, "
                                         "active, or use component + field)");
        curve.target = info->target;
        curve.value = info->value;
        if (dot != std::string::npos) {
            // Only Vec3 properties have channels, so "rotation.x" and "active.x" end up at -1 and
            // are refused.
            curve.channel = info->value == CurveValue::Vec3 ? ChannelIndex(curve.property.substr(dot + 1), false) : -1;
            if (curve.channel < 0) Fail(path + ".property", "unknown channel in " + Quote(curve.property));
            curve.value = CurveValue::Float;
        }
        // The scale shorthands make sense only when the whole vector is driven; "localScale.x"
        // takes plain numbers.
        uniformScale = curve.target == CurveTarget::LocalScale && curve.channel < 0;
        if (frames) Fail(path + ".frames", "frames drive a component field, not " + Quote(curve.property));
    } else {
        if (!comp) Fail(path, "missing \"property\" (or \"component\" + \"field\")");
        curve.target = CurveTarget::Field;
        curve.component = GetString(*comp, path + ".component");
        // Req is reached only when the field is absent, and then serves to raise the usual
        // "missing" error.
        curve.property = GetString(field ? *field : Req(j, path, "field"), path + ".field");
        if (curve.component.empty()) Fail(path + ".component", "empty component type");
        const size_t dot = curve.property.find('.');
        // The field holds the part before the first dot, while property keeps the full text for
        // messages. "color.a" gives field "color" and channel 3. Everything after the first dot is
        // the suffix, so "a.b.x" fails on "b.x".
        curve.field = curve.property.substr(0, dot);
        if (curve.field.empty()) Fail(path + ".field", "empty field name");
        if (dot != std::string::npos) {
            const std::string suffix = curve.property.substr(dot + 1);
            curve.channel = ChannelIndex(suffix, true);
            if (curve.channel < 0) curve.channel = ChannelIndex(suffix, false);
            if (curve.channel < 0)
                Fail(path + ".field", "unknown channel in " + Quote(curve.property) + " (x y z or r g b a)");
        }
    }

    // Frames are shorthand for evenly spaced string keys: frame i is placed at i / rate. Four
    // frames at rate 8 give times 0, 0.125, 0.25 and 0.375, followed by a closing key at 0.5.
    if (frames) {
        if (!frames->is_array() || frames->empty()) Fail(path + ".frames", "expected a list of names");
        const float rate = GetNumber(Req(j, path, "frameRate"), path + ".frameRate");
        // Written as a negated comparison, and needed before the rate is used as a divisor below.
        if (!(rate > 0)) Fail(path + ".frameRate", "must be above 0");
        if (curve.channel >= 0) Fail(path + ".field", "frames drive a whole field, not a channel");
        curve.value = CurveValue::String;
        for (size_t i = 0; i < frames->size(); ++i) {
            curve.strings.push_back(GetString((*frames)[i], path + ".frames[" + std::to_string(i) + "]"));
            curve.times.push_back(static_cast<float>(i) / rate);
            // Zero placeholders keep numbers the same length as times, so one key index works for
            // both lists.
            curve.numbers.emplace_back(0);
        }
        // The last frame shows for one frame interval too.
        curve.times.push_back(static_cast<float>(frames->size()) / rate);
        curve.strings.push_back(curve.strings.back());
        curve.numbers.emplace_back(0);
    } else {
        if (Opt(j, "frameRate")) Fail(path + ".frameRate", "only with \"frames\"");
        if (!keys->is_array() || keys->empty()) Fail(path + ".keys", "expected a list of {\"time\", \"value\"}");
        // A whole field takes its type from the first key, while a single channel is a number.
        // Property curves already have their type from the table. The first key is checked by hand
        // because this runs before the loop that validates each key.
        if (curve.target == CurveTarget::Field && curve.channel < 0) {
            const json& k0 = (*keys)[0];
            if (!k0.is_object() || !k0.contains("value")) Fail(path + ".keys[0].value", "missing");
            curve.value = InferFieldValue(k0["value"], path + ".keys[0].value");
        } else if (curve.target == CurveTarget::Field) {
            curve.value = CurveValue::Float;
        }
        for (size_t i = 0; i < keys->size(); ++i) {
            const std::string kp = path + ".keys[" + std::to_string(i) + "]";
            const json& k = (*keys)[i];
            CheckKeys(k, kp, {"time", "value"});
            const float t = GetNumber(Req(k, kp, "time"), kp + ".time");
            if (t < 0) Fail(kp + ".time", "must not be negative");
            // Equal times are allowed, so two keys can share a moment to describe a jump. Code
            // that divides by the gap between neighbouring keys must expect a gap of zero.
            if (!curve.times.empty() && t < curve.times.back()) Fail(kp + ".time", "keys must be in time order");
            glm::vec4 number(0);
            std::string text;
            ReadValue(Req(k, kp, "value"), kp + ".value", curve.value, number, text, uniformScale);
            curve.times.push_back(t);
            curve.numbers.push_back(number);
            curve.strings.push_back(std::move(text));
        }
    }
    // Keys of other types pushed only empty strings, which are dropped here. Read strings by key
    // index only when the value type is String.
    if (curve.value != CurveValue::String) curve.strings.clear();
    // Runs last so that the check sees the finished curve. An empty check skips the test, and an
    // empty result string means the curve is accepted.
    if (curve.target == CurveTarget::Field && check) {
        const std::string problem = check(curve);
        if (!problem.empty()) Fail(path, curve.Label() + ": " + problem);
    }
    return curve;
}

// The time is kept both in seconds, which ParseClip uses for the clip length, and in whole
// microseconds, which it sorts by. An argument keeps its JSON type as bool, double or string;
// lists, objects and null are refused.
AnimEvent ParseEvent(const json& j, const std::string& path) {
    CheckKeys(j, path, {"time", "function", "argument", "path"});
    AnimEvent e;
    e.time = GetNumber(Req(j, path, "time"), path + ".time");
    if (e.time < 0) Fail(path + ".time", "must not be negative");
    e.timeUs = ToUs(e.time);
    e.function = GetString(Req(j, path, "function"), path + ".function");
    if (e.function.empty()) Fail(path + ".function", "empty operation name");
    if (const json* p = Opt(j, "path")) e.path = GetString(*p, path + ".path");
    if (const json* a = Opt(j, "argument")) {
        if (a->is_boolean())
            e.argument = a->get<bool>();
        else if (a->is_number())
            e.argument = a->get<double>();
        else if (a->is_string())
            e.argument = a->get<std::string>();
        else
            Fail(path + ".argument", "expected a number, true/false or a string");
    }
    return e;
}

AnimationClip ParseClip(const std::string& name, const json& j, const std::string& path, const CurveFieldCheck& check) {
    CheckKeys(j, path, {"length", "loop", "curves", "events"});
    AnimationClip clip;
    clip.name = name;
    if (const json* l = Opt(j, "loop")) clip.loop = GetBool(*l, path + ".loop");
    float end = 0;
    if (const json* cs = Opt(j, "curves")) {
        if (!cs->is_array()) Fail(path + ".curves", "expected a list");
        for (size_t i = 0; i < cs->size(); ++i) {
            clip.curves.push_back(ParseCurve((*cs)[i], path + ".curves[" + std::to_string(i) + "]", check));
            // Reading back() is valid because ParseCurve refuses empty keys and frames, and it is
            // the latest time because keys are in order.
            end = std::max(end, clip.curves.back().times.back());
        }
    }
    if (const json* es = Opt(j, "events")) {
        if (!es->is_array()) Fail(path + ".events", "expected a list");
        for (size_t i = 0; i < es->size(); ++i) {
            clip.events.push_back(ParseEvent((*es)[i], path + ".events[" + std::to_string(i) + "]"));
            end = std::max(end, clip.events.back().time);
        }
        // Events may be listed in any order. Stability keeps file order for events that fall on
        // the same microsecond. Sorting waits until the whole list is parsed, so the index in an
        // error path still matches the file.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.timeUs < b.timeUs; });
    }
    clip.length = end;
    // An explicit length replaces the derived one, longer or shorter. Otherwise a clip with a last
    // key at 0.5 and an event at 0.8 is 0.8 seconds long, and one with neither curves nor events
    // has length 0.
    if (const json* l = Opt(j, "length")) {
        clip.length = GetNumber(*l, path + ".length");
        if (clip.length < 0) Fail(path + ".length", "must not be negative");
    }
    clip.lengthUs = ToUs(clip.length);
    // Tested after rounding, because a tiny positive length can still become zero: 0.0000004
    // seconds is 0.4 microseconds and rounds to 0. A loop needs a nonzero period to wrap around.
    if (clip.loop && clip.lengthUs <= 0) Fail(path + ".length", "a looping clip needs a length above 0");
    return clip;
}

ConditionMode ParseMode(const std::string& m, const std::string& path) {
    if (m == "true") return ConditionMode::True;
    if (m == "false") return ConditionMode::False;
    if (m == "trigger") return ConditionMode::Trigger;
    if (m == "greater") return ConditionMode::Greater;
    if (m == "less") return ConditionMode::Less;
    if (m == "equals") return ConditionMode::Equals;
    if (m == "notEquals") return ConditionMode::NotEquals;
    Fail(path, "unknown mode " + Quote(m) + " (true, false, trigger, greater, less, equals, notEquals)");
}

// Needs the controller's parameters to be complete, since it stores an index into them and takes
// the type from there to decide which modes are legal.
AnimCondition ParseCondition(const json& j, const std::string& path, const AnimatorController& c) {
    CheckKeys(j, path, {"parameter", "mode", "value"});
    AnimCondition cond;
    const std::string name = GetString(Req(j, path, "parameter"), path + ".parameter");
    cond.parameter = c.FindParameter(name);
    if (cond.parameter < 0) Fail(path + ".parameter", "unknown parameter " + Quote(name));
    const AnimParamType type = c.parameters[static_cast<size_t>(cond.parameter)].type;
    const json* mode = Opt(j, "mode");
    // The mode may be left out for a bool, meaning true, and for a trigger, which has only one
    // mode. Numbers have no obvious default comparison, so they must name one.
    if (mode) {
        cond.mode = ParseMode(GetString(*mode, path + ".mode"), path + ".mode");
    } else if (type == AnimParamType::Bool || type == AnimParamType::Trigger) {
        cond.mode = type == AnimParamType::Bool ? ConditionMode::True : ConditionMode::Trigger;
    } else {
        Fail(path + ".mode", "missing (greater, less, equals or notEquals for a number)");
    }
    // Guards against a mode that parses but does not suit the type, such as "greater" on a bool.
    bool fits = false;
    switch (type) {
        case AnimParamType::Bool:
            fits = cond.mode == ConditionMode::True || cond.mode == ConditionMode::False;
            break;
        case AnimParamType::Trigger:
            fits = cond.mode == ConditionMode::Trigger;
            break;
        case AnimParamType::Int:
        case AnimParamType::Float:
            fits = cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less ||
                   cond.mode == ConditionMode::Equals || cond.mode == ConditionMode::NotEquals;
            break;
    }
    if (!fits) Fail(path + ".mode", "does not apply to " + std::string(ToString(type)) + " parameter " + Quote(name));
    // Numeric conditions must give a value and others must not, so a stray value is reported. With
    // mode "greater" and value 0.5 the threshold becomes 0.5.
    const bool numeric = type == AnimParamType::Int || type == AnimParamType::Float;
    if (numeric)
        cond.threshold = GetNumber(Req(j, path, "value"), path + ".value");
    else if (Opt(j, "value"))
        Fail(path + ".value", "only numeric conditions take a value");
    return cond;
}

// Fills the layer in place, in two passes: every state is added first, then the default state and
// transitions are resolved. A transition can therefore name a state listed later than its source.
// On failure the layer stays half filled, and LoadFromText discards the whole controller.
void ParseLayer(const json& j, const std::string& path, AnimatorController& c, AnimLayer& layer) {
    CheckKeys(j, path, {"name", "defaultState", "states", "transitions"});
    if (const json* n = Opt(j, "name")) layer.name = GetString(*n, path + ".name");
    const json& states = Req(j, path, "states");
    if (!states.is_array() || states.empty()) Fail(path + ".states", "expected a list of at least one state");
    // Captures the layer by reference, so it sees the states added so far. That makes it serve
    // both as the duplicate test during the first pass and as the full lookup afterwards.
    auto findState = [&](const std::string& n) -> int {
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == n) return static_cast<int>(i);
        return -1;
    };
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string sp = path + ".states[" + std::to_string(i) + "]";
        const json& s = states[i];
        CheckKeys(s, sp, {"name", "clip", "speed", "writeDefaults"});
        AnimState st;
        st.name = GetString(Req(s, sp, "name"), sp + ".name");
        if (st.name.empty()) Fail(sp + ".name", "empty state name");
        // A state with this name could never be the source of a transition, because "from" gives
        // the word its special meaning.
        if (st.name == "any") Fail(sp + ".name", "\"any\" is reserved for any-state transitions");
        if (findState(st.name) >= 0) Fail(sp + ".name", "duplicate state " + Quote(st.name));
        // A state without a clip is allowed; a clip that is named must exist.
        if (const json* cl = Opt(s, "clip")) {
            const std::string clipName = GetString(*cl, sp + ".clip");
            st.clip = c.FindClip(clipName);
            if (st.clip < 0) Fail(sp + ".clip", "unknown clip " + Quote(clipName));
        }
        if (const json* sv = Opt(s, "speed")) {
            st.speed = GetNumber(*sv, sp + ".speed");
            if (st.speed < 0) Fail(sp + ".speed", "must not be negative");
        }
        if (const json* wd = Opt(s, "writeDefaults")) st.writeDefaults = GetBool(*wd, sp + ".writeDefaults");
        layer.states.push_back(std::move(st));
    }
    // The first state is the default unless another is named. Index 0 is valid because an empty
    // list was refused above.
    layer.defaultState = 0;
    if (const json* d = Opt(j, "defaultState")) {
        const std::string n = GetString(*d, path + ".defaultState");
        layer.defaultState = findState(n);
        if (layer.defaultState < 0) Fail(path + ".defaultState", "unknown state " + Quote(n));
    }
    if (const json* ts = Opt(j, "transitions")) {
        if (!ts->is_array()) Fail(path + ".transitions", "expected a list");
        for (size_t i = 0; i < ts->size(); ++i) {
            const std::string tp = path + ".transitions[" + std::to_string(i) + "]";
            const json& t = (*ts)[i];
            CheckKeys(t, tp,
                      {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"});
            AnimTransition tr;
            const std::string from = GetString(Req(t, tp, "from"), tp + ".from");
            const std::string to = GetString(Req(t, tp, "to"), tp + ".to");
            // Both "any" and an unknown name give -1, hence the separate test on the text. Past
            // that test a negative index can only mean "any". As a target, "any" is refused like
            // any other unknown state.
            const int fromIndex = from == "any" ? -1 : findState(from);
            if (from != "any" && fromIndex < 0) Fail(tp + ".from", "unknown state " + Quote(from));
            tr.to = findState(to);
            if (tr.to < 0) Fail(tp + ".to", "unknown state " + Quote(to));
            if (const json* conds = Opt(t, "conditions")) {
                if (!conds->is_array()) Fail(tp + ".conditions", "expected a list");
                for (size_t k = 0; k < conds->size(); ++k)
                    tr.conditions.push_back(
                        ParseCondition((*conds)[k], tp + ".conditions[" + std::to_string(k) + "]", c));
            }
            if (const json* h = Opt(t, "hasExitTime")) tr.hasExitTime = GetBool(*h, tp + ".hasExitTime");
            if (const json* e = Opt(t, "exitTime")) {
                tr.exitTime = GetNumber(*e, tp + ".exitTime");
                if (tr.exitTime < 0) Fail(tp + ".exitTime", "must not be negative");
            }
            // The value is checked but not stored, so files may spell out a duration of 0 while
            // any other number is refused.
            if (const json* d = Opt(t, "duration")) {
                if (GetNumber(*d, tp + ".duration") != 0) Fail(tp + ".duration", "only 0 is supported (no blending)");
            }
            if (const json* s = Opt(t, "canTransitionToSelf")) {
                tr.canTransitionToSelf = GetBool(*s, tp + ".canTransitionToSelf");
                // Giving the field on a transition from a named state is an error even when its
                // value is false.
                if (fromIndex >= 0) Fail(tp + ".canTransitionToSelf", "only for transitions from \"any\"");
            }
            if (tr.conditions.empty() && !tr.hasExitTime)
                Fail(tp, "needs a condition or an exit time (it would fire every frame)");
            // Transitions from "any" belong to the layer, the others to their source state. File
            // order is kept within each list.
            if (fromIndex < 0)
                layer.anyStateTransitions.push_back(std::move(tr));
            else
                layer.states[static_cast<size_t>(fromIndex)].transitions.push_back(std::move(tr));
        }
    }
}

}  // namespace

// The names match those ParseParamType accepts, so error messages use the same words as the file.
// The final return covers a value outside the enum.
const char* ToString(AnimParamType type) {
    switch (type) {
        case AnimParamType::Bool:
            return "bool";
        case AnimParamType::Trigger:
            return "trigger";
        case AnimParamType::Int:
            return "int";
        case AnimParamType::Float:
            return "float";
    }
    return "bool";
}

// A linear search that compares names exactly, including case. It is also used while loading, when
// the list is still growing.
int AnimatorController::FindParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// An out-of-range layer gives -1, the same as an unknown state, so the caller cannot tell the two
// apart from the result.
int AnimatorController::FindState(int layer, const std::string& n) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindClip(const std::string& n) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == n) return static_cast<int>(i);
    return -1;
}

// On failure returns null with error set. On success error is left untouched, so test the pointer
// and not the string. The label goes into source and in front of each message; name is not set
// here.
std::shared_ptr<AnimatorController> AnimatorController::LoadFromText(const std::string& text, const std::string& label,
                                                                     std::string& error, const CurveFieldCheck& check) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // parse_error, or out_of_range for a number too large for a double.
        error = label + ": not valid JSON (" + e.what() + ")";
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    c->source = label;
    try {
        CheckKeys(root, "(top)", {"parameters", "layers", "clips"});
        if (const json* p = Opt(root, "parameters")) ParseParameters(*p, *c);
        // Clips first: states refer to them by name.
        if (const json* cs = Opt(root, "clips")) {
            if (!cs->is_object()) Fail("clips", "expected an object of named clips");
            // The JSON library keeps object keys sorted by default, so clip indices follow name
            // order and not the order in the file.
            for (auto it = cs->begin(); it != cs->end(); ++it)
                c->clips.push_back(ParseClip(it.key(), it.value(), "clips." + it.key(), check));
        }
        const json& layers = Req(root, "(top)", "layers");
        if (!layers.is_array() || layers.empty()) Fail("layers", "expected a list of at least one layer");
        // Sized once before parsing, so the reference handed to ParseLayer stays valid while that
        // layer is filled.
        c->layers.resize(layers.size());
        for (size_t i = 0; i < layers.size(); ++i)
            ParseLayer(layers[i], "layers[" + std::to_string(i) + "]", *c, c->layers[i]);
    } catch (const LoadError& e) {
        std::string path = e.path;
        // The placeholder for the root is dropped when a field follows it: "(top).layers" is shown
        // as "layers". It stays when the root itself is at fault, as there is no field to name.
        if (path.rfind("(top).", 0) == 0) path = path.substr(6);
        error = label + ": " + path + ": " + e.what();
        return nullptr;
    } catch (const json::exception& e) {
        error = label + ": " + e.what();
        return nullptr;
    }
    return c;
}

// An empty file opens without trouble and then fails in LoadFromText as invalid JSON, so it gets a
// different message from a file that cannot be opened.
std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& path, std::string& error,
                                                                 const CurveFieldCheck& check) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto c = LoadFromText(ss.str(), path, error, check);
    if (c) {
        const size_t slash = path.find_last_of('/');
        std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
        // "anim/hero.json" gives the name "hero". The size test keeps a file called just ".json"
        // from ending up with an empty name, and other extensions are left in place.
        if (base.size() > 5 && base.compare(base.size() - 5, 5, ".json") == 0) base.resize(base.size() - 5);
        c->name = base;
    }
    return c;
}

}  // namespace engine
