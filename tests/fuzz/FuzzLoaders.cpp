// One libFuzzer entry for every loader of hand-written files; QUILLARY_FUZZ_TARGET picks which.
// Each input gets a fresh engine set up as the game sets it up, so no state carries over
// between inputs and a report always replays from its one input file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "runtime/InputScript.h"
#include "runtime/Runtime.h"

namespace {

const std::string_view kTarget = QUILLARY_FUZZ_TARGET;

std::filesystem::path& ScratchRoot() {
    static std::filesystem::path root;
    return root;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void RunEngineTarget(const std::string& text) {
    app::RunOptions options;
    options.headless = true;
    options.prefsFile = (ScratchRoot() / "prefs.db").string();
    engine::EngineConfig config;
    // The scratch folder first, so the animator loader reads the fuzzed file; the real content
    // after it, so scenes may name real templates and assets.
    config.contentRoots = app::DefaultContentRoots();
    config.contentRoots.insert(config.contentRoots.begin(), ScratchRoot().string());
    engine::Engine engine(config);
    app::SetUpEngine(engine, options);
    if (kTarget == "scene") {
        if (engine.LoadSceneFromText("Fuzz", text, "fuzz.json"))
            for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60.0);
    } else if (kTarget == "template") {
        if (engine::Object* root = engine.LoadTemplateFromText("Fuzz", text, "templates/Fuzz.json")) {
            // Placing a copy runs the clone path and wakes the copied components.
            engine.LoadSceneFromText("Empty", R"({"objects": []})", "empty.json");
            engine.Instantiate(*root);
            engine.Frame(1.0 / 60.0);
        }
    } else {
        WriteFile(ScratchRoot() / "animators" / "Fuzz.json", text);
        engine.assets().Load<engine::AnimatorController>("Fuzz");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    char pattern[] = "/tmp/quillary-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    ScratchRoot() = pattern;
    std::filesystem::create_directories(ScratchRoot() / "animators");
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(ScratchRoot(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (kTarget == "input") {
        std::vector<app::ScriptStep> steps;
        std::string error;
        app::ParseInputScript(text, "fuzz.json", steps, error);
        app::ScriptStep step;
        app::ParseCallOption(text, step, error);
        app::ParseSetOption(text, step, error);
    } else {
        RunEngineTarget(text);
    }
    engine::Log::Clear();
    return 0;
}
