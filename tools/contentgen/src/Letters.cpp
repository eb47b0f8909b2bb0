/*
 * Turns the authored JSON file into a LetterSet, rejecting bad input at the field that caused it
 * so later stages can rely on its shape. LoadLetters reads the global settings, then walks the
 * letters in step with Alphabet(), handing each stroke to ReadStroke, which in turn uses
 * ReadPoint. Checks run in file order and stop at the first failure; the code after each one
 * relies on Fail not returning. The two name functions stand apart from loading and turn enum
 * values into text.
 */
#include "Letters.h"

#include <glm/geometric.hpp>
#include <regex>
#include <set>

#include "Json.h"
#include "Utf8.h"

namespace contentgen {

// Order matters: LoadLetters compares entry i of the file with element i here. The string holds
// one char32_t per letter, so size() is the letter count.
const std::u32string& Alphabet() {
    static const std::u32string letters = U"ابتثجحخدذرزسشصضطظعغفقكلمنهوي";
    return letters;
}

const char* FillMethodName(FillMethod m) {
    switch (m) {
        case FillMethod::Radial:
            return "Radial";
        case FillMethod::Linear:
            return "Linear";
        case FillMethod::Point:
            return "Point";
    }
    return "?";
}

const char* RadialOriginName(RadialOrigin o) {
    switch (o) {
        case RadialOrigin::Bottom:
            return "bottom";
        case RadialOrigin::Right:
            return "right";
        case RadialOrigin::Top:
            return "top";
        case RadialOrigin::Left:
            return "left";
    }
    return "?";
}

namespace {

Vec2 ReadPoint(const JsonField& f) {
    if (f.Size() != 2) f.Fail("must be [x, y]");
    return {float(f[0].Number()), float(f[1].Number())};
}

// The fill method is read before the points because it decides how many are allowed. Overrides
// that are absent stay empty optionals, distinct from an authored value such as clockwise = false.
StrokeData ReadStroke(const JsonField& f, float maxSpacing) {
    f.ExpectObject();
    StrokeData s;
    // The path is copied so that messages can still name this stroke after the JSON document, a
    // local of LoadLetters, is gone.
    s.field = f.path();
    const std::string fill = f["fill"].String();
    if (fill == "radial")
        s.fill = FillMethod::Radial;
    else if (fill == "linear")
        s.fill = FillMethod::Linear;
    else if (fill == "point")
        s.fill = FillMethod::Point;
    else
        f["fill"].Fail("must be \"radial\", \"linear\" or \"point\", not \"" + fill + "\"");

    const JsonField pts = f["points"];
    for (size_t i = 0; i < pts.Size(); ++i) s.points.push_back(ReadPoint(pts[i]));
    if (s.fill == FillMethod::Point && s.points.size() != 1) pts.Fail("a point stroke has exactly one guide point");
    if (s.fill != FillMethod::Point && s.points.size() < 2) pts.Fail("needs at least two guide points");
    for (size_t i = 1; i < s.points.size(); ++i) {
        const float d = glm::length(s.points[i] - s.points[i - 1]);
        // With a limit of 0.6, a step from (0, 0) to (0.5, 0.4) is about 0.64 long and fails. The
        // limit applies to each step, not to the whole stroke.
        if (d > maxSpacing)
            pts[i].Fail("is " + std::to_string(d).substr(0, 4) + " units from the previous guide point (at most " +
                        std::to_string(maxSpacing).substr(0, 4) + ", so a finger cannot skip a bend)");
        if (d < 0.05f) pts[i].Fail("repeats the previous guide point");
    }
    // This measures the straight gap between the ends, not the path length: (0, 0), (0.5, 0),
    // (0.5, 0.4), (0.1, 0.4) is 1.3 long, but its ends are only 0.41 apart, so it is refused.
    if (s.fill == FillMethod::Linear && glm::length(s.points.back() - s.points.front()) < 0.5f)
        pts.Fail("a linear stroke needs its first and last guide points apart");

    if (f.Has("completeOffset")) {
        const float v = float(f["completeOffset"].Number());
        if (v <= 0 || v > 1) f["completeOffset"].Fail("must be in (0, 1]");
        s.completeOffset = v;
    }
    if (f.Has("fillOrigin")) {
        const std::string o = f["fillOrigin"].String();
        if (o == "bottom")
            s.fillOrigin = RadialOrigin::Bottom;
        else if (o == "right")
            s.fillOrigin = RadialOrigin::Right;
        else if (o == "top")
            s.fillOrigin = RadialOrigin::Top;
        else if (o == "left")
            s.fillOrigin = RadialOrigin::Left;
        else
            f["fillOrigin"].Fail("must be \"bottom\", \"right\", \"top\" or \"left\"");
    }
    if (f.Has("clockwise")) s.clockwise = f["clockwise"].Bool();
    return s;
}

}  // namespace

LetterSet LoadLetters(const std::string& path, bool authoring) {
    const json doc = LoadJsonFile(path);
    const JsonField root(doc, path);
    root.ExpectObject();
    LetterSet set;
    set.file = path;
    set.fontFile = root["font"].String();
    set.pixelsPerEm = root["pixelsPerEm"].Int();
    if (set.pixelsPerEm < 64 || set.pixelsPerEm > 4096) root["pixelsPerEm"].Fail("must be in 64..4096");
    set.pixelsPerUnit = float(root["pixelsPerUnit"].Number());
    if (set.pixelsPerUnit < 8) root["pixelsPerUnit"].Fail("must be at least 8");
    set.maxSpacing = float(root.NumberOr("maxSpacing", 0.6));

    const JsonField list = root["letters"];
    const std::u32string& alphabet = Alphabet();
    // Checking the count first keeps alphabet[i] in range throughout the loop below.
    if (list.Size() != alphabet.size())
        list.Fail("must list the " + std::to_string(alphabet.size()) + " letters, has " + std::to_string(list.Size()));
    static const std::regex latinPattern("[a-z]+");
    std::set<std::string> latinSeen;
    for (size_t i = 0; i < list.Size(); ++i) {
        const JsonField f = list[i];
        f.ExpectObject();
        LetterData l;
        l.field = f.path();
        l.text = f["char"].String();
        std::u32string cps;
        try {
            cps = DecodeUtf8(l.text);
        } catch (const std::exception&) {
            f["char"].Fail("is not valid UTF-8");
        }
        // Counts code points, not bytes, so a letter followed by a vowel mark is two and fails.
        if (cps.size() != 1) f["char"].Fail("must be one character, not " + CodePointList(cps));
        l.character = cps[0];
        if (l.character != alphabet[i])
            f["char"].Fail("is " + CodePointList(cps) + " but letter " + std::to_string(i + 1) +
                           " of the alphabet is " + EncodeUtf8(alphabet[i]) + " (" +
                           CodePointList(std::u32string(1, alphabet[i])) + ")");
        l.latin = f["latin"].String();
        if (!std::regex_match(l.latin, latinPattern)) f["latin"].Fail("must be lower-case Latin letters");
        // The Latin name goes into file names, so two letters sharing one would collide.
        if (!latinSeen.insert(l.latin).second) f["latin"].Fail("\"" + l.latin + "\" is used by another letter");
        l.name = f["name"].String();
        std::u32string name;
        try {
            name = DecodeUtf8(l.name);
        } catch (const std::exception&) {
            f["name"].Fail("is not valid UTF-8");
        }
        // Alif is listed bare, but its name must begin with the hamza form as a single code point;
        // a bare alif plus a combining hamza fails. The size test comes first to protect name[0]
        // and name[1].
        const char32_t first = l.character == U'ا' ? U'أ' : l.character;
        if (name.size() < 2 || name[0] != first || !IsVowelMark(name[1]))
            f["name"].Fail("must start with " + EncodeUtf8(first) + " and a vowel mark");
        if (f.Has("say")) {
            const JsonField say = f["say"];
            say.ExpectObject();
            l.sayName = say.StringOr("name", "");
            l.sayVowels[0] = say.StringOr("fatha", "");
            l.sayVowels[1] = say.StringOr("kasra", "");
            l.sayVowels[2] = say.StringOr("damma", "");
        }
        const JsonField strokes = f["strokes"];
        // When authoring, a letter may leave here with no strokes, hence the empty() test further
        // down.
        if (strokes.Size() == 0 && !authoring) strokes.Fail("needs at least one stroke");
        bool dotsStarted = false;
        for (size_t k = 0; k < strokes.Size(); ++k) {
            l.strokes.push_back(ReadStroke(strokes[k], set.maxSpacing));
            const bool dot = l.strokes.back().fill == FillMethod::Point;
            // Once a dot is seen the flag stays set: radial, point, point passes, while radial,
            // point, linear fails at the third stroke.
            if (!dot && dotsStarted) strokes[k].Fail("a body stroke after a dot: dots come last");
            dotsStarted = dotsStarted || dot;
        }
        // Since dots come last, a leading dot means the letter has nothing but dots.
        if (!l.strokes.empty() && l.strokes[0].fill == FillMethod::Point)
            strokes[0].Fail("the first stroke must be a body stroke");
        set.letters.push_back(std::move(l));
    }
    return set;
}

}  // namespace contentgen
