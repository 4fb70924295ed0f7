#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "sim/config.h"
#include "sim/geometry.h"
#include "sim/quick_rejections.h"
#include "sim/types.h"

namespace Sim {

// Controls by car id for one step. The client only ever steps with one input, so the table holds
// exactly that entry; any other car looks up the neutral input.
class InputTable {
public:
    explicit InputTable(const Input& input) : entry_(input) {}

    const Input& controls_of(int32_t car_id) const {
        return car_id == entry_.car_id ? entry_ : neutral_;
    }
    std::span<const Input> entries() const { return {&entry_, 1}; }

private:
    Input entry_;
    Input neutral_;
};

// Values every phase of one step shares, computed once per step.
struct StepContext {
    const Config& config;
    const InputTable& inputs;
    double dt;
    double half_length;  // capsule half-length L
    uint32_t tick_bits;  // low 32 bits of the tick before this step's increment; seeds the hashes
    bool quick_rejections;  // false only in tests comparing the step with its exact path

    StepContext(const Config& config_, const InputTable& inputs_, double dt_, int64_t tick)
        : config(config_),
          inputs(inputs_),
          dt(dt_),
          half_length(capsule_half_length(config_)),
          tick_bits(static_cast<uint32_t>(tick)),
          quick_rejections(quick_rejections_enabled()) {}
};

}  // namespace Sim
