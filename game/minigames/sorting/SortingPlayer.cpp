/*
 * Plays the sorting game by queuing waits and drags. Each Plan call looks at the game afresh and
 * passes through a row of checks: controller found, pictures left, current picture started,
 * picture at rest, box known. The first one that fails only reports what is being waited for. When
 * they hold, it queues one drag, to a wrong box the first time and to the right one after that.
 */
#include "game/minigames/sorting/SortingPlayer.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/minigames/sorting/SortingBox.h"
#include "game/minigames/sorting/SortingGameController.h"
#include "game/minigames/sorting/SortingItem.h"

namespace game::SortingImages {

namespace {
// A point on the picture's ink near its middle, where a finger would take it (a crescent's
// middle is empty); the middle itself when the picture has no collider yet.
engine::Vec3 GrabPoint(const SortingItem& picture) {
    const engine::Vec3 centre = picture.transform().position();
    const auto* collider =
        picture.shapeImage ? picture.shapeImage->object().GetComponent<engine::PolygonCollider2D>() : nullptr;
    if (!collider) return centre;
    // Searches outwards in rings 0.1 apart, 16 directions each, up to a radius of about 1.4, so
    // the first hit lies on the innermost ring that touches the picture. At radius 0 every
    // direction is the centre itself.
    for (float r = 0; r < 1.5f; r += 0.1f)
        for (int k = 0; k < 16; ++k) {
            const float a = 6.2831853f * k / 16;
            const engine::Vec3 p = centre + engine::Vec3{r * std::cos(a), r * std::sin(a), 0};
            if (collider->OverlapPoint({p.x, p.y})) return p;
        }
    return centre;
}
}  // namespace

void SortingPlayer::Plan() {
    auto* gc = engine().FindObjectOfType<GameController>();
    if (!gc) return SetWaiting("the sorting game's controller");
    if (gc->currentExampleIndex >= static_cast<int>(gc->wordExamples.size()))
        return SetWaiting("the win popup after " + std::to_string(gc->currentExampleIndex) + " pictures");
    SortingItem* picture = gc->CurrentPicture();
    if (!picture || !picture->started()) return SetWaiting("picture " + std::to_string(gc->currentExampleIndex));
    const engine::Vec3 at = picture->transform().position();
    // The flag alone cannot tell a moving picture from a landed one, since it stays set after
    // arrival; the distance decides.
    if (picture->goingHome && glm::length(engine::Vec2{at.x, at.y} - picture->homePos) > 0.01f)
        return SetWaiting("the picture to glide home");
    engine::Vec3 from, to;
    if (!gc->RightMove(from, to)) return SetWaiting("a box for picture " + std::to_string(gc->currentExampleIndex));
    // RightMove starts its drag at the picture's position, which may be an empty spot, so only its
    // end point is kept.
    from = GrabPoint(*picture);
    if (!wrongDone_) {
        for (auto& box : gc->boxes)
            if (box && box->_shape && box->_shape->ID != picture->shape->ID) {
                // Set before the drag is queued, so there is one wrong drop per player, not per
                // picture. If no box has another letter, the flag stays down and the right drag
                // follows at once.
                wrongDone_ = true;
                QueueWait(0.4f);
                QueueDrag(from, box->transform().position(), 0.6f);
                QueueWait(0.3f);
                return SetWaiting("the picture to come back from the wrong box");
            }
    }
    QueueWait(0.3f);
    QueueDrag(from, to, 0.6f);
    QueueWait(0.3f);
    SetWaiting("picture " + std::to_string(gc->currentExampleIndex) + " to be sorted");
}

}  // namespace game::SortingImages
