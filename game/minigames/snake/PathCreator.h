#pragma once
// Owns one bezier path in a scene (saved as "path": {"points": [[x, y], ...]}).
#include "engine/core/Component.h"
#include "game/minigames/snake/MPath.h"

namespace game {

void ReflectStruct(engine::Reflector& r, MPath& path);

class PathCreator : public engine::Component {
public:
    MPath path;

    // A new one-segment path around this object's world position.
    void CreatePath();

    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
