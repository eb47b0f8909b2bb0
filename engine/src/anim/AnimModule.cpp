/*
 * Keeps the list of enabled animators and evaluates them in list order once per late update,
 * handing each one the same elapsed microseconds. Animators join and leave from their own enable,
 * disable and destroy calls, which can arrive in the middle of a pass. Registration also installs
 * the loader that turns a controller name into a JSON path and gives the parser a check of curve
 * fields against the registered component types.
 */
#include "engine/anim/AnimModule.h"

#include <algorithm>
#include <map>

#include "AnimBinding.h"
#include "AnimSystem.h"
#include "core/EngineInternals.h"
#include "engine/anim/Animator.h"

namespace engine {

AnimSystem::AnimSystem(Engine& engine) : engine_(engine), lastUs_(engine.clock().timeUs()) {}

void AnimSystem::Add(Animator* a) {
    // The pass reads the size again at each step, so an animator added during it is appended and
    // still reached in that pass.
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimSystem::Remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    // Erasing during a pass would shift the later entries down and make the loop skip one; a null
    // keeps the indices steady until LateUpdate compacts the list.
    if (iterating_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

void AnimSystem::LateUpdate() {
    const int64_t now = engine_.clock().timeUs();
    // A clock that went backwards counts as 0, so animators never get negative time.
    const int64_t dt = std::max<int64_t>(0, now - lastUs_);
    lastUs_ = now;
    iterating_ = true;
    // Events may enable, disable or destroy animators: index, and skip the holes.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (!a || !a->isActiveAndEnabled()) continue;
        EngineInternals::Guard(engine_, "animation", a, [a, dt] { a->Evaluate(dt); });
    }
    iterating_ = false;
    if (holes_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        holes_ = false;
    }
}

void RegisterAnimModule(Engine& engine) {
    engine.registry().Register<Animator>("Animator");
    engine.AddSystem(std::make_unique<AnimSystem>(engine));
    Engine* e = &engine;
    engine.assets().RegisterLoader<AnimatorController>(
        [e](const std::string& name, std::string& error) -> std::shared_ptr<AnimatorController> {
            const std::string relative = "animators/" + name + ".json";
            const std::string path = e->assets().Resolve(relative);
            if (path.empty()) {
                std::string roots;
                for (const auto& r : e->assets().roots) roots += (roots.empty() ? "" : ", ") + r;
                error = "no " + relative + " under the content folders (" + roots + ")";
                return nullptr;
            }
            // One throwaway instance per component type is enough to look its fields up.
            auto probes = std::make_shared<std::map<std::string, std::unique_ptr<Component>>>();
            // The probes sit behind a shared_ptr because a map of unique_ptr cannot be copied, and
            // capturing it directly would make this lambda uncopyable.
            CurveFieldCheck check = [e, probes](const AnimCurve& c) -> std::string {
                auto it = probes->find(c.component);
                if (it == probes->end()) {
                    const ComponentType* type = e->registry().Find(c.component);
                    if (!type) return "no component type '" + c.component + "'";
                    it = probes->emplace(c.component, type->create()).first;
                }
                FieldAccess f = FindField(*it->second, c.field);
                if (!f) return c.component + " has no field '" + c.field + "'";
                return FieldCompatibility(c, *f.ops);
            };
            auto controller = AnimatorController::LoadFile(path, error, check);
            if (controller) controller->name = name;
            return controller;
        });
}

}  // namespace engine
