/*
 * Builds a sentence as a row or rows of letter copies under one object, laid out right to left,
 * and reports which letter is to be traced next. Generate looks up a template for each character
 * of text and places them on an even grid, while GenerateFromLetters takes the templates directly
 * and spaces them by their own widths. Both go through Build, which first clears the old letters
 * and sets the sentence's scale and offset, and both create letters with CreateNewShape. The order
 * of shapes is therefore the reading order, on which the progress queries rely.
 */
#include "game/tracing/CompoundShape.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RectTransform.h"
#include "game/common/CommonUtil.h"
#include "game/tracing/Shape.h"
#include "game/tracing/SingletonManager.h"

namespace game {

namespace {
// Strips line breaks at both ends too, so they do not become empty rows that push the sentence off
// centre. Inner ones stay and separate rows.
std::string TrimWhitespace(const std::string& s) {
    const char* ws = " \t\n\r\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}
}  // namespace

// The first letter in reading order that is not completed. Dead references are skipped, and -1
// means none is left, so a sentence without letters counts as completed.
int CompoundShape::GetCurrentShapeIndex() const {
    for (size_t i = 0; i < shapes.size(); ++i)
        if (auto* s = shapes[i].Get(); s && !s->completed) return static_cast<int>(i);
    return -1;
}

bool CompoundShape::IsCompleted() const {
    return GetCurrentShapeIndex() == -1;
}

int CompoundShape::GetShapeIndexByInstanceID(engine::Handle ID) const {
    for (size_t i = 0; i < shapes.size(); ++i)
        if (auto* s = shapes[i].Get(); s && s->object().handle() == ID) return static_cast<int>(i);
    return -1;
}

void CompoundShape::ApplyScale() {
    // Assigned rather than multiplied, so calling it again does not compound the scale.
    transform().localScale = engine::Vec3(1, 1, 1) * scaleFactor * CommonUtil::ShapeGameAspectRatio();
}

void CompoundShape::ApplyOffset() {
    transform().localPosition = {sentenceOffset.x, sentenceOffset.y, 0};
}

void CompoundShape::Generate() {
    // Empty text leaves the letters already built in place.
    if (text.empty()) return;
    auto& eng = engine::Engine::Current();
    auto* spawner = eng.FindObjectOfType<SingletonManager>();
    if (!spawner) {
        engine::Log::Error("CompoundShape '" + object().Path() +
                           "' cannot build its letters: no SingletonManager in the scene");
        return;
    }
    // Letter templates by the one character before the first "-" of their name; first wins.
    std::map<std::string, engine::Object*> letters;
    for (ShapesManager* catalogue : spawner->GetShapesManagers({"SShapesManager"}))
        for (auto& record : catalogue->shapes)
            if (engine::Object* tpl = record.prefab.Get()) {
                std::string key = tpl->name.substr(0, tpl->name.find('-'));
                // emplace does not overwrite, so a later catalogue cannot replace a letter already
                // found.
                letters.emplace(key, tpl);
            }

    text = TrimWhitespace(text);
    std::vector<Row> rows;
    // Runs at least once and takes the last row when no line break is left: "ab\n\ncd" gives three
    // rows, the middle one holding no letters but still taking its height.
    for (size_t start = 0;;) {
        size_t nl = text.find('\n', start);
        const std::string row = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Characters are counted in UTF-16 units, so each Arabic letter or mark is one place.
        Row& placed = rows.emplace_back();
        for (const std::string& c : CommonUtil::SplitUtf16Units(row)) {
            auto it = c.empty() ? letters.end() : letters.find(c);
            placed.push_back(it == letters.end() ? nullptr : it->second);  // a gap keeps its place
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    Build(rows);
}

void CompoundShape::GenerateFromLetters(const std::vector<engine::Object*>& templates, float gap) {
    text = TrimWhitespace(text);
    // With no rows this only clears, names, scales and places the sentence. It must come first, as
    // the scale and position read below are the ones it sets.
    Build({});
    // Each letter takes its own width, so a wide letter does not run into its neighbour.
    const float scale = transform().lossyScale().x;
    std::vector<float> widths;
    float total = 0;
    for (engine::Object* tpl : templates) {
        // A missing template still takes one characterOffset.x of room, leaving a visible gap.
        widths.push_back(tpl ? LetterSize(*tpl).x * scale : characterOffset.x * scale);
        total += widths.back();
    }
    // There is one gap fewer than letters; the test keeps the unsigned size() - 1 from wrapping
    // round on an empty list.
    if (!templates.empty()) total += gap * scale * static_cast<float>(templates.size() - 1);
    const engine::Vec3 p = transform().position();
    float right = p.x + total / 2;  // Arabic reads right to left: the first letter is rightmost
    // right is the right edge of the next letter. With widths 2 and 4, gap 1, scale 1 and p.x 0,
    // total is 7 and right starts at 3.5: the first centre is 2.5, right drops to 0.5, and the
    // second centre is -1.5. The letters span -3.5 to 3.5, centred on p.x.
    for (size_t i = 0; i < templates.size(); ++i) {
        if (templates[i]) CreateNewShape(templates[i], {right - widths[i] / 2, p.y, 0});
        right -= widths[i] + gap * scale;
    }
}

// Measures the template's "Content" box, or characterOffset when there is no such rectangle, times
// the template's own scale. The sentence's scale is left to the caller.
engine::Vec2 CompoundShape::LetterSize(const engine::Object& letterTemplate) const {
    engine::Vec2 size{characterOffset.x, characterOffset.y};
    if (engine::Transform* box = letterTemplate.transform().Find("Content"))
        if (auto* rect = dynamic_cast<engine::RectTransform*>(box)) size = rect->sizeDelta;
    const engine::Vec3& scale = letterTemplate.transform().localScale;
    return {size.x * scale.x, size.y * scale.y};
}

void CompoundShape::Build(const std::vector<Row>& rows) {
    auto& eng = engine::Engine::Current();
    for (auto& s : shapes)
        if (Shape* letter = s.Get()) eng.DestroyImmediate(&letter->object());
    shapes.clear();
    // Catches children that are not in shapes, such as copies without a Shape. They are gathered
    // first because destroying one while walking by index would shift the rest.
    std::vector<engine::Ref<engine::Object>> children;
    for (int i = 0; i < transform().childCount(); ++i) children.emplace_back(&transform().GetChild(i)->object());
    for (auto& child : children)
        if (child) eng.DestroyImmediate(child.Get());

    // Works on a copy, so text keeps its line breaks.
    std::string title = text;
    std::replace(title.begin(), title.end(), '\n', ' ');
    object().name = title + "-sentence";
    // Scale and offset are set before any letter is placed: the position read below depends on
    // them, and changing them later would move letters already in place.
    ApplyScale();
    ApplyOffset();

    const float aspect = CommonUtil::ShapeGameAspectRatio();
    // The step between places uses the same factor as ApplyScale, so spacing grows and shrinks
    // with the letters.
    const float cx = characterOffset.x * scaleFactor * aspect;
    const float cy = characterOffset.y * scaleFactor * aspect;
    const engine::Vec3 p = transform().position();
    const int rowCount = static_cast<int>(rows.size());
    for (int i = 0; i < rowCount; ++i) {
        // Centres the rows on p.y, first row on top. With cy = 1, three rows lie at +1, 0 and -1;
        // two rows lie at +0.5 and -0.5, the half step making up for the missing middle row.
        float y = p.y + cy * static_cast<float>(rowCount / 2) - cy * static_cast<float>(i) -
                  (rowCount % 2 == 0 ? cy / 2 : 0.0f);
        const Row& row = rows[static_cast<size_t>(i)];
        const int n = static_cast<int>(row.size());
        // n counts gaps as well, so a character without a template keeps its width. With cx = 2,
        // three places lie at +2, 0 and -2 from p.x, and four at +3, +1, -1 and -3.
        for (int j = 0; j < n; ++j) {
            engine::Object* tpl = row[static_cast<size_t>(j)];
            if (!tpl) continue;
            // Arabic reads right to left: the row's first letter is its rightmost.
            float x =
                p.x - (cx * static_cast<float>(j) - cx * static_cast<float>(n / 2) + (n % 2 == 0 ? cx / 2 : 0.0f));
            CreateNewShape(tpl, {x, y, 0});
        }
    }
}

void CompoundShape::CreateNewShape(engine::Object* prefab, const engine::Vec3& pos) {
    if (!prefab) return;
    auto& eng = engine::Engine::Current();
    engine::Object* copy = eng.Instantiate(*prefab, engine::Vec3(0, 0, 0), 0.0f);
    copy->transform().SetParent(&transform(), true);
    copy->name = prefab->name;
    // pos is a world position, so it is set after parenting.
    copy->transform().SetPosition(pos);
    // Also after parenting, so the letter ends up with the template's local scale and the
    // sentence's scale applies on top of it.
    copy->transform().localScale = prefab->transform().localScale;
    // A copy without a Shape stays visible as a child but takes no part in progress.
    if (Shape* letter = copy->GetComponent<Shape>()) shapes.emplace_back(letter);
}

// A changed scaleFactor or sentenceOffset shows once ApplyScale or ApplyOffset is called, but
// characterOffset only when the letters are built again.
void CompoundShape::Reflect(engine::Reflector& r) {
    r.Field("scaleFactor", scaleFactor);
    r.Field("shapes", shapes);
    r.Field("text", text);
    r.Field("characterOffset", characterOffset);
    r.Field("sentenceOffset", sentenceOffset);
    r.Field("audioClip", audioClip);
    r.Field("addonPicture", addonPicture);
    r.Method("ApplyScale", &CompoundShape::ApplyScale);
    r.Method("ApplyOffset", &CompoundShape::ApplyOffset);
    r.Method("Generate", &CompoundShape::Generate);
}

}  // namespace game
