/*
 * Checks that registering the prefs module makes the engine serve a store at the given path, and
 * that a value saved through it can be read from the file once that engine is gone.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsModule.h"

namespace {

TEST(PrefsModule, EngineServesTheStoreAtThePathGiven) {
    char pattern[] = "/tmp/quillary-prefs-module-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/prefs.db";
    {
        engine::Engine engine;
        EXPECT_EQ(engine.GetService<engine::Prefs>(), nullptr);
        engine::RegisterPrefsModule(engine, path);
        auto* prefs = engine.GetService<engine::Prefs>();
        ASSERT_NE(prefs, nullptr);
        EXPECT_EQ(prefs->path(), path);
        prefs->SetInt("stars", 2);
        EXPECT_TRUE(prefs->Save());
    }
    // The engine's scope has closed by now, so a new store can only get the value from disk.
    EXPECT_EQ(engine::Prefs(path).GetInt("stars"), 2);
    std::filesystem::remove_all(pattern);
}

}  // namespace
