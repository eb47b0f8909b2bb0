#include "game/tracing/CompoundShape.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/common/CommonUtil.h"
#include "game/tracing/Shape.h"
#include "game/tracing/SingletonManager.h"

namespace game {

namespace {
std::string TrimWhitespace(const std::string& s) {
    const char* ws = " \t\n\r\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}
}  // namespace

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
    transform().localScale = engine::Vec3(1, 1, 1) * scaleFactor * CommonUtil::ShapeGameAspectRatio();
}

void CompoundShape::ApplyOffset() {
    transform().localPosition = {sentenceOffset.x, sentenceOffset.y, 0};
}

void CompoundShape::Generate() {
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
                letters.emplace(key, tpl);
            }

    for (auto& s : shapes)
        if (Shape* letter = s.Get()) eng.DestroyImmediate(&letter->object());
    shapes.clear();
    std::vector<engine::Ref<engine::Object>> children;
    for (int i = 0; i < transform().childCount(); ++i) children.emplace_back(&transform().GetChild(i)->object());
    for (auto& child : children)
        if (child) eng.DestroyImmediate(child.Get());

    text = TrimWhitespace(text);
    std::string title = text;
    std::replace(title.begin(), title.end(), '\n', ' ');
    object().name = title + "-sentence";

    std::vector<std::string> rows;
    for (size_t start = 0;;) {
        size_t nl = text.find('\n', start);
        rows.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    ApplyScale();
    ApplyOffset();

    const float aspect = CommonUtil::ShapeGameAspectRatio();
    const float cx = characterOffset.x * scaleFactor * aspect;
    const float cy = characterOffset.y * scaleFactor * aspect;
    const engine::Vec3 p = transform().position();
    const int rowCount = static_cast<int>(rows.size());
    for (int i = 0; i < rowCount; ++i) {
        float y = p.y + cy * static_cast<float>(rowCount / 2) - cy * static_cast<float>(i) -
                  (rowCount % 2 == 0 ? cy / 2 : 0.0f);
        // Characters are counted in UTF-16 units, so each Arabic letter or mark is one place.
        std::vector<std::string> chars = CommonUtil::SplitUtf16Units(rows[static_cast<size_t>(i)]);
        const int n = static_cast<int>(chars.size());
        for (int j = 0; j < n; ++j) {
            auto it = letters.find(chars[static_cast<size_t>(j)]);
            if (it == letters.end() || chars[static_cast<size_t>(j)].empty()) continue;  // a gap keeps its place
            // Arabic reads right to left: the row's first letter is its rightmost.
            float x =
                p.x - (cx * static_cast<float>(j) - cx * static_cast<float>(n / 2) + (n % 2 == 0 ? cx / 2 : 0.0f));
            CreateNewShape(it->second, {x, y, 0});
        }
    }
}

void CompoundShape::CreateNewShape(engine::Object* prefab, const engine::Vec3& pos) {
    if (!prefab) return;
    auto& eng = engine::Engine::Current();
    engine::Object* copy = eng.Instantiate(*prefab, engine::Vec3(0, 0, 0), 0.0f);
    copy->transform().SetParent(&transform(), true);
    copy->name = prefab->name;
    copy->transform().SetPosition(pos);
    copy->transform().localScale = prefab->transform().localScale;
    if (Shape* letter = copy->GetComponent<Shape>()) shapes.emplace_back(letter);
}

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
