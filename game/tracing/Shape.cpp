/*
 * Keeps a letter's strokes in tracing order and answers which of them may be traced now. Progress
 * is read from each path's own `completed` flag, so no index has to be updated here when a stroke
 * is finished. It also switches number highlights and guides for the chosen stroke, and finds the
 * letter's catalogue record through its ID.
 */
#include "game/tracing/Shape.h"

#include "game/tracing/CompoundShape.h"
#include "game/tracing/Curve.h"
#include "game/tracing/TracingPath.h"
#include "game/tracing_game/ABCGameManager.h"

namespace game {

int Shape::GetCurrentPathIndex() const {
    for (size_t i = 0; i < tracingPaths.size(); ++i)
        if (auto* p = tracingPaths[i].Get(); p && !p->completed) return static_cast<int>(i);
    return -1;
}

// With the order on, the path at index 2 is open once paths 0 and 1 are completed; emptied entries
// do not hold it back. With the order off even a null path is accepted.
bool Shape::IsCurrentPath(const TracingPath* tracingPath) const {
    if (!enablePriorityOrder) return true;
    if (!tracingPath) return false;
    int index = GetPathIndex(tracingPath);
    // A path of another letter is not held back by this letter's order.
    if (index < 0) return true;
    for (int i = 0; i < index; ++i)
        if (auto* p = tracingPaths[static_cast<size_t>(i)].Get(); p && !p->completed) return false;
    return true;
}

int Shape::GetPathIndex(const TracingPath* tracingPath) const {
    // Without this test a null argument would match an emptied entry of the list.
    if (!tracingPath) return -1;
    for (size_t i = 0; i < tracingPaths.size(); ++i)
        if (tracingPaths[i].Get() == tracingPath) return static_cast<int>(i);
    return -1;
}

void Shape::ShowPathNumbers(int index) {
    for (size_t i = 0; i < tracingPaths.size(); ++i) {
        TracingPath* p = tracingPaths[i].Get();
        if (!p) continue;
        engine::Object* guide = p->curve ? &p->curve->object() : nullptr;
        if (static_cast<int>(i) == index) {
            p->SetNumbersStatus(true);
            if (guide) guide->SetActive(true);
        } else {
            // With the order off, an unfinished stroke keeps its guide as it was, and its numbers
            // are not dimmed.
            p->SetNumbersStatus(false);
            // With priority order only the current stroke shows its guide.
            if (guide && (enablePriorityOrder || p->completed)) guide->SetActive(false);
        }
    }
}

ShapesManager::Shape* Shape::GetShapeFromShapesManager() const {
    ShapesManager* m = ShapesManager::TryGetCurrentShapesManager();
    if (!m || ID < 0 || ID >= static_cast<int>(m->shapes.size())) return nullptr;
    // Points into the catalogue's vector, so adding or removing records can leave it dangling.
    return &m->shapes[static_cast<size_t>(ID)];
}

std::string Shape::GetTitle() const {
    const engine::Object* named = &object();
    if (ABCGameManager* game = ABCGameManager::instance.Get())
        if (CompoundShape* word = game->compoundShape.Get()) named = &word->object();
    const std::string& name = named->name;
    // "A-letter" gives "A"; without a dash find returns npos and the whole name is kept.
    return name.substr(0, name.find('-'));
}

void Shape::OnCreate() {
    if (!animator) animator = object().GetComponent<engine::Animator>();
    if (!content) {
        auto& t = transform();
        for (int i = 0; i < t.childCount(); ++i)
            if (t.GetChild(i)->object().name == "Content") {
                content = t.GetChild(i);
                break;
            }
    }
}

void Shape::Reflect(engine::Reflector& r) {
    r.Field("words", words);
    r.Field("thumbnail", thumbnail);
    r.Field("speech", speech);
    r.Field("vowels", vowels);
    r.Field("tracingPaths", tracingPaths);
    r.Field("completed", completed);
    r.Field("enablePriorityOrder", enablePriorityOrder);
    r.Field("animator", animator);
    r.Field("content", content);
    r.Field("ID", ID);
    r.Method("ShowPathNumbers", &Shape::ShowPathNumbers);
}

}  // namespace game
