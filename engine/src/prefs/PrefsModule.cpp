/*
 * Creates the preferences store for the given path and hands its ownership to the engine.
 */
#include "engine/prefs/PrefsModule.h"

#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"

namespace engine {

void RegisterPrefsModule(Engine& engine, std::string path) {
    engine.SetService(std::make_unique<Prefs>(std::move(path)));
}

}  // namespace engine
