// Which of a letter's example words its celebration offers to trace.
#include <gtest/gtest.h>

#include "game/GameTestSupport.h"
#include "game/letters/WordExample.h"
#include "game/tracing/Shape.h"

namespace {

class ShortWord : public gametest::GameTest {
protected:
    // A word whose letters are `count` letter objects, or `count` letters of which one is missing.
    engine::Object* Word(const std::string& name, int count, bool missingLetter = false) {
        engine::Object* o = engine.CreateObject(name);
        auto* word = o->AddComponent<game::WordExample>();
        for (int i = 0; i < count; ++i) {
            auto* letter = engine.CreateObject(name + "-letter-" + std::to_string(i))->AddComponent<game::Shape>();
            word->letters.emplace_back(missingLetter && i == 1 ? nullptr : letter);
        }
        return o;
    }
};

TEST_F(ShortWord, TheShortestOfTwoOrThreeLettersFirstInTheList) {
    struct Case {
        const char* what;
        std::vector<int> lengths;  // -3: three letters, one without a template
        int chosen;                // index in the list, -1 for none
    } cases[] = {
        {"shortest wins over earlier", {4, 3, 2, 2}, 2},
        {"first of the same length", {5, 3, 3}, 1},
        {"one letter or four are not offered", {1, 4, 6}, -1},
        {"a word with a letter missing cannot be built", {-3, 3}, 1},
        {"no words", {}, -1},
    };
    for (const Case& c : cases) {
        auto* letter = engine.CreateObject(std::string("letter ") + c.what)->AddComponent<game::Shape>();
        for (size_t i = 0; i < c.lengths.size(); ++i)
            letter->words.emplace_back(Word(std::string(c.what) + std::to_string(i),
                                            c.lengths[i] < 0 ? -c.lengths[i] : c.lengths[i], c.lengths[i] < 0));
        game::WordExample* chosen = game::ABCGameManager::ShortWord(*letter);
        game::WordExample* expected =
            c.chosen < 0 ? nullptr : letter->words[static_cast<size_t>(c.chosen)]->GetComponent<game::WordExample>();
        EXPECT_EQ(chosen, expected) << c.what;
    }
}

}  // namespace
