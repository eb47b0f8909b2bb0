// One libFuzzer entry for every loader of hand-written files. The binary's name picks the loader
// (fuzz_scene, fuzz_template, fuzz_animator, fuzz_input), else $QUILLARY_FUZZ_TARGET does.
// One engine, set up as the game sets it up, serves every input (a fresh one per input spent
// most of the time on set-up); what an input leaves behind is destroyed before the next.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "runtime/InputScript.h"
#include "runtime/Runtime.h"

namespace {

std::string kTarget;

std::filesystem::path& ScratchRoot() {
    static std::filesystem::path root;
    return root;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// What set-up itself made (templates built in code, persistent services): kept.
struct {
    size_t persistent = 0, templates = 0;
} baseline;

std::unique_ptr<engine::Engine>& TheEngine() {
    static std::unique_ptr<engine::Engine> e;
    return e;
}

void StartEngine() {
    app::RunOptions options;
    options.headless = true;
    options.prefsFile = (ScratchRoot() / "prefs.db").string();
    engine::EngineConfig config;
    // The scratch folder first, so the animator loader reads the fuzzed file; the real and the
    // test content after it, so scenes may name their templates and assets.
    config.contentRoots = app::DefaultContentRoots();
    config.contentRoots.insert(config.contentRoots.begin(), ScratchRoot().string());
    config.contentRoots.push_back(QUILLARY_TEST_CONTENT);
    TheEngine() = std::make_unique<engine::Engine>(config);
    app::SetUpEngine(*TheEngine(), options);
    baseline.persistent = TheEngine()->persistentScene().roots().size();
    baseline.templates = TheEngine()->templates().roots().size();
}

// A load error must say where it is: the fuzzed file (its label) or a file it names. Two kinds
// name something else: the asset registry's line for a missing asset (the loader follows it
// with one naming the file and the field), and a woken component's check of its own object
// ("AudioSources on 'Audio' needs ...").
void CheckErrorsNameAFile(const char* label) {
    for (const auto& e : engine::Log::Entries()) {
        if (e.level != engine::LogLevel::Error) continue;
        if (e.message.find(label) != std::string::npos || e.message.find(".json") != std::string::npos ||
            e.message.rfind("asset '", 0) == 0 || e.message.find(" on '") != std::string::npos)
            continue;
        std::fprintf(stderr, "fuzz: load error names no file: %s\n", e.message.c_str());
        std::abort();
    }
}

void RunEngineTarget(const std::string& text) {
    engine::Engine& engine = *TheEngine();
    if (kTarget == "scene") {
        const bool loaded = engine.LoadSceneFromText("Fuzz", text, "fuzz.json");
        CheckErrorsNameAFile("fuzz.json");
        if (loaded)
            for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60.0);
    } else if (kTarget == "template") {
        engine::Object* root = engine.LoadTemplateFromText("Fuzz", text, "templates/Fuzz.json");
        CheckErrorsNameAFile("templates/Fuzz.json");
        if (root) {
            // Placing a copy runs the clone path and wakes the copied components.
            engine.LoadSceneFromText("Empty", R"({"objects": []})", "empty.json");
            engine.Instantiate(*root);
            engine.Frame(1.0 / 60.0);
        }
    } else {
        WriteFile(ScratchRoot() / "animators" / "Fuzz.json", text);
        engine.assets().Clear();
        std::string error;
        if (!engine.assets().Load<engine::AnimatorController>("Fuzz", &error) &&
            error.find("animators/Fuzz.json") == std::string::npos) {
            std::fprintf(stderr, "fuzz: controller error names no file: %s\n", error.c_str());
            std::abort();
        }
    }
    // Nothing of this input may reach the next one.
    engine.LoadSceneFromText("Empty", R"({"objects": []})", "empty.json");
    while (engine.persistentScene().roots().size() > baseline.persistent)
        engine.DestroyImmediate(engine.persistentScene().roots().back().get());
    while (engine.templates().roots().size() > baseline.templates)
        engine.DestroyImmediate(engine.templates().roots().back().get());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    engine::Log::SetEcho(false);
    const std::string name = *argc > 0 ? std::filesystem::path((*argv)[0]).filename().string() : "";
    if (name.rfind("fuzz_", 0) == 0 && name != "fuzz_loaders")
        kTarget = name.substr(5);
    else if (const char* env = std::getenv("QUILLARY_FUZZ_TARGET"))
        kTarget = env;
    if (kTarget != "scene" && kTarget != "template" && kTarget != "animator" && kTarget != "input") {
        std::fprintf(stderr,
                     "fuzz: run as fuzz_scene, fuzz_template, fuzz_animator or fuzz_input "
                     "(or set QUILLARY_FUZZ_TARGET)\n");
        std::exit(2);
    }
    char pattern[] = "/tmp/quillary-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    ScratchRoot() = pattern;
    std::filesystem::create_directories(ScratchRoot() / "animators");
    if (kTarget != "input") StartEngine();
    std::atexit([] {
        TheEngine().reset();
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
