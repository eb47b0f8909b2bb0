/*
 * Turns the source tables of letters, words and puzzle album into a content folder of sprites,
 * sound clips, manifests and templates. BuildAll is the full run: it loads and checks the sources,
 * draws the pictures, makes the clips, deletes leftovers, writes the manifests and templates, and
 * puts down content.stamp last, so a folder without that stamp is no finished build. The slow
 * steps go through ParallelFor, where items fill their own slot of a pre-sized vector or write
 * their own files, and the clip cache is shared under a mutex. WritePreviews and
 * CentredLettersJson load the same letters for work on single letters, without a build.
 */
#include "Pipeline.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "Art.h"
#include "Audio.h"
#include "BalloonArt.h"
#include "Compress.h"
#include "ContactSheet.h"
#include "Errors.h"
#include "GameArt.h"
#include "GameContent.h"
#include "Icons.h"
#include "Json.h"
#include "LetterBuild.h"
#include "Letters.h"
#include "Palette.h"
#include "PuzzleAlbum.h"
#include "SnakePaths.h"
#include "Templates.h"
#include "Utf8.h"
#include "Wav.h"
#include "Words.h"

namespace fs = std::filesystem;

namespace contentgen {

// The first directory that holds the file wins, so the order of `dirs` is the order of preference.
// When none has it, the error names `requiredBy` as the source and lists every directory tried.
std::string FindFont(const std::vector<std::string>& dirs, const std::string& file, const std::string& requiredBy) {
    for (const auto& d : dirs) {
        const fs::path p = fs::path(d) / file;
        if (fs::exists(p)) return p.string();
    }
    std::string where;
    for (const auto& d : dirs) where += (where.empty() ? "" : ", ") + d;
    Fail(requiredBy, "", "font " + file + " not found in " + where + " (scripts/install-deps.sh installs the fonts)");
}

// Runs work(0) to work(count - 1) on several threads and returns when all have ended. `work` is
// called from many threads at once, so it must touch only what belongs to its own index or take a
// lock. A failing item does not stop the others; afterwards the failure with the lowest index is
// thrown as a ContentError carrying the original message.
void ParallelFor(size_t count, int jobs, const std::function<void(size_t)>& work) {
    // Never more threads than items, and at least one. Three items with jobs = 8 give 3 threads;
    // no items give 1, which finds nothing to do. hardware_concurrency may return 0 when it cannot
    // tell, hence the inner max.
    const size_t threads = std::max<size_t>(
        1, std::min<size_t>(count, jobs > 0 ? size_t(jobs) : std::max(1u, std::thread::hardware_concurrency())));
    std::atomic<size_t> next{0};
    std::mutex errorMutex;
    std::string firstError;
    // `count` is no valid index, so it stands for "nothing failed".
    size_t firstErrorIndex = count;
    auto run = [&] {
        // The atomic increment hands each index to exactly one thread, and a thread that finishes
        // early simply takes the next one, so long and short items even out.
        for (size_t i; (i = next++) < count;) {
            try {
                work(i);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(errorMutex);
                // Errors arrive in any order, so a later one replaces the kept one only when its
                // index is lower. If items 7 and then 2 fail, the message of item 2 is reported.
                if (i < firstErrorIndex) firstErrorIndex = i, firstError = e.what();
            }
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is the remaining worker: it runs the same loop below
    // instead of waiting idle.
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    for (auto& t : pool) t.join();
    // The same item fails first however the work was spread, so messages are deterministic.
    if (firstErrorIndex < count) throw ContentError(firstError);
}

namespace {

std::string LettersPath(const PipelineOptions& o) {
    return (fs::path(o.sourceDir) / "letters.json").string();
}

}  // namespace

// Draws one PNG per letter and prints its measurements, for the letter whose latin name is `only`,
// or for all of them when `only` is empty. A letter whose strokes cannot be built gets its error
// printed and the loop goes on, so one unfinished letter does not hide the rest.
void WritePreviews(const PipelineOptions& o, const std::string& only) {
    const LetterSet set = LoadLetters(LettersPath(o), true);
    FontFile font(FindFont(o.fontDirs, set.fontFile, set.file));
    FontFile labels(FindFont(o.fontDirs, "NotoSans-Regular.ttf", "contentgen"));
    fs::create_directories(o.outDir);
    for (const auto& l : set.letters) {
        if (!only.empty() && l.latin != only) continue;
        const LetterGlyph g = RenderLetterGlyph(font, set, l);
        WritePng((fs::path(o.outDir) / (l.latin + ".png")).string(), LetterPreview(g, l, labels));
        std::printf("%s: %.2f x %.2f units, baseline %.2f\n", l.latin.c_str(), double(g.SizeUnits().x),
                    double(g.SizeUnits().y), double(g.baseline));
        // The picture is written before this, so a letter with no strokes yet still gets its
        // preview.
        if (!l.strokes.empty()) {
            try {
                const LetterBuild b = BuildLetter(font, set, l);
                for (const auto& w : b.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
                // Which fill would follow the finger better: the authored one or the other kind.
                for (size_t k = 0; k < l.strokes.size(); ++k) {
                    // The comparison swaps Radial and Linear; a Point fill has no counterpart to
                    // try.
                    if (l.strokes[k].fill == FillMethod::Point) continue;
                    // Works on a copy with a single stroke changed, so each comparison differs
                    // from the authored letter in that stroke alone and `l` stays as loaded.
                    LetterData other = l;
                    other.strokes[k].fill =
                        l.strokes[k].fill == FillMethod::Radial ? FillMethod::Linear : FillMethod::Radial;
                    // Stays "fails" when the letter cannot be built with the other kind of fill.
                    // That is a result worth printing, not an error, so the exception below is
                    // swallowed.
                    std::string alt = "fails";
                    try {
                        const LetterBuild ob = BuildLetter(font, set, other);
                        alt = std::to_string(int(ob.strokes[k].tracking * 100));
                    } catch (const ContentError&) {
                    }
                    std::printf("%s stroke %zu: %s %d%% (other kind %s%%), completes at %.2f, shown %d%%\n",
                                l.latin.c_str(), k + 1, FillMethodName(b.strokes[k].fill.method),
                                int(b.strokes[k].tracking * 100), alt.c_str(), double(b.strokes[k].fill.completeOffset),
                                int(b.strokes[k].revealed * 100));
                }
            } catch (const ContentError& e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
        }
    }
}

// Returns the text of letters.json with the guide points of the chosen letters (all when `latin`
// is empty) replaced by centred ones, and writes no file itself. The file is read twice: as a
// LetterSet for the geometry, and as raw JSON so that every field not touched here goes back out
// with its value.
std::string CentredLettersJson(const PipelineOptions& o, const std::string& latin, float spacing) {
    const std::string path = LettersPath(o);
    const LetterSet set = LoadLetters(path, true);
    FontFile font(FindFont(o.fontDirs, set.fontFile, set.file));
    json doc = LoadJsonFile(path);
    // The index i addresses both the loaded set and the raw document, so this relies on both
    // holding the letters in the same order. Skipped letters must still count, which is why the
    // loop runs by index.
    for (size_t i = 0; i < set.letters.size(); ++i) {
        const LetterData& l = set.letters[i];
        if (!latin.empty() && l.latin != latin) continue;
        const auto moved = CentredGuidePoints(RenderLetterGlyph(font, set, l), l, spacing);
        for (size_t k = 0; k < moved.size(); ++k) {
            json pts = json::array();
            // Two decimals are kept, so 1.23456 is stored as 1.23.
            for (Vec2 p : moved[k]) pts.push_back({std::round(p.x * 100) / 100, std::round(p.y * 100) / 100});
            doc["letters"][i]["strokes"][k]["points"] = pts;
        }
    }
    return doc.dump(1, ' ', false);
}

namespace {

// Index 0, 1, 2 means fatha, kasra, damma here, in kVowelMarks, in LetterData::sayVowels, in
// WordData::vowelMark and in the 'a', 'i', 'u' of CheckSpeech. Reordering one of them without the
// others would pair letters with the wrong sound.
const char* kVowelNames[3] = {"fatha", "kasra", "damma"};
const char32_t kVowelMarks[3] = {0x064E, 0x0650, 0x064F};

std::string VowelClip(const LetterData& l, int mark) {
    return "vowels/" + l.latin + "-" + kVowelNames[mark];
}

// The letter written with one short vowel: alif carries its hamza (أَ إِ أُ).
std::string VowelText(const LetterData& l, int mark) {
    // Kasra (mark 1) takes the hamza below the alif, the other two take it above. The mark is
    // appended after the letter because a combining mark belongs to the character before it.
    std::u32string t;
    t += l.character == U'ا' ? (mark == 1 ? U'إ' : U'أ') : l.character;
    t += kVowelMarks[mark];
    return EncodeUtf8(t);
}

// An authored `say` wins over the written text; CheckSpeech and the clips both go through here, so
// what was checked is what gets spoken.
std::string WordSay(const WordData& w) {
    return w.say.empty() ? SpeakableText(w.text) : w.say;
}

// The same rule for a letter with a vowel: the authored `say` if there is one, else the letter
// written with its mark.
std::string LetterVowelSay(const LetterData& l, int mark) {
    return l.sayVowels[mark].empty() ? VowelText(l, mark) : l.sayVowels[mark];
}

// Word pictures: pixels across, and units across in the world.
constexpr int kWordPictureSize = 232;
// With 232 pixels across this gives 232 / 2.56 = 90.625 pixels per unit in the sprite's settings.
// Since that value is derived, changing the pixel size leaves the size in the world alone.
constexpr double kWordPictureUnits = 2.56;

// A sorting round shows this many consecutive letters.
constexpr int kSortingRound = 3;

// Writes the sprite and its settings for one word and returns the picture as written, after the
// reduction to 256 colours, so the review sheet shows the very pixels that ship. `wordsFile` is
// used for error messages alone: album words pass the album's file.
RgbaImage WriteWordPicture(FontFile& emoji, const WordData& w, const std::string& outDir,
                           const std::string& wordsFile) {
    RgbaImage pic;
    try {
        pic = emoji.RenderEmoji(w.emoji);
    } catch (const ContentError& e) {
        // RenderEmoji knows nothing of the table, so its error is raised again with the file and
        // field the emoji came from.
        Fail(wordsFile, w.field + ".emoji", e.what());
    }
    // Large and readable: the picture fitted into a square, the way the cards show it. The
    // square is as big as a picture is ever drawn on a 1280x720 or 800x1280 screen (226 px, the
    // mark quiz's; the emoji itself has 136 px), and 2.56 units wide at any size.
    const int size = kWordPictureSize, inner = size * 15 / 16;
    // Scaling by the longer side keeps the proportions. A 136x128 picture gets 217 / 136 = 1.596
    // and becomes 217x204, drawn at (7, 14).
    const float scale = float(inner) / std::max(pic.width, pic.height);
    const int pw = int(std::lround(pic.width * scale)), ph = int(std::lround(pic.height * scale));
    RgbaImage square(size, size, {255, 255, 255, 0});
    square.Draw(Resize(pic, pw, ph), (size - pw) / 2, (size - ph) / 2);
    const std::string base = outDir + "/sprites/words/" + w.id;
    fs::create_directories(fs::path(base).parent_path());
    // Drawn at about their size, so a dithered 256-colour palette looks the same at a third of the bytes.
    const RgbaImage shipped = Expand(QuantisePalette(square));
    WritePng(base + ".png", shipped);
    SaveJsonFile(base + ".json",
                 {{"pixelsPerUnit", size / kWordPictureUnits}, {"pivot", {0.5, 0.5}}, {"readable", true}});
    return shipped;
}

// The stroke numbers the markers show, in Arabic-Indic digits, on a filled badge at a stroke's
// start; a stroke's end shows a target dot with no digit, so a pre-reader never sees two ones.
void WriteNumberSprites(FontFile& arabic, const std::string& outDir, int count) {
    const fs::path dir = fs::path(outDir) / "sprites" / "numbers";
    fs::create_directories(dir);
    const Color8 warm{245, 140, 40, 255}, white{255, 255, 255, 255};
    for (int k = 1; k <= count; ++k) {
        // U+0660 is the Arabic-Indic zero and the digits follow in order, so k = 3 gives U+0663.
        const std::string digit = EncodeUtf8(char32_t(0x0660 + k));
        RgbaImage img(128, 128, {255, 255, 255, 0});
        // The larger white disc goes first and the coloured one covers all but its rim: 60 - 53 =
        // 7 pixels of white stay visible.
        img.FillCircle(64, 64, 60, white);
        img.FillCircle(64, 64, 53, warm);
        arabic.DrawText(img, digit, 64, 92, 78, white, 0.5f);
        const std::string base = (dir / std::to_string(k)).string();
        WritePng(base + ".png", img);
        SaveJsonFile(base + ".json", {{"pixelsPerUnit", 100}, {"pivot", {0.5, 0.5}}});
    }
    RgbaImage target(128, 128, {255, 255, 255, 0});
    // Rings come from discs drawn from large to small, each covering the middle of the last;
    // another order would bury the smaller ones.
    target.FillCircle(64, 64, 60, white);
    target.FillCircle(64, 64, 50, warm);
    target.FillCircle(64, 64, 34, white);
    target.FillCircle(64, 64, 18, warm);
    WritePng((dir / "end.png").string(), target);
    SaveJsonFile((dir / "end.json").string(), {{"pixelsPerUnit", 100}, {"pivot", {0.5, 0.5}}});
}

}  // namespace

// Has espeak-ng turn every word and every letter-vowel pair into phonemes and compares them with
// the tables: the first vowel must match the mark, and for words the stressed syllable must match
// too. It throws on a mismatch, so BuildAll calls it before anything is drawn or recorded.
void CheckSpeech(const std::vector<WordData>& words, const LetterSet& set, const std::string& wordsFile,
                 const std::string& espeak, int jobs) {
    // Just the path to espeak is filled in, as no clip is made here.
    const AudioTools tools{espeak, "", ""};
    const char vowels[3] = {'a', 'i', 'u'};
    // One index range covers both tables: the words first, then three entries per letter. With 10
    // words, i = 14 is (14 - 10) / 3 = letter 1 and 4 % 3 = mark 1, kasra. As ParallelFor reports
    // the lowest index, a faulty word is reported before a faulty letter.
    ParallelFor(words.size() + set.letters.size() * 3, jobs, [&](size_t i) {
        if (i >= words.size()) {
            const LetterData& l = set.letters[(i - words.size()) / 3];
            const int mark = int((i - words.size()) % 3);
            const std::string field = l.field + ".say." + kVowelNames[mark];
            const std::string say = LetterVowelSay(l, mark);
            const std::string ph = SpeechPhonemes(tools, say, set.file + ": " + field);
            const SpokenWord heard = ReadPhonemes(ph);
            if (heard.firstVowel != vowels[mark])
                Fail(set.file, field,
                     "espeak-ng reads \"" + say + "\" as " + ph + ", not with the vowel " + vowels[mark]);
            return;
        }
        const WordData& w = words[i];
        const std::string say = WordSay(w);
        const std::string ph = SpeechPhonemes(tools, say, wordsFile + ": " + w.field);
        const SpokenWord heard = ReadPhonemes(ph);
        // Points the author at the field that was actually spoken: `say` when the word has one,
        // otherwise its text.
        const std::string field = w.field + (w.say.empty() ? ".text" : ".say");
        if (heard.firstVowel != vowels[w.vowelMark])
            Fail(wordsFile, field,
                 "espeak-ng reads " + w.text + " as " + ph + ": its first vowel is not the first letter's " +
                     kVowelNames[w.vowelMark]);
        // Both sides count syllables from the end of the word, 1 being the last. Without a `say`
        // the message names the stress field, since either that number or the reading may be what
        // needs changing.
        if (heard.stress != w.stress)
            Fail(wordsFile, w.say.empty() ? w.field + ".stress" : field,
                 "espeak-ng stresses syllable " + std::to_string(heard.stress) + " from the end of " + w.text + " (" +
                     ph + "), the word data says " + std::to_string(w.stress) +
                     (w.say.empty() ? "; give the word a `say` in phonemes with the stress mark moved" : ""));
    });
}

namespace {

// The review sheets are drawn only when asked for, into the review folder (and docs), never into
// the shipped content; a sheet an older build left in the content folder is removed.
void WriteReviewSheet(const PipelineOptions& o, const std::string& file, const std::function<RgbaImage()>& draw) {
    // Comes before the early return, so the old sheet goes even when no new one is wanted.
    // Removing a file that does not exist is no error.
    fs::remove(fs::path(o.outDir) / file);
    if (o.reviewDir.empty() && o.docsDir.empty()) return;
    // `draw` is a callback so that the cost of drawing is paid only past the check above, and once
    // even when both folders are set.
    const RgbaImage sheet = draw();
    for (const std::string& dir : {o.reviewDir, o.docsDir}) {
        if (dir.empty()) continue;
        fs::create_directories(dir);
        WritePng((fs::path(dir) / file).string(), sheet, PngColours::Quick);
    }
}

// Letters that share a stroke's ink (ب ت ث, ج ح خ...) get byte-identical fill sprites: each
// later one points at the first and its copy is removed.
void ShareIdenticalFills(const std::string& outDir, std::vector<json>& letters) {
    // Keyed by the whole content of the PNG, so two fills are shared only when every byte agrees.
    // The value is the sprite name that had those bytes first, in letter order.
    std::map<std::string, std::string> firstWithBytes;
    for (json& l : letters)
        for (json& s : l["strokes"]) {
            const std::string name = s["fillSprite"].get<std::string>();
            const fs::path png = fs::path(outDir) / "sprites" / (name + ".png");
            std::ifstream in(png, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // emplace leaves an existing entry alone and returns it, so `it->second` is the first
            // sprite's name either way, and `first` tells whether this stroke introduced the
            // bytes.
            const auto [it, first] = firstWithBytes.emplace(bytes, name);
            if (first) continue;
            s["fillSprite"] = it->second;
            fs::remove(png);
            fs::remove(fs::path(png).replace_extension(".json"));
        }
}

}  // namespace

// Runs the whole build in an order that matters: checks before output, letters before their fills
// are shared, clips before their lengths are read, and the stamp at the very end. An exception
// from any step leaves the function at once, so the later steps can rely on the earlier ones being
// complete.
void BuildAll(const PipelineOptions& o) {
    const LetterSet set = LoadLetters(LettersPath(o));
    const std::string wordsFile = (fs::path(o.sourceDir) / "words.json").string();
    const std::vector<WordData> words = LoadWords(wordsFile, set);
    CheckSpeech(words, set, wordsFile, o.espeak, o.jobs);
    // Pictures that could go in two boxes of one round: the sorting game's weak spots.
    const auto clashes = SortingClashes(words, set, kSortingRound);
    // A clash is printed as a note and does not stop the build; the same list goes to the word
    // sheet and, as alsoFits, into the manifest.
    for (size_t i = 0; i < words.size(); ++i)
        for (const std::string& other : clashes[i])
            std::fprintf(stderr, "contentgen: note: %s: %s (%s) could also go in the box of %s in a sorting round\n",
                         wordsFile.c_str(), words[i].text.c_str(), words[i].id.c_str(), other.c_str());
    CheckGameWords(wordsFile, words, set, (fs::path(o.sourceDir) / "scenes" / "Tanween.json").string());
    const std::string albumFile = (fs::path(o.sourceDir) / "puzzle.json").string();
    const std::vector<AlbumWord> album = LoadPuzzleAlbum(albumFile, set, words);
    // Album words that are no example word bring their own speech, and their own picture unless
    // an example word shows the same one.
    std::vector<WordData> albumMedia, albumPictures;
    // The two flags are independent: an album word may need its own clip while sharing an example
    // word's picture, so speech and pictures are collected in separate lists.
    for (const AlbumWord& a : album) {
        if (a.ownMedia) albumMedia.push_back(a.source);
        if (a.ownPicture) albumPictures.push_back(a.source);
    }
    FontFile font(FindFont(o.fontDirs, set.fontFile, set.file));
    const std::string emojiPath = FindFont(o.fontDirs, "NotoColorEmoji.ttf", wordsFile);
    fs::create_directories(o.outDir);
    // Until the end of this run the folder is not a finished build.
    const fs::path stamp = fs::path(o.outDir) / "content.stamp";
    // Done after the checks above, so a mistake in the source tables leaves the stamp of an
    // earlier build in place.
    fs::remove(stamp);

    // Letters: sprites, fill settings, contact sheet cells.
    const std::string fontPath = font.path();
    const std::string labelPath = FindFont(o.fontDirs, "NotoSans-Regular.ttf", "contentgen");
    // Sized up front so that each worker writes its own element without a lock and the results
    // keep letter order whichever thread finishes first.
    std::vector<json> entries(set.letters.size());
    std::vector<std::string> warnings(set.letters.size());
    std::vector<RgbaImage> cells(set.letters.size());
    ParallelFor(set.letters.size(), o.jobs, [&](size_t i) {
        // Each thread opens its own fonts on its first letter and keeps them for the next ones, so
        // no FontFile is used by two threads at once.
        thread_local std::unique_ptr<FontFile> local, labels;
        if (!local) local = std::make_unique<FontFile>(fontPath);
        if (!labels) labels = std::make_unique<FontFile>(labelPath);
        const LetterBuild b = BuildLetter(*local, set, set.letters[i]);
        for (const auto& w : b.warnings) warnings[i] += "contentgen: warning: " + w + "\n";
        entries[i] = WriteLetter(o.outDir, set, set.letters[i], int(i), b);
        cells[i] = ContactSheetCell(b, set.letters[i], int(i), *labels, *local);
    });
    // Printed after the parallel part, so the warnings come out in letter order and never mixed
    // together.
    for (const auto& w : warnings) std::fputs(w.c_str(), stderr);
    WriteReviewSheet(o, "contact-sheet.png", [&] { return ContactSheet(cells); });
    // Needs all fill sprites on disk, because it compares letters with each other, and must come
    // before the entries are copied into the manifest, or that would name removed files.
    ShareIdenticalFills(o.outDir, entries);

    size_t mostStrokes = 0;
    for (const auto& l : set.letters) mostStrokes = std::max(mostStrokes, l.strokes.size());
    // The drawn sprites, each set in its own folder, side by side.
    const std::vector<std::function<void()>> spriteSets = {
        [&] { WriteNumberSprites(font, o.outDir, int(mostStrokes)); },
        [&] { WriteUiSprites(o.outDir); },
        [&] { WriteGameSprites(o.outDir); },
        [&] { WriteBalloonSprites(o.outDir); },
        [&] { WritePuzzleSprites(o.outDir); },
        [&] { WriteRopeAndSnakeSprites(o.outDir); },
    };
    // Of these sets the number badges alone use `font`, so one thread at a time touches it.
    // Another set that draws text would need a FontFile of its own.
    ParallelFor(spriteSets.size(), o.jobs, [&](size_t i) { spriteSets[i](); });
    WriteArtSprites(LoadArt((fs::path(o.sourceDir) / "art").string()), o.outDir, o.jobs);

    // Word pictures, and a sheet of them all with their text to check them at a glance.
    std::vector<WordSheetEntry> sheetWords(words.size());
    ParallelFor(words.size(), o.jobs, [&](size_t i) {
        thread_local std::unique_ptr<FontFile> emoji;
        if (!emoji) emoji = std::make_unique<FontFile>(emojiPath);
        sheetWords[i].picture = WriteWordPicture(*emoji, words[i], o.outDir, wordsFile);
    });
    {
        // Indexed by the stress counted from the end: 1 reads "last", 3 reads "3rd last". The
        // table ends at 4, so a larger stress value needs a new entry here.
        const char* fromEnd[] = {"", "last", "2nd last", "3rd last", "4th last"};
        std::vector<int> letterOfWord;
        for (size_t i = 0; i < words.size(); ++i) {
            const WordData& w = words[i];
            sheetWords[i].text = w.text;
            sheetWords[i].caption = w.id + ", stress " + fromEnd[w.stress];
            for (const std::string& other : clashes[i])
                sheetWords[i].note += (sheetWords[i].note.empty() ? "" : " ") + other;
            letterOfWord.push_back(w.letterIndex);
        }
        // Looked up outside the callback, so a missing font fails the build even when no sheet is
        // drawn; the fonts are opened inside, when one is.
        const std::string wordFontPath = FindFont(o.fontDirs, "NotoNaskhArabic-Regular.ttf", wordsFile);
        WriteReviewSheet(o, "word-pictures.png", [&] {
            FontFile labels(labelPath), wordFont(wordFontPath);
            return WordSheet(sheetWords, letterOfWord, labels, wordFont);
        });
    }
    // These land in the same folder as the example words' pictures but stay off the word sheet, so
    // the returned picture is dropped.
    ParallelFor(albumPictures.size(), o.jobs, [&](size_t i) {
        thread_local std::unique_ptr<FontFile> emoji;
        if (!emoji) emoji = std::make_unique<FontFile>(emojiPath);
        WriteWordPicture(*emoji, albumPictures[i], o.outDir, albumFile);
    });

    // Speech: every letter's name and its three short vowels, every word.
    std::vector<SpeechClip> speech;
    for (const LetterData& l : set.letters) {
        speech.push_back(
            {"letters/" + l.latin, l.sayName.empty() ? l.name : l.sayName, set.file + ": " + l.field + ".name", ""});
        for (int m = 0; m < 3; ++m)
            speech.push_back(
                {VowelClip(l, m), LetterVowelSay(l, m), set.file + ": " + l.field + ".say." + kVowelNames[m], ""});
    }
    for (const WordData& w : words)
        speech.push_back({"words/" + w.id, WordSay(w), wordsFile + ": " + w.field + ".text", ""});
    for (const WordData& w : albumMedia)
        speech.push_back({"words/" + w.id, WordSay(w), albumFile + ": " + w.field + ".text", ""});
    // A recording in the voice folder wins over the synthesiser.
    {
        std::vector<std::string> names;
        for (const SpeechClip& c : speech) names.push_back(c.name);
        const std::string voice = o.voiceDir.empty() ? (fs::path(o.sourceDir) / "voice").string() : o.voiceDir;
        const auto recorded = FindRecordings(voice, names);
        // Has to happen before the clips are made: MakeSpeech and RecipeKey receive the SpeechClip
        // with its recording already filled in.
        for (SpeechClip& c : speech)
            if (auto it = recorded.find(c.name); it != recorded.end()) c.recording = it->second;
        std::fprintf(stderr, "contentgen: speech: %zu clips recorded, %zu synthetic\n", recorded.size(),
                     speech.size() - recorded.size());
    }
    const std::vector<SoundRecipe> sounds = GameSounds();

    AudioTools tools{o.espeak, o.sox, (fs::path(o.outDir) / ".work").string()};
    fs::create_directories(tools.workDir);
    ClipCache cache((fs::path(o.outDir) / "sounds" / ".recipes.json").string());
    std::mutex cacheMutex;
    auto clipPath = [&](const std::string& name) {
        return (fs::path(o.outDir) / "sounds" / (name + ClipExtension(name))).string();
    };
    // A clip made as WAV in the scratch folder before it is encoded.
    auto scratchWav = [&](const std::string& name, const char* suffix) {
        // Clip names contain a folder, as in "words/x"; replacing the slash gives "words_x", so
        // the scratch folder needs no subfolders.
        std::string flat = name;
        std::replace(flat.begin(), flat.end(), '/', '_');
        return (fs::path(tools.workDir) / (flat + suffix)).string();
    };
    // One index range again: speech clips first, then the game sounds at i - speech.size().
    ParallelFor(speech.size() + sounds.size(), o.jobs, [&](size_t i) {
        const bool isSpeech = i < speech.size();
        const std::string name = isSpeech ? speech[i].name : sounds[i - speech.size()].name;
        std::string key = isSpeech ? RecipeKey(speech[i]) : RecipeKey(sounds[i - speech.size()]);
        // The encoding quality is part of the key, so changing it makes the clip count as out of
        // date even though its recipe is the same.
        if (ShipsCompressed(name)) key += "|vorbis " + std::to_string(OggQuality(name));
        {
            std::lock_guard<std::mutex> lock(cacheMutex);
            // The lock covers the lookup alone and is released before the slow work, otherwise the
            // clips would be made one after another.
            if (cache.Fresh(name, key, clipPath(name))) return;
        }
        // A clip that ships compressed is first made as WAV in the scratch folder and encoded
        // below; any other is written straight to its final place.
        const std::string made = ShipsCompressed(name) ? scratchWav(name, ".made.wav") : clipPath(name);
        if (isSpeech)
            MakeSpeech(tools, speech[i], made);
        else
            MakeSound(tools, sounds[i - speech.size()], made);
        if (made != clipPath(name)) {
            EncodeOgg(o.sox, made, clipPath(name), "clip " + name, OggQuality(name));
            fs::remove(made);
        }
        std::lock_guard<std::mutex> lock(cacheMutex);
        // Stored after the clip is finished, so one that failed halfway is not noted as fresh.
        cache.Store(name, key);
    });
    // Reached only when every clip succeeded, because ParallelFor throws otherwise.
    cache.Save();
    // A clip left by an older build in the other format: a WAV would be found first.
    for (size_t i = 0; i < speech.size() + sounds.size(); ++i) {
        const std::string& name = i < speech.size() ? speech[i].name : sounds[i - speech.size()].name;
        fs::remove(fs::path(o.outDir) / "sounds" / (name + (ShipsCompressed(name) ? ".wav" : ".ogg")));
    }
    json soundList = json::object();
    for (const SoundRecipe& r : sounds) {
        // Lengths are read back from the finished files, so clips kept from an earlier run are
        // listed too. Reading may use the scratch folder, which is why that is removed only
        // afterwards. Seconds are rounded to milliseconds: 1.23456 becomes 1.235.
        const WavInfo info = ReadClip(o.sox, clipPath(r.name), scratchWav(r.name, ".read.wav"));
        soundList[r.name] = {{"seconds", std::round(info.seconds * 1000) / 1000}};
    }
    fs::remove_all(tools.workDir);
    // A word taken out of the table takes its picture and clip with it.
    std::set<std::string> pictures, clips;
    // An example word always has both a picture and a clip; the album lists then add just what
    // each album word brought itself.
    for (const WordData& w : words) pictures.insert(w.id), clips.insert(w.id);
    for (const WordData& w : albumPictures) pictures.insert(w.id);
    for (const WordData& w : albumMedia) clips.insert(w.id);
    for (const auto& [dir, ids] : {std::pair{"sprites/words", &pictures}, std::pair{"sounds/words", &clips}}) {
        const fs::path d = fs::path(o.outDir) / dir;
        std::vector<fs::path> stale;
        // The stem drops the extension, so x.png and x.json are both kept by the id x. Anything
        // else in these two folders is deleted. Names are gathered first because removing files
        // while iterating may or may not affect what the iterator still returns.
        for (const auto& e : fs::directory_iterator(d))
            if (!ids->count(e.path().stem().string())) stale.push_back(e.path());
        for (const auto& p : stale) fs::remove(p);
    }

    // Manifests: what the templates are generated from.
    // A word's template is numbered within its letter, in table order.
    json letters = json::array();
    for (size_t i = 0; i < entries.size(); ++i) {
        json ids = json::array(), names = json::array();
        for (const WordData& w : words)
            if (w.letterIndex == int(i)) {
                ids.push_back(w.id);
                // The number is taken before the name is added, so a letter's first word gets 1.
                // `ids` and `names` grow together, and the lookup below pairs them by position.
                names.push_back(WordTemplateName(set.letters[i].latin, int(names.size()) + 1));
            }
        entries[i]["words"] = ids;
        entries[i]["wordTemplates"] = names;
        letters.push_back(entries[i]);
    }
    std::map<std::string, std::string> templateOfWord;
    for (const json& l : letters)
        for (size_t k = 0; k < l["words"].size(); ++k) templateOfWord[l["words"][k]] = l["wordTemplates"][k];
    SaveJsonFile((fs::path(o.outDir) / "letters.manifest.json").string(),
                 {{"pixelsPerUnit", double(set.pixelsPerUnit)},
                  {"unitsPerEm", double(set.pixelsPerEm) / double(set.pixelsPerUnit)},
                  {"letters", letters}});
    json wordList = json::array();
    for (size_t wi = 0; wi < words.size(); ++wi) {
        const WordData& w = words[wi];
        const LetterData& l = set.letters[size_t(w.letterIndex)];
        std::string emoji;
        for (char32_t c : w.emoji) {
            char buf[16];
            // Writes the code points as hex of at least four digits with spaces between, so a
            // heart with its variation selector reads "2764 FE0F". The buffer has room for a
            // space, eight digits and the closing zero.
            std::snprintf(buf, sizeof buf, "%s%04X", emoji.empty() ? "" : " ", unsigned(c));
            emoji += buf;
        }
        // Image and speech hold the same path without extension: one is relative to the sprites
        // folder, the other to the sounds folder.
        wordList.push_back({{"id", w.id},
                            {"template", templateOfWord.at(w.id)},
                            {"letter", l.text},
                            {"letterLatin", l.latin},
                            {"text", w.text},
                            {"gloss", w.gloss},
                            {"emoji", emoji},
                            {"image", "words/" + w.id},
                            {"speech", "words/" + w.id},
                            {"vowel", VowelClip(l, w.vowelMark)},
                            {"vowelText", VowelText(l, w.vowelMark)},
                            {"letters", w.letters},
                            {"stress", w.stress},
                            // The mark quiz shows the letter with each mark: أ or إ with another
                            // mark would be misspelled.
                            {"tanweenEligible", l.character != U'ا'},
                            {"alsoFits", clashes[wi]}});
    }
    const json wordsManifest = {{"words", wordList}};
    SaveJsonFile((fs::path(o.outDir) / "words.manifest.json").string(), wordsManifest);
    json recordedList = json::array(), syntheticList = json::array();
    for (const SpeechClip& c : speech) (c.recording.empty() ? syntheticList : recordedList).push_back(c.name);
    SaveJsonFile((fs::path(o.outDir) / "sounds.manifest.json").string(),
                 {{"sounds", soundList}, {"speech", {{"recorded", recordedList}, {"synthetic", syntheticList}}}});
    // The templates get the same values that went into the manifests, straight from memory,
    // including the shared fill names and the word template names added above.
    WriteTemplates(o.outDir, {{"letters", letters}}, wordsManifest);
    WritePuzzleTemplates(o.outDir, album, set);
    WriteSnakePaths(o.outDir, set, letters);
    // Must stay the last step: anything that throws before it leaves the folder without a stamp.
    std::ofstream(stamp.string()) << "built\n";
}

}  // namespace contentgen
