#pragma once

// Pieces shared by the heads-up display's tests: a text measure that needs no font, views with
// bases and an own car, and finding items in a composed picture.

#include <raylib.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/render/effects_random.h"
#include "client/render/hud/hud_picture.h"
#include "client/render/renderer.h"
#include "sim/game_state.h"

namespace ClientTest {

// Every character as wide as half the size, plus the spacing between characters: widths are
// easy to work out by hand.
class HalfSizeMeasure final : public Client::TextMeasure {
public:
    float width(const std::string& text, float size, float spacing) const override {
        if (text.empty()) return 0;
        return float(text.size()) * size / 2 + float(text.size() - 1) * spacing;
    }
};

inline std::shared_ptr<Sim::Map> map_with_bases(std::initializer_list<int32_t> teams) {
    auto map = std::make_shared<Sim::Map>();
    map->width = 3000;
    map->height = 2000;
    for (const int32_t team : teams) map->bases.set(team, {100.0 * team, 100, 80, 80});
    return map;
}

inline Sim::GameState view_with_bases(std::initializer_list<int32_t> teams) {
    Sim::GameState view;
    view.map = map_with_bases(teams);
    return view;
}

inline Color rgba(int r, int g, int b, int a) {
    return Color{(unsigned char)r, (unsigned char)g, (unsigned char)b, (unsigned char)a};
}

inline bool same_colour(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The text items of a picture, in order.
inline std::vector<const Client::HudItem*> texts(const Client::HudPicture& picture) {
    std::vector<const Client::HudItem*> found;
    for (const auto& item : picture)
        if (item.kind == Client::HudItem::Kind::TEXT) found.push_back(&item);
    return found;
}

// The first text item with exactly this text, or null.
inline const Client::HudItem* find_text(const Client::HudPicture& picture, const std::string& text) {
    for (const auto& item : picture)
        if (item.kind == Client::HudItem::Kind::TEXT && item.text == text) return &item;
    return nullptr;
}

// A renderer and the inputs of one heads-up frame in a 1280 × 720 window.
struct HudBench {
    Client::Renderer renderer{Font{}};
    HalfSizeMeasure measure;
    Client::Pcg32 random{7};
    Sim::Config config;

    Client::HudFrame frame(float dt = 1.0f / 60) {
        Client::HudFrame f;
        f.width = 1280;
        f.height = 720;
        f.dt = dt;
        f.time = 0;
        f.fps = 60;
        f.measure = &measure;
        f.random = &random;
        return f;
    }

    Client::HudPicture compose(const Sim::GameState& view, int32_t my_id,
                               const std::optional<Proto::Stats>& stats = std::nullopt,
                               bool show_scoreboard = false, float dt = 1.0f / 60) {
        Client::HudPicture picture;
        renderer.compose_hud(picture, frame(dt), view, my_id, config, stats, show_scoreboard);
        return picture;
    }
};

}  // namespace ClientTest
