// What the picture-sorting and tanween games ask of the words: the pipeline stops on a word or a
// mark list they could not play, naming the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content_pipeline/ContentFiles.h"
#include "src/Errors.h"
#include "src/GameContent.h"
#include "src/Letters.h"
#include "src/Words.h"

namespace fs = std::filesystem;
using contentgen::test::kSource;
using contentgen::test::ReadJson;
using nlohmann::json;
using namespace contentgen;

namespace {

// Turns a ContentError into its text and success into "". The helpers below throw
// std::runtime_error instead, so a broken test setup is not mistaken for a content error.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

// One edit to the scene, the words or both. With an empty `where` the check must succeed and
// `reason` is not looked at.
struct Case {
    const char* what;
    std::function<void(json& scene, std::vector<WordData>& words)> edit;
    const char* where;   // expected in the message ("" for no error)
    const char* reason;  // expected in the message
};

class GameWords : public ::testing::TestWithParam<Case> {};

TEST_P(GameWords, StopTheBuildNamingTheField) {
    const Case& c = GetParam();
    const LetterSet set = LoadLetters((kSource / "letters.json").string());
    const std::string wordsFile = (kSource / "words.json").string();
    // The words are edited after loading, so a case can hold data that LoadWords itself would
    // refuse, and CheckGameWords has to find it alone.
    std::vector<WordData> words = LoadWords(wordsFile, set);
    json scene = ReadJson(kSource / "scenes" / "Tanween.json");
    c.edit(scene, words);
    // The process id keeps test programs that run side by side from writing the same file.
    const fs::path path = fs::temp_directory_path() / ("tanween-scene-" + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << scene.dump(1);
    const std::string message = ErrorOf([&] { CheckGameWords(wordsFile, words, set, path.string()); });
    // Removed before the checks, so neither the early return nor a failure leaves it behind.
    fs::remove(path);
    if (std::string(c.where).empty()) {
        EXPECT_EQ(message, "") << c.what;
        return;
    }
    EXPECT_NE(message.find(c.where), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
}

// Returns a reference into the scene, so assigning to or erasing from the result changes the scene
// that the test then writes out. Objects without components are skipped.
json& Marks(json& scene) {
    for (auto& o : scene["objects"]) {
        if (!o.contains("components")) continue;
        for (auto& comp : o["components"])
            if (comp["type"] == "Tanween.GameController") return comp["tanweens"];
    }
    throw std::runtime_error("no Tanween.GameController in the shipped scene");
}

// Skips words that start with أ or إ: the game never asks for their mark, so spoiling one would
// raise no error. rfind with position 0 tests only the start of the text.
size_t WordWithMark(const std::vector<WordData>& words, int mark) {
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i].vowelMark == mark && words[i].text.rfind("أ", 0) != 0 && words[i].text.rfind("إ", 0) != 0)
            return i;
    throw std::runtime_error("no such word");
}

// An entry in the scene's list is two characters, a carrier and its mark: U+0640 with U+064E is
// one, and a lone x is too short. Where an edit does not fix which word is hit, only the field
// name is expected, without an index.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameWords,
    ::testing::Values(Case{"the shipped words and scene", [](json&, std::vector<WordData>&) {}, "", ""},
                      Case{"a word listed under another letter",
                           [](json&, std::vector<WordData>& w) { w[4].letters.front() = "taa"; }, "words[4].letters",
                           "the letter the word is listed under"},
                      Case{"a repeated mark", [](json& s, std::vector<WordData>&) { Marks(s)[1] = "\u0640\u064E"; },
                           ".tanweens[1]", "repeats the mark U+064E"},
                      Case{"an entry without a mark", [](json& s, std::vector<WordData>&) { Marks(s)[2] = "x"; },
                           ".tanweens[2]", "two characters"},
                      Case{"a word whose mark is not offered",
                           [](json& s, std::vector<WordData>& w) {
                               Marks(s).erase(2);  // no damma
                               (void)w;
                           },
                           ".text", "is not offered"},
                      Case{"a hamza on alif is never asked, whatever its mark",
                           [](json&, std::vector<WordData>& w) { w[0].text = "\u0623\u0652\u0633\u064E\u062F"; }, "",
                           ""},
                      Case{"a second mark on the first letter",
                           [](json&, std::vector<WordData>& w) {
                               WordData& d = w[WordWithMark(w, 0)];
                               // Arabic letters and marks take two bytes each in UTF-8, so the
                               // first four bytes are the first letter and its mark. The shadda
                               // goes in right behind them: in بَطَّة it would follow the first
                               // fatha.
                               d.text = d.text.substr(0, 4) + "\u0651" + d.text.substr(4);
                           },
                           ".text", "second mark (U+0651)"}),
    [](const auto& info) {
        // Each sign becomes one underscore, so the comma and space in "asked, whatever" give
        // asked__whatever.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
