#include "client/render/renderer.h"

namespace Client {

// The call point of the heads-up display in both views. Its pieces (round clock, scores, the own
// car's panel, banners, log, FPS line, scoreboard, controls) are not built yet, so it draws
// nothing.
void Renderer::draw_hud(const Sim::GameState& /*view*/, int32_t /*my_id*/,
                        const Sim::Config& /*config*/,
                        const std::optional<Proto::Stats>& /*stats*/,
                        bool /*show_scoreboard*/) {}

}  // namespace Client
