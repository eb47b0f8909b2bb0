/*
 * Runs one draggable picture of the sorting game. Starting it puts the word's sprite on the image,
 * adds the collider and queues the word to be spoken once the other pictures are quiet. From then
 * on a frame does work only while goingHome is set: GoHome stores the target and raises the flag,
 * OnUpdate moves the object, and FollowUserTouch lowers the flag so that the glide does not pull
 * against the finger.
 */
#include "game/minigames/sorting/SortingItem.h"

#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/letters/WordExample.h"
#include "game/tracing/Shape.h"

namespace game::SortingImages {

namespace {
// The longest a new picture waits for the previous one's word before saying its own.
constexpr float kMaxSpeechWait = 3.0f;
}  // namespace

void SortingItem::OnStart() {
    homePos = {0, 0};
    goingHome = false;
    if (auto* image = shapeImage.Get()) {
        if (auto* word = wordExample.Get()) image->sprite = word->image;
        auto* collider = image->object().AddComponent<engine::PolygonCollider2D>();
        collider->usedByComposite = true;
    }
    itemSpeech = object().GetComponent<engine::AudioSource>();
    anim = object().GetComponent<engine::Animator>();
    StartRoutine(SpeakWhenQuiet());
}

engine::Routine SortingItem::SpeakWhenQuiet() {
    // The picture sorted just before says its word first.
    const float until = engine::Time::time() + kMaxSpeechWait;
    // Gathered once, so a picture that appears during the wait is not waited for. They are held as
    // Refs and tested again each frame because a sorted picture may be gone before its word ends.
    std::vector<engine::Ref<engine::AudioSource>> others;
    for (auto* other : engine::Engine::Current().FindObjectsOfType<SortingItem>())
        if (other != this && other->itemSpeech) others.push_back(other->itemSpeech);
    auto othersSpeaking = [&others] {
        for (auto& source : others)
            if (source && source->isPlaying()) return true;
        return false;
    };
    while (othersSpeaking() && engine::Time::time() < until) co_await engine::NextFrame();
    Speak();
}

void SortingItem::OnUpdate() {
    if (!goingHome) return;
    const engine::Vec3 p = transform().position();
    const engine::Vec2 at{p.x, p.y};
    const engine::Vec2 towards = homePos - at;
    const float distance = glm::length(towards);
    const float step = goHomeSpeed * engine::Time::deltaTime();
    // The last step lands exactly on homePos instead of passing it: at speed 5 a 0.02 s frame
    // gives a step of 0.1, so a picture 0.08 away snaps. The same test catches distance 0, which
    // must not reach the division. goingHome stays set after landing, so arrival has to be told by
    // position.
    const engine::Vec2 next = distance <= step ? homePos : at + towards * (step / distance);
    transform().SetPosition({next.x, next.y, 0});
}

void SortingItem::FollowUserTouch() {
    homePos = {0, 0};
    goingHome = false;
}

void SortingItem::GoHome(engine::Vec2 position) {
    homePos = position;
    goingHome = true;
}

void SortingItem::Speak() {
    auto* source = itemSpeech.Get();
    auto* word = wordExample.Get();
    if (!source || !word) return;
    source->clip = word->speech;
    source->Play();
}

void SortingItem::PlayCorrect() {
    if (auto* effect = correctEffect.Get()) {
        effect->object().SetActive(true);
        effect->Play();
    }
    Speak();
}

void SortingItem::Reflect(engine::Reflector& r) {
    r.Field("shapeImage", shapeImage);
    r.Field("shape", shape);
    r.Field("wordExample", wordExample);
    r.Field("correctEffect", correctEffect);
    r.Field("itemSpeech", itemSpeech);
    r.Field("homePos", homePos);
    r.Field("goingHome", goingHome);
    r.Field("anim", anim);
}

}  // namespace game::SortingImages
