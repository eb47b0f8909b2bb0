// Which of a letter's example words its celebration offers to trace.
#include <gtest/gtest.h>

#include "game/GameTestSupport.h"
#include "game/letters/WordExample.h"
#include "game/tracing/Shape.h"

namespace {

// Describes one made-up word. The defaults make a complete word, so a row in the table spells out
// only what is wrong with it.
struct W {
    int letters;
    bool picture = true;
    bool everyLetter = true;  // false: its second letter has no template
};

class ShortWord : public gametest::GameTest {
protected:
    // Builds the word as real objects. Without a picture the image keeps its empty default name. A
    // missing letter is a null entry at index 1, so that flag only has an effect on words of two
    // letters or more.
    engine::Object* Word(const std::string& name, const W& w) {
        engine::Object* o = engine.CreateObject(name);
        auto* word = o->AddComponent<game::WordExample>();
        if (w.picture) word->image.name = "words/" + name;
        for (int i = 0; i < w.letters; ++i) {
            auto* letter = engine.CreateObject(name + "-letter-" + std::to_string(i))->AddComponent<game::Shape>();
            word->letters.emplace_back(!w.everyLetter && i == 1 ? nullptr : letter);
        }
        return o;
    }
};

// Words are first ruled out by length, picture and missing letters; then the shortest one left
// wins. In the first case 4 is too long and 2 beats 3, so index 2 is chosen, and the equally short
// word at index 3 loses to it.
TEST_F(ShortWord, TheShortestOfTwoOrThreeLettersFirstInTheList) {
    struct Case {
        const char* what;
        std::vector<W> words;
        int chosen;  // index in the list, -1 for none
    } cases[] = {
        {"shortest wins over earlier", {{4}, {3}, {2}, {2}}, 2},
        {"first of the same length", {{5}, {3}, {3}}, 1},
        {"one letter or four are not offered", {{1}, {4}, {6}}, -1},
        {"a word with a letter missing cannot be built", {{2, true, false}, {3}}, 1},
        {"a word without a picture cannot be shown", {{2, false}, {3}}, 1},
        {"no words", {}, -1},
    };
    for (const Case& c : cases) {
        // A new letter per case keeps the lists apart, since objects from earlier cases are still
        // in the scene. The case's text in the names tells them apart too.
        auto* letter = engine.CreateObject(std::string("letter ") + c.what)->AddComponent<game::Shape>();
        for (size_t i = 0; i < c.words.size(); ++i)
            letter->words.emplace_back(Word(std::string(c.what) + std::to_string(i), c.words[i]));
        game::WordExample* expected =
            c.chosen < 0 ? nullptr : letter->words[static_cast<size_t>(c.chosen)]->GetComponent<game::WordExample>();
        // Comparing pointers shows which entry was picked. Comparing lengths alone could not tell
        // a tie's first word from its second.
        EXPECT_EQ(game::ABCGameManager::ShortWord(*letter), expected) << c.what;
    }
}

}  // namespace
