/*
 * Loads the example words from JSON and refuses the file at the first entry that breaks a rule,
 * then offers helpers that work on words and their spoken form. LoadWords decodes each text to
 * code points, checks its first letter, marks and spelling, and derives the id, vowel mark and
 * expected letter list from it. SortingClashes builds on those checks: it takes loaded words and
 * indexes their other names without testing them again. ReadPhonemes and SpeakableText stand apart
 * from the loader and deal with what espeak-ng writes and reads.
 */
#include "Words.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>

#include "Json.h"
#include "Utf8.h"

namespace contentgen {

namespace {

// Canonical combining classes of the Arabic marks: NFC keeps each run of marks in this order.
int CombiningClass(char32_t c) {
    // Only the relative order of the values matters to LoadWords; 0 means the character takes no
    // part in the mark order.
    switch (c) {
        case 0x064B:
            return 27;
        case 0x064C:
            return 28;
        case 0x064D:
            return 29;
        case 0x064E:
            return 30;
        case 0x064F:
            return 31;
        case 0x0650:
            return 32;
        case 0x0651:
            return 33;
        case 0x0652:
            return 34;
        case 0x0670:
            return 35;
        default:
            return 0;
    }
}

// Reads code points separated by spaces. The space added at the end closes the last part inside
// the loop, and empty parts from repeated spaces are skipped. The pattern runs before stoul, so
// the conversion sees only 4 to 6 hex digits and cannot throw or overflow.
std::u32string ParseEmoji(const JsonField& f) {
    static const std::regex hex("[0-9A-F]{4,6}");
    std::u32string out;
    std::string s = f.String() + " ";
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

}  // namespace

// Hamza carriers, taa marbuta and alif maqsura are folded onto their base letter before the
// lookup, so ة is found as ت. Other characters are looked up unchanged, and LoadWords takes an
// empty result as a spelling error.
std::string LetterOfCharacter(char32_t c, const LetterSet& set) {
    static const std::map<char32_t, char32_t> forms = {{U'أ', U'ا'}, {U'إ', U'ا'}, {U'آ', U'ا'}, {U'ة', U'ت'},
                                                       {U'ئ', U'ي'}, {U'ؤ', U'و'}, {U'ى', U'ي'}};
    auto it = forms.find(c);
    const char32_t base = it == forms.end() ? c : it->second;
    for (const auto& l : set.letters)
        if (l.character == base) return l.latin;
    return "";
}

std::vector<WordData> LoadWords(const std::string& path, const LetterSet& set) {
    const json doc = LoadJsonFile(path);
    const JsonField root(doc, path);
    const JsonField list = root["words"];
    std::vector<WordData> out;
    std::set<std::string> ids;
    std::vector<int> perLetter(set.letters.size(), 0);
    static const std::regex glossPattern("[a-z]+( [a-z]+)*");
    for (size_t i = 0; i < list.Size(); ++i) {
        const JsonField f = list[i];
        f.ExpectObject();
        WordData w;
        w.field = f.path();
        const std::string letter = f["letter"].String();
        int index = -1;
        for (size_t k = 0; k < set.letters.size(); ++k)
            if (set.letters[k].text == letter) index = int(k);
        // The indexing below relies on Fail throwing, since index would still be -1.
        if (index < 0) f["letter"].Fail("\"" + letter + "\" is not one of the letters");
        w.letterIndex = index;
        const LetterData& l = set.letters[size_t(index)];

        w.text = f["text"].String();
        std::u32string t;
        try {
            t = DecodeUtf8(w.text);
        } catch (const std::exception&) {
            f["text"].Fail("is not valid UTF-8");
        }
        const bool alif = l.character == U'ا';
        // An alif word must open with a hamza form, so plain ا and آ are refused here although
        // LetterOfCharacter counts both as alif. Other letters must match exactly.
        const bool firstOk =
            alif ? (t.size() > 0 && (t[0] == U'أ' || t[0] == U'إ')) : (t.size() > 0 && t[0] == l.character);
        if (!firstOk)
            f["text"].Fail("must start with " + (alif ? std::string("أ or إ") : l.text) + ", starts with " +
                           CodePointList(t.substr(0, 1)));
        // The vowel must sit directly after the first letter, because vowelMark is read from this
        // one position.
        if (t.size() < 2 || (t[1] != 0x064E && t[1] != 0x0650 && t[1] != 0x064F))
            f["text"].Fail("its second character must be a fatha, kasra or damma on the first letter, is " +
                           CodePointList(t.substr(1, 1)));
        w.vowelMark = t[1] == 0x064E ? 0 : t[1] == 0x0650 ? 1 : 2;
        // A shadda or sukun on the first letter would hide behind its vowel in the mark quiz.
        if (t.size() > 2 && (t[2] == kShadda || t[2] == 0x0652))
            f["text"].Fail("the first letter carries one mark only, has " + CodePointList(t.substr(1, 2)));
        // Compares neighbouring marks only; a base letter has class 0 and starts a new run. Fatha
        // then shadda (30, 33) passes, while shadda then fatha (33, 30) is refused.
        for (size_t k = 1; k < t.size(); ++k) {
            const int a = CombiningClass(t[k - 1]), b = CombiningClass(t[k]);
            if (a && b && a > b)
                f["text"].Fail("marks out of NFC order at character " + std::to_string(k) + " (" +
                               CodePointList(t.substr(k - 1, 2)) + ")");
            if ((t[k] == 0x0654 || t[k] == 0x0655) && (t[k - 1] == U'ا' || t[k - 1] == U'و' || t[k - 1] == U'ي'))
                f["text"].Fail("hamza must be written precomposed (NFC) at character " + std::to_string(k));
        }

        w.gloss = f["gloss"].String();
        if (!std::regex_match(w.gloss, glossPattern)) f["gloss"].Fail("must be lower-case English words");
        // The gloss pattern allows only single spaces between words, so the slug has no doubled or
        // trailing hyphens: "ice cream" becomes "ice-cream". The letter's name in front lets two
        // letters share a gloss.
        std::string slug = w.gloss;
        for (char& c : slug)
            if (c == ' ') c = '-';
        w.id = l.latin + "-" + slug;
        if (!ids.insert(w.id).second)
            f["gloss"].Fail("another word of " + l.Label() + " has the gloss \"" + w.gloss + "\"");
        w.emoji = ParseEmoji(f["emoji"]);

        // The letter list is rebuilt from the text and must equal the authored one. Marks are
        // skipped, so a letter with a shadda is listed once.
        std::vector<std::string> expected;
        for (char32_t c : t) {
            if (IsArabicMark(c)) continue;
            const std::string name = LetterOfCharacter(c, set);
            if (name.empty()) f["text"].Fail("has " + CodePointList(std::u32string(1, c)) + ", which is no letter");
            expected.push_back(name);
        }
        const JsonField lf = f["letters"];
        for (size_t k = 0; k < lf.Size(); ++k) w.letters.push_back(lf[k].String());
        if (w.letters != expected) {
            std::string e;
            for (const auto& n : expected) e += (e.empty() ? "" : ", ") + n;
            lf.Fail("must list the word's letters in order: " + e);
        }
        w.say = f.StringOr("say", "");
        const JsonField sf = f["stress"];
        w.stress = sf.Int();
        if (w.stress < 1 || w.stress > 4) sf.Fail("the stressed syllable counted from the end: 1 to 4");
        if (f.Has("alsoCalled")) {
            const JsonField af = f["alsoCalled"];
            for (size_t k = 0; k < af.Size(); ++k) {
                const std::string name = af[k].String();
                std::u32string n;
                try {
                    n = DecodeUtf8(name);
                } catch (const std::exception&) {
                    af[k].Fail("is not valid UTF-8");
                }
                // SortingClashes decodes these names and reads their first character unchecked, so
                // empty or malformed ones must stop here.
                if (n.empty() || LetterOfCharacter(n[0], set).empty()) af[k].Fail("must start with a letter");
                w.alsoCalled.push_back(name);
            }
        }
        ++perLetter[size_t(index)];
        out.push_back(std::move(w));
    }
    // Counted after all words are read, so the failure concerns the list as a whole; a letter with
    // no words fails too.
    for (size_t k = 0; k < set.letters.size(); ++k)
        if (perLetter[k] < 3)
            list.Fail(set.letters[k].Label() + " has " + std::to_string(perLetter[k]) + " words, needs at least 3");
    return out;
}

// A stress mark stores the count of syllables so far, which is the index of the next one. For
// "ki'taab" the mark stores 1, the run "aa" makes 2 syllables, and stress is 2 - 1 = 1, the last.
// With several marks the last one counts, and a mark with no vowel after it leaves stress at 0.
SpokenWord ReadPhonemes(const std::string& phonemes) {
    // espeak-ng writes vowels in lower case (a i u, e o in loanwords), ':' for length and '.'
    // for the emphatic colour; consonants are other letters (A is the ain).
    auto vowel = [](char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; };
    SpokenWord out;
    int stressedAt = -1;
    for (size_t i = 0; i < phonemes.size();) {
        const char c = phonemes[i];
        if (c == '\'') {
            stressedAt = out.syllables;
            ++i;
        } else if (vowel(c)) {
            if (out.syllables == 0) out.firstVowel = c;
            ++out.syllables;
            while (i < phonemes.size() && (vowel(phonemes[i]) || phonemes[i] == ':' || phonemes[i] == '.')) ++i;
        } else {
            ++i;
        }
    }
    if (stressedAt >= 0 && stressedAt < out.syllables) out.stress = out.syllables - stressedAt;
    return out;
}

std::vector<std::vector<std::string>> SortingClashes(const std::vector<WordData>& words, const LetterSet& set,
                                                     int roundSize) {
    std::vector<std::vector<std::string>> out(words.size());
    auto add = [&](size_t i, int letter) {
        const int distance = std::abs(letter - words[i].letterIndex);
        // Letters roundSize or more apart cannot meet in a round of consecutive letters: with 4,
        // indexes 5 and 8 can clash but 5 and 9 cannot. Distance 0 is the word's own box, and a
        // negative letter means the lookup found nothing.
        if (letter < 0 || distance == 0 || distance >= roundSize) return;
        const std::string& text = set.letters[size_t(letter)].text;
        if (std::find(out[i].begin(), out[i].end(), text) == out[i].end()) out[i].push_back(text);
    };
    auto indexOf = [&](const std::string& latin) {
        for (size_t k = 0; k < set.letters.size(); ++k)
            if (set.letters[k].latin == latin) return int(k);
        return -1;
    };
    for (size_t i = 0; i < words.size(); ++i) {
        for (const std::string& name : words[i].alsoCalled)
            add(i, indexOf(LetterOfCharacter(DecodeUtf8(name)[0], set)));
        // Each pair is visited from both sides, so two words sharing a picture each get the
        // other's letter.
        for (size_t j = 0; j < words.size(); ++j)
            if (j != i && words[j].emoji == words[i].emoji) add(i, words[j].letterIndex);
    }
    return out;
}

// Swaps each vowel mark and shadda from the stored NFC order, then drops a final ة: بَطَّة ends as
// ط, shadda, fatha. A ة followed by a mark is not the last code point and stays. The result is no
// longer in NFC order, so it would fail the mark check in LoadWords. Malformed UTF-8 throws from
// DecodeUtf8.
std::string SpeakableText(const std::string& text) {
    std::u32string t = DecodeUtf8(text);
    // Written as k + 1 < size because size - 1 would wrap around on an empty text.
    for (size_t k = 0; k + 1 < t.size(); ++k)
        if (IsVowelMark(t[k]) && t[k + 1] == kShadda) std::swap(t[k], t[k + 1]);
    if (!t.empty() && t.back() == U'ة') t.pop_back();
    return EncodeUtf8(t);
}

}  // namespace contentgen
