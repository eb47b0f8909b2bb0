/*
 * Registers each letter catalogue under its object name and fills its records at creation: empty
 * records are removed first, then IDs, locks and stars are set, and the star total is taken last.
 * Other code reaches the current catalogue through the static registry and shapesManagerReference,
 * and its current letter through the static selectedShapeID. Both are shared by the whole process,
 * so they are checked on lookup.
 */
#include "game/tracing/ShapesManager.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "game/common/CommonUtil.h"
#include "game/tracing/DataManager.h"
#include "game/tracing/Shape.h"

namespace game {

void ShapesManager::Shape::Reset() {
    starsNumber = StarsNumber::ZERO;
    // Relies on the ID set in OnCreate; a record still at -1 ends up locked.
    isLocked = ID != 0;
}

void ShapesManager::Shape::Reflect(engine::Reflector& r) {
    r.Field("showContents", showContents);
    r.Field("prefab", prefab);
    r.Field("picture", picture);
    r.Field("clip", clip);
    r.Field("starsTimePeriod", starsTimePeriod);
    r.Field("starsNumber", starsNumber);
    r.Field("ID", ID);
    r.Field("isLocked", isLocked);
}

ShapesManager* ShapesManager::TryGetCurrentShapesManager() {
    // find, unlike operator[], adds no empty entry for an unknown key.
    auto it = shapesManagers.find(shapesManagerReference);
    return it == shapesManagers.end() ? nullptr : it->second.Get();
}

ShapesManager& ShapesManager::GetCurrentShapesManager() {
    if (ShapesManager* m = TryGetCurrentShapesManager()) return *m;
    throw std::out_of_range("no letter catalogue is registered under '" + shapesManagerReference + "'");
}

ShapesManager::Shape& ShapesManager::GetCurrentShape() {
    // The index is shared by all catalogues, so one chosen in a longer list may lie past the end
    // of this one.
    int i = Shape::selectedShapeID;
    if (i < 0 || i >= static_cast<int>(shapes.size()))
        throw std::out_of_range("letter index " + std::to_string(i) + " is outside the catalogue '" + object().name +
                                "' of " + std::to_string(shapes.size()) + " letters");
    return shapes[static_cast<size_t>(i)];
}

int ShapesManager::CalculateCollectedStars() const {
    int sum = 0;
    for (const Shape& s : shapes) {
        int n = CommonUtil::ShapeStarsNumberEnumToIntNumber(s.starsNumber);
        if (n > 0) sum += n;
    }
    return sum;
}

int ShapesManager::GetStarsRate() const {
    // An empty catalogue has no average: rate it 0 rather than divide by zero.
    if (shapes.empty()) return 0;
    // The average stars per letter rounded down, from the stored total: 9 stars over 4 letters
    // give 9 / 12 * 3 = 2.25, so 2.
    return static_cast<int>(std::floor((collectedStars / (static_cast<double>(shapes.size()) * 3.0)) * 3.0));
}

void ShapesManager::SetUpTracingMode() {
    // TracingPath::CreateLine reads the mode as a path is created, so a later change does not
    // reach paths that already exist.
    tracingMode = DataManager::GetTracingModeValue() != 0 ? TracingMode::LINE : TracingMode::FILL;
}

void ShapesManager::RemoveEmptyShapes() {
    // One pass whose index advances after a removal too: of two adjacent records without a
    // template the second stays. Later steps test for a missing template before using it.
    for (size_t i = 0; i < shapes.size(); ++i)
        if (!shapes[i].prefab) shapes.erase(shapes.begin() + static_cast<std::ptrdiff_t>(i));
}

void ShapesManager::OnCreate() {
    auto& eng = engine::Engine::Current();
    const std::string key = object().name;
    // An entry whose catalogue is gone does not count, so a new one may take over the name.
    if (auto it = shapesManagers.find(key); it != shapesManagers.end() && it->second && it->second.Get() != this) {
        // The first catalogue of a name wins; copies in reloaded scenes remove themselves.
        eng.Destroy(&object());
        return;
    }
    shapesManagers[key] = this;
    // Has to precede the numbering, since an ID must equal the record's final index.
    RemoveEmptyShapes();
    for (size_t i = 0; i < shapes.size(); ++i) {
        Shape& s = shapes[i];
        s.ID = static_cast<int>(i);
        s.isLocked = DataManager::IsShapeLocked(s.ID, *this);
        s.starsNumber = DataManager::GetShapeStars(s.ID, *this);
        // The first letter is open whatever the store says.
        if (s.ID == 0) s.isLocked = false;
        // Written into the template itself, so every later copy carries its index.
        if (engine::Object* tpl = s.prefab.Get())
            if (auto* letter = tpl->GetComponent<game::Shape>()) letter->ID = s.ID;
    }
    // Summed after the loop, which has just loaded the stars.
    collectedStars = CalculateCollectedStars();
    eng.DontDestroyOnLoad(&object());
    lastSelectedGroup = 0;
}

void ShapesManager::OnStart() {
    SetUpTracingMode();
}

// OnCreate overwrites collectedStars and lastSelectedGroup, and OnStart overwrites tracingMode,
// whatever value was set before.
void ShapesManager::Reflect(engine::Reflector& r) {
    r.Field("shapes", shapes);
    r.Field("collectedStars", collectedStars);
    r.Field("shapeLabel", shapeLabel);
    r.Field("shapePrefix", shapePrefix);
    r.Field("sceneName", sceneName);
    r.Field("albumTitle", albumTitle);
    r.Field("albumShapeScaleFactor", albumShapeScaleFactor);
    r.Field("AlbumShapeLineWidth", AlbumShapeLineWidth);
    r.Field("GameShapeLineWidth", GameShapeLineWidth);
    r.Field("AlbumCompoundShapeLineWidth", AlbumCompoundShapeLineWidth);
    r.Field("GameCompoundShapeLineWidth", GameCompoundShapeLineWidth);
    r.Field("lastSelectedGroup", lastSelectedGroup);
    r.Field("tracingMode", tracingMode);
    r.Field("testMode", testMode);
    r.Field("enableTracingLimit", enableTracingLimit);
    r.Method("SetUpTracingMode", &ShapesManager::SetUpTracingMode);
}

void ShapesManager::ReflectStatics(engine::Reflector& r) {
    r.Static("shapesManagerReference", shapesManagerReference);
    r.Static("shapesManagers", shapesManagers);
}

}  // namespace game
