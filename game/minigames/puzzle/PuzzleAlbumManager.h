#pragma once
// The puzzle album: the words a child builds from letter bricks, and the word chosen on the
// level pages. One lives for the whole run; a later copy (a scene that holds one is entered
// again) removes itself when it is created.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/letters/WordExample.h"

namespace game {

class PuzzleAlbumManager : public engine::Component {
public:
    static inline engine::Ref<PuzzleAlbumManager> Instance;  // the one live album

    std::vector<engine::Ref<WordExample>> words;  // in album order

    int PuzzleIndex() const { return puzzleIndex_; }
    void SetPuzzleIndex(int index) { puzzleIndex_ = index; }
    // words[PuzzleIndex], or nullptr when the index is outside the album or the word is gone.
    WordExample* Puzzle() const;
    // The next word, back to the first after the last.
    void SetNextWord();

    // Finished words are stored, so the level pages can mark them on later visits.
    bool IsFinished(int index) const;
    void MarkFinished(int index);
    // "Quillary-Puzzle-<word's template name>"; "" for an index outside the album.
    std::string FinishedKey(int index) const;

    void OnCreate() override;
    void Reflect(engine::Reflector& r) override;

private:
    int puzzleIndex_ = 0;
};

}  // namespace game
