#pragma once

// The heads-up display as a list of shapes and texts in screen pixels, in drawing order. The
// layout builds it from the view, the statistics, the window size and the clock without any
// raylib call, so it is tested without a window; paint_picture hands it to raylib.

#include <raylib.h>

#include <optional>
#include <string>
#include <vector>

namespace Client {

class Pcg32;

// A text with its colour: a banner, a clock face.
struct HudLabel {
    std::string text;
    Color colour{};
};

// One stretch of a gauge: the part of the gauge from `from` to `to` (0 at the bottom, 1 at the
// top) is filled in `colour` as far as the value reaches.
struct GaugeSegment {
    double from = 0;
    double to = 0;
    Color colour{};
};

struct HudItem {
    enum class Kind {
        FILL,     // DrawRectangle at whole pixels (area truncated)
        OUTLINE,  // DrawRectangleLinesEx of `area` with `thickness`
        DISC,     // DrawCircle centred at (area.x, area.y) with `radius`
        RING,     // DrawRing centred at (area.x, area.y), `thickness` inner radius, `radius` outer
        TEXT,     // DrawTextEx of `text` at (area.x, area.y) with `size` and `spacing`
    };
    Kind kind = Kind::FILL;
    Rectangle area{};
    float thickness = 0;
    float radius = 0;
    std::string text;
    float size = 0;
    float spacing = 0;
    Color colour{};
};

using HudPicture = std::vector<HudItem>;

inline void add_fill(HudPicture& out, int x, int y, int w, int h, Color colour) {
    HudItem& item = out.emplace_back();
    item.area = Rectangle{float(x), float(y), float(w), float(h)};
    item.colour = colour;
}

inline void add_outline(HudPicture& out, Rectangle area, float thickness, Color colour) {
    HudItem& item = out.emplace_back();
    item.kind = HudItem::Kind::OUTLINE;
    item.area = area;
    item.thickness = thickness;
    item.colour = colour;
}

inline void add_disc(HudPicture& out, int x, int y, float radius, Color colour) {
    HudItem& item = out.emplace_back();
    item.kind = HudItem::Kind::DISC;
    item.area = Rectangle{float(x), float(y), 0, 0};
    item.radius = radius;
    item.colour = colour;
}

inline void add_ring(HudPicture& out, int x, int y, float inner, float outer, Color colour) {
    HudItem& item = out.emplace_back();
    item.kind = HudItem::Kind::RING;
    item.area = Rectangle{float(x), float(y), 0, 0};
    item.thickness = inner;
    item.radius = outer;
    item.colour = colour;
}

inline void add_text(HudPicture& out, std::string text, float x, float y, float size,
                     float spacing, Color colour) {
    HudItem& item = out.emplace_back();
    item.kind = HudItem::Kind::TEXT;
    item.area = Rectangle{x, y, 0, 0};
    item.text = std::move(text);
    item.size = size;
    item.spacing = spacing;
    item.colour = colour;
}

// How wide a text is drawn: raylib's MeasureTextEx with the HUD font in the program, anything
// that answers alike in tests.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual float width(const std::string& text, float size, float spacing) const = 0;
};

// MeasureTextEx with that font. Needs no window for a font whose glyphs are loaded, but raylib's
// default font exists only while a window is open.
class FontMeasure final : public TextMeasure {
public:
    explicit FontMeasure(Font font) : font_(font) {}
    float width(const std::string& text, float size, float spacing) const override;

private:
    Font font_;
};

// What one heads-up frame takes from raylib in the program: window size, the last frame's
// duration, the clock, the frame rate, the I and H presses of this frame, text measuring and the
// shared effects generator. Tests fill it in by hand.
struct HudFrame {
    int width = 0;
    int height = 0;
    float dt = 0;
    double time = 0;
    int fps = 0;
    bool fps_key_pressed = false;
    bool controls_key_pressed = false;
    const TextMeasure* measure = nullptr;
    Pcg32* random = nullptr;
};

// Draws every item in order with that font. Needs a begun frame.
void paint_picture(const HudPicture& picture, Font font);

}  // namespace Client
