// The heads-up display's raylib side: measuring with the HUD font and drawing a composed
// picture.

#include <raylib.h>

#include "client/render/effects_random.h"
#include "client/render/hud/hud_layout.h"
#include "client/render/renderer.h"

namespace Client {

// An empty text measures 0 without a call to raylib.
float FontMeasure::width(const std::string& text, float size, float spacing) const {
    if (text.empty()) return 0;
    return MeasureTextEx(font_, text.c_str(), size, spacing).x;
}

// Draws the items in the order they were added, so later items cover earlier ones. Fill rectangles
// and disc centres are truncated to whole pixels, while outlines, rings and texts keep their float
// positions.
void paint_picture(const HudPicture& picture, Font font) {
    for (const HudItem& item : picture) {
        const Rectangle& a = item.area;
        switch (item.kind) {
            case HudItem::Kind::FILL:
                DrawRectangle(int(a.x), int(a.y), int(a.width), int(a.height), item.colour);
                break;
            case HudItem::Kind::OUTLINE:
                DrawRectangleLinesEx(a, item.thickness, item.colour);
                break;
            case HudItem::Kind::DISC:
                DrawCircle(int(a.x), int(a.y), item.radius, item.colour);
                break;
            case HudItem::Kind::RING:
                // A full ring of 32 segments centred at the area's corner, with `thickness` as the
                // inner radius and `radius` as the outer one.
                DrawRing(Vector2{a.x, a.y}, item.thickness, item.radius, 0, 360, 32, item.colour);
                break;
            case HudItem::Kind::TEXT:
                DrawTextEx(font, item.text.c_str(), Vector2{a.x, a.y}, item.size, item.spacing,
                           item.colour);
                break;
        }
    }
}

void Renderer::draw_hud(const Sim::GameState& view, int32_t my_id, const Sim::Config& config,
                        const std::optional<Proto::Stats>& stats, bool show_scoreboard) {
    const FontMeasure measure(font);
    HudFrame frame;
    frame.width = GetScreenWidth();
    frame.height = GetScreenHeight();
    frame.dt = GetFrameTime();
    frame.time = GetTime();
    frame.fps = GetFPS();
    frame.fps_key_pressed = IsKeyPressed(KEY_I);
    frame.controls_key_pressed = IsKeyPressed(KEY_H);
    frame.measure = &measure;
    frame.random = &effects_random();
    HudPicture picture;
    compose_hud(picture, frame, view, my_id, config, stats, show_scoreboard);
    paint_picture(picture, font);
}

// Uses the same layout routine as the HUD, so a gauge drawn here matches the panel's gauges at the
// current screen height.
void Renderer::draw_gauge(int x, double value, const std::vector<GaugeSegment>& segments, int jx,
                          int jy) const {
    HudPicture picture;
    lay_out_gauge(picture, x, value, segments, jx, jy, GetScreenHeight());
    paint_picture(picture, font);
}

int Renderer::hud_anchor_x(int jx) const {
    return hud_anchor(GetScreenWidth(), FontMeasure(font), jx);
}

void Renderer::draw_centered_text(const std::string& text, int y, int size, Color colour) const {
    HudPicture picture;
    lay_out_centered_text(picture, text, y, size, colour, GetScreenWidth(), FontMeasure(font));
    paint_picture(picture, font);
}

}  // namespace Client
