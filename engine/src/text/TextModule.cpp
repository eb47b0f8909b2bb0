#include "engine/text/TextModule.h"

#include "engine/core/Engine.h"
#include "engine/text/ArabicText.h"
#include "engine/text/Label.h"
#include "engine/text/TextService.h"

namespace engine {

void RegisterTextModule(Engine& engine) {
    TextService& service = engine.SetService(std::make_unique<TextService>(&engine.assets()));
    engine.assets().RegisterLoader<Font>(
        [&service](const std::string& name, std::string& error) { return service.LoadFont(name, error); });
    engine.registry().Register<ArabicText>("ArabicText");
    engine.registry().Register<ArabicWorldText>("ArabicWorldText");
    engine.registry().Register<Label>("Label");
}

}  // namespace engine
