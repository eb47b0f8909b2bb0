#pragma once
// Plugs stored preferences into an engine as its Prefs service.
#include <string>

namespace engine {

class Engine;

// Opens the store at `path` (usually Prefs::DefaultPath(); headless runs pass a scratch file)
// and makes it the engine's Prefs service, replacing any earlier one. The engine owns it.
void RegisterPrefsModule(Engine& engine, std::string path);

}  // namespace engine
