// The pipeline's own promises: bad authored data stops it with a message naming the file and the
// field, and the helpers that shape speech and fills behave as the game needs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content_pipeline/ContentFiles.h"
#include "src/Audio.h"
#include "src/Compress.h"
#include "src/Errors.h"
#include "src/Fonts.h"
#include "src/Geometry.h"
#include "src/LetterBuild.h"
#include "src/Letters.h"
#include "src/Pipeline.h"
#include "src/Wav.h"
#include "src/Words.h"

namespace fs = std::filesystem;
using contentgen::test::kSource;
using contentgen::test::ReadJson;
using nlohmann::json;
using namespace contentgen;

namespace {

// The guide point test opens NotoSansArabic-Bold.ttf from here, so that font must be installed at
// this path on the machine that runs the tests.
const std::string kFontDir = "/usr/share/fonts/truetype/noto";

// The authored files, one field changed, written where the loaders can read them.
class Fixture : public ::testing::Test {
protected:
    // Both authored files are parsed afresh for each test, so an edit in one test cannot reach the
    // next.
    void SetUp() override {
        // A parameterised test's name holds a slash, as in NameTheFileAndTheField/unknown_fill, so
        // the folder can be two levels deep and needs create_directories rather than a plain
        // create_directory.
        dir = fs::temp_directory_path() /
              ("contentgen-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        letters = ReadJson(kSource / "letters.json");
        words = ReadJson(kSource / "words.json");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Returns the path as a string because the tests look for exactly that text at the front of an
    // error message. A second call with the same name replaces the earlier file.
    std::string Write(const std::string& name, const json& j) {
        const fs::path p = dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a loader opens the file.
        std::ofstream(p) << j.dump(1);
        return p.string();
    }
    // The ContentError message of `f`, or "" when it succeeds.
    static std::string ErrorOf(const std::function<void()>& f) {
        // Only ContentError is turned into text. Another exception type leaves this function and
        // fails the test, so a crash in a loader cannot pass for a proper report.
        try {
            f();
        } catch (const ContentError& e) {
            return e.what();
        }
        // An empty message holds none of the texts the tests search for, so bad data that is
        // wrongly accepted fails the checks.
        return "";
    }

    fs::path dir;
    // Parsed copies that a test may edit freely; the loaders see an edit only after Write has put
    // it on disk.
    json letters, words;
};

using LetterEdit = std::function<void(json&)>;
// One way to spoil letters.json. The `what` text also becomes the test's name, so it must stay
// unique after its spaces and signs turn into underscores.
struct BadLetters {
    const char* what;
    LetterEdit edit;
    const char* field;   // expected in the message after the file name
    const char* reason;  // expected in the message
};

class LettersErrors : public Fixture, public ::testing::WithParamInterface<BadLetters> {};

// The edit must come before Write, since the loader reads the file and not the json in memory. The
// field is searched together with the path and a colon, so a message that names the right field of
// another file does not count.
TEST_P(LettersErrors, NameTheFileAndTheField) {
    const BadLetters& c = GetParam();
    c.edit(letters);
    const std::string path = Write("letters.json", letters);
    const std::string message = ErrorOf([&] { LoadLetters(path); });
    EXPECT_NE(message.find(path + ": " + c.field), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
}

// Indexes in the edits and in the expected fields count from zero, while the text of a message may
// count from one: swapping the characters of letters[1] and letters[2] is reported at letters[1]
// as letter 2 of the alphabet.
INSTANTIATE_TEST_SUITE_P(
    Cases, LettersErrors,
    ::testing::Values(
        BadLetters{"unknown fill", [](json& j) { j["letters"][3]["strokes"][0]["fill"] = "curvy"; },
                   "letters[3].strokes[0].fill", "radial"},
        BadLetters{"dot with two points",
                   [](json& j) {
                       // On a JSON array the braces become one new element, the pair [0, -2], so
                       // the dot ends up with two well-formed points and only their number is
                       // wrong.
                       j["letters"][1]["strokes"][1]["points"].push_back({0, -2});
                   },
                   "letters[1].strokes[1].points", "exactly one guide point"},
        BadLetters{"points too far apart",
                   [](json& j) {
                       // The point remains a valid pair, so the loader must compare it with its
                       // neighbour to find the fault.
                       j["letters"][0]["strokes"][0]["points"][5] = {2.0, 0.4};
                   },
                   "letters[0].strokes[0].points[5]", "cannot skip a bend"},
        BadLetters{"alphabet order", [](json& j) { std::swap(j["letters"][1]["char"], j["letters"][2]["char"]); },
                   "letters[1].char", "letter 2 of the alphabet"},
        BadLetters{"missing name", [](json& j) { j["letters"][5].erase("name"); }, "letters[5].name", "missing"},
        BadLetters{"dot before the body",
                   [](json& j) {
                       auto& s = j["letters"][1]["strokes"];
                       // The dot now stands at index 0 and the body at index 1. The error is
                       // expected on strokes[1], the stroke that follows a dot, and not on the dot
                       // itself.
                       std::swap(s[0], s[1]);
                   },
                   "letters[1].strokes[1]", "dots come last"},
        BadLetters{"a point not a pair", [](json& j) { j["letters"][2]["strokes"][1]["points"][0] = {1}; },
                   "letters[2].strokes[1].points[0]", "[x, y]"},
        BadLetters{"completion out of range", [](json& j) { j["letters"][4]["strokes"][0]["completeOffset"] = 1.5; },
                   "letters[4].strokes[0].completeOffset", "(0, 1]"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "dot with two points"
        // becomes dot_with_two_points.
        std::string n = info.param.what;
        // The cast to unsigned char matters because isalnum is undefined for negative values,
        // which a plain char can have.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(Fixture, BrokenJsonNamesTheLine) {
    const fs::path p = dir / "letters.json";
    std::ofstream(p) << "{\n \"font\": \"x\",\n \"letters\": [\n}\n";
    const std::string message = ErrorOf([&] { LoadLetters(p.string()); });
    EXPECT_NE(message.find(p.string() + ": not valid JSON near line 4"), std::string::npos) << message;
}

// These faults show only when the strokes are laid over the font's glyph. LoadLetters therefore
// runs outside ErrorOf and has to accept each edited file; if it refused one, the exception would
// fail the test before BuildLetter was reached.
TEST_F(Fixture, GuidePointsOffTheInkOrInkWithoutAStrokeStopTheBuild) {
    FontFile font(kFontDir + "/NotoSansArabic-Bold.ttf");
    // ب's dot moved up into the empty bowl.
    letters["letters"][1]["strokes"][1]["points"][0] = {0.0, 0.9};
    std::string path = Write("letters.json", letters);
    LetterSet set = LoadLetters(path);
    std::string message = ErrorOf([&] { BuildLetter(font, set, set.letters[1]); });
    // The message carries both ways of counting: strokes[1] from zero for finding the field, and
    // stroke 2 from one for the reader.
    EXPECT_NE(message.find("letters[1].strokes[1] (ب baa, stroke 2).points[0]"), std::string::npos) << message;
    EXPECT_NE(message.find("off the glyph's ink"), std::string::npos) << message;

    // ت without its second dot: that dot's ink belongs to no stroke.
    letters = ReadJson(kSource / "letters.json");
    // Index 2 is the third stroke, after the body at 0 and the first dot at 1, so the remaining
    // strokes are still in a valid order.
    letters["letters"][2]["strokes"].erase(2);
    path = Write("letters.json", letters);
    set = LoadLetters(path);
    message = ErrorOf([&] { BuildLetter(font, set, set.letters[2]); });
    EXPECT_NE(message.find("letters[2] (ت taa)"), std::string::npos) << message;
    EXPECT_NE(message.find("belongs to no stroke"), std::string::npos) << message;

    // An authored completion offset the finger never reaches.
    letters = ReadJson(kSource / "letters.json");
    // 0.99 lies inside the range (0, 1] that the loader checks, unlike the 1.5 in the cases above.
    // Only tracing the stroke shows that it is out of reach.
    letters["letters"][1]["strokes"][0]["completeOffset"] = 0.99;
    path = Write("letters.json", letters);
    set = LoadLetters(path);
    message = ErrorOf([&] { BuildLetter(font, set, set.letters[1]); });
    EXPECT_NE(message.find("letters[1].strokes[0]"), std::string::npos) << message;
    EXPECT_NE(message.find("never reaches the completion offset"), std::string::npos) << message;
}

// The counterpart of BadLetters for words.json, with the same rule that `what` must give a unique
// test name.
struct BadWords {
    const char* what;
    std::function<void(json&)> edit;
    const char* field;
    const char* reason;
};

class WordsErrors : public Fixture, public ::testing::WithParamInterface<BadWords> {};

// The letters come unedited from the source folder, so the error can only stem from the edit to
// the words.
TEST_P(WordsErrors, NameTheFileAndTheField) {
    const BadWords& c = GetParam();
    const LetterSet set = LoadLetters((kSource / "letters.json").string());
    c.edit(words);
    const std::string path = Write("words.json", words);
    const std::string message = ErrorOf([&] { LoadWords(path, set); });
    EXPECT_NE(message.find(path + ": " + c.field), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
}

// NFC sorts marks by combining class, fatha (30) before shadda (33). The case for NFC order writes
// shadda first and so breaks it, while the case with a shadda on the first letter writes fatha
// then shadda, which is valid NFC, so that the rule of one mark is the one that answers.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordsErrors,
    ::testing::Values(
        // words[4] is بَطَّة, the first word of ب.
        BadWords{"wrong first letter", [](json& j) { j["words"][4]["text"] = "تَطَّة"; }, "words[4].text",
                 "must start with ب"},
        BadWords{"alif without hamza", [](json& j) { j["words"][0]["text"] = "اَسَد"; }, "words[0].text", "أ or إ"},
        BadWords{"no mark after the letter", [](json& j) { j["words"][4]["text"] = "بطّة"; }, "words[4].text",
                 "second character must be a fatha, kasra or damma"},
        BadWords{"marks not in NFC order",
                 [](json& j) { j["words"][4]["text"] = "\u0628\u064E\u0637\u0651\u064E\u0629"; }, "words[4].text",
                 "NFC order"},
        BadWords{"letters do not match",
                 [](json& j) {
                     // The list leaves out the last letter. The expected message spells the word
                     // as baa, tah, taa, so the final ة counts as taa.
                     j["words"][4]["letters"] = {"baa", "tah"};
                 },
                 "words[4].letters", "baa, tah, taa"},
        BadWords{"duplicate gloss", [](json& j) { j["words"][5]["gloss"] = "duck"; }, "words[5].gloss", "\"duck\""},
        BadWords{"bad emoji", [](json& j) { j["words"][4]["emoji"] = "1f986"; }, "words[4].emoji", "hex code point"},
        BadWords{"shadda on the first letter",
                 [](json& j) { j["words"][4]["text"] = "\u0628\u064E\u0651\u0637\u064E\u0629"; }, "words[4].text",
                 "one mark only"},
        BadWords{"no stress", [](json& j) { j["words"][4].erase("stress"); }, "words[4].stress", "missing"},
        BadWords{"stress out of range", [](json& j) { j["words"][4]["stress"] = 0; }, "words[4].stress", "1 to 4"},
        BadWords{"other name not a word", [](json& j) { j["words"][4]["alsoCalled"] = {"duck"}; },
                 "words[4].alsoCalled[0]", "start with a letter"},
        BadWords{"too few words",
                 [](json& j) {
                     auto& list = j["words"];
                     // Walking from the end keeps the indexes still to be visited valid, as erase
                     // moves only later elements. The test `i-- > 0` compares before it
                     // decrements, so the loop body still sees index 0 and the unsigned counter
                     // ends the loop there.
                     for (size_t i = list.size(); i-- > 0;)
                         if (list[i]["letter"] == "ب") list.erase(i);
                 },
                 "words", "ب baa has 0 words, needs at least 3"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Authored text has to be in NFC, which puts the fatha before the shadda, while the spoken text
// needs the reverse. The two forms therefore differ on purpose, and SpeakableText must not be
// applied to what is stored or shown.
TEST(Speech, ShaddaGoesBeforeItsVowelAndAFinalTaaMarbutaIsReadInPause) {
    struct Case {
        const char* text;
        const char* spoken;
    };
    // Spelled out by code point: the two orders of shadda and fatha look the same on screen.
    const Case cases[] = {
        // بَطَّة: fatha+shadda becomes shadda+fatha, the final ة goes.
        {"\u0628\u064E\u0637\u064E\u0651\u0629", "\u0628\u064E\u0637\u0651\u064E"},
        // قِطَّة
        {"\u0642\u0650\u0637\u064E\u0651\u0629", "\u0642\u0650\u0637\u0651\u064E"},
        // دُبّ: a shadda with no vowel stays as it is.
        {"\u062F\u064F\u0628\u0651", "\u062F\u064F\u0628\u0651"},
        // سُلَحْفَاة: only the ة goes.
        {"\u0633\u064F\u0644\u064E\u062D\u0652\u0641\u064E\u0627\u0629",
         "\u0633\u064F\u0644\u064E\u062D\u0652\u0641\u064E\u0627"},
    };
    for (const Case& c : cases) EXPECT_EQ(SpeakableText(c.text), c.spoken) << c.text;
}

// Stress is counted from the end of the word, the same way as the stress field in words.json. The
// apostrophe stands before the stressed vowel.
TEST(Speech, PhonemesGiveTheSyllablesTheStressedOneAndTheFirstVowel) {
    struct Case {
        const char* phonemes;
        int syllables, stress;
        char firstVowel;
    };
    // In d'adZa:dZ,a the vowels are a, a: and a, which makes three syllables; the apostrophe is at
    // the first, the third from the end, so stress is 3. In dadZ'a:dZa it is at the middle one,
    // which gives 2. An empty string gives zero for all three results.
    const Case cases[] = {
        {"d'adZa:dZ,a", 3, 3, 'a'},                        // a secondary mark is no stress
        {"dadZ'a:dZa", 3, 2, 'a'},                         // long and emphatic vowels are one syllable each
        {"s[a.:R'u:X", 2, 1, 'a'},  {"b'ait", 1, 1, 'a'},  // a diphthong is one syllable
        {"A'inab", 2, 2, 'i'},                             // A is the ain, a consonant
        {"Qu:R'i:lla:", 3, 2, 'u'}, {"hil'a:l", 2, 1, 'i'}, {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const SpokenWord w = ReadPhonemes(c.phonemes);
        EXPECT_EQ(w.syllables, c.syllables) << c.phonemes;
        EXPECT_EQ(w.stress, c.stress) << c.phonemes;
        EXPECT_EQ(w.firstVowel, c.firstVowel) << c.phonemes;
    }
}

// The synthesiser's reading is checked against the word data, so a word read with the stress on
// the wrong syllable, or a phoneme override that changes the first vowel, stops the build.
TEST_F(Fixture, SpeechWithTheWrongStressOrFirstVowelStopsTheBuild) {
    const LetterSet set = LoadLetters((kSource / "letters.json").string());
    // Words are looked up by their text, so the cases below survive a change in the order of the
    // list. The fallback is written size_t(0) because both returns of the lambda must have the
    // same type.
    auto find = [&](const std::string& text) {
        for (size_t i = 0; i < words["words"].size(); ++i)
            if (words["words"][i]["text"] == text) return i;
        ADD_FAILURE() << text << " is not in the word list";
        return size_t(0);
    };
    const std::string path = Write("words.json", words);
    // The authored words have to pass first; otherwise an error further down might come from the
    // data and not from the edit.
    EXPECT_EQ(ErrorOf([&] { CheckSpeech(LoadWords(path, set), set, path, "espeak-ng", 0); }), "");

    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        std::string field, reason;
    };
    // The indexes are found before the table is built, since the edits capture them and the
    // expected field names are made from them.
    const size_t hen = find("دَجَاجَة"), cat = find("قِطَّة"), lion = find("أَسَد");
    // Syllables count from the end here too: in [[dadZa:dZ'a]] the mark is on the last vowel,
    // hence syllable 1. In [[?'isad]] the first vowel is i, where the fatha of أَسَد calls for a.
    // Both faults lie in an override, so they are expected on the say field and not on stress.
    const Case cases[] = {
        {"a word without its override (espeak stresses the first syllable)",
         [&](json& j) { j["words"][hen].erase("say"); }, "words[" + std::to_string(hen) + "].stress",
         "stresses syllable 3 from the end"},
        {"authored stress wrong", [&](json& j) { j["words"][cat]["stress"] = 1; },
         "words[" + std::to_string(cat) + "].stress", "the word data says 1"},
        {"override with the mark on another syllable", [&](json& j) { j["words"][hen]["say"] = "[[dadZa:dZ'a]]"; },
         "words[" + std::to_string(hen) + "].say", "stresses syllable 1"},
        {"override with another first vowel", [&](json& j) { j["words"][lion]["say"] = "[[?'isad]]"; },
         "words[" + std::to_string(lion) + "].say", "not the first letter's fatha"},
    };
    for (const Case& c : cases) {
        // Each case edits its own copy, so the faults do not pile up and hide one another.
        json edited = words;
        c.edit(edited);
        const std::string p = Write("words.json", edited);
        const std::string message = ErrorOf([&] { CheckSpeech(LoadWords(p, set), set, p, "espeak-ng", 0); });
        EXPECT_NE(message.find(p + ": " + c.field), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
    }

    // A letter's vowel clip read with another vowel.
    letters["letters"][27]["say"]["kasra"] = "[[j'a]]";
    const std::string lp = Write("letters.json", letters);
    const LetterSet edited = LoadLetters(lp);
    // With an empty word list only the letters' clips are left to check. The path argument is that
    // of the words file, yet the message must name the letters file, so the letter set has to know
    // where it was loaded from.
    const std::string message = ErrorOf([&] { CheckSpeech({}, edited, path, "espeak-ng", 0); });
    EXPECT_NE(message.find(lp + ": letters[27].say.kasra"), std::string::npos) << message;
}

// An item clashes when its picture could also be sorted into another letter's box of the same
// round, either through another name or through a shared emoji. The result has one list of letters
// for each word, in the order of the loaded words.
TEST_F(Fixture, PicturesThatFitAnotherBoxOfTheRoundAreReported) {
    const LetterSet set = LoadLetters((kSource / "letters.json").string());
    auto& list = words["words"];
    size_t bull = 0, wolf = 0, fox = 0, house = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]["gloss"] == "bull") bull = i;
        if (list[i]["gloss"] == "wolf") wolf = i;
        if (list[i]["gloss"] == "fox") fox = i;
        if (list[i]["gloss"] == "house") house = i;
    }
    list[bull]["alsoCalled"] = {"بَقَرَة"};        // ب is two letters before ث: one round can hold both
    list[wolf]["alsoCalled"] = {"كَلْب"};         // ك is far from ذ: never in one round
    list[fox]["emoji"] = list[house]["emoji"];  // ث and ب share a picture
    const std::vector<WordData> loaded = LoadWords(Write("words.json", words), set);
    const auto clashes = SortingClashes(loaded, set, 3);
    EXPECT_EQ(clashes[bull], std::vector<std::string>{"ب"});
    EXPECT_TRUE(clashes[wolf].empty());
    // A shared picture clashes both ways: the fox lists the house's letter and the house lists the
    // fox's.
    EXPECT_EQ(clashes[fox], std::vector<std::string>{"ب"});
    EXPECT_EQ(clashes[house], std::vector<std::string>{"ث"});
}

// Angles are degrees from the origin in the fill direction and run on past a half turn. Clockwise
// from the bottom, with y up, the left side is at 90 and the right side at 270, not at -90.
TEST(Fill, RadialAngleStartsAtTheOriginAndGrowsInTheFillDirection) {
    struct Case {
        RadialOrigin origin;
        bool clockwise;
        Vec2 pointer;  // around the centre (0, 0), y up
        float angle;
    };
    const Case cases[] = {
        {RadialOrigin::Bottom, true, {0, -1}, 0},  {RadialOrigin::Bottom, true, {-1, 0}, 90},
        {RadialOrigin::Bottom, false, {1, 0}, 90}, {RadialOrigin::Right, true, {1, 0}, 0},
        {RadialOrigin::Right, true, {0, -1}, 90},  {RadialOrigin::Top, false, {0, 1}, 0},
        {RadialOrigin::Top, false, {-1, 0}, 90},   {RadialOrigin::Left, true, {0, 1}, 90},
        {RadialOrigin::Left, false, {0, -1}, 90},  {RadialOrigin::Bottom, true, {1, 0}, 270},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RadialAngle(c.pointer, {0, 0}, c.clockwise, c.origin), c.angle, 0.01f)
            << RadialOriginName(c.origin) << (c.clockwise ? " clockwise" : " counter-clockwise");
}

TEST(Fill, AQuarterJumpEmptiesTheRadialFillAndAStrokeTracedBackwardsNeverCompletes) {
    // Three quarters of a circle, clockwise from the bottom.
    std::vector<Vec2> arc;
    // Gives 19 points on a circle of radius 2, from 0 to 270 degrees of fill. The angle starts at
    // -90, the bottom, and decreases, which is clockwise with y up: at d = 90 it is -180, the
    // point (-2, 0) on the left.
    for (int d = 0; d <= 270; d += 15) {
        const float a = float(-90 - d) * 3.14159265f / 180.f;
        arc.push_back({2 * std::cos(a), 2 * std::sin(a)});
    }
    FillSettings f{FillMethod::Radial, RadialOrigin::Bottom, true, 0.7f};
    // The guide and the finger follow the same points, so this is a perfect trace and shows that
    // the settings can complete at all.
    EXPECT_TRUE(SimulateFillTrace(arc, arc, {0, 0}, f, 0.3f).completed);
    std::vector<Vec2> backwards(arc.rbegin(), arc.rend());
    // Finger and guide still agree here, but the trace begins at 270 degrees and runs against the
    // fill direction.
    EXPECT_FALSE(SimulateFillTrace(backwards, backwards, {0, 0}, f, 0.3f).completed);
    // A finger that skips from the first quarter to the last one shows no fill there.
    const std::vector<Vec2> jump{arc.front(), arc[2], arc.back()};
    const auto frames = TraceFill(arc, jump, {0, 0}, f, 0.3f, 2.f);
    EXPECT_EQ(frames.back().fill, 0.f);
}

}  // namespace

namespace {

// A recording as a parent or a speaker might make it: stereo at another rate, quiet, with
// half a second of room noise before and after.
void MakeRecording(const fs::path& path, const std::string& tone = "440") {
    fs::create_directories(path.parent_path());
    // The single quotes keep a path with spaces in one piece for the shell.
    const std::string cmd = "sox -n -r 48000 -c 2 -b 16 '" + path.string() + "' synth 0.6 sine " + tone +
                            " gain -30 pad 0.5 0.5 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

}  // namespace

// A fresh build tree has no folder for the clips yet: encoding makes it.
TEST_F(Fixture, AnOggClipIsWrittenIntoAFolderNotMadeYet) {
    MakeRecording(dir / "in.wav");
    // Neither fresh nor letters exists at this point; only the fixture's own folder does.
    const fs::path ogg = dir / "fresh" / "letters" / "baa.ogg";
    EncodeOgg("sox", (dir / "in.wav").string(), ogg.string(), "letters/baa");
    EXPECT_TRUE(fs::exists(ogg));
    // No half-written file under the temporary name may stay beside the finished clip.
    EXPECT_FALSE(fs::exists(ogg.string() + ".part.ogg"));
}

TEST_F(Fixture, ARecordingIsTrimmedAndLevelledLikeTheSynthesisedClips) {
    const fs::path voice = dir / "voice";
    MakeRecording(voice / "letters" / "baa.wav");
    // The notes file matches no clip name, and FindRecordings has to pass over it without an
    // error, unlike the stray audio files in the next test.
    std::ofstream(voice / "README.md") << "notes are ignored\n";
    // Three clips are asked for and one is recorded. The result holds only those with a recording,
    // so a missing take is no error.
    const auto found = FindRecordings(voice.string(), {"letters/baa", "letters/taa", "words/baa-duck"});
    // These are ASSERTs because the test goes on to use the entry, and at() would throw if it were
    // absent.
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(found.at("letters/baa"), (voice / "letters" / "baa.wav").string());

    const AudioTools tools{"espeak-ng", "sox", dir.string()};
    SpeechClip clip{"letters/baa", "بَاء", "test", found.at("letters/baa")};
    const std::string out = (dir / "out" / "baa.wav").string();
    // The folder out has not been made, so MakeSpeech must create it as EncodeOgg does.
    MakeSpeech(tools, clip, out);
    const WavInfo w = ReadWav(out);
    EXPECT_EQ(w.sampleRate, 44100);
    EXPECT_EQ(w.channels, 1);
    // The input is 1.6 seconds long, so 0.69 with a margin of 0.03 can be met only if nearly all
    // of the padding is cut from both ends.
    EXPECT_NEAR(w.seconds, 0.6 + 0.09, 0.03);  // the room noise gone, a short breath kept
    EXPECT_NEAR(w.rmsDb, -20, 0.5);

    // A new take is a new recipe: the clip is made again.
    const std::string before = RecipeKey(clip);
    // The clip object and the path stay the same and only the file behind them changes. The key
    // must therefore depend on the recording itself, or a new take would leave the old clip in
    // use.
    MakeRecording(voice / "letters" / "baa.wav", "520");
    EXPECT_NE(RecipeKey(clip), before);
    // Position 0 means the key begins with this word, which sets it apart from the recipe of a
    // synthesised clip.
    EXPECT_EQ(RecipeKey(clip).find("recorded"), 0u);
}

TEST_F(Fixture, AVoiceFolderWithAStrayFileStopsTheBuildNamingIt) {
    const std::vector<std::string> names{"letters/baa", "words/baa-duck"};
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"letters/bah.wav", "\"letters/bah\" is no spoken clip"},
        {"words/baa-duck.aiff", "a recording is a .wav, .flac or .ogg file"},
    };
    // The loop variable must be a reference, because the folder number comes from its address
    // within the array. Each case gets its own folder, so the stray file of one case cannot stop
    // the next.
    for (const Case& c : cases) {
        const fs::path voice = dir / ("voice-" + std::to_string(&c - cases));
        MakeRecording(voice / c.file);
        const std::string message = ErrorOf([&] { FindRecordings(voice.string(), names); });
        EXPECT_NE(message.find((voice / c.file).string() + ": " + c.reason), std::string::npos) << message;
    }
    // Each file would be accepted alone; the fault is that both stand for the same clip name. The
    // check looks for that name and leaves open which of the two files the message points at.
    const fs::path voice = dir / "voice-twice";
    MakeRecording(voice / "letters" / "baa.wav");
    MakeRecording(voice / "letters" / "baa.flac");
    const std::string message = ErrorOf([&] { FindRecordings(voice.string(), names); });
    EXPECT_NE(message.find("a second recording of letters/baa"), std::string::npos) << message;
}
