#pragma once

#include <cstdint>

namespace Sim {

// A point or direction on the arena's ground plane, in world units.
struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const Vec2&, const Vec2&) = default;
};

// Axis-aligned rectangle covering the closed area [x, x+w] x [y, y+h]; y is the top edge.
struct Rect {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// A ramp: `height` is the surface height at its high end. With `axis_x` the slope runs along x,
// otherwise along y; `ascending` means the surface rises toward the larger coordinate.
struct Ramp {
    Rect rect;
    double height = 0.0;
    bool axis_x = false;
    bool ascending = false;

    friend bool operator==(const Ramp&, const Ramp&) = default;
};

// One car's controls for one tick. The step uses throttle and steer exactly as given (nominally
// -1..1, never clamped). `handbrake` is held; the other buttons are presses acting in this tick.
// `aim` is the turret's world angle. A default-constructed Input is the neutral input.
struct Input {
    int32_t car_id = 0;
    double throttle = 0.0;
    double steer = 0.0;
    bool handbrake = false;
    bool drop_flag = false;
    bool nitro = false;
    bool drop_mine = false;
    bool fire = false;
    double aim = 0.0;

    friend bool operator==(const Input&, const Input&) = default;
};

// What an air-dropped crate holds. No other value exists in a valid state.
enum class CrateItem : uint8_t {
    Rockets = 0,
    Health = 1,
    Mines = 2,
    Nitro = 3,
};

}  // namespace Sim
