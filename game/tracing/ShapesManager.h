#pragma once
// The letter catalogue: its records, the process-wide registry of catalogues by object name,
// and the current catalogue and letter that every scene reaches letters through.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace game {

class ShapesManager : public engine::Component {
public:
    enum class TracingMode : int32_t { FILL = 0, LINE = 1 };

    // One letter of the catalogue (plain data edited in the scene).
    struct Shape {
        enum class StarsNumber : int32_t { ZERO = 0, ONE = 1, TWO = 2, THREE = 3 };

        bool showContents = true;                     // authors' view switch; not read by the game
        engine::Ref<engine::Object> prefab;           // the letter's template (carries its game::Shape)
        engine::Asset<engine::Sprite> picture;        // the letter's picture
        engine::Asset<engine::AudioClip> clip;        // the letter's sound
        int starsTimePeriod = 15;                     // not read by the game
        StarsNumber starsNumber = StarsNumber::ZERO;  // loaded from the store at creation
        int ID = -1;                                  // index in its catalogue, set at creation
        bool isLocked = true;                         // loaded from the store at creation

        // Index of the current letter in the current catalogue; kept across scene loads.
        static inline int selectedShapeID = 0;

        // No stars; every letter but the first locked again.
        void Reset();
        void Reflect(engine::Reflector& r);
    };

    std::vector<Shape> shapes;
    int collectedStars = 0;
    std::string shapeLabel = "Shape";
    std::string shapePrefix = "Shape";  // catalogue part of every per-letter store key
    std::string sceneName = "Album";
    engine::Asset<engine::Sprite> albumTitle;
    float albumShapeScaleFactor = 0.7f;
    float AlbumShapeLineWidth = 1.03f;
    float GameShapeLineWidth = 1.31f;
    float AlbumCompoundShapeLineWidth = 0.28f;
    float GameCompoundShapeLineWidth = 0.28f;
    int lastSelectedGroup = 0;
    TracingMode tracingMode = TracingMode::FILL;  // from the store when the catalogue starts
    bool testMode = false;
    bool enableTracingLimit = true;

    // Registry key of the current catalogue ("" until the main manager starts).
    static inline std::string shapesManagerReference;
    // Every catalogue created in this process, by object name; entries are never removed.
    static inline std::map<std::string, engine::Ref<ShapesManager>> shapesManagers;

    // The catalogue registered under shapesManagerReference; throws std::out_of_range when
    // none is (or it was destroyed).
    static ShapesManager& GetCurrentShapesManager();
    // The same, or nullptr when there is none.
    static ShapesManager* TryGetCurrentShapesManager();

    // shapes[selectedShapeID]; throws std::out_of_range when the index is outside the list.
    Shape& GetCurrentShape();
    // Sum of the records' stars (ONE..THREE count 1..3).
    int CalculateCollectedStars() const;
    // Average rating 0..3; 0 for a catalogue without records.
    int GetStarsRate() const;
    int GetCollectedStars() const { return collectedStars; }
    void SetCollectedStars(int value) { collectedStars = value; }
    // LINE when the stored tracing mode is non-zero, else FILL.
    void SetUpTracingMode();
    // One forward pass removing records without a template (see the .cpp).
    void RemoveEmptyShapes();

    void OnCreate() override;
    void OnStart() override;
    void Reflect(engine::Reflector& r) override;
    static void ReflectStatics(engine::Reflector& r);
};

QUILLARY_ENUM(ShapesManager::TracingMode, "FILL", "LINE")
QUILLARY_ENUM(ShapesManager::Shape::StarsNumber, "ZERO", "ONE", "TWO", "THREE")

}  // namespace game
