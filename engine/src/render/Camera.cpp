/*
 * Keeps a list of enabled cameras and converts between world units and screen pixels. OnEnable and
 * OnDisable maintain the list, and main() and allCameras() prune dead refs before they read it.
 * WorldToPixels() builds the one matrix that both point conversions use, ScreenToWorldPoint()
 * through its inverse.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

namespace {
// Enabled cameras in enabling order. Refs, so a camera destroyed without OnDisable (its
// engine went away) simply reads as gone.
std::vector<Ref<Camera>>& Enabled() {
    static std::vector<Ref<Camera>> cams;
    return cams;
}

void Prune() {
    auto& c = Enabled();
    c.erase(std::remove_if(c.begin(), c.end(), [](const Ref<Camera>& r) { return !r.Get(); }), c.end());
}

void ScreenSize(float& w, float& h) {
    Engine* e = Engine::TryCurrent();
    // At least 1, so aspect() cannot divide by zero and the pixel scale does not become zero.
    w = e ? static_cast<float>(std::max(e->screenWidth(), 1)) : 1280.0f;
    h = e ? static_cast<float>(std::max(e->screenHeight(), 1)) : 720.0f;
}
}  // namespace

void Camera::OnEnable() {
    Prune();
    Enabled().push_back(Ref<Camera>(this));
}

void Camera::OnDisable() {
    auto& c = Enabled();
    // Drops dead refs in the same pass as this camera.
    c.erase(std::remove_if(c.begin(), c.end(), [this](const Ref<Camera>& r) { return r.Get() == this || !r.Get(); }),
            c.end());
}

std::vector<Camera*> Camera::allCameras() {
    Prune();
    std::vector<Camera*> out;
    for (auto& r : Enabled())
        if (Camera* c = r.Get(); c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

Camera* Camera::main() {
    Prune();
    Camera* first = nullptr;
    for (auto& r : Enabled()) {
        Camera* c = r.Get();
        if (!c->isActiveAndEnabled()) continue;
        // A tagged camera wins at once; otherwise the active camera that was enabled first is
        // returned.
        if (c->object().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() const {
    float w, h;
    ScreenSize(w, h);
    return w / h;
}

Affine2D Camera::WorldToPixels(int width, int height) const {
    const Transform& t = transform();
    Vec3 p = t.position();
    float rad = t.rotation() * kDeg2Rad;
    // Half the view height is orthographicSize, so a height of 720 and a size of 5 give 72 pixels
    // per unit. The lower bound avoids a division by zero.
    float ppu = static_cast<float>(height) / (2.0f * std::max(orthographicSize, 1e-6f));
    float cs = std::cos(rad) * ppu, sn = std::sin(rad) * ppu;
    // Rotate by -rotation and scale, then centre on the target.
    Affine2D m;
    m.a = cs;
    m.b = -sn;
    m.c = sn;
    m.d = cs;
    // Offsets by the camera position after rotation and scale, so that this position lands on the
    // middle of the target.
    m.tx = static_cast<float>(width) * 0.5f - (m.a * p.x + m.c * p.y);
    m.ty = static_cast<float>(height) * 0.5f - (m.b * p.x + m.d * p.y);
    m.tz = -p.z;
    return m;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    float w, h;
    ScreenSize(w, h);
    Affine2D inv = WorldToPixels(static_cast<int>(w), static_cast<int>(h)).Inverse();
    Vec3 world = inv.Apply({screen.x, screen.y, 0});
    // screen.z is the distance from the camera along z: with the camera at -10, a value of 10
    // gives world z 0. WorldToScreenPoint() does the reverse.
    return {world.x, world.y, transform().position().z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    float w, h;
    ScreenSize(w, h);
    Vec3 s = WorldToPixels(static_cast<int>(w), static_cast<int>(h)).Apply({world.x, world.y, 0});
    return {s.x, s.y, world.z - transform().position().z};
}

void Camera::Reflect(Reflector& r) {
    r.Field("orthographicSize", orthographicSize);
    r.Field("backgroundColor", backgroundColor);
    r.Field("clearFlags", clearFlags);
    r.Field("depth", depth);
}

}  // namespace engine
