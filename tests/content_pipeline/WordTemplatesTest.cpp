// The generated word templates load through the engine with their pictures, clips and letters,
// and every letter template lists its words in table order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content_pipeline/ContentFiles.h"
#include "game/GameTestSupport.h"
#include "game/letters/WordExample.h"
#include "game/tracing/Shape.h"
#include "src/Templates.h"

namespace fs = std::filesystem;
using contentgen::test::kBuilt;
using nlohmann::json;

namespace {

// Checks the built word and letter templates against the two manifests they are generated from.
// The fixture's test loads them through the engine and follows the links both ways, from letters
// to their words and from words back to their letters. The other test runs the template writer
// into a scratch folder and compares its files with the built ones. Both get their expectations
// through Manifest, which parses what Read returns.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Exceptions are off, so a missing or malformed manifest comes back as a discarded value. Callers
// must check is_object() before using it, as both tests' setup does.
json Manifest(const std::string& name) {
    return json::parse(Read(kBuilt / name), nullptr, false);
}

class WordTemplates : public gametest::GameTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kBuilt / "content.stamp")) << "the content is not built (ninja content)";
        // Templates come from the built content, and the source content is a second root for
        // assets they refer to.
        engine.assets().roots = {QUILLARY_BUILD_CONTENT, QUILLARY_SOURCE_CONTENT};
        letters = Manifest("letters.manifest.json");
        words = Manifest("words.manifest.json");
        ASSERT_TRUE(letters.is_object() && words.is_object());
    }
    json letters, words;
};

TEST_F(WordTemplates, EveryLetterListsItsWordsAndEveryWordLoadsWithItsAssetsAndLetters) {
    // Words refer to letters by their latin name while letter templates are named by title, so
    // this map translates one into the other.
    std::map<std::string, std::string> titleOf;
    for (const auto& l : letters["letters"]) titleOf[l["latin"]] = l["title"];
    std::map<std::string, json> wordByTemplate;
    for (const auto& w : words["words"]) wordByTemplate[w["template"]] = w;

    // From the letters: loading one pulls in its words, which point back at their letters.
    for (const auto& l : letters["letters"]) {
        const std::string title = l["title"];
        engine::Object* letter = engine.GetTemplate(title);
        ASSERT_NE(letter, nullptr) << title;
        const game::Shape* shape = letter->GetComponent<game::Shape>();
        ASSERT_NE(shape, nullptr) << title;
        ASSERT_GE(shape->words.size(), 3u) << title;
        // Equal sizes also keep l["words"][k] in range in the loop below, since indexing a const
        // JSON array past its end is undefined.
        ASSERT_EQ(shape->words.size(), l["words"].size()) << title;
        for (size_t k = 0; k < shape->words.size(); ++k) {
            const engine::Object* word = shape->words[k].Get();
            ASSERT_NE(word, nullptr) << title << " word " << k;
            // Table order: the k-th word of the letter in the manifest.
            EXPECT_EQ(word->name, l["wordTemplates"][k].get<std::string>()) << title;
            // at() throws for a template name the words manifest does not have, so an unknown word
            // fails the test instead of adding an empty entry.
            EXPECT_EQ(wordByTemplate.at(word->name)["id"], l["words"][k]) << title;
            EXPECT_NE(word->GetComponent<game::WordExample>(), nullptr) << word->name;
        }
    }

    // Every word, whether a letter lists it or not.
    for (const auto& [name, w] : wordByTemplate) {
        engine::Object* o = engine.GetTemplate(name);
        ASSERT_NE(o, nullptr) << name;
        const game::WordExample* ex = o->GetComponent<game::WordExample>();
        ASSERT_NE(ex, nullptr) << name;
        EXPECT_EQ(ex->text, w["text"].get<std::string>()) << name;
        // A reference keeps its name even when Get() gives null, so the failure message can say
        // which asset did not load.
        EXPECT_NE(ex->image.Get(), nullptr) << name << ": picture " << ex->image.name;
        EXPECT_NE(ex->speech.Get(), nullptr) << name << ": speech " << ex->speech.name;
        EXPECT_NE(ex->vowel.Get(), nullptr) << name << ": vowel " << ex->vowel.name;
        EXPECT_EQ(ex->image.name, w["image"].get<std::string>()) << name;
        EXPECT_EQ(ex->vowel.name, w["vowel"].get<std::string>()) << name;
        // This must stop the test on a mismatch, because the loop indexes the manifest's letters
        // by the template's count.
        ASSERT_EQ(ex->letters.size(), w["letters"].size()) << name;
        for (size_t i = 0; i < ex->letters.size(); ++i) {
            const game::Shape* s = ex->letters[i].Get();
            ASSERT_NE(s, nullptr) << name << " letter " << i;
            EXPECT_EQ(s->object().name, titleOf.at(w["letters"][i])) << name << " letter " << i;
        }
        // The word's first letter is the one it is listed under.
        EXPECT_EQ(ex->letters.front()->object().name, titleOf.at(w["letterLatin"])) << name;
    }

    // Checked last, so that it covers errors logged by every load above, including those that
    // still left an object behind.
    for (const auto& e : engine::Log::Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.message;
}

// Re-running the template step gives the same files and drops word templates of removed words,
// leaving other templates alone.
TEST(WordTemplateFiles, AreRewrittenIdenticallyAndStaleWordsAreRemoved) {
    const json letters = Manifest("letters.manifest.json"), words = Manifest("words.manifest.json");
    ASSERT_TRUE(letters.is_object() && words.is_object()) << "the content is not built (ninja content)";
    // The process id keeps simultaneous runs apart, and the folder is cleared first in case an
    // earlier process with the same id left files there.
    const fs::path out = fs::temp_directory_path() / ("word-templates-test-" + std::to_string(::getpid()));
    fs::remove_all(out);
    // The folder has to exist before the two placeholders are written, because an ofstream does
    // not create directories.
    fs::create_directories(out / "templates");
    // Stands for the template of a word since removed from the table: it has the form of a word
    // template name, and the writer must delete it. Other.json lacks that form and must survive.
    std::ofstream(out / "templates" / "word-baa-99.json") << "{}";
    std::ofstream(out / "templates" / "Other.json") << "{}";

    contentgen::WriteTemplates(out.string(), letters, words);
    EXPECT_FALSE(fs::exists(out / "templates" / "word-baa-99.json"));
    EXPECT_TRUE(fs::exists(out / "templates" / "Other.json"));
    for (const auto& w : words["words"]) {
        const std::string file = "templates/" + w["template"].get<std::string>() + ".json";
        // Read opens files in binary, so this compares exact bytes: a change in key order or
        // whitespace fails as surely as a changed value.
        EXPECT_EQ(Read(out / file), Read(kBuilt / file)) << file;
    }
    for (const auto& l : letters["letters"]) {
        const std::string file = "templates/" + l["title"].get<std::string>() + ".json";
        EXPECT_EQ(Read(out / file), Read(kBuilt / file)) << file;
    }
    fs::remove_all(out);
}

}  // namespace
