/*
 * Applies health loss with a floor at 0 and records the credited car; impact damage is impact
 * speed times impact_damage, so 100 u/s costs 20 health.
 */
#include "sim/damage.h"

#include <algorithm>

namespace Sim {

void deal_damage(Car& car, double amount, int32_t credit) {
    car.health = std::max(car.health - amount, 0.0);
    car.last_hit_by = credit;
}

void apply_impact_damage(Car& car, const StepContext& ctx) {
    const Config& cfg = ctx.config;
    if (car.impact < cfg.impact_threshold) {
        car.impact = 0.0;
    } else if (car.impact > 0.0 && car.protect <= 0.0) {
        deal_damage(car, car.impact * cfg.impact_damage, car.id);
    }
}

}  // namespace Sim
