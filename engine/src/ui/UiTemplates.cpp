/*
 * Finds a template by name, and parses the JSON only when no root has that name yet.
 */
#include "UiTemplates.h"

#include "engine/core/Engine.h"

namespace engine {

Object* UiTemplate(Engine& engine, const std::string& name, const char* json) {
    if (Object* existing = engine.templates().FindRoot(name)) return existing;
    return engine.LoadTemplateFromText(name, json, "built-in UI template '" + name + "'");
}

}  // namespace engine
