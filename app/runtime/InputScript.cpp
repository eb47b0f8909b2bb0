/*
 * Turns timed input, from a JSON script or from single --call and --set options, into ScriptStep
 * values. A script goes through one strict pass that checks each step's frame, the fields of its
 * kind and the number of kinds it names, and stops at the first error with a message naming the
 * step. The two option parsers share SplitFrame for the "N@" prefix and ToArg turns JSON into a
 * call argument for scripts and --call alike. Nothing is applied here, and object paths and member
 * names are not looked up.
 */
#include "runtime/InputScript.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace app {

using json = nlohmann::json;

// Whole numbers become doubles too, so 3 and 3.0 give the same argument. Null, lists and objects
// have no argument form and come out as the empty monostate.
static engine::MethodArg ToArg(const json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return j.get<std::string>();
    return std::monostate{};
}

// Values nest at most this deep: writing one back as text takes a call per level.
constexpr int kMaxValueDepth = 32;

// Whether `j` nests deeper than `limit` levels (looks no deeper than that).
static bool NestsDeeperThan(const json& j, int limit) {
    // A plain value adds no level. With limit 1, [1] passes, but in [[1]] the inner list is
    // reached with limit 0 and the answer is true. Stopping there also bounds this function's own
    // recursion.
    if (!j.is_array() && !j.is_object()) return false;
    if (limit == 0) return true;
    for (const json& v : j)
        if (NestsDeeperThan(v, limit - 1)) return true;
    return false;
}

// Steps are appended to what `out` already holds, in file order and unsorted. On an error the
// steps read before the failing one stay in `out`, so a caller should drop the list when this
// returns false.
bool ParseInputScript(const std::string& text, const std::string& label, std::vector<ScriptStep>& out,
                      std::string& error) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        error = label + ": malformed JSON at byte " + std::to_string(e.byte);
        return false;
    } catch (const json::exception& e) {
        // Well-formed but unreadable, e.g. a number too large for a double.
        error = label + ": malformed JSON: " + e.what();
        return false;
    }
    // Either a bare list of steps or {"steps": [...]}.
    const json* steps = &doc;
    if (doc.is_object() && doc.contains("steps")) steps = &doc["steps"];
    if (!steps->is_array()) {
        error = label + ": expected a list of steps";
        return false;
    }
    for (size_t i = 0; i < steps->size(); ++i) {
        const json& s = (*steps)[i];
        std::string where = label + ": step " + std::to_string(i);
        if (!s.is_object()) {
            error = where + ": a step must be an object";
            return false;
        }
        ScriptStep step;
        auto f = s.find("frame");
        if (f == s.end() || !f->is_number_integer() || f->get<int64_t>() < 0) {
            error = where + ": 'frame' must be a whole number >= 0";
            return false;
        }
        step.frame = f->get<int64_t>();
        int kinds = 0;
        // The loop does not stop at the first pointer key it finds: a step with both "down" and
        // "up" must reach a count of 2 so that the check at the end refuses it.
        for (auto [key, kind] : {std::pair{"down", ScriptStep::Kind::Down},
                                 {"move", ScriptStep::Kind::Move},
                                 {"up", ScriptStep::Kind::Up}}) {
            auto it = s.find(key);
            if (it == s.end()) continue;
            ++kinds;
            step.kind = kind;
            auto coordinate = [](const json& c) {
                return c.is_number() && std::isfinite(c.get<double>()) && std::fabs(c.get<double>()) < 1e9;
            };
            if (!it->is_array() || it->size() != 2 || !coordinate((*it)[0]) || !coordinate((*it)[1])) {
                error = where + ": '" + key + "' must be [x, y]";
                return false;
            }
            step.position = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        }
        if (auto it = s.find("world"); it != s.end()) {
            if (!it->is_boolean()) {
                error = where + ": 'world' must be true or false";
                return false;
            }
            step.world = it->get<bool>();
        }
        if (auto it = s.find("call"); it != s.end()) {
            ++kinds;
            step.kind = ScriptStep::Kind::Call;
            if (!it->is_string()) {
                error = where + ": 'call' must be \"ObjectPath:Type.Operation\"";
                return false;
            }
            step.member = it->get<std::string>();
            // "args" is read just for a call. An absent or empty list leaves the argument at its
            // default.
            if (auto a = s.find("args"); a != s.end()) {
                if (!a->is_array() || a->size() > 1) {
                    error = where + ": 'args' must be a list of at most one value";
                    return false;
                }
                if (!a->empty()) step.arg = ToArg((*a)[0]);
            }
        }
        if (auto it = s.find("set"); it != s.end()) {
            ++kinds;
            step.kind = ScriptStep::Kind::Set;
            if (!it->is_string() || !s.contains("value")) {
                error = where + ": 'set' needs \"ObjectPath:Type.field\" and a 'value'";
                return false;
            }
            step.member = it->get<std::string>();
            // This check has to come before dump(), which recurses once per level of the value.
            if (NestsDeeperThan(s["value"], kMaxValueDepth)) {
                error = where + ": 'value' is nested deeper than " + std::to_string(kMaxValueDepth) + " levels";
                return false;
            }
            step.valueJson = s["value"].dump();
        }
        if (auto it = s.find("load"); it != s.end()) {
            ++kinds;
            step.kind = ScriptStep::Kind::Load;
            if (!it->is_string()) {
                error = where + ": 'load' must be a scene name";
                return false;
            }
            step.scene = it->get<std::string>();
        }
        if (auto it = s.find("key"); it != s.end()) {
            ++kinds;
            step.kind = ScriptStep::Kind::Key;
            // Escape is the one key the game reads (a phone's back button too).
            const std::string k = it->is_string() ? it->get<std::string>() : "";
            if (k == "escape" || k == "back") {
                step.valueJson = "tap";
            } else if (k == "escape-down" || k == "escape-up") {
                // "escape-" is 7 characters long, so what remains is "down" or "up", the words
                // ApplyStep compares against.
                step.valueJson = k.substr(7);
            } else {
                error = where + ": 'key' must be \"escape\", \"escape-down\" or \"escape-up\"";
                return false;
            }
        }
        // Zero means the step names no action, two or more that it names several. Since each kind
        // overwrote step.kind, a mixed step would otherwise run as the last one read.
        if (kinds != 1) {
            error = where + ": needs exactly one of down, move, up, call, set, load, key";
            return false;
        }
        out.push_back(std::move(step));
    }
    return true;
}

// Cuts a leading "N@" off `text`: "12@A/B:T.Op" gives frame 12 and "A/B:T.Op". An '@' after the
// first ':' belongs to the argument or value, as in "A:T.f=x@y", and then both `text` and `frame`
// stay as they were.
static bool SplitFrame(std::string& text, int64_t& frame, std::string& error) {
    size_t at = text.find('@');
    size_t colon = text.find(':');
    if (at == std::string::npos || (colon != std::string::npos && at > colon)) return true;
    try {
        size_t used = 0;
        frame = std::stoll(text.substr(0, at), &used);
        // stoll stops at the first character that is no digit, so for "12x@" it uses 2 of 3
        // characters and the prefix is refused. An empty or overflowing number throws by itself
        // and lands in the same catch.
        if (used != at || frame < 0) throw std::invalid_argument("frame");
    } catch (const std::exception&) {
        error = "'" + text + "': the part before '@' must be a frame number";
        return false;
    }
    text = text.substr(at + 1);
    return true;
}

bool ParseCallOption(const std::string& input, ScriptStep& out, std::string& error) {
    std::string text = input;
    out.kind = ScriptStep::Kind::Call;
    if (!SplitFrame(text, out.frame, error)) return false;
    size_t eq = text.find('=');
    // Without '=' the position is npos, and substr then takes the whole text as the member.
    out.member = text.substr(0, eq);
    if (eq != std::string::npos) {
        std::string v = text.substr(eq + 1);
        // Text that is not JSON is taken as a plain string, so no shell quoting is needed: =3
        // passes a number, =true a bool, =hello the string hello and ="3" the string 3.
        try {
            out.arg = ToArg(json::parse(v));
        } catch (const json::exception&) {
            out.arg = v;
        }
    }
    if (out.member.find(':') == std::string::npos) {
        error = "--call '" + input + "': expected ObjectPath:Type.Operation[=arg]";
        return false;
    }
    return true;
}

bool ParseSetOption(const std::string& input, ScriptStep& out, std::string& error) {
    std::string text = input;
    out.kind = ScriptStep::Kind::Set;
    if (!SplitFrame(text, out.frame, error)) return false;
    size_t eq = text.find('=');
    if (eq == std::string::npos || text.find(':') == std::string::npos) {
        error = "--set '" + input + "': expected ObjectPath:Type.field=value";
        return false;
    }
    out.member = text.substr(0, eq);
    // The split is at the first '=', so the value may hold more of them. It is kept as text, not
    // parsed, until ApplyStep hands it to the engine.
    out.valueJson = text.substr(eq + 1);
    return true;
}

}  // namespace app
