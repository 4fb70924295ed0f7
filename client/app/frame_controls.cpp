/*
 * Per-frame input arithmetic, kept free of window calls: mouse movement turns a wrapped aim, held
 * keys become throttle and steer, one-shot presses pile up until a tick sends them, frame time is
 * cut into whole fixed ticks, and a timer decides when the scoreboard shows.
 */
#include "client/app/frame_controls.h"

#include <algorithm>
#include <cmath>

#include "client/constants.h"

namespace Client {

double turn_aim(double aim, float dx) {
    const float change = static_cast<float>(static_cast<double>(dx) * MOUSE_SENSITIVITY);
    const double turned = aim + static_cast<double>(change);
    // floor also lifts negative sums: turned = -0.1 gives floor(-0.1 / TWO_PI) = -1, so the result
    // is about 6.18.
    return turned - std::floor(turned / TWO_PI) * TWO_PI;
}

DriveControls drive_controls(const HeldKeys& keys) {
    DriveControls c;
    c.throttle = (keys.forward ? 1.0 : 0.0) + (keys.backward ? -1.0 : 0.0);
    c.steer = (keys.left ? -1.0 : 0.0) + (keys.right ? 1.0 : 0.0);
    c.handbrake = keys.handbrake;
    return c;
}

void Latches::add(const Latches& pressed) {
    drop_flag = drop_flag || pressed.drop_flag;
    nitro = nitro || pressed.nitro;
    mine = mine || pressed.mine;
    fire = fire || pressed.fire;
}

int take_ticks(double& tick_accumulator, float frame_time) {
    tick_accumulator = std::min(tick_accumulator + static_cast<double>(frame_time), MAX_FRAME_BACKLOG);
    int ticks = 0;
    // Whatever is left below one step stays in the accumulator for the next frame.
    while (tick_accumulator >= FIXED_STEP) {
        tick_accumulator -= FIXED_STEP;
        ++ticks;
    }
    return ticks;
}

bool ScoreboardTimer::update(bool tab_held, const std::optional<Proto::Stats>& stats,
                             Clock::time_point now) {
    if (stats && stats->round_over) {
        // Only the first frame that sees the round over stores the time; missing stats or a
        // running round clear it.
        if (!round_over_since_) round_over_since_ = now;
    } else {
        round_over_since_.reset();
    }
    return tab_held || (round_over_since_ && now - *round_over_since_ >= SCOREBOARD_DELAY);
}

}  // namespace Client
