/*
 * Plans the robot's next actions from SnakeGame's wired flag and its own progress: wait for the
 * snake, tap once, then keep watching.
 */
#include "game/minigames/snake/SnakePlayer.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/minigames/snake/SnakeGame.h"

namespace game {

void SnakePlayer::Plan() {
    auto* snake = engine().FindObjectOfType<SnakeGame>();
    if (!snake || !snake->wired) {
        SetWaiting("the snake to lie along its path");
        return;
    }
    if (!tapped_) {
        QueueWait(kWatchBefore);
        // Below the snake, on the grass, away from the buttons.
        engine::Camera* camera = engine::Camera::main();
        const engine::Vec3 grass =
            camera ? camera->ScreenToWorldPoint({float(engine().screenWidth()) / 2, 40, 0}) : engine::Vec3{0, -4, 0};
        QueueTap({grass.x, grass.y, 0});
        tapped_ = true;
        SetWaiting("the snake to turn round");
        return;
    }
    // Each later plan adds half a second, so six of them bring watched_ to kWatchAfter, which
    // finished() tests.
    QueueWait(0.5f);
    watched_ += 0.5f;
    SetWaiting("nothing: the snake slides on");
}

}  // namespace game
