#pragma once
// Scripted input for headless runs: timed pointer steps, calls, field sets and scene loads.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace app {

struct ScriptStep {
    enum class Kind { Down, Move, Up, Call, Set, Load, Key };
    int64_t frame = 0;  // applied when this many frames have run (0 = before the first)
    Kind kind = Kind::Move;
    engine::Vec2 position{0, 0};  // reference-resolution pixels (origin bottom-left) or world units
    bool world = false;
    std::string member;     // "ObjectPath:Type.member" for calls and sets
    engine::MethodArg arg;  // call argument
    std::string valueJson;  // set value, as JSON text; for a key: "tap", "down" or "up"
    std::string scene;      // load
};

// Parses a script file's text; false with `error` naming the step and field at fault.
bool ParseInputScript(const std::string& text, const std::string& label, std::vector<ScriptStep>& out,
                      std::string& error);
// "[N@]ObjectPath:Type.Operation[=arg]" as given to --call.
bool ParseCallOption(const std::string& text, ScriptStep& out, std::string& error);
// "[N@]ObjectPath:Type.field=value" as given to --set.
bool ParseSetOption(const std::string& text, ScriptStep& out, std::string& error);

}  // namespace app
