#pragma once
// The engine's state dump for the game's tests, apart from GameTestSupport.h so that only the
// tests reading a dump compile the JSON library.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"

namespace gametest {

// The engine's state dump, parsed, with lookups by object path.
class StateDump {
public:
    explicit StateDump(const engine::Engine& e) : doc(nlohmann::json::parse(e.DumpJson())) {}
    // The object entry, or null JSON when no live object has that path.
    const nlohmann::json& Object(const std::string& path) const {
        for (auto& o : doc["objects"])
            if (o["path"] == path) return o;
        return none;
    }
    // The fields of the first component of `type` on that object (null JSON when missing).
    const nlohmann::json& Fields(const std::string& path, const std::string& type) const {
        const auto& o = Object(path);
        if (o.is_null()) return none;
        for (auto& c : o["components"])
            if (c["type"] == type) return c["fields"];
        return none;
    }
    nlohmann::json doc;

private:
    nlohmann::json none;
};

}  // namespace gametest
