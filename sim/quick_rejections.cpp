/*
 * A process-wide switch, on by default, that each step copies into its context.
 */
#include "sim/quick_rejections.h"

namespace Sim {

namespace {
bool quick_rejections = true;
}  // namespace

bool quick_rejections_enabled() { return quick_rejections; }
void set_quick_rejections(bool enabled) { quick_rejections = enabled; }

}  // namespace Sim
