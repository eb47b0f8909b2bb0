#pragma once
// JSON conversions shared by the loader, the dump and calls by name.
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

// A short text of a value for error messages: what dump() writes, cut after about `limit`
// characters, with nesting past a few levels shown as [...] or {...}. Safe on values nested
// any depth.
std::string JsonExcerpt(const nlohmann::json& j, size_t limit = 80);
// A number that fits a float (1e300 would become infinity); false otherwise.
bool JsonToFloat(const nlohmann::json& j, float& out);
// A whole number (also 3.0) that fits an int; false otherwise.
bool JsonToInt(const nlohmann::json& j, int& out);
// Vec2, Vec3 and Color from JSON; false when the value has the wrong shape.
bool ReadJsonValue(FieldKind kind, void* value, const nlohmann::json& j);
MethodArg JsonToArg(const nlohmann::json& j);
nlohmann::json ArgToJson(const MethodArg& a);
// Any reflected value as JSON, as the state dump shows it.
nlohmann::json WriteJsonValue(const void* value, const TypeOps& ops);
nlohmann::json RefToJson(Handle h);

void RemapReferences(Object& copy, const std::unordered_map<uint32_t, Handle>& map,
                     const std::unordered_map<uint32_t, uint32_t>& generations);

}  // namespace engine
