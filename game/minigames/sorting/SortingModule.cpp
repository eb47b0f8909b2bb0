/*
 * Registers the sorting game's components by name; the prefix on GameController's name keeps it
 * apart from the tanween quiz's class of the same name.
 */
#include "game/minigames/sorting/SortingModule.h"

#include "game/minigames/sorting/SortingBox.h"
#include "game/minigames/sorting/SortingGameController.h"
#include "game/minigames/sorting/SortingItem.h"

namespace game::SortingImages {
void RegisterComponents(engine::ComponentRegistry& registry) {
    registry.Register<GameController>("SortingImages.GameController");
    registry.Register<SortingBox>("SortingBox");
    registry.Register<SortingItem>("SortingItem");
}
}  // namespace game::SortingImages
