#pragma once

// Blinking things (protected cars, crates near the end of their time) are hidden while the whole
// part of ten times raylib's clock is odd: 0.1 s shown, 0.1 s hidden.

#include <cmath>
#include <cstdint>

namespace Client {

inline bool blink_hidden(double seconds) {
    const double tenths = seconds * 10;
    // Out of range of the conversion (or NaN): never the case for raylib's clock; shown.
    if (!(std::fabs(tenths) < 9.0e18)) return false;
    return int64_t(tenths) % 2 != 0;
}

}  // namespace Client
