#include "engine/text/TextModule.h"

#include "engine/core/Engine.h"
#include "engine/text/ArabicText.h"
#include "engine/text/Label.h"
#include "engine/text/TextService.h"

namespace engine {

namespace {
// Glyphs are kept across scenes (most text repeats), up to a few pages; past that the next
// scene starts the atlas afresh.
class TextSystem : public System {
public:
    explicit TextSystem(TextService& service) : service_(service) {}
    void OnSceneUnloaded() override { service_.TrimAtlas(kKeptPages); }
    static constexpr int kKeptPages = 2;  // 1 MB each

private:
    TextService& service_;
};
}  // namespace

void RegisterTextModule(Engine& engine) {
    TextService& service = engine.SetService(std::make_unique<TextService>(&engine.assets()));
    engine.AddSystem(std::make_unique<TextSystem>(service));
    engine.assets().RegisterLoader<Font>(
        [&service](const std::string& name, std::string& error) { return service.LoadFont(name, error); });
    engine.registry().Register<ArabicText>("ArabicText");
    engine.registry().Register<ArabicWorldText>("ArabicWorldText");
    engine.registry().Register<Label>("Label");
}

}  // namespace engine
