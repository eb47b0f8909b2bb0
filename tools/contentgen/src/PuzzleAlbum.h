#pragma once
// The puzzle album: the words a child builds from letter bricks. Every letter of an album word
// must be one of the catalogue's letters exactly as its brick shows it, so no taa marbuta, no
// hamza forms and no alif maqsura.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Letters.h"
#include "Words.h"

namespace contentgen {

inline constexpr const char* kPuzzleAlbumName = "PuzzleAlbum";
inline constexpr int kPuzzleMinWords = 24;
inline constexpr int kPuzzleMinLetters = 2;
inline constexpr int kPuzzleMaxLetters = 5;

struct AlbumWord {
    std::string name;                  // template name, "puzzle-door"
    std::string text;                  // with diacritics, NFC
    std::vector<std::string> letters;  // Latin names, in reading order
    std::string media;        // speech (and picture) name under words/: an example word's id or "puzzle-<gloss>"
    bool ownMedia = false;    // true when the album makes its own speech
    std::string picture;      // picture name under words/: `media`, or the example word's with the same emoji
    bool ownPicture = false;  // true when the album draws its own picture
    WordData source;          // emoji and say, for its own media
    std::string field;        // "words[3]"
};

// Reads and checks the album. A word whose text is an example word's text shares that word's
// picture and speech; the others get their own speech (from `say`) and their own picture from
// `emoji` unless an example word shows the same emoji, whose picture they share. Throws ContentError
// naming the file and field.
std::vector<AlbumWord> LoadPuzzleAlbum(const std::string& path, const LetterSet& letters,
                                       const std::vector<WordData>& examples);

// "puzzle-<gloss>": a WordExample whose letters point at the letter templates.
nlohmann::json PuzzleWordTemplate(const AlbumWord& word, const LetterSet& letters);
// "PuzzleAlbum": the persistent album listing every word template in album order.
nlohmann::json PuzzleAlbumTemplate(const std::vector<AlbumWord>& words);

// Writes templates/puzzle-*.json and templates/PuzzleAlbum.json under `outDir`, and removes the
// templates of words no longer in the album.
void WritePuzzleTemplates(const std::string& outDir, const std::vector<AlbumWord>& words, const LetterSet& letters);

// The puzzle's drawn pictures under sprites/puzzle/: "tile" (a white rounded square for bricks
// and slots, 1.6 units wide), "plain" (a white unit square) and "done" (the mark of a word
// already built).
void WritePuzzleSprites(const std::string& outDir);

}  // namespace contentgen
