#pragma once
// The whole content build and the authoring helpers, as the command line runs them.
#include <functional>
#include <string>
#include <vector>

namespace contentgen {

struct PipelineOptions {
    std::string sourceDir;              // authored content: letters.json, words.json
    std::vector<std::string> fontDirs;  // searched in order for font files
    std::string outDir;                 // the build tree's content folder
    std::string reviewDir;              // when set, the review sheets (letters, word pictures) are drawn here
    std::string docsDir;                // when set, the review sheets are also written here
    std::string voiceDir;               // recordings that win over synthesised speech ("": <source>/voice)
    std::string espeak = "espeak-ng";
    std::string sox = "sox";
    int jobs = 0;  // 0: one per hardware thread
};

// Builds every output; throws ContentError on bad data. Writes "<out>/content.stamp" last.
void BuildAll(const PipelineOptions& options);
void WritePreviews(const PipelineOptions& options, const std::string& onlyLetter);
// Authoring: the letters file with the strokes of `letter` (all when empty) resampled every
// `spacing` units (0: kept) and moved onto the glyph's centre line.
std::string CentredLettersJson(const PipelineOptions& options, const std::string& letter, float spacing);

struct WordData;
struct LetterSet;
// Reads every word (and every letter's vowel clips) through espeak-ng and fails, naming the
// field, where the stress falls on another syllable than the word data says or where the first
// vowel heard is not the first letter's mark.
void CheckSpeech(const std::vector<WordData>& words, const LetterSet& letters, const std::string& wordsFile,
                 const std::string& espeak, int jobs);

// Runs work(0..count-1) on up to `jobs` threads (0: one per hardware thread). Rethrows the
// error of the lowest failing index as a ContentError once all work has stopped.
void ParallelFor(size_t count, int jobs, const std::function<void(size_t)>& work);

// The first "<dir>/<file>" that exists among the font folders; fails naming the file.
std::string FindFont(const std::vector<std::string>& dirs, const std::string& file, const std::string& requiredBy);

}  // namespace contentgen
