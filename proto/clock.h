#pragma once

#include <compare>
#include <cstdint>

namespace Proto {

// A point in time or a span of time on the monotonic clock: whole seconds and nanoseconds
// 0 to 999 999 999. Compares by seconds, then nanoseconds.
struct TimeSpan {
    int64_t seconds = 0;
    int32_t nanos = 0;

    static constexpr TimeSpan from_nanos(int64_t total) {
        int64_t s = total / 1'000'000'000;
        int64_t n = total % 1'000'000'000;
        if (n < 0) {
            n += 1'000'000'000;
            s -= 1;
        }
        return {s, static_cast<int32_t>(n)};
    }

    // The span in nanoseconds as a double: nanoseconds + seconds x 1e9, in that order.
    constexpr double as_nanos_double() const {
        return static_cast<double>(nanos) + static_cast<double>(seconds) * 1'000'000'000.0;
    }

    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) {
        int64_t s = a.seconds - b.seconds;
        int32_t n = a.nanos - b.nanos;
        if (n < 0) {
            n += 1'000'000'000;
            s -= 1;
        }
        return {s, n};
    }
    friend constexpr auto operator<=>(const TimeSpan&, const TimeSpan&) = default;
};

// The operating system's monotonic clock. Virtual so tests can hold time still.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeSpan now() const;
};

}  // namespace Proto
