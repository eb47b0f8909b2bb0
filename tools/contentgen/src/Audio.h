#pragma once
// Speech from espeak-ng and sound effects from sox, both made at build time: each clip is
// trimmed of silence and brought to one loudness, and only remade when its recipe changes.
#include <map>
#include <string>
#include <vector>

namespace contentgen {

struct AudioTools {
    std::string espeak = "espeak-ng";
    std::string sox = "sox";
    std::string workDir;  // scratch files, one per clip
};

struct SpeechClip {
    std::string name;       // "words/baa-duck": written to sounds/<name>.wav
    std::string say;        // text or [[phonemes]] for espeak-ng
    std::string source;     // "content/words.json: words[4]", for messages
    std::string recording;  // a recorded file that wins over espeak-ng ("" = synthesise)
};

// The recordings in a voice folder, by clip name: "<voice>/letters/baa.wav" is the clip
// "letters/baa". WAV, FLAC and OGG files are taken; a file whose name is no clip of `names`,
// or two files for one clip, stop the build naming the file. Text files (notes) are ignored.
std::map<std::string, std::string> FindRecordings(const std::string& voiceDir, const std::vector<std::string>& names);

// One note of a synthesised sound.
struct Note {
    double start = 0;           // seconds
    double length = 0.2;        // seconds
    std::string wave = "sine";  // sox synth type: sine, triangle, pluck, square, whitenoise...
    std::string frequency;      // "440", "300:1200" (a sweep), or "" for noise
    double gainDb = 0;
    double fadeIn = 0.005, fadeOut = 0.05;
    std::vector<std::string> chord;  // more frequencies mixed into the same note
};

struct SoundRecipe {
    std::string name;  // "sfx/correct"
    std::vector<Note> notes;
    std::vector<std::string> effects;  // sox effects on the mix (before levelling)
    double peakDb = -3;                // the finished clip's peak
};

// The recipe text a clip is cached under; any change to it remakes the clip.
std::string RecipeKey(const SpeechClip& clip);
std::string RecipeKey(const SoundRecipe& recipe);

// Speaks `clip` into `outPath`: its recording or else espeak-ng's Arabic voice, then silence
// trimmed at both ends and levelled to one loudness (FinishSpeech). Throws ContentError naming
// the clip's source.
void MakeSpeech(const AudioTools& tools, const SpeechClip& clip, const std::string& outPath);
// Every spoken clip's last step, the same for synthesised and recorded ones: `raw` (any rate and
// channel count sox reads) becomes 16-bit mono at the mixer's rate with leading and trailing
// silence trimmed and one loudness.
void FinishSpeech(const AudioTools& tools, const std::string& raw, const std::string& outPath,
                  const std::string& source);

// What espeak-ng reads for `say`, in its phoneme notation with stress marks (`-q -x`).
std::string SpeechPhonemes(const AudioTools& tools, const std::string& say, const std::string& source);
void MakeSound(const AudioTools& tools, const SoundRecipe& recipe, const std::string& outPath);

// The game's effects and its background music loop.
std::vector<SoundRecipe> GameSounds();

// Remembers which recipe made each clip, so an unchanged clip is not made again.
class ClipCache {
public:
    explicit ClipCache(std::string path);
    bool Fresh(const std::string& name, const std::string& key, const std::string& outPath) const;
    void Store(const std::string& name, const std::string& key);
    void Save() const;

private:
    std::string path_;
    std::map<std::string, std::string> keys_;
};

}  // namespace contentgen
