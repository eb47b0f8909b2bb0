/*
 * Spawns a copy of a template from `values` only when no active live object carries its name, so a
 * manager that survives a scene load is not created twice.
 */
#include "game/tracing/SingletonManager.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace game {

std::vector<ShapesManager*> SingletonManager::GetShapesManagers(const std::vector<std::string>& excluded) const {
    std::vector<ShapesManager*> out;
    for (const auto& v : values) {
        engine::Object* tpl = v.Get();
        if (!tpl) continue;
        if (std::find(excluded.begin(), excluded.end(), tpl->name) != excluded.end()) continue;
        if (auto* m = tpl->GetComponent<ShapesManager>()) out.push_back(m);
    }
    return out;
}

void SingletonManager::OnCreate() {
    auto& eng = engine::Engine::Current();
    for (const auto& v : values) {
        engine::Object* tpl = v.Get();
        if (!tpl) continue;
        bool exists = false;
        eng.ForEachLiveObject([&](engine::Object& o) {
            // Objects that are inactive or about to be destroyed do not count, so their template
            // is spawned again; a namesake of another kind does count.
            if (!exists && !o.pendingDestroy() && o.activeInHierarchy() && o.name == tpl->name) exists = true;
        });
        if (exists) continue;
        // The copy keeps the template's name, so a catalogue registers under it.
        engine::Object* copy = eng.Instantiate(*tpl, engine::Vec3(0, 0, 0), 0.0f);
        // The scan above compares this name, so later scans find the copy.
        copy->name = tpl->name;
    }
}

void SingletonManager::Reflect(engine::Reflector& r) {
    r.Field("values", values);
}

}  // namespace game
