/*
 * Turns the own car's speed and impacts into the map camera's zoom, shake and offset. step_camera
 * reads the car, eases the zoom, adds the impact's shake, then jitters the offset and lets the
 * shake decay.
 */
#include "client/render/map_camera.h"

#include <algorithm>
#include <cmath>

#include "client/render/effects_random.h"
#include "client/render/renderer.h"

namespace Client {

float eased_map_zoom(float zoom, double speed, float dt) {
    // Speed as a fraction of full zoom-out speed: 300 u/s gives s = 0.5 and a target of 1.3 - 0.35
    // = 0.95.
    const auto s = float(std::min(1.0, speed / MAP_ZOOM_FULL_SPEED));
    const float target = MAP_ZOOM_AT_REST - MAP_ZOOM_OUT * s;
    // At dt 0.016 s the zoom closes 6.4% of the gap; a dt of 0.25 s or more jumps straight to the
    // target.
    return zoom + (target - zoom) * std::clamp(MAP_ZOOM_RATE * dt, 0.0f, 1.0f);
}

float shake_after_impact(float shake, double impact) {
    // Also leaves the shake unchanged for a NaN impact.
    if (!(impact > 0)) return shake;
    return std::clamp(shake + float(impact / MAP_SHAKE_IMPACT), 0.0f, 1.0f);
}

float decayed_shake(float shake, float dt) {
    return std::max(0.0f, shake - MAP_SHAKE_DECAY * dt);
}

Vector2 jittered_offset(int screen_width, int screen_height, float shake, float r1, float r2) {
    // Squared, so weak shakes barely move: shake 0.5 gives at most 5.5 px each way.
    const float jitter = shake * shake * MAP_SHAKE_JITTER;
    return Vector2{float(screen_width) * 0.5f + jitter * (2 * r1 - 1),
                   float(screen_height) * 0.5f + jitter * (2 * r2 - 1)};
}

void Renderer::step_camera(const Sim::GameState& view, int32_t my_id, float dt, int screen_width,
                           int screen_height, Pcg32& random) {
    if (const Sim::Car* own = view.car(my_id)) {
        camera.target = Vector2{float(own->pos.x), float(own->pos.y)};
        my_team = own->team;
        camera.zoom = eased_map_zoom(camera.zoom, std::hypot(own->vel.x, own->vel.y), dt);
        shake = shake_after_impact(shake, own->impact);
    }
    // Drawn in every frame, shaking or not, and in this order.
    const auto r1 = float(random.uniform());
    const auto r2 = float(random.uniform());
    camera.offset = jittered_offset(screen_width, screen_height, shake, r1, r2);
    // Decayed after the offset, so this frame still shows the full shake of this frame's impact.
    shake = decayed_shake(shake, dt);
}

}  // namespace Client
