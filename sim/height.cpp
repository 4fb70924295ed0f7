/*
 * Works out a car's vertical motion for one tick. Near the ground the car snaps onto it; otherwise
 * gravity acts on it. Touching down calls apply_landing, which adds spin from a hash of the car id
 * and tick, and adds damage that grows with the downward speed.
 */
#include "sim/height.h"

#include <algorithm>

#include "sim/constants.h"
#include "sim/damage.h"
#include "sim/geometry.h"
#include "sim/hashes.h"

namespace Sim {

void apply_landing(Car& car, double vz, const StepContext& ctx) {
    // vz is negative when falling, so a harder landing lies further below the threshold. If vz is
    // half a range below it, k is 0.5, which gives half the maximum spin.
    if (vz < LANDING_SPIN_THRESHOLD) {
        const double k = std::clamp((LANDING_SPIN_THRESHOLD - vz) / LANDING_SPIN_RANGE, 0.0, 1.0);
        const double q = hash_to_unit(landing_hash(car.id, ctx.tick_bits));
        car.avel = ((q * k) * LANDING_SPIN_MAX) + car.avel;
    }
    // A protected car still spins but takes no damage.
    if (vz < LANDING_DAMAGE_THRESHOLD && car.protect <= 0.0) {
        const double k = (LANDING_DAMAGE_THRESHOLD - vz) / LANDING_DAMAGE_RANGE;
        const double damage = k > 1.0 ? LANDING_DAMAGE_MAX : std::max(k, 0.0) * LANDING_DAMAGE_MAX;
        deal_damage(car, damage, car.id);
    }
}

void update_height(Car& car, const Map& map, const StepContext& ctx) {
    const double g = ground_height(map, car.pos);
    const double z = car.z;  // still the height from the start of the tick
    if (z - g <= GROUND_SNAP) {
        // A landing counts only when the car was airborne before this tick, so driving along the
        // ground never triggers one.
        if (car.airborne) apply_landing(car, car.vz, ctx);
        car.airborne = false;
        // vz follows the ground's rise per tick, so a car going up a ramp carries upward speed
        // when it leaves it.
        car.vz = (g - z) / ctx.dt;
        car.z = g;
        return;
    }
    car.airborne = true;
    car.vz = car.vz - ctx.config.gravity * ctx.dt;
    // The new vz, already reduced by gravity, moves the car this tick.
    car.z = z + ctx.dt * car.vz;
    if (car.z <= g) {
        apply_landing(car, car.vz, ctx);
        car.airborne = false;
        car.z = g;
        car.vz = 0.0;
    }
}

}  // namespace Sim
