#include "client/render/view3d/particles.h"

#include <cmath>

#include "sim/game_state.h"

namespace Client {

namespace {

using Particle = Renderer3D::Particle;

// Pushes a particle at p (its position after this step's move) out through the nearest side of
// `wall` when it is strictly inside; ties go left, right, top, bottom.
inline void push_out(Particle& particle, Sim::Vec2 p, const Sim::Rect& wall) {
    if (!(wall.x < p.x && p.x < wall.x + wall.w && wall.y < p.y && p.y < wall.y + wall.h)) return;
    const double left = p.x - wall.x;
    const double right = wall.x + wall.w - p.x;
    const double top = p.y - wall.y;
    const double bottom = wall.y + wall.h - p.y;
    if (left <= right && left <= top && left <= bottom) {
        particle.pos = {wall.x, p.y};
        particle.vel.x = -WALL_BOUNCE * std::fabs(particle.vel.x);
    } else if (right <= top && right <= bottom) {
        particle.pos = {wall.x + wall.w, p.y};
        particle.vel.x = WALL_BOUNCE * std::fabs(particle.vel.x);
    } else if (top <= bottom) {
        particle.pos = {p.x, wall.y};
        particle.vel.y = -WALL_BOUNCE * std::fabs(particle.vel.y);
    } else {
        particle.pos = {p.x, wall.y + wall.h};
        particle.vel.y = WALL_BOUNCE * std::fabs(particle.vel.y);
    }
}

// The move of step 1 before the walls: age, flight, damping.
inline Sim::Vec2 fly(Particle& particle, double dt, double damp) {
    particle.age += dt;
    particle.pos.x += particle.vel.x * dt;
    particle.pos.y += particle.vel.y * dt;
    particle.vel.x *= damp;
    particle.vel.y *= damp;
    return particle.pos;
}

// Gravity and the floor, after the walls.
inline void fall(Particle& particle, double dt) {
    particle.vz -= PARTICLE_GRAVITY * dt;
    particle.z += particle.vz * dt;
    if (particle.z <= particle.floor) {
        particle.z = particle.floor;
        particle.vz = -FLOOR_BOUNCE * particle.vz;
        if (particle.vz < REST_SPEED) particle.vz = 0;
    }
}

}  // namespace

void Renderer3D::step_particles(const Sim::Map& map, double dt) {
    if (particles.empty()) return;
    const double damp = std::exp(-PARTICLE_DAMPING * dt);
    for (Particle& particle : particles) {
        const Sim::Vec2 p = fly(particle, dt, damp);
        // Every wall sees the position of the move, not one an earlier wall pushed out.
        for (const Sim::Rect& wall : map.walls) push_out(particle, p, wall);
        fall(particle, dt);
    }
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace Client
