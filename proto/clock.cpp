/*
 * Reads CLOCK_MONOTONIC, so frame ages ignore changes to the wall clock.
 */
#include "proto/clock.h"

#include <time.h>

namespace Proto {

TimeSpan Clock::now() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return {static_cast<int64_t>(ts.tv_sec), static_cast<int32_t>(ts.tv_nsec)};
}

}  // namespace Proto
