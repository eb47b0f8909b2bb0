/*
 * Answers the choice of a classroom module by showing its picture and the intro, then starts the
 * transition to its scene a second later. One index addresses both the pictures and the scene
 * names, so the two lists must be kept in the same order. The wait can outlast the controller,
 * which is why the delayed part checks again before it acts.
 */
#include "game/minigames/classroom/ClassroomGameController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/SceneTransition.h"

namespace game::Classroom {

// The index must fit both lists: with 4 pictures and 3 scenes, index 3 is refused and logged under
// the caller's name.
bool GameController::ValidIndex(int index, const char* what) const {
    if (index >= 0 && static_cast<size_t>(index) < modulesPrefabs.size() && static_cast<size_t>(index) < scenes.size())
        return true;
    engine::Log::Error("Classroom.GameController on '" + object().Path() + "': " + what + "(" + std::to_string(index) +
                       "): module index " + std::to_string(index) + " is outside the " +
                       std::to_string(modulesPrefabs.size()) + " pictures and " + std::to_string(scenes.size()) +
                       " scenes");
    return false;
}

bool GameController::ModuleAwake(int index) const {
    // The range test comes first because the later operands index into scenes.
    return index >= 0 && static_cast<size_t>(index) < scenes.size() && !scenes[index].empty() &&
           engine::Engine::Current().HasScene(scenes[index]);
}

engine::Object* GameController::CreateModuleImage(int index) {
    if (!ValidIndex(index, "CreateModuleImage")) return nullptr;
    engine::Object* picture = modulesPrefabs[index].Get();
    if (!picture) {
        engine::Log::Error("Classroom.GameController on '" + object().Path() + "': module " + std::to_string(index) +
                           " has no picture");
        return nullptr;
    }
    engine::Object* copy = engine::Engine::Current().Instantiate(*picture, moduleImageParent.Get());
    copy->SetActive(true);  // the pictures may wait in an inactive holder
    return copy;
}

void GameController::ChooseModule(int index) {
    if (!ValidIndex(index, "ChooseModule")) return;
    // The result is not needed: a module without a picture is logged, but its scene is still
    // loaded.
    CreateModuleImage(index);
    if (engine::Object* o = intro.Get()) o->SetActive(true);
    engine::Engine::Current().StartAsync(LoadLater(this, index));
}

// Works through self instead of a bare pointer, since the Ref tests false once the controller is
// gone.
engine::Routine GameController::LoadLater(engine::Ref<GameController> self, int index) {
    co_await engine::Delay(1000);
    // The classroom may be gone by now (another choice already left): nothing to do then.
    if (!self) co_return;
    // A second choice within the second finds the first one's curtain falling; it simply yields.
    if (engine::SceneTransition::inProgress()) co_return;
    auto* transition = self->object().GetComponent<engine::SceneTransition>();
    if (!transition) {
        engine::Log::Error("Classroom.GameController on '" + self->object().Path() + "': no SceneTransition");
        co_return;
    }
    // ChooseModule checked the index before the wait. The name has to be set before the transition
    // starts.
    transition->sceneName = self->scenes[index];
    transition->StartTransition();
}

void GameController::Reflect(engine::Reflector& r) {
    r.Field("intro", intro);
    r.Field("moduleImageParent", moduleImageParent);
    r.Field("modulesPrefabs", modulesPrefabs);
    r.Field("scenes", scenes);
    r.Method("ChooseModule", &GameController::ChooseModule);
}

}  // namespace game::Classroom
