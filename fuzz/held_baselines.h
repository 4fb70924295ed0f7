#pragma once

// The baselines the delta-decoder fuzz target holds before each input. The seed corpus codes
// its delta snapshots against these, so the fuzzer starts from datagrams that decode.

#include <cstdint>
#include <utility>
#include <vector>

#include "proto/snapshot.h"

namespace FuzzSetup {

inline std::vector<std::pair<uint32_t, std::vector<Proto::PackedCar>>> held_baselines() {
    std::vector<std::pair<uint32_t, std::vector<Proto::PackedCar>>> out;
    for (uint32_t id = 1; id <= 3; ++id) {
        std::vector<Proto::PackedCar> cars;
        for (uint8_t car_id = 0; car_id < 16; ++car_id) {
            Proto::PackedCar car;
            car.id = static_cast<uint8_t>(car_id * 3);
            car.bits = static_cast<uint8_t>((car_id & 3) | 0x38);
            car.x = static_cast<int16_t>(car_id * 400 + static_cast<int>(id));
            car.y = static_cast<int16_t>(-car_id * 150);
            car.heading = static_cast<uint16_t>(car_id * 4096);
            car.health = 500;
            car.nitro = 3;
            car.mines = 5;
            car.rockets = 20;
            cars.push_back(car);
        }
        out.emplace_back(id, std::move(cars));
    }
    return out;
}

}  // namespace FuzzSetup
