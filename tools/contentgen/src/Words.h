#pragma once
// The authored example words: text with full diacritics, picture, the letters it is made of.
#include <string>
#include <vector>

#include "Letters.h"

namespace contentgen {

struct WordData {
    std::string id;                       // "baa-duck": file names
    int letterIndex = 0;                  // index of its first letter in the alphabet
    std::string text;                     // with full diacritics, NFC
    std::string gloss;                    // English, lower case
    std::u32string emoji;                 // the picture's code points
    std::vector<std::string> letters;     // Latin names of the word's letters, in order
    std::string say;                      // what espeak-ng is given instead of the text ("" = from the text)
    int vowelMark = 0;                    // 0 fatha, 1 kasra, 2 damma: the mark on the first letter
    int stress = 0;                       // the stressed syllable counted from the end (1 = the last)
    std::vector<std::string> alsoCalled;  // other names a child may give the picture
    std::string field;                    // "words[4]"
};

// Reads and checks the words against the letters. Throws ContentError naming the file and field.
std::vector<WordData> LoadWords(const std::string& path, const LetterSet& letters);

// The syllables espeak-ng reads in its phoneme output (`espeak-ng -q -x`): each run of vowels
// is one syllable; the primary stress mark stands before the stressed one.
struct SpokenWord {
    int syllables = 0;
    int stress = 0;       // counted from the end (1 = the last), 0 when no syllable is stressed
    char firstVowel = 0;  // 'a', 'i' or 'u': the vowel of the first syllable
};
SpokenWord ReadPhonemes(const std::string& phonemes);

// Pictures a child could put in another box of one sorting round (a few consecutive letters):
// for each word, the letters (as text) whose box the picture could also go in, from
// `alsoCalled` and from pictures two words share.
std::vector<std::vector<std::string>> SortingClashes(const std::vector<WordData>& words, const LetterSet& letters,
                                                     int roundSize);

// The Latin name of the letter a base character is written with (alif for أ, taa for ة...),
// or "" for a character that is no letter of the word.
std::string LetterOfCharacter(char32_t c, const LetterSet& letters);

// What espeak-ng reads for a word: the shadda moved before the vowel mark it carries (espeak
// drops a vowel written after the shadda at a word's end) and a final taa marbuta read in pause
// form (its vowel kept, no "t").
std::string SpeakableText(const std::string& text);

}  // namespace contentgen
