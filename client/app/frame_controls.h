#pragma once

// The arithmetic of one frame of the main loop, apart from raylib: aim, controls, latched presses,
// the fixed-tick accumulator and the scoreboard decision.

#include <chrono>
#include <optional>

#include "proto/stats.h"
#include "sim/constants.h"

namespace Client {

// rad per pixel of horizontal mouse movement.
inline constexpr double MOUSE_SENSITIVITY = 0.004;
// The aim wraps into [0, TWO_PI).
using Sim::TWO_PI;
// s: most frame time kept for ticks, so a stall never sends more than 7 inputs at once.
inline constexpr double MAX_FRAME_BACKLOG = 0.25;

// The aim after a horizontal mouse movement of dx pixels: the change is rounded to a 32-bit
// float, added, and the sum wrapped into [0, 2π).
double turn_aim(double aim, float dx);

// Keys held this frame (either key of a direction counts once).
struct HeldKeys {
    bool forward = false;   // W or Up
    bool backward = false;  // S or Down
    bool left = false;      // A or Left
    bool right = false;     // D or Right
    bool handbrake = false; // Space
};

struct DriveControls {
    double throttle = 0.0;
    double steer = 0.0;
    bool handbrake = false;
};
DriveControls drive_controls(const HeldKeys& keys);

// One-shot presses kept until a tick carries them.
struct Latches {
    bool drop_flag = false;
    bool nitro = false;
    bool mine = false;
    bool fire = false;

    void add(const Latches& pressed);
    bool operator==(const Latches&) const = default;
};

// Adds the frame time (capped at MAX_FRAME_BACKLOG) and takes out whole ticks: returns how many
// ticks run in this frame.
int take_ticks(double& tick_accumulator, float frame_time);

// Whether the scoreboard shows: while Tab is held, or once the round has been seen over for
// SCOREBOARD_DELAY.
class ScoreboardTimer {
public:
    using Clock = std::chrono::steady_clock;

    bool update(bool tab_held, const std::optional<Proto::Stats>& stats, Clock::time_point now);
    void reset() { round_over_since_.reset(); }
    const std::optional<Clock::time_point>& round_over_since() const { return round_over_since_; }

private:
    std::optional<Clock::time_point> round_over_since_;
};

}  // namespace Client
