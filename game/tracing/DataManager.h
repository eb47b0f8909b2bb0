#pragma once
// Progress and settings in the engine's stored preferences. Every key starts with `prefix`;
// every save is flushed to permanent storage at once. Without a preference store, reads give
// the absent-key values and saves log an error.
#include <string>

#include "engine/core/Math.h"
#include "game/tracing/ShapesManager.h"

namespace game {

class DataManager {
public:
    using StarsNumber = ShapesManager::Shape::StarsNumber;

    static inline std::string prefix = "Quillary-";

    // prefix + shapePrefix + "-Shape-" + ID + "-Stars"
    static std::string GetStarsStrKey(int ID, const ShapesManager& shapesManager);
    // prefix + shapePrefix + "-Shape-" + ID + "-isLocked"
    static std::string GetLockedStrKey(int ID, const ShapesManager& shapesManager);
    // prefix + shapePrefix + "-Shape-" + shapeID + "-Compound-" + compundID + "-Path-" + from + "-" + to
    static std::string GetPathStrKey(int shapeID, int compundID, int from, int to, const ShapesManager& shapesManager);
    static std::string GetMusicMuteStrKey();    // Quillary--MusicMute
    static std::string GetSFXMuteStrKey();      // Quillary--SFXMute
    static std::string GetHelpCountStrKey();    // Quillary--HelpCount
    static std::string GetTracingModeStrKey();  // Quillary--TracingMode

    // Writes 0..3 for ZERO..THREE (-1 for any other value).
    static void SaveShapeStars(int ID, StarsNumber stars, const ShapesManager& shapesManager);
    // 1, 2, 3 read as ONE..THREE; anything else, or no value, as ZERO.
    static StarsNumber GetShapeStars(int ID, const ShapesManager& shapesManager);
    static void SaveShapeLockedStatus(int ID, bool isLocked, const ShapesManager& shapesManager);
    // Only a stored 1 is locked; no value is locked too.
    static bool IsShapeLocked(int ID, const ShapesManager& shapesManager);
    // Stored as "r,g,b,a" in a text that reads back exactly.
    static void SaveShapePathColor(int shapeID, int compundID, int from, int to, const engine::Color& color,
                                   const ShapesManager& shapesManager);
    // Opaque white when absent; (0,0,0,0) for an empty text, and (0,0,0,0) with an error log
    // naming the key when a part is missing or is not a number.
    static engine::Color GetShapePathColor(int shapeID, int compundID, int from, int to,
                                           const ShapesManager& shapesManager);

    static void SaveMusicMuteValue(int value);
    static bool GetMusicMuteValue();  // only a stored 1 is muted
    static void SaveSFXMuteValue(int value);
    static bool GetSFXMuteValue();  // only a stored 1 is muted
    static void SaveHelpCountValue(int value);
    static int GetHelpCountValue();  // -1 when absent
    static void SaveTracingModeValue(int value);
    static int GetTracingModeValue();  // 0 when absent

    // Deletes every stored preference of the app (not only these keys) and flushes.
    static void ResetGame();

    // "r,g,b,a" -> colour; false with a message when a part is missing or not a number.
    static bool ParseColorText(const std::string& text, engine::Color& out, std::string& error);
    static std::string ColorToText(const engine::Color& color);
};

}  // namespace game
