/*
 * Counts slips and help through signal handlers while a letter is traced and turns them into stars
 * when it is finished. The counters go back to zero on the started signal, so Record sees one
 * attempt's totals.
 */
#include "game/tracing_game/ProgressRecorder.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/tracing/DataManager.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing_game/ABCGameManager.h"

namespace game {

int ProgressRecorder::StarsFor(int wrongMoves, int lifts, int helps) {
    const int slips = wrongMoves + lifts;
    // Each comparison adds 0 or 1. One wrong move, one lift and one help make 2 slips and lose 1 +
    // 1, leaving 1 star; five slips and two helps lose 4, and the floor lifts -1 to 1.
    const int lost = (helps >= 1) + (helps >= 2) + (slips >= 2) + (slips >= 5);
    return std::max(1, 3 - lost);
}

void ProgressRecorder::OnStart() {
    ABCGameManager* game = object().GetComponent<ABCGameManager>();
    if (!game) game = ABCGameManager::instance.Get();
    if (!game) {
        engine::Log::Error("ProgressRecorder on '" + object().Path() + "': no tracing controller to listen to");
        return;
    }
    listening_.started = game->signals.letterStarted.Subscribe([this] { Restart(); });
    listening_.wrong = game->signals.wrongMove.Subscribe([this] { ++wrongMoves; });
    listening_.lifted = game->signals.lift.Subscribe([this] { ++lifts; });
    listening_.helped = game->signals.helped.Subscribe([this] { ++helps; });
    listening_.finished = game->signals.letterFinished.Subscribe([this] { Record(); });
}

void ProgressRecorder::Restart() {
    wrongMoves = lifts = helps = 0;
}

void ProgressRecorder::Record() {
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    const int id = ShapesManager::Shape::selectedShapeID;
    if (!catalogue || id < 0 || id >= static_cast<int>(catalogue->shapes.size())) return;
    using Stars = ShapesManager::Shape::StarsNumber;
    lastStars = StarsFor(wrongMoves, lifts, helps);
    lastLetter = id;
    ShapesManager::Shape& record = catalogue->shapes[static_cast<size_t>(id)];
    // `lastStars` is already set, so a repeat that is no better still shows its own result while
    // the stored record stays.
    if (static_cast<int>(record.starsNumber) >= lastStars) return;
    record.starsNumber = static_cast<Stars>(lastStars);
    // A record with a negative ID is saved under its catalogue index.
    DataManager::SaveShapeStars(record.ID >= 0 ? record.ID : id, record.starsNumber, *catalogue);
    // Recounted after the record changed, so the total includes the new stars.
    catalogue->SetCollectedStars(catalogue->CalculateCollectedStars());
}

void ProgressRecorder::Reflect(engine::Reflector& r) {
    r.Field("wrongMoves", wrongMoves);
    r.Field("lifts", lifts);
    r.Field("helps", helps);
    r.Field("lastStars", lastStars);
    r.Field("lastLetter", lastLetter);
}

}  // namespace game
