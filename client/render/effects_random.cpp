#include "client/render/effects_random.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <stdexcept>

namespace Client {

namespace {

// Eight bytes from getrandom. Should the kernel refuse (no getrandom, or a sandbox that forbids
// it) the clock seeds instead: these numbers only decorate the picture.
uint64_t system_seed() {
    uint64_t seed = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&seed);
    std::size_t filled = 0;
    while (filled < sizeof seed) {
        const ssize_t got = getrandom(bytes + filled, sizeof seed - filled, 0);
        if (got > 0) {
            filled += std::size_t(got);
        } else if (got < 0 && errno != EINTR) {
            return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   0x9e3779b97f4a7c15ULL;
        }
    }
    return seed;
}

}  // namespace

Pcg32 Pcg32::from_system_entropy() {
    return Pcg32(system_seed());
}

uint32_t Pcg32::next() {
    const uint64_t old = state_;
    state_ = old * MULTIPLIER + INCREMENT;
    const auto xorshifted = uint32_t(((old >> 18) ^ old) >> 27);
    const auto rotation = unsigned(old >> 59);
    return (xorshifted >> rotation) | (xorshifted << ((32 - rotation) & 31));
}

double Pcg32::uniform() {
    const uint64_t high = next() & ((uint64_t(1) << 21) - 1);
    const uint64_t low = next();
    constexpr double RANGE = double((uint64_t(1) << 53) - 1);
    return double((high << 32) | low) / RANGE;
}

uint32_t Pcg32::below(uint32_t n) {
    if (n == 0) throw std::invalid_argument("Pcg32::below: n must be positive");
    // 2^32 mod n, computed in 32 bits as (2^32 - n) mod n.
    const uint32_t excess = (0u - n) % n;
    const uint32_t limit = UINT32_MAX - excess;
    for (;;) {
        const uint32_t x = next();
        if (x <= limit) return x % n;
    }
}

Pcg32& effects_random() {
    static Pcg32 generator = Pcg32::from_system_entropy();
    return generator;
}

}  // namespace Client
