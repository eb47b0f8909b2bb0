/*
 * Keeps the chosen word's index and stores a finished mark for each word in Prefs. The first album
 * created registers itself in Instance and outlives scene loads, so the choice carries from one
 * scene to the next.
 */
#include "game/minigames/puzzle/PuzzleAlbumManager.h"

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/tracing/DataManager.h"

namespace game {

WordExample* PuzzleAlbumManager::Puzzle() const {
    if (puzzleIndex_ < 0 || puzzleIndex_ >= int(words.size())) return nullptr;
    return words[size_t(puzzleIndex_)].Get();
}

void PuzzleAlbumManager::SetNextWord() {
    // With three words, 2 leads back to 0; an empty album stays at 0.
    puzzleIndex_ = puzzleIndex_ + 1 < int(words.size()) ? puzzleIndex_ + 1 : 0;
}

std::string PuzzleAlbumManager::FinishedKey(int index) const {
    if (index < 0 || index >= int(words.size())) return "";
    const WordExample* w = words[size_t(index)].Get();
    // Keyed by object name, not by index: reordering the album keeps the marks, renaming a word's
    // object loses its mark.
    return w ? DataManager::prefix + "Puzzle-" + w->object().name : "";
}

bool PuzzleAlbumManager::IsFinished(int index) const {
    const std::string key = FinishedKey(index);
    auto* store = engine::Engine::Current().GetService<engine::Prefs>();
    return !key.empty() && store && store->GetInt(key, 0) == 1;
}

void PuzzleAlbumManager::MarkFinished(int index) {
    const std::string key = FinishedKey(index);
    auto* store = engine::Engine::Current().GetService<engine::Prefs>();
    if (key.empty() || !store || store->GetInt(key, 0) == 1) return;
    store->SetInt(key, 1);
    store->Save();
}

void PuzzleAlbumManager::OnCreate() {
    auto& eng = engine::Engine::Current();
    // An album already being destroyed does not count as live, so a new one can take its place.
    if (PuzzleAlbumManager* live = Instance.Get(); live && live != this && !live->object().pendingDestroy()) {
        eng.Destroy(&object());
        return;
    }
    Instance = this;
    puzzleIndex_ = 0;
    eng.DontDestroyOnLoad(&object());
}

void PuzzleAlbumManager::Reflect(engine::Reflector& r) {
    r.Field("words", words);
    r.Field("PuzzleIndex", puzzleIndex_);
    r.Method("SetNextWord", &PuzzleAlbumManager::SetNextWord);
}

}  // namespace game
