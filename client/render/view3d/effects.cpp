/*
 * Infers explosions and pick-ups by comparing each view with what the renderer kept from earlier
 * frames. burst_shown marks, per car, whether this time out of play has already burst. The mine,
 * rocket and crate caches keep each entity's last position and colour, so a vanished one can burst
 * or sparkle where it was. Each cache is filled from the view, scanned for ids absent from it,
 * then pruned of those ids. A vanished entity therefore triggers its effect on one frame only. All
 * particles take their random numbers from the shared effects generator.
 */
#include "client/render/view3d/effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/render/effects_random.h"
#include "client/render/view3d/car_look.h"
#include "client/render/view3d/entity_look.h"
#include "client/render/view3d/renderer3d.h"
#include "client/teams.h"
#include "sim/constants.h"
#include "sim/geometry.h"

namespace Client {

namespace {

using Sim::TWO_PI;
// A crate that vanished from higher than this was still falling: not a pick-up.
constexpr double LANDED_HEIGHT = 1;

// The ids present in this view, for membership tests; built anew each frame.
class SeenIds {
public:
    // Sorting once lets contains use a binary search, O(log n) per query, instead of scanning the
    // view for every cached id.
    template <typename Entities>
    explicit SeenIds(const Entities& entities) {
        ids_.reserve(entities.size());
        for (const auto& entity : entities) ids_.push_back(entity.id);
        std::sort(ids_.begin(), ids_.end());
    }
    bool contains(int32_t id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }

private:
    std::vector<int32_t> ids_;
};

double distance(Sim::Vec2 a, Sim::Vec2 b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

double fall_burst_height(const Sim::Config& config) {
    return -FALL_SINK * config.fall_duration * config.fall_duration;
}

void Renderer3D::spawn_burst(double x, double y, Color colour, double floor) {
    const Color palette[] = {colour, colour, BURST_RED, BURST_GOLD, BURST_GRAY};
    Pcg32& random = effects_random();
    for (int i = 0; i < BURST_COUNT; ++i) {
        // Drawn in this order, one number each.
        const double theta = TWO_PI * random.uniform();
        const double speed = 60 + 280 * random.uniform();
        const double vz = 150 + 250 * random.uniform();
        const double life = 0.8 + 7.2 * random.uniform();
        const double size = 3 + 4 * random.uniform();
        const Color color = palette[random.below(5)];
        particles.push_back({{x, y},
                             {speed * std::cos(theta), speed * std::sin(theta)},
                             floor, vz, 0, life, size, color, floor});
    }
}

void Renderer3D::spawn_sparkle(Sim::Vec2 pos, Color colour, double floor) {
    Pcg32& random = effects_random();
    for (int i = 0; i < SPARKLE_COUNT; ++i) {
        const double theta = TWO_PI * random.uniform();
        const double speed = 30 + 110 * random.uniform();
        const double vz = 220 + 210 * random.uniform();
        const double life = 0.4 + 0.4 * random.uniform();
        const double size = 2 + 2.5 * random.uniform();
        particles.push_back({pos,
                             {speed * std::cos(theta), speed * std::sin(theta)},
                             floor, vz, 0, life, size, colour, floor});
    }
}

void Renderer3D::update_effects(const Sim::GameState& view, const Sim::Car* own_car,
                                const Sim::Config& config) {
    // A state without an arena is never one of play: nothing to draw or remember.
    if (!view.map) return;
    const Sim::Map& map = *view.map;
    // Blasts shake the camera only for an own car in play.
    const bool feels_blasts = own_car != nullptr && own_car->respawn_in <= 0;

    for (const auto& [id, car] : view.cars) {
        const bool* mark = burst_shown.find(id);
        const bool shown = mark != nullptr && *mark;
        // Coming back into play clears the mark, so the next time out of play bursts again. A
        // wrecked car (not fell) bursts at ground level on the first frame its mark is unset.
        if (car.respawn_in <= 0) {
            burst_shown.set(id, false);
        } else if (!car.fell) {
            if (!shown) spawn_burst(car.pos.x, car.pos.y, team_color(car.team), 0);
            burst_shown.set(id, true);
        } else {
            // A fallen car bursts deep down, at the moment it stops being drawn.
            const bool now = !shown && car.respawn_in <= config.fall_respawn_delay;
            if (now) spawn_burst(car.pos.x, car.pos.y, team_color(car.team),
                                 fall_burst_height(config));
            burst_shown.set(id, shown || now);
        }
    }

    const SeenIds mines_seen(view.mines);
    for (const Sim::Mine& mine : view.mines) {
        // Set only on first sight, so later frames keep the position and colour recorded then.
        if (!mine_cache.contains(mine.id)) mine_cache.set(mine.id, {mine.pos, team_color(mine.team)});
    }
    // Every cached mine missing from this view bursts at the ground height under it. For an own
    // car in play, it also shakes the camera according to its distance.
    for (const auto& [id, mine] : mine_cache) {
        if (mines_seen.contains(id)) continue;
        spawn_burst(mine.pos.x, mine.pos.y, mine.color, Sim::ground_height(map, mine.pos));
        if (feels_blasts) add_blast_shake(true, distance(own_car->pos, mine.pos), config);
    }
    mine_cache.erase_if([&](int32_t id, const MineSeen&) { return !mines_seen.contains(id); });

    const SeenIds rockets_seen(view.rockets);
    for (const Sim::Rocket& rocket : view.rockets) {
        // Overwritten every frame, so the cache holds each rocket's last seen position, colour and
        // fade.
        rocket_cache.set(rocket.id, {rocket.pos, team_color(rocket.team), rocket.fade});
    }
    for (const auto& [id, rocket] : rocket_cache) {
        // The negated comparison also skips a NaN fade. Example: a rocket last seen at fade 0.2
        // bursts, while one last seen at 0.6 vanishes silently.
        if (rockets_seen.contains(id) || !(rocket.fade <= ROCKET_BLAST_FADE)) continue;
        spawn_burst(rocket.pos.x, rocket.pos.y, rocket.color, Sim::ground_height(map, rocket.pos));
        if (feels_blasts) add_blast_shake(false, distance(own_car->pos, rocket.pos), config);
    }
    rocket_cache.erase_if(
        [&](int32_t id, const RocketSeen&) { return !rockets_seen.contains(id); });

    const SeenIds crates_seen(view.crates);
    for (const Sim::Crate& crate : view.crates) {
        crate_cache.set(crate.id,
                        {crate.pos, crate_item_color(crate.item), crate.drop_height, crate.age});
    }
    // Example: crate_life 10 and crate_grace 2 give 11. A landed crate last seen at age 10.5
    // sparkles; one last seen at 11.5 is taken as expired.
    const double sparkle_age = config.crate_life + config.crate_grace - SPARKLE_AGE_MARGIN;
    for (const auto& [id, crate] : crate_cache) {
        if (crates_seen.contains(id)) continue;
        // A crate that vanished while still above LANDED_HEIGHT was falling, so nothing sparkles.
        if (crate.drop_height <= LANDED_HEIGHT && crate.age < sparkle_age) {
            spawn_sparkle(crate.pos, crate.color, Sim::ground_height(map, crate.pos));
        }
    }
    crate_cache.erase_if([&](int32_t id, const CrateSeen&) { return !crates_seen.contains(id); });
}

}  // namespace Client
