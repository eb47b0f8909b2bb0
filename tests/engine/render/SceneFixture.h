#pragma once
// An engine with the render module, a 200x200 screen and offscreen target, and a few sprites
// made in code: "white" (100x100 px, 1 unit at 100 px per unit), "red", "blue".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RenderTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine::test {

class SceneFixture : public ::testing::Test {
protected:
    static constexpr int kSize = 200;

    void SetUp() override {
        SortingLayers::Reset();
        Log::Clear();
        EngineConfig config;
        config.screenWidth = config.screenHeight = kSize;
        engine = std::make_unique<Engine>(config);
        RegisterRenderModule(*engine);
        AddSprite("white", Color::White());
        AddSprite("red", {1, 0, 0, 1});
        AddSprite("blue", {0, 0, 1, 1});
        std::string error;
        target = OffscreenTarget::Create(kSize, kSize, error);
        ASSERT_TRUE(target) << error;
    }
    void TearDown() override {
        target.reset();
        engine.reset();
    }

    void AddSprite(const std::string& name, Color c) {
        engine->assets().Add<Sprite>(name, Sprite::Create(Texture::Create(100, 100, c), name));
    }
    // A black-background camera with 20 px per unit, centred on the origin.
    static std::string CameraJson() {
        return R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                   "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#000000"}]})";
    }
    void Load(const std::string& objects) {
        ASSERT_TRUE(engine->LoadSceneFromText("Test", R"({"objects": [)" + objects + "]}", "test scene"));
        ASSERT_EQ(Log::CountAtLeast(LogLevel::Warning), 0u) << Log::Entries().front().message;
    }
    void Frame() { engine->Frame(1.0 / 60); }
    // Draws the scene and reads one pixel (x from the left, y from the bottom).
    Color Pixel(int x, int y) {
        RenderScene(*engine, *target);
        return target->ReadPixel(x, y);
    }
    void Render() { RenderScene(*engine, *target); }
    Color At(int x, int y) { return target->ReadPixel(x, y); }

    void Press(Vec2 p) {
        engine->input().QueuePointer(p, true);
        Frame();
    }
    void Release(Vec2 p) {
        engine->input().QueuePointer(p, false);
        Frame();
    }
    void Move(Vec2 p) {
        engine->input().QueueMove(p);
        Frame();
    }
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }
    template <class T>
    T* Get(const std::string& path) {
        Object* o = engine->Find(path);
        EXPECT_TRUE(o) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<OffscreenTarget> target;
};

}  // namespace engine::test
