#pragma once
// The parent's recorder: for every letter name and every word of the current catalogue, a
// parent records their own voice, hears it back, and keeps it (played from then on wherever
// the built-in clip was) or discards it. Kept clips live in the user's data folder.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Recording.h"
#include "engine/core/Component.h"
#include "engine/render/Image.h"
#include "engine/text/ArabicText.h"

namespace game {

class VoiceRecorder : public engine::Component {
public:
    engine::Ref<engine::ArabicText> itemText;    // the letter or word to say
    engine::Ref<engine::Image> itemImage;        // its picture
    engine::Ref<engine::ArabicText> statusText;  // what just happened, in words a parent reads
    engine::Ref<engine::AudioSource> speaker;    // plays clips and the take; this object's when unset
    float maxSeconds = 6;                        // a take stops by itself after this long

    enum class State { Idle, Recording, Take, Kept, NoMicrophone, NothingHeard, Failed };

    // Buttons.
    void NextItem();
    void PreviousItem();
    // Starts a take, or ends the one being made.
    void Record();
    // Plays the new take, or else the item's clip as the child hears it now.
    void Listen();
    // Keeps the take as the item's clip.
    void Keep();
    // Drops the take; the item's clip stays as it was.
    void Discard();
    // Deletes the item's kept recording: the built-in clip plays again.
    void UseBuiltIn();

    State state() const { return state_; }
    int item() const { return item_; }
    int itemCount() const { return int(items_.size()); }
    // The clip name of the current item ("letters/baa", "words/baa-duck"); "" without items.
    std::string ItemClip() const;
    // Whether the current item plays a kept recording.
    bool ItemRecorded() const;

    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void Reflect(engine::Reflector& r) override;

private:
    struct Item {
        std::string text;
        std::string clip;
        engine::Asset<engine::Sprite> image;
    };
    void CollectItems();
    void Show();
    void EndTake();
    void Say(State state, const std::string& message);
    engine::AudioSource* Speaker();

    std::vector<Item> items_;
    int item_ = 0;
    State state_ = State::Idle;
    std::string stateName_ = "idle";  // for the dump
    engine::Take take_;
    std::shared_ptr<engine::AudioClip> takeClip_;
};

}  // namespace game
