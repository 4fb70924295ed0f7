#pragma once

// The program's pseudo-random numbers for visual effects: PCG32 (the PCG-XSH-RR generator with a
// 64-bit state) on stream 0. One generator seeded from the operating system drives every effect
// (camera and panel jitter, particles, landing rolls); generated textures build their own with a
// fixed starting state so that they look the same on every run. Nothing of the game's outcome
// may depend on these numbers.

#include <cstdint>

namespace Client {

class Pcg32 {
public:
    static constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
    // The increment of stream 0.
    static constexpr uint64_t INCREMENT = 1;

    // The first output is taken from `state` itself.
    explicit constexpr Pcg32(uint64_t state) : state_(state) {}

    // A generator whose state comes from the operating system's random source.
    static Pcg32 from_system_entropy();

    // One raw 32-bit output.
    uint32_t next();

    // A uniform value in [0, 1], both ends included, from two outputs: the low 21 bits of the
    // first above the 32 of the second, over 2^53 - 1.
    double uniform();

    // A uniform integer in [0, n) without modulo bias: outputs above the largest multiple of n
    // are drawn again. Throws std::invalid_argument when n is 0.
    uint32_t below(uint32_t n);

    uint64_t state() const { return state_; }

private:
    uint64_t state_;
};

// The one generator shared by every visual effect, seeded from the operating system on first
// use. Tests may assign a generator of known state to it.
Pcg32& effects_random();

}  // namespace Client
