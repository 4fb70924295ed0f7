#pragma once

// The visual effects of the 3-D view. The client has no explosion events: the effects pass
// (Renderer3D::update_effects) infers them from one view to the next. A car out of play bursts
// once per time out of play, a mine or exploding rocket that vanished bursts where it was and
// shakes the camera, a landed crate that vanished before the end of its time was picked up and
// sparkles. Mines, rockets and crates are remembered between frames in the renderer's caches.

#include <raylib.h>

#include "sim/config.h"

namespace Client {

// Particles of one burst and of one crate sparkle.
inline constexpr int BURST_COUNT = 64;
inline constexpr int SPARKLE_COUNT = 16;
// A vanished rocket whose last fade was at most this exploded; a larger fade ran out of its time
// outside the arena.
inline constexpr double ROCKET_BLAST_FADE = 0.35;
// s: a vanished landed crate sparkles only if its last age was below its removal age by more.
inline constexpr double SPARKLE_AGE_MARGIN = 1;
// The palette of a burst besides its own colour, which has two of its five chances.
inline constexpr Color BURST_RED{230, 41, 55, 255};
inline constexpr Color BURST_GOLD{255, 203, 0, 255};
inline constexpr Color BURST_GRAY{130, 130, 130, 255};

// The depth below the ground at which a fallen car bursts: where its sinking has taken it.
double fall_burst_height(const Sim::Config& config);

}  // namespace Client
