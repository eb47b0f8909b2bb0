/*
 * Makes the game's spoken clips and sound effects by running espeak-ng and sox. Speech starts from
 * a recording or from synthesis in MakeSpeech and is trimmed and levelled by FinishSpeech; effects
 * and music are recipes from GameSounds that MakeSound renders note by note, mixes and levels.
 * RecipeKey sums up what a clip is made from, and ClipCache compares that text with the one stored
 * at the last build. A caller asks Fresh first, calls Store after a clip is made and Save at the
 * end. Intermediate files are named after the clip, so the same clip must not be made twice at
 * once.
 */
#include "Audio.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "Errors.h"
#include "Json.h"
#include "Process.h"
#include "Wav.h"

namespace fs = std::filesystem;

namespace contentgen {

namespace {

// The mixer's own rate: a clip at any other rate is resampled when it is first played, which
// for the music loop cost 30 ms of start-up.
constexpr int kRate = 44100;
constexpr double kSpeechRmsDb = -20;  // every spoken clip is levelled to this loudness
// Ceiling for the loudest peak. Where it clashes with the loudness target it wins, and the clip
// stays quieter than the target.
constexpr double kSpeechPeakDb = -1;
// Used for synthesis and in the cache key, so a change here remakes the synthesised clips.
// SpeechPhonemes takes the voice from index 1, so that entry must stay second.
const char* kEspeakArgs[] = {"-v", "ar", "-s", "140", "-p", "50"};

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

// Slashes become underscores so that all scratch files lie directly in workDir: "sfx/win" with
// ".mix.wav" gives "sfx_win.mix.wav".
std::string Scratch(const AudioTools& t, const std::string& name, const std::string& suffix) {
    std::string flat = name;
    for (char& c : flat)
        if (c == '/') c = '_';
    return (fs::path(t.workDir) / (flat + suffix)).string();
}

}  // namespace

// FNV-1a of a file's bytes: a recording is remade when its content changes, not its time.
std::string FileHash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint64_t h = 1469598103934665603ull;
    char buf[65536];
    // The last block is usually short, which makes read fail, yet gcount still tells how many
    // bytes arrived. Without the second test the tail of the file would be left out of the hash.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        // The cast keeps bytes above 127 from being sign-extended and flipping the upper bits of
        // the hash.
        for (std::streamsize i = 0; i < in.gcount(); ++i) h = (h ^ uint8_t(buf[i])) * 1099511628211ull;
    }
    char out[24];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// Maps clip names to recording paths. It is strict on purpose of the result: a file of another
// type or with an unknown name stops the build, so a misspelt recording cannot be passed over
// silently.
std::map<std::string, std::string> FindRecordings(const std::string& voiceDir, const std::vector<std::string>& names) {
    std::map<std::string, std::string> out;
    if (voiceDir.empty() || !fs::is_directory(voiceDir)) return out;
    const std::set<std::string> known(names.begin(), names.end());
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(voiceDir))
        if (e.is_regular_file()) files.push_back(e.path());
    // Sorting fixes which of two clashing recordings is reported as the second, whatever order the
    // folder is read in.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::string ext = f.extension().string();
        // Only the extension is lowered, so "X.WAV" counts as a recording; the clip name must
        // match in its exact case.
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".md" || ext == ".txt") continue;
        if (ext != ".wav" && ext != ".flac" && ext != ".ogg")
            Fail(f.string(), "", "a recording is a .wav, .flac or .ogg file");
        const std::string name = fs::relative(f, voiceDir).replace_extension().generic_string();
        if (!known.count(name))
            Fail(f.string(), "",
                 "\"" + name +
                     "\" is no spoken clip (letters/<latin>, vowels/<latin>-fatha|kasra|damma, words/<id>: see "
                     "sounds.manifest.json)");
        // The name has no extension, so the same clip as .ogg and .wav collides here. emplace
        // leaves the first entry in place, and the message can show its path.
        if (!out.emplace(name, f.string()).second)
            Fail(f.string(), "", "a second recording of " + name + " (" + out[name] + ")");
    }
    return out;
}

// A recording counts by its content and not its path, a synthesised clip by its text and espeak-ng
// arguments. The peak limit and the trim settings are not in the key, so after changing them raise
// the number behind "recorded" or "speech" to have existing clips remade.
std::string RecipeKey(const SpeechClip& clip) {
    if (!clip.recording.empty()) return "recorded 1|" + Num(kSpeechRmsDb) + "|" + FileHash(clip.recording);
    std::string key = "speech 2|";
    for (const char* a : kEspeakArgs) key += std::string(a) + " ";
    return key + "|" + Num(kSpeechRmsDb) + "|" + clip.say;
}

// Covers each note's timing, wave, pitch, gain, fades and chord, then the effects in order. The
// recipe's name is left out because the cache already looks up by name.
std::string RecipeKey(const SoundRecipe& r) {
    std::ostringstream key;
    key << "sound 2|" << r.peakDb;
    for (const Note& n : r.notes) {
        key << "|" << n.start << "," << n.length << "," << n.wave << "," << n.frequency << "," << n.gainDb << ","
            << n.fadeIn << "," << n.fadeOut;
        for (const auto& c : n.chord) key << "+" << c;
    }
    for (const auto& e : r.effects) key << "|" << e;
    return key.str();
}

// Works in two sox passes because the gain can only be worked out once the silence is gone and the
// trimmed clip has been measured. The source is used for error messages only.
void FinishSpeech(const AudioTools& t, const std::string& raw, const std::string& outPath, const std::string& source) {
    // The silence effect cuts at the start only, so the pass below reverses the clip, cuts again
    // and reverses it back. The -R option makes sox's random numbers repeat, so equal input gives
    // equal output.
    const std::string trimmed = outPath + ".trim.wav";
    // Trim leading and trailing silence, keep a short breath around the word.
    RunOrFail(
        {t.sox,     "-R",   raw,    "-b",   "16",      trimmed,   "channels", "1",    "rate", std::to_string(kRate),
         "silence", "1",    "0.01", "-48d", "reverse", "silence", "1",        "0.01", "-48d", "reverse",
         "pad",     "0.03", "0.06"},
        source);
    const WavInfo w = ReadWav(trimmed);
    // The length includes the 0.09 s of padding just added, so less than about 0.06 s of sound is
    // refused.
    if (w.seconds < 0.15 || w.rmsDb < -60) {
        fs::remove(trimmed);
        Fail(source, "", "almost nothing is heard (" + Num(w.seconds) + " s above the silence level)");
    }
    // With an average of -30 dB and a peak of -8 dB the wanted gain is 10, which would put the
    // peak at +2. It is cut to 7, so the peak lands on -1 and the average on -23.
    double gain = kSpeechRmsDb - w.rmsDb;
    if (w.peakDb + gain > kSpeechPeakDb) gain = kSpeechPeakDb - w.peakDb;
    // The very short fades bring both cut ends to zero without a click; "-0" places the fade-out
    // at the end of the clip.
    RunOrFail({t.sox, "-R", trimmed, "-b", "16", outPath, "gain", Num(gain), "fade", "q", "0.005", "-0", "0.02"},
              source);
    fs::remove(trimmed);
}

// A recording takes the place of synthesis but goes through the same finishing, so both kinds end
// up equally loud.
void MakeSpeech(const AudioTools& t, const SpeechClip& clip, const std::string& outPath) {
    std::filesystem::create_directories(fs::path(outPath).parent_path());
    if (!clip.recording.empty()) {
        FinishSpeech(t, clip.recording, outPath, clip.recording);
        return;
    }
    const std::string raw = Scratch(t, clip.name, ".raw.wav");
    std::vector<std::string> args{t.espeak};
    for (const char* a : kEspeakArgs) args.push_back(a);
    args.insert(args.end(), {"-w", raw, clip.say});
    RunOrFail(args, clip.source);
    // The raw file is removed on failure too, and the error is then passed on unchanged.
    try {
        FinishSpeech(t, raw, outPath, clip.source + " (espeak-ng given \"" + clip.say + "\")");
    } catch (...) {
        fs::remove(raw);
        throw;
    }
    fs::remove(raw);
}

// Asks espeak-ng for its phoneme text without playing anything, using the same voice as the clips.
// A negative result means that the program did not start, and the output then holds the reason.
std::string SpeechPhonemes(const AudioTools& t, const std::string& say, const std::string& source) {
    std::string out;
    const std::vector<std::string> args{t.espeak, "-v", kEspeakArgs[1], "-q", "-x", say};
    const int rc = RunProgram(args, out);
    if (rc < 0) Fail(source, "", "cannot run " + t.espeak + " (" + out + "); scripts/install-deps.sh installs it");
    if (rc != 0) Fail(source, "", t.espeak + " failed (exit " + std::to_string(rc) + "): " + out.substr(0, 400));
    // Output of blanks alone leaves a at npos, and substr would throw on that, so an empty string
    // is returned.
    const size_t a = out.find_first_not_of(" \n"), b = out.find_last_not_of(" \n");
    return a == std::string::npos ? "" : out.substr(a, b - a + 1);
}

// Renders each note to its own file, mixes the files, applies the effects and levels the result
// last.
void MakeSound(const AudioTools& t, const SoundRecipe& r, const std::string& outPath) {
    const std::string what = "sound " + r.name;
    std::vector<std::string> parts;
    for (size_t i = 0; i < r.notes.size(); ++i) {
        const Note& n = r.notes[i];
        const std::string part = Scratch(t, r.name, ".note" + std::to_string(i) + ".wav");
        // Starts from sox's null input and synthesises the note. The pad further down puts n.start
        // seconds of silence in front, so that files mixed from time zero sound at their right
        // moments.
        std::vector<std::string> args{t.sox, "-R", "-n", "-r",    std::to_string(kRate), "-c",  "1",
                                      "-b",  "16", part, "synth", Num(n.length),         n.wave};
        // Noise waves have no pitch; their empty frequency must not reach sox as an argument.
        if (!n.frequency.empty()) args.push_back(n.frequency);
        // Each chord tone is another wave of the same kind mixed onto the first: "triangle 196
        // triangle mix 293.7" is G3 with D4 above it.
        for (const auto& c : n.chord) args.insert(args.end(), {n.wave, "mix", c});
        // Every note fades in and out on its own, so no note starts or ends with a click.
        args.insert(args.end(), {"fade", "q", Num(n.fadeIn), Num(n.length), Num(n.fadeOut), "gain", Num(n.gainDb),
                                 "pad", Num(n.start), "0"});
        RunOrFail(args, what);
        parts.push_back(part);
    }
    if (parts.empty()) Fail(what, "", "has no notes");
    const std::string mix = Scratch(t, r.name, ".mix.wav");
    std::vector<std::string> args{t.sox, "-R"};
    // sox needs at least two inputs to mix, so a single note goes through without -m.
    if (parts.size() > 1) args.push_back("-m");
    args.insert(args.end(), parts.begin(), parts.end());  // mixed at 1/n each: no clipping before levelling
    args.insert(args.end(), {"-b", "16", mix});
    // Arguments are passed as separate strings, so "reverb 30 50 60" has to be split into four.
    // Effects run in the order of the recipe.
    for (const auto& e : r.effects) {
        std::istringstream words(e);
        for (std::string w; words >> w;) args.push_back(w);
    }
    RunOrFail(args, what);
    std::filesystem::create_directories(fs::path(outPath).parent_path());
    // Levelling comes last because mixing lowers the volume with the number of notes and the
    // effects change it again.
    RunOrFail({t.sox, "-R", mix, "-b", "16", outPath, "norm", Num(r.peakDb)}, what);
    for (const auto& p : parts) fs::remove(p);
    fs::remove(mix);
}

namespace {

// Equal temperament, twelve steps to a doubling: C4 is -9, so 440 * 2^(-0.75) = 261.6 Hz.
double Hz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}
std::string F(int semitonesFromA4) {
    return Num(Hz(semitonesFromA4));
}

// Semitones from A4 of the notes used below.
enum : int {
    // Being plain integers, notes can be shifted by adding: 12 is an octave and 7 a fifth, so G3 +
    // 7 = -7 = D4.
    C3 = -21,
    D3 = -19,
    E3 = -17,
    F3 = -16,
    G3 = -14,
    A3 = -12,
    B3 = -10,
    C4 = -9,
    D4 = -7,
    E4 = -5,
    F4 = -4,
    G4 = -2,
    A4 = 0,
    B4 = 2,
    C5 = 3,
    D5 = 5,
    E5 = 7,
    F5 = 8,
    G5 = 10,
    A5 = 12,
    B5 = 14,
    C6 = 15,
    E6 = 19,
    G6 = 22,
    C7 = 27
};

// The fade-out covers the last 80% of the note, so it dies away over nearly its whole length. The
// gain is in decibels.
Note Pluck(double start, int pitch, double length, double gain) {
    return {start, length, "pluck", F(pitch), gain, 0.003, length * 0.8, {}};
}
Note Sine(double start, int pitch, double length, double gain) {
    return {start, length, "sine", F(pitch), gain, 0.005, length * 0.8, {}};
}

SoundRecipe MusicLoop() {
    // Eight bars of a calm C - Am - F - G progression at 90 beats a minute: soft triangle chords
    // under a plucked arpeggio. Both ends fade to silence, so the loop joins without a click.
    SoundRecipe r{"music/background", {}, {"lowpass 2400", "reverb 30 50 60", "remix 1"}, -9};
    // Four beats of 60/90 s make 2.667 s a bar, so eight bars last 21.33 s.
    const double bar = 4 * 60.0 / 90.0;
    // Both tables are indexed by b % 4 and must keep the same chord order. Each arpeggio row
    // starts an octave above its chord's root.
    const int chords[4][3] = {{C4, E4, G4}, {A3, C4, E4}, {F3, A3, C4}, {G3, B3, D4}};
    const int arps[4][4] = {{C5, E5, G5, E5}, {A4, C5, E5, C5}, {F4, A4, C5, A4}, {G4, B4, D5, B4}};
    for (int b = 0; b < 8; ++b) {
        const int c = b % 4;
        const double t = b * bar;
        Note pad{t, bar, "triangle", F(chords[c][0]), -14, 0.4, 0.6, {F(chords[c][1]), F(chords[c][2])}};
        r.notes.push_back(pad);
        // A bass note one octave below the root of the chord.
        r.notes.push_back({t, bar, "sine", F(chords[c][0] - 12), -16, 0.3, 0.8, {}});
        for (int k = 0; k < 8; ++k) {
            if (b == 7 && k >= 6) break;  // let the last bar ring out before the loop point
            // Eight plucks a bar, 0.333 s apart and 0.6 s long, so they overlap. The four-note
            // pattern plays twice, and in odd bars the second time is an octave higher: b = 1, k =
            // 4 gives A4 + 12 = A5.
            r.notes.push_back(Pluck(t + k * bar / 8, arps[c][k % 4] + (k >= 4 ? 12 : 0) * (b % 2), 0.6, -10));
        }
    }
    // Added after the reverb, so the fade takes in its tail too; the trim then holds the clip to
    // eight bars.
    r.effects.push_back("fade q 0.05 " + Num(8 * bar) + " 1.2");
    r.effects.push_back("trim 0 " + Num(8 * bar));
    return r;
}

}  // namespace

// Notes list start, length, wave, frequency, gain, fade-in, fade-out and chord; a recipe ends with
// its effects and its peak in dB. A frequency such as "700:250" glides from the first pitch to the
// second. The silence padded on before a reverb gives its tail room to ring, and "remix 1" keeps
// one channel of the result.
std::vector<SoundRecipe> GameSounds() {
    std::vector<SoundRecipe> out;
    // A small rising chime.
    out.push_back(
        {"sfx/correct",
         {Pluck(0, C6, 0.35, -6), Pluck(0.07, E6, 0.35, -6), Pluck(0.14, G6, 0.45, -5), Sine(0.14, C7, 0.35, -18)},
         {"pad 0 0.3", "reverb 20 50 40", "remix 1"},
         -6});
    // A soft, low "uh-oh": two falling notes, rounded off so it never sounds harsh.
    out.push_back({"sfx/wrong",
                   {{0, 0.16, "triangle", F(G3), -4, 0.01, 0.06, {F(G3 + 7)}},
                    {0.17, 0.24, "triangle", F(D3), -4, 0.01, 0.16, {F(D3 + 7)}}},
                   {"lowpass 900"},
                   -8});
    // A happy arpeggio up to a ringing chord.
    {
        SoundRecipe r{"sfx/completed", {}, {"pad 0 0.4", "reverb 40 50 70", "remix 1"}, -4};
        const int run[] = {C5, E5, G5, C6, E6};
        // The last of the five plucks starts at 4 * 0.09 = 0.36 s, so the chord at 0.45 s falls on
        // the next step.
        for (int i = 0; i < 5; ++i) r.notes.push_back(Pluck(i * 0.09, run[i], 0.5, -7));
        r.notes.push_back({0.45, 0.9, "sine", F(C6), -12, 0.02, 0.8, {F(E6), F(G6)}});
        r.notes.push_back(Pluck(0.45, G6, 0.9, -9));
        out.push_back(r);
    }
    // A little fanfare for a solved question: up the chord and a bright held top.
    out.push_back({"sfx/win",
                   {Pluck(0, G5, 0.3, -7), Pluck(0.12, C6, 0.3, -7), Pluck(0.24, E6, 0.3, -7), Pluck(0.36, G6, 0.7, -6),
                    Sine(0.36, C7, 0.6, -16), Sine(0.36, E6, 0.7, -14)},
                   {"pad 0 0.3", "reverb 30 50 60", "remix 1"},
                   -5});
    // "Not here": one soft, low, rounded hum, gentler than the "uh-oh" of leaving the letter.
    out.push_back({"sfx/not_here", {{0, 0.22, "sine", F(A3), -6, 0.02, 0.15, {F(E4)}}}, {"lowpass 700"}, -14});
    // The fill draining away: a soft falling whistle.
    out.push_back({"sfx/drain", {{0, 0.35, "sine", "700:250", -6, 0.02, 0.25, {}}}, {"lowpass 1500"}, -15});
    // A muted double knock: the letter is not open yet.
    out.push_back({"sfx/locked",
                   {{0, 0.09, "sine", "260:150", -3, 0.002, 0.07, {}},
                    {0.11, 0.12, "sine", "230:130", -3, 0.002, 0.1, {}},
                    {0, 0.03, "pinknoise", "", -18, 0.001, 0.025, {}}},
                   {"lowpass 1500"},
                   -9});
    // A bright twinkle.
    out.push_back({"sfx/star",
                   {Sine(0, E6, 0.3, -8), Sine(0.06, G6, 0.35, -9), Sine(0.12, C7, 0.45, -10), Pluck(0, C6, 0.4, -10)},
                   {"tremolo 18 40", "pad 0 0.3", "reverb 30 50 50", "remix 1"},
                   -6});
    // A star falling into place: a gliding whistle and a soft plink.
    out.push_back({"sfx/drop_star",
                   {{0, 0.32, "sine", "1500:520", -6, 0.01, 0.1, {}}, Pluck(0.3, G5, 0.3, -6)},
                   {"pad 0 0.25", "reverb 20 50 30", "remix 1"},
                   -7});
    // A round "bloop".
    out.push_back({"sfx/bubble", {{0, 0.13, "sine", "280:1150", -3, 0.004, 0.06, {}}}, {"lowpass 3000"}, -10});
    // A short, soft tick.
    out.push_back(
        {"sfx/button_click",
         {{0, 0.035, "sine", "1900:1300", -4, 0.001, 0.03, {}}, {0, 0.02, "whitenoise", "", -20, 0.001, 0.018, {}}},
         {"highpass 500", "lowpass 6000"},
         -12});
    out.push_back(MusicLoop());
    return out;
}

// A missing file leaves the cache empty, so every clip counts as stale. Parsing is told not to
// throw; broken text yields a value that is not an object.
ClipCache::ClipCache(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    const json j = json::parse(ss.str(), nullptr, false);
    if (!j.is_object()) return;  // a damaged cache only costs a rebuild
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.value().is_string()) keys_[it.key()] = it.value().get<std::string>();
}

// The output must exist as well, so deleting a clip is enough to have it made again.
bool ClipCache::Fresh(const std::string& name, const std::string& key, const std::string& outPath) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second == key && fs::exists(outPath);
}

// Call this only once the clip has been written, or a failed one would count as fresh. The map is
// changed without a lock, so calls must not overlap.
void ClipCache::Store(const std::string& name, const std::string& key) {
    keys_[name] = key;
}

// Writes all entries, including those loaded earlier and not asked for in this run. Until this is
// called, stored keys exist in memory only.
void ClipCache::Save() const {
    json j = json::object();
    for (const auto& [k, v] : keys_) j[k] = v;
    SaveJsonFile(path_, j);
}

}  // namespace contentgen
