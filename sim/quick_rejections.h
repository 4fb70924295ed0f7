#pragma once

namespace Sim {

// The step puts cheap rejections (centre distances, boxes) in front of its exact distance and
// box tests. They only save time: for any finite rectangles and positions they never decide
// differently from the exact tests behind them. Tests turn them off to compare the step with its
// exact path; the program never does. A step reads the switch once, when it starts.
bool quick_rejections_enabled();
void set_quick_rejections(bool enabled);

}  // namespace Sim
