// Checks the content the pipeline built into the build tree: every letter and word the game
// will load, and every sound it plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content_pipeline/ContentFiles.h"
#include "src/Compress.h"
#include "src/Geometry.h"
#include "src/Image.h"
#include "src/Utf8.h"
#include "src/Wav.h"

namespace fs = std::filesystem;
using contentgen::test::kBuilt;
using nlohmann::json;
using namespace contentgen;

namespace {

// A missing file gives a null value and malformed JSON a discarded one, since parsing is told not
// to throw. Neither is an object, so callers test is_object() before they index the result.
json Load(const std::string& name) {
    std::ifstream in(kBuilt / name);
    if (!in) return json();
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str(), nullptr, false);
}

// Reads the first two elements as x and y; further ones are ignored.
Vec2 Point(const json& p) {
    return {p[0].get<float>(), p[1].get<float>()};
}

// Not silent: long enough and loud enough to be heard.
// A shipped clip, WAV or Ogg, read back as samples.
WavInfo ReadShipped(const std::string& clip) {
    const fs::path path = kBuilt / "sounds" / (clip + ClipExtension(clip));
    // The process id in the name keeps test processes running at the same time from sharing one
    // scratch file.
    const fs::path scratch = fs::temp_directory_path() / ("builtcontent-" + std::to_string(::getpid()) + ".wav");
    return ReadClip("sox", path.string(), scratch.string());
}

// The ASSERT returns from this helper only, so a missing clip is reported and the calling test
// goes on with its other checks. `who` puts the letter, word or sound concerned into the message.
void ExpectAudible(const std::string& clip, const std::string& who) {
    const fs::path path = kBuilt / "sounds" / (clip + ClipExtension(clip));
    ASSERT_TRUE(fs::exists(path)) << who << ": no " << path;
    EXPECT_FALSE(ShipsCompressed(clip) && fs::exists(kBuilt / "sounds" / (clip + ".wav")))
        << who << ": a stale WAV of " << clip << " would be played instead";
    const WavInfo w = ReadShipped(clip);
    EXPECT_GT(w.seconds, 0.03) << who << ": " << clip;
    EXPECT_GT(w.rmsDb, -35) << who << ": " << clip << " is nearly silent";
}

class BuiltContent : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so an unbuilt tree gives this
        // one message instead of a string of missing files. The bodies can likewise rely on both
        // manifests being objects.
        ASSERT_TRUE(fs::exists(kBuilt / "content.stamp")) << "the content is not built (ninja content)";
        letters = Load("letters.manifest.json");
        words = Load("words.manifest.json");
        ASSERT_TRUE(letters.is_object() && words.is_object());
    }
    json letters, words;
};

// Text is compared as code points, not bytes, so text[0] is the whole first letter and text[1] the
// mark written after it.
TEST_F(BuiltContent, EveryWordStartsWithItsLetterAndHasItsPictureAndClips) {
    std::set<std::string> latin;
    for (const auto& l : letters["letters"]) latin.insert(l["latin"].get<std::string>());
    std::set<std::string> pictures;
    for (const auto& w : words["words"]) {
        const std::string id = w["id"];
        const std::u32string text = DecodeUtf8(w["text"].get<std::string>());
        const std::u32string letter = DecodeUtf8(w["letter"].get<std::string>());
        // The checks below read text[1] and the first two code points, so a shorter text has to
        // stop the test here.
        ASSERT_GE(text.size(), 2u) << id;
        // The alif entry is the bare letter, but its words begin with a hamza above or below it,
        // so the two are not equal as code points. Every other letter must match exactly.
        if (letter[0] == U'ا')
            EXPECT_TRUE(text[0] == U'أ' || text[0] == U'إ') << id;
        else
            EXPECT_EQ(text[0], letter[0]) << id;
        EXPECT_TRUE(IsVowelMark(text[1])) << id << ": second character " << CodePointList(text.substr(1, 1));
        // The vowel text is the first letter with its mark: for سُلَّم it is سُ, the first two
        // code points.
        EXPECT_EQ(DecodeUtf8(w["vowelText"].get<std::string>()), text.substr(0, 2)) << id;
        for (const auto& name : w["letters"]) EXPECT_TRUE(latin.count(name.get<std::string>())) << id << ": " << name;
        // The sorting game takes the first of `letters` as the picture's box.
        EXPECT_EQ(w["letters"][0], w["letterLatin"]) << id;
        // The mark quiz: letter plus one mark, never a hamza on alif, nothing more on the letter.
        EXPECT_EQ(w["tanweenEligible"].get<bool>(), letter[0] != U'ا') << id;
        // U+0651 is the shadda and U+0652 the sukun; either one here would be a second mark on the
        // first letter. A text of just two code points has no third to look at.
        if (text.size() > 2) {
            EXPECT_TRUE(text[2] != 0x0651 && text[2] != 0x0652) << id;
        }

        // The picture: a square of real colour, not an empty or one-colour image.
        const fs::path png = kBuilt / "sprites" / (w["image"].get<std::string>() + ".png");
        ASSERT_TRUE(fs::exists(png)) << id;
        const RgbaImage pic = ReadPng(png.string());
        EXPECT_EQ(pic.width, pic.height) << id;
        // Only nearly opaque pixels count, so soft edges add neither area nor colours. Each colour
        // is packed into one integer for the set. A 160 x 160 picture needs more than 3200 such
        // pixels and at least nine different colours.
        std::set<uint32_t> colours;
        int opaque = 0;
        for (int i = 0; i < pic.width * pic.height; ++i) {
            const uint8_t* p = &pic.pixels[size_t(i) * 4];
            if (p[3] > 200) ++opaque, colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
        EXPECT_GT(opaque, pic.width * pic.height / 8) << id;
        EXPECT_GT(colours.size(), 8u) << id;
        // insert() reports false when the value is already in the set, so the second word to use
        // an emoji is the one that fails.
        EXPECT_TRUE(pictures.insert(w["emoji"].get<std::string>()).second)
            << id << ": the same picture as another word";

        ExpectAudible(w["speech"], id);
        ExpectAudible(w["vowel"], id);
    }
}

// For each letter this checks the manifest entry and its files, then that the guide points lie on
// the drawn glyph, and last that a simulated finger can finish each stroke in both fill and line
// mode. The printed table has one row per letter, with a + for each stroke that completes and a -
// for each that does not.
TEST_F(BuiltContent, EveryLetterHasItsStrokesOnTheInkAndEveryStrokeCompletes) {
    const auto& list = letters["letters"];
    // The index i is also used on the alphabet string below, which holds 28 letters in the order
    // the manifest must follow, so a different count has to stop the test first.
    ASSERT_EQ(list.size(), 28u);
    const std::u32string alphabet = U"ابتثجحخدذرزسشصضطظعغفقكلمنهوي";
    const float ppu = letters["pixelsPerUnit"].get<float>();
    std::printf("%-4s %-6s %7s  %-22s %s\n", "", "letter", "strokes", "FILL", "LINE");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& l = list[i];
        const std::string latin = l["latin"];
        EXPECT_EQ(DecodeUtf8(l["char"].get<std::string>())[0], alphabet[i]) << latin;
        EXPECT_EQ(l["title"].get<std::string>(), l["char"].get<std::string>() + "-" + latin);
        EXPECT_GE(l["words"].size(), 3u) << latin;
        ExpectAudible(l["speech"], latin);
        for (const auto& v : l["vowels"]) ExpectAudible(v, latin);
        ASSERT_TRUE(fs::exists(kBuilt / "sprites" / (l["thumbnail"].get<std::string>() + ".png"))) << latin;

        const RgbaImage glyph = ReadPng((kBuilt / "sprites" / (l["sprite"].get<std::string>() + ".png")).string());
        // Letter units -> sprite pixels: the sprite is centred on the letter's origin.
        auto inkNear = [&](Vec2 u, float radiusUnits) {
            // Letter units have y pointing up while image rows run down, hence the minus. With 100
            // pixels per unit and a 200 x 200 sprite, the point (0.5, 0.25) lands on pixel (150,
            // 75).
            const float cx = glyph.width / 2.f + u.x * ppu, cy = glyph.height / 2.f - u.y * ppu;
            // The radius is rounded up to whole pixels: 0.08 units at 100 pixels per unit is 8.
            // The loops scan the square around the point, the distance test trims it to a disc,
            // and pixels outside the sprite are skipped rather than read.
            const int r = int(std::ceil(radiusUnits * ppu));
            for (int y = int(cy) - r; y <= int(cy) + r; ++y)
                for (int x = int(cx) - r; x <= int(cx) + r; ++x)
                    if (x >= 0 && y >= 0 && x < glyph.width && y < glyph.height && glyph.At(x, y)[3] >= 128 &&
                        std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r + 0.5f)
                        return true;
            return false;
        };
        ASSERT_FALSE(l["strokes"].empty()) << latin;
        std::set<std::string> names;
        std::string fill, line;
        for (const auto& s : l["strokes"]) {
            const std::string where = latin + " " + s["name"].get<std::string>();
            // Stroke names must be unique within a letter; the set starts afresh for the next one.
            EXPECT_TRUE(names.insert(s["name"]).second) << where;
            EXPECT_TRUE(fs::exists(kBuilt / "sprites" / (s["fillSprite"].get<std::string>() + ".png"))) << where;
            std::vector<Vec2> pts;
            for (const auto& p : s["points"]) pts.push_back(Point(p));
            ASSERT_FALSE(pts.empty()) << where;
            if (s["fillMethod"] == "Point") {
                EXPECT_EQ(pts.size(), 1u) << where;
            }
            // The small radius allows for rounding and for a guide point at the very edge of the
            // ink.
            for (size_t k = 0; k < pts.size(); ++k)
                EXPECT_TRUE(inkNear(pts[k], 0.08f)) << where << " guide point " << k << " is off the ink";

            // A finger that follows the guide points completes the stroke with the manifest's settings.
            FillSettings f;
            // The names in the manifest are mapped to enum values by hand. A method other than
            // Radial or Linear becomes Point, so a new method has to be added here as well.
            const std::string method = s["fillMethod"];
            f.method = method == "Radial"   ? FillMethod::Radial
                       : method == "Linear" ? FillMethod::Linear
                                            : FillMethod::Point;
            f.completeOffset = s["completeOffset"];
            f.clockwise = s["clockwise"];
            // A stroke may leave out its origin, which then counts as bottom, and so does a name
            // not listed below. The other settings have no default here.
            const std::string origin = s.value("fillOriginName", "bottom");
            f.origin = origin == "right"  ? RadialOrigin::Right
                       : origin == "top"  ? RadialOrigin::Top
                       : origin == "left" ? RadialOrigin::Left
                                          : RadialOrigin::Bottom;
            // The guide points are passed twice because they also serve as the finger's path: the
            // trace is that of a child who follows the guide exactly.
            const TraceResult r = SimulateFillTrace(pts, pts, Point(s["centroid"]), f, l["pointRadius"]);
            EXPECT_TRUE(r.completed) << where << ": ends with fill " << r.finalFill << " below " << f.completeOffset;
            fill += r.completed ? "+" : "-";
            // Line mode completes once every guide point is passed and the finger is near the last one.
            const auto frames = TraceFill(pts, pts, Point(s["centroid"]), f, l["pointRadius"], 0.02f);
            // The test for an empty trace must come first, as back() may not be called on an empty
            // vector. The last frame tells how many points were passed and where the finger ended,
            // which must be within half a letter unit of the final point.
            const bool lineDone = !frames.empty() && frames.back().traced == int(pts.size()) &&
                                  glm::length(frames.back().finger - pts.back()) < 0.5f;
            EXPECT_TRUE(lineDone) << where;
            line += lineDone ? "+" : "-";
        }
        std::printf("%-4zu %-6s %7zu  %-22s %s\n", i + 1, latin.c_str(), l["strokes"].size(), fill.c_str(),
                    line.c_str());
    }
}

// A stroke's start shows its number, its end a different sign; on a stroke that nearly closes
// the two must not touch, or the child cannot tell where to begin.
TEST_F(BuiltContent, StrokeEndsShowADotApartFromTheStartNumber) {
    const RgbaImage startOne = ReadPng((kBuilt / "sprites/numbers/1.png").string());
    const RgbaImage end = ReadPng((kBuilt / "sprites/numbers/end.png").string());
    // The loop below reads both images at the same coordinates, so they must match in size.
    ASSERT_EQ(startOne.width, end.width);
    // Only the green channel is compared, and a pixel counts when it differs by more than 60 of
    // 255, so slight shading does not pass for a different sign. More than a tenth of the image
    // must differ.
    int differing = 0;
    for (int y = 0; y < end.height; ++y)
        for (int x = 0; x < end.width; ++x)
            if (std::abs(startOne.At(x, y)[1] - end.At(x, y)[1]) > 60) ++differing;
    EXPECT_GT(differing, end.width * end.height / 10) << "the end dot looks like the number one";

    for (const auto& l : letters["letters"]) {
        const json t = Load("templates/" + l["title"].get<std::string>() + ".json");
        ASSERT_TRUE(t.is_object()) << l["title"];
        for (const auto& path : t["children"]) {
            // A child of the template without children of its own has no markers or curve to
            // examine.
            if (!path.contains("children")) continue;
            // These point into t, which outlives the loop over the children, so they stay valid
            // after it. They stay null when the path has no such marker.
            const json* start = nullptr;
            const json* stop = nullptr;
            size_t guidePoints = 0;
            for (const auto& c : path["children"]) {
                const std::string name = c["name"];
                // rfind with position 0 can match only at the beginning, so this is a test for a
                // prefix.
                if (name.rfind("Start-", 0) == 0) start = &c;
                if (name.rfind("End-", 0) == 0) stop = &c;
                if (name == "Curve" && c.contains("children")) guidePoints = c["children"].size();
            }
            // A dot begins and ends on its one point: an end marker there would cover its number.
            if (guidePoints == 1) {
                EXPECT_EQ(stop, nullptr) << l["latin"] << " " << path["name"];
                EXPECT_TRUE(path["components"][0]["secondNumber"].is_null()) << l["latin"] << " " << path["name"];
            }
            // The gap can be measured only between two markers. A one-point dot has already had
            // its checks above and normally leaves here.
            if (!start || !stop) continue;
            const std::string where = l["latin"].get<std::string>() + " " + path["name"].get<std::string>();
            // Both helpers depend on the order of a marker's components: the size is read from the
            // first and the sprite from the second.
            auto sprite = [](const json& m) { return m["components"][1]["sprite"].get<std::string>(); };
            auto size = [](const json& m) { return m["components"][0]["sizeDelta"][0].get<float>(); };
            EXPECT_EQ(sprite(*stop), "numbers/end") << where;
            EXPECT_NE(sprite(*start), sprite(*stop)) << where;
            const bool dot = path["components"][0]["fillMethod"] == "Point";  // a dot shows no end marker
            const float apart = glm::length(Point(start->at("position")) - Point(stop->at("position")));
            if (!dot) {
                // Half of each width is taken off the distance between the centres, which leaves
                // the gap between the edges. Markers 0.6 and 0.4 wide with centres 0.7 apart leave
                // 0.7 - 0.5 = 0.2, enough for the limit of 0.1.
                EXPECT_GT(apart - (size(*start) + size(*stop)) / 2, 0.1f) << where << ": the markers touch";
            }
        }
    }
}

TEST_F(BuiltContent, SoundEffectsAreShortAndTheMusicLoopsWithoutAClick) {
    const json sounds = Load("sounds.manifest.json");
    for (const char* name : {"sfx/correct", "sfx/wrong", "sfx/completed", "sfx/locked", "sfx/star", "sfx/drop_star",
                             "sfx/bubble", "sfx/button_click"}) {
        ExpectAudible(name, name);
        EXPECT_FALSE(ShipsCompressed(name)) << name << " must start within a frame: shipped as WAV";
        EXPECT_LT(ReadWav((kBuilt / "sounds" / (std::string(name) + ".wav")).string()).seconds, 2.5) << name;
        EXPECT_TRUE(sounds["sounds"].contains(name)) << name;
    }
    ExpectAudible("music/background", "music");
    const WavInfo music = ReadShipped("music/background");
    EXPECT_GT(music.seconds, 8);
    // The mixer decodes the music all the time it plays: at its own rate (no resampler), mono and
    // at a background tune's bitrate (a speech-quality encoding costs a still menu twice the CPU).
    EXPECT_EQ(music.sampleRate, 44100);
    EXPECT_EQ(music.channels, 1);
    // 5000 bytes a second is 40 kbit/s, so a ten-second tune must stay under 50,000 bytes.
    EXPECT_LT(double(fs::file_size(kBuilt / "sounds/music/background.ogg")) / music.seconds, 5000) << "bytes a second";
    // Mean power of a run of samples in decibels. The tiny term added keeps log10 away from zero,
    // so pure silence reads -120 instead of minus infinity. The limit of -40 below stands for an
    // RMS level of 0.01.
    auto edgeLevel = [&](size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i) sum += double(music.samples[i]) * music.samples[i];
        return 10 * std::log10(sum / count + 1e-12);
    };
    // The tail is the last 50 ms, 2205 samples at 44100 Hz, and the head the first 5 ms, 220
    // samples. Counting samples as time in this way holds because the clip is mono. n - tail is
    // unsigned, so the clip must be longer than the tail.
    const size_t n = music.samples.size(), tail = size_t(music.sampleRate * 0.05),
                 head = size_t(music.sampleRate * 0.005);
    EXPECT_LT(edgeLevel(n - tail, tail), -40) << "the loop's tail must fade to silence";
    EXPECT_LT(edgeLevel(0, head), -40) << "the loop must start from silence";
}

// The navigation arrows: white (the buttons tint them), unclipped, each the other's mirror
// image, and broad at the end their name says.
TEST_F(BuiltContent, ArrowSpritesAreWhiteMirrorImagesPointingTheWayTheirNamesSay) {
    for (const char* name : {"arrow-left", "arrow-right"})
        EXPECT_TRUE(fs::exists(kBuilt / "sprites" / "ui" / (std::string(name) + ".json"))) << name;
    const RgbaImage left = ReadPng((kBuilt / "sprites/ui/arrow-left.png").string());
    const RgbaImage right = ReadPng((kBuilt / "sprites/ui/arrow-right.png").string());
    // The loops below run over 0 to 255 and read both images at those coordinates, so any other
    // size has to stop the test here.
    ASSERT_EQ(left.width, 256);
    ASSERT_EQ(left.height, 256);
    ASSERT_EQ(right.width, 256);
    ASSERT_EQ(right.height, 256);
    // The bounds start outside the image so that the first inked pixel sets all four. With no ink
    // they would keep these values and still pass the margin and centring checks; it is the
    // inkHeight comparison at the end that fails such an image.
    int minX = 256, maxX = -1, minY = 256, maxY = -1, mismatches = 0, coloured = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint8_t* p = right.At(x, y);
            // The colour of a fully transparent pixel never shows, so it is neither checked nor
            // counted as ink.
            if (p[3] == 0) continue;
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) ++coloured;
            // Column x mirrors column 255 - x. The bytes are promoted to int before the
            // subtraction, so the difference can be negative, and a difference of one level is
            // allowed for rounding.
            if (std::abs(p[3] - left.At(255 - x, y)[3]) > 1) ++mismatches;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    EXPECT_EQ(coloured, 0);
    EXPECT_EQ(mismatches, 0);
    // A margin on every side (nothing clipped), and the ink centred.
    EXPECT_GT(minX, 4);
    EXPECT_LT(maxX, 251);
    EXPECT_GT(minY, 4);
    EXPECT_LT(maxY, 251);
    // Ink centred in 256 pixels has edges that add up to 255, for example 28 and 227. A tolerance
    // of 4 on the sum lets the centre be off by two pixels.
    EXPECT_NEAR(minX + maxX, 255, 4);
    EXPECT_NEAR(minY + maxY, 255, 4);
    // The head is broader than the shaft: the right arrow's ink is taller three quarters of the
    // way across than a quarter of the way.
    auto inkHeight = [&](int x) {
        int n = 0;
        for (int y = 0; y < 256; ++y) n += right.At(x, y)[3] > 127;
        return n;
    };
    // Both columns are measured from the ink's own edges, not the image's: ink from 28 to 228
    // gives columns 78 and 178.
    const int quarter = minX + (maxX - minX) / 4, threeQuarters = maxX - (maxX - minX) / 4;
    // The head must be more than a quarter taller than the shaft: a shaft of 80 pixels needs a
    // head above 100.
    EXPECT_GT(inkHeight(threeQuarters), inkHeight(quarter) * 5 / 4);
}

// Every regular file under the built tree counts towards the 8 MB limit, manifests and templates
// as well as pictures and sounds.
TEST_F(BuiltContent, StaysWithinTheSizeBudget) {
    uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(kBuilt))
        if (e.is_regular_file()) total += e.file_size();
    std::printf("content: %.1f MB\n", total / 1048576.0);
    EXPECT_LT(total, 8u * 1048576);
    // The review sheets are drawn beside the content, not shipped in it.
    for (const char* sheet : {"contact-sheet.png", "word-pictures.png"}) {
        EXPECT_FALSE(fs::exists(kBuilt / sheet)) << sheet;
        EXPECT_TRUE(fs::exists(kBuilt.parent_path() / "review" / sheet)) << sheet;
    }
}

TEST_F(BuiltContent, NoPictureShipsTwice) {
    // The key is the file's whole content, so only byte-for-byte copies are found, wherever they
    // lie under sprites/. The value is the path seen first, for the message.
    std::map<std::string, fs::path> seen;
    for (const auto& e : fs::recursive_directory_iterator(kBuilt / "sprites")) {
        if (!e.is_regular_file() || e.path().extension() != ".png") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // When the key is already there, emplace leaves the old entry alone and returns it, so
        // `it` names the earlier file. The bytes are not used again, so they can be moved into the
        // map.
        const auto [it, first] = seen.emplace(std::move(bytes), e.path());
        EXPECT_TRUE(first) << e.path() << " is a copy of " << it->second;
    }
    // Without a minimum, a nearly empty sprites directory would pass for having no duplicates.
    EXPECT_GT(seen.size(), 100u);
}

}  // namespace
