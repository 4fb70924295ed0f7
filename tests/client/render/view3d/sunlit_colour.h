#pragma once

// The colour the lighting shader gives a surface of colour `base` (its texel times its tint) at
// point p with outward unit normal n, under the sun at `sun`: ambient (0.4, 0.42, 0.5) plus the
// sun's colour (0.85, 0.8, 0.66) by the cosine toward the sun, per channel, before fog.

#include <raylib.h>

#include <algorithm>
#include <cmath>

namespace ClientTest {

inline Color sunlit_colour(Color base, Vector3 p, Vector3 n, Vector3 sun) {
    const double lx = sun.x - p.x, ly = sun.y - p.y, lz = sun.z - p.z;
    const double cosine =
        std::max(0.0, (lx * n.x + ly * n.y + lz * n.z) / std::sqrt(lx * lx + ly * ly + lz * lz));
    auto lit = [cosine](unsigned char channel, double ambient, double sun_part) {
        return static_cast<unsigned char>(
            std::min(255.0, std::round(channel * (ambient + sun_part * cosine))));
    };
    return {lit(base.r, 0.4, 0.85), lit(base.g, 0.42, 0.8), lit(base.b, 0.5, 0.66), base.a};
}

}  // namespace ClientTest
