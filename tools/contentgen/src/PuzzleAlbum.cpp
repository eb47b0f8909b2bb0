/*
 * Turns the authored list of album words into checked records, then into the puzzle's JSON
 * templates and sprites. LoadPuzzleAlbum comes first: it compares each word's letters with the
 * letter set and decides whether speech and picture are its own or an example word's.
 * WritePuzzleTemplates takes those records with the same letter set, saves one template per word,
 * clears out old ones and saves the album that lists them. WritePuzzleSprites needs none of this
 * data and draws from fixed numbers.
 */
#include "PuzzleAlbum.h"

#include <filesystem>
#include <regex>
#include <set>

#include "Image.h"
#include "Json.h"
#include "Utf8.h"

namespace contentgen {

namespace {

std::u32string ParseCodePoints(const JsonField& f) {
    static const std::regex hex("[0-9A-F]{4,6}");
    std::u32string out;
    // The added space ends the last part, so the loop needs no extra step after it: "1F6AA FE0F"
    // gives the parts 1F6AA and FE0F. Doubled spaces give empty parts, which are skipped.
    const std::string s = f.String() + " ";
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != ' ') continue;
        const std::string part = s.substr(start, i - start);
        start = i + 1;
        if (part.empty()) continue;
        if (!std::regex_match(part, hex)) f.Fail("\"" + part + "\" is not an upper-case hex code point");
        out.push_back(char32_t(std::stoul(part, nullptr, 16)));
    }
    if (out.empty()) f.Fail("needs at least one code point");
    return out;
}

const LetterData* LetterOf(char32_t c, const LetterSet& set) {
    for (const auto& l : set.letters)
        if (l.character == c) return &l;
    return nullptr;
}

}  // namespace

std::vector<AlbumWord> LoadPuzzleAlbum(const std::string& path, const LetterSet& set,
                                       const std::vector<WordData>& examples) {
    const json doc = LoadJsonFile(path);
    const JsonField list = JsonField(doc, path)["words"];
    static const std::regex glossPattern("[a-z]+(-[a-z]+)*");
    std::vector<AlbumWord> out;
    std::set<std::string> names, texts;
    for (size_t i = 0; i < list.Size(); ++i) {
        const JsonField f = list[i];
        f.ExpectObject();
        AlbumWord w;
        w.field = f.path();
        w.text = f["text"].String();
        std::u32string t;
        try {
            t = DecodeUtf8(w.text);
        } catch (const std::exception&) {
            f["text"].Fail("is not valid UTF-8");
        }
        if (!texts.insert(w.text).second) f["text"].Fail("is in the album twice");
        // Bricks show the catalogue's letters as they are: a form the catalogue does not draw
        // (ة, أ, ى...) would put a brick on screen that matches no letter the child learnt.
        std::vector<std::string> expected;
        // Marks are skipped, so only base letters count towards the length limits and go into
        // `expected`, in the order they are stored: three letters with two marks count as 3.
        for (char32_t c : t) {
            if (IsArabicMark(c)) continue;
            const LetterData* l = LetterOf(c, set);
            if (!l)
                f["text"].Fail("has " + CodePointList(std::u32string(1, c)) +
                               ", which no letter brick shows (only the 28 letters as the catalogue draws them)");
            expected.push_back(l->latin);
        }
        if (int(expected.size()) < kPuzzleMinLetters || int(expected.size()) > kPuzzleMaxLetters)
            f["text"].Fail("has " + std::to_string(expected.size()) + " letters, an album word needs " +
                           std::to_string(kPuzzleMinLetters) + " to " + std::to_string(kPuzzleMaxLetters));
        const JsonField lf = f["letters"];
        for (size_t k = 0; k < lf.Size(); ++k) w.letters.push_back(lf[k].String());
        // The authored list is a cross-check: it must equal the names worked out from the text,
        // repeats and order included.
        if (w.letters != expected) {
            std::string e;
            for (const auto& n : expected) e += (e.empty() ? "" : ", ") + n;
            lf.Fail("must list the word's letters in reading order: " + e);
        }
        const std::string gloss = f["gloss"].String();
        if (!std::regex_match(gloss, glossPattern)) f["gloss"].Fail("must be lower-case English, words joined by -");
        w.name = "puzzle-" + gloss;
        // The gloss becomes the template's file name, so two equal ones would write over each
        // other.
        if (!names.insert(w.name).second) f["gloss"].Fail("another album word has the gloss \"" + gloss + "\"");
        w.source.emoji = ParseCodePoints(f["emoji"]);
        w.source.say = f.StringOr("say", "");
        w.source.text = w.text;
        w.source.field = w.field;
        w.media = w.name;
        w.ownMedia = true;
        // Speech is matched on the text: the first example with the same bytes lends its id, and
        // the word then needs no speech of its own. With no match, media stays "puzzle-<gloss>".
        for (const WordData& e : examples)
            if (e.text == w.text) {
                w.media = e.id;
                w.ownMedia = false;
                break;
            }
        w.source.id = w.media;
        w.picture = w.media;
        w.ownPicture = w.ownMedia;
        // Only a word that found no example by text looks further, by emoji. Clearing ownPicture
        // makes the condition false for the rest of the loop, so the first match holds though
        // there is no break. Such a word has its own speech but a borrowed picture.
        for (const WordData& e : examples)
            if (w.ownPicture && e.emoji == w.source.emoji) {
                w.picture = e.id;
                w.ownPicture = false;
            }
        out.push_back(std::move(w));
    }
    if (int(out.size()) < kPuzzleMinWords)
        list.Fail("has " + std::to_string(out.size()) + " words, the album needs at least " +
                  std::to_string(kPuzzleMinWords));
    return out;
}

// Follows w.letters, so order and repeats survive. A name not in the set would add nothing, which
// LoadPuzzleAlbum has already ruled out.
json PuzzleWordTemplate(const AlbumWord& w, const LetterSet& set) {
    json letters = json::array();
    for (const auto& latin : w.letters)
        for (const auto& l : set.letters)
            if (l.latin == latin) letters.push_back({{"template", l.text + "-" + l.latin}});
    return {{"name", w.name},
            {"components",
             {{{"type", "WordExample"},
               {"image", "words/" + w.picture},
               {"text", w.text},
               {"speech", "words/" + w.media},
               {"letters", letters}}}}};
}

json PuzzleAlbumTemplate(const std::vector<AlbumWord>& words) {
    json refs = json::array();
    for (const auto& w : words) refs.push_back({{"template", w.name}, {"type", "WordExample"}});
    return {{"name", kPuzzleAlbumName}, {"components", {{{"type", "PuzzleAlbumManager"}, {"words", refs}}}}};
}

void WritePuzzleSprites(const std::string& outDir) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(outDir) / "sprites" / "puzzle";
    fs::create_directories(dir);
    const Color8 white{255, 255, 255, 255};
    // A rounded square: two crossing bars and a disc in each corner, white so the game tints it.
    const int size = 192, r = 34;
    RgbaImage tile(size, size, {255, 255, 255, 0});
    // The bars leave out the four 34-pixel corner squares: each bar is 192 - 2 * 34 = 124 pixels
    // across, and the discs centred at 34 and 158 round the corners off.
    tile.FillRect(r, 0, size - 2 * r, size, white);
    tile.FillRect(0, r, size, size - 2 * r, white);
    for (float cx : {float(r), float(size - r)})
        for (float cy : {float(r), float(size - r)}) tile.FillCircle(cx, cy, float(r), white);
    WritePng((dir / "tile.png").string(), tile);
    SaveJsonFile((dir / "tile.json").string(), {{"pixelsPerUnit", 120}, {"pivot", {0.5, 0.5}}});
    // A plain white unit square: the backdrop, stretched over the view.
    RgbaImage plain(8, 8, white);
    WritePng((dir / "plain.png").string(), plain);
    SaveJsonFile((dir / "plain.json").string(), {{"pixelsPerUnit", 8}, {"pivot", {0.5, 0.5}}, {"filterMode", "Point"}});
    // A green badge with a white tick.
    RgbaImage done(128, 128, {255, 255, 255, 0});
    done.FillCircle(64, 64, 60, white);
    // The smaller disc over the white one leaves a white rim 60 - 53 = 7 pixels wide.
    done.FillCircle(64, 64, 53, {76, 175, 80, 255});
    done.Line(36, 66, 56, 86, 14, white);
    done.Line(56, 86, 94, 44, 14, white);
    WritePng((dir / "done.png").string(), done);
    SaveJsonFile((dir / "done.json").string(), {{"pixelsPerUnit", 100}, {"pivot", {0.5, 0.5}}});
}

void WritePuzzleTemplates(const std::string& outDir, const std::vector<AlbumWord>& words, const LetterSet& set) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(outDir) / "templates";
    fs::create_directories(dir);
    std::set<std::string> written;
    for (const AlbumWord& w : words) {
        SaveJsonFile((dir / (w.name + ".json")).string(), PuzzleWordTemplate(w, set));
        written.insert(w.name + ".json");
    }
    // Paths are gathered first and removed after, because it is unspecified whether a directory
    // iterator notices changes made while it runs. The prefix test is case-sensitive, so
    // PuzzleAlbum.json is not caught by it.
    std::vector<fs::path> stale;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string file = e.path().filename().string();
        if (file.rfind("puzzle-", 0) == 0 && !written.count(file)) stale.push_back(e.path());
    }
    for (const auto& p : stale) fs::remove(p);
    SaveJsonFile((dir / (std::string(kPuzzleAlbumName) + ".json")).string(), PuzzleAlbumTemplate(words));
}

}  // namespace contentgen
