// The puzzle album's content check: every album word is made only of letters a brick shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content_pipeline/ContentFiles.h"
#include "src/Errors.h"
#include "src/Letters.h"
#include "src/PuzzleAlbum.h"
#include "src/Words.h"

namespace fs = std::filesystem;
using contentgen::test::kSource;
using contentgen::test::ReadJson;
using nlohmann::json;
using namespace contentgen;

namespace {

// Loads the source letters, words and album, then checks the album loader from both sides. The
// authored file must load and agree with the example words about which media is shared. Edited
// copies must be refused with a message naming the file, the field and the reason. SetUp loads the
// letters first because both later loaders take the set, and ErrorOf turns the loader's exception
// into text the tests can search.
class PuzzleAlbumContent : public ::testing::Test {
protected:
    void SetUp() override {
        set = LoadLetters((kSource / "letters.json").string());
        words = LoadWords((kSource / "words.json").string(), set);
        album = ReadJson(kSource / "puzzle.json");
        // The running test's name is part of the file name, so two tests of this fixture running
        // at once in separate processes do not overwrite each other's scratch file.
        path =
            (fs::temp_directory_path() /
             ("puzzle-album-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".json"))
                .string();
    }
    // Removing a file that was never written is not an error, so a test that does not call ErrorOf
    // ends cleanly here too.
    void TearDown() override { fs::remove(path); }
    std::string ErrorOf(const json& doc) {
        // The stream is a temporary that closes at the end of this statement, so the whole
        // document is on disk before the loader opens it.
        std::ofstream(path) << doc.dump(1);
        try {
            LoadPuzzleAlbum(path, set, words);
        } catch (const ContentError& e) {
            return e.what();
        }
        // The album was accepted, so the caller's searches find neither field nor reason and the
        // case fails.
        return "";
    }
    LetterSet set;
    std::vector<WordData> words;
    json album;
    std::string path;
};

TEST_F(PuzzleAlbumContent, TheAuthoredAlbumPassesAndSharesTheExampleWordsMedia) {
    const auto list = LoadPuzzleAlbum((kSource / "puzzle.json").string(), set, words);
    EXPECT_GE(list.size(), size_t(kPuzzleMinWords));
    for (const AlbumWord& w : list) {
        EXPECT_GE(w.letters.size(), size_t(kPuzzleMinLetters)) << w.text;
        EXPECT_LE(w.letters.size(), size_t(kPuzzleMaxLetters)) << w.text;
        bool example = false;
        const WordData* samePicture = nullptr;
        for (const WordData& e : words) {
            example = example || e.text == w.text;
            // The first word in table order with this emoji wins, and its id is the picture name
            // expected below.
            if (!samePicture && e.emoji == w.source.emoji) samePicture = &e;
        }
        EXPECT_EQ(w.ownMedia, !example) << w.text;
        // One picture per emoji: نَمِر shows نِمْر's tiger.
        EXPECT_EQ(w.ownPicture, !example && !samePicture) << w.text;
        EXPECT_EQ(w.picture, example ? w.media : samePicture ? samePicture->id : w.name) << w.text;
    }
}

TEST_F(PuzzleAlbumContent, AWordABrickCannotShowFailsNamingTheField) {
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        const char* field;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"taa marbuta",
         [](json& j) {
             j["words"][0] = {
                 {"text", "بَطَّة"}, {"gloss", "duck"}, {"emoji", "1F986"}, {"letters", {"baa", "tah", "taa"}}};
         },
         "words[0].text", "U+0629"},
        {"hamza on alif",
         [](json& j) {
             j["words"][0] = {
                 {"text", "أَسَد"}, {"gloss", "lion"}, {"emoji", "1F981"}, {"letters", {"alif", "seen", "dal"}}};
         },
         "words[0].text", "U+0623"},
        {"six letters",
         [](json& j) {
             // The letter list also has six entries, matching the text, so the length is what is
             // wrong with this word.
             j["words"][0] = {{"text", "بَبَبَبَبَب"},
                              {"gloss", "long"},
                              {"emoji", "1F986"},
                              {"letters", {"baa", "baa", "baa", "baa", "baa", "baa"}}};
         },
         "words[0].text", "6 letters"},
        {"letters out of order",
         [](json& j) {
             j["words"][0]["letters"] = {"alif", "baa", "baa"};
         },
         "words[0].letters", "reading order"},
        {"same gloss twice", [](json& j) { j["words"][1]["gloss"] = j["words"][0]["gloss"]; }, "words[1].gloss",
         "another album word"},
        {"too few words",
         [](json& j) {
             while (j["words"].size() >= size_t(kPuzzleMinWords)) j["words"].erase(j["words"].size() - 1);
         },
         "words", "at least 24"},
    };
    for (const Case& c : cases) {
        // Each case edits a fresh copy, so one case's damage does not reach the next.
        json doc = album;
        c.edit(doc);
        const std::string message = ErrorOf(doc);
        EXPECT_NE(message.find(path + ": " + c.field), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
    }
}

}  // namespace
