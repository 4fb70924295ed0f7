// The heads-up display drawn into a real frame and read back: the places and colours of its
// pieces on screen, with the project's HUD font.

#include <gtest/gtest.h>

#include "client/constants.h"
#include "client/render/hud/hud_style.h"
#include "client/render/map_style.h"
#include "client/render/renderer.h"
#include "client/teams.h"
#include "tests/client/render/hud/hud_fixture.h"
#include "tests/client/screen_fixture.h"
#include "tests/client/window_fixture.h"

namespace ClientTest {
namespace {

constexpr int32_t OWN_ID = 1;

// `top` drawn with its alpha over the opaque `below`.
Color blend(Color below, Color top) {
    auto mix = [&](unsigned char b, unsigned char t) {
        return (unsigned char)((b * (255 - top.a) + t * top.a + 127) / 255);
    };
    return {mix(below.r, top.r), mix(below.g, top.g), mix(below.b, top.b), 255};
}

class HudWindowTest : public WindowTest {
protected:
    // The window at the program's own size, so that the panels fit as they do in play.
    static constexpr int W = 1280;
    static constexpr int H = 720;

    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SetWindowSize(W, H);
        for (int i = 0; i < 30 && (GetRenderWidth() != W || GetRenderHeight() != H); ++i) {
            BeginDrawing();
            EndDrawing();
        }
        ASSERT_EQ(GetRenderWidth(), W);
        ASSERT_EQ(GetRenderHeight(), H);
        ASSERT_EQ(GetScreenWidth(), W);
        const std::string path = test_font_path();
        ASSERT_FALSE(path.empty()) << "no font file for the test";
        font_ = LoadFontEx(path.c_str(), Client::HUD_FONT_SIZE, nullptr, 0);
        ASSERT_TRUE(IsFontValid(font_));
        SetTextureFilter(font_.texture, TEXTURE_FILTER_POINT);
        renderer_ = std::make_unique<Client::Renderer>(font_);
    }

    void TearDown() override {
        renderer_.reset();
        if (font_.texture.id != 0) UnloadFont(font_);
        WindowTest::TearDown();
    }

    Image draw(const Sim::GameState& view, const std::optional<Proto::Stats>& stats = std::nullopt,
               bool show_scoreboard = false) {
        return capture_frame([&] {
            ClearBackground(BLACK);
            renderer_->draw_hud(view, OWN_ID, Sim::Config{}, stats, show_scoreboard);
        });
    }

    // Pixels of that colour in the area, within a small tolerance for the blending.
    int ink(const Image& frame, Rectangle area, Color colour) {
        return count_pixels(frame, area, colour, 3);
    }

    Font font_{};
    std::unique_ptr<Client::Renderer> renderer_;
};

TEST_F(HudWindowTest, GaugesAndAmmunitionStandWhereThePanelPutsThem) {
    Sim::GameState view = view_with_bases({0, 1});
    Sim::Car own(OWN_ID, 0);
    own.health = 250;
    own.vel = {580, 0};  // below the speed that shakes the panel
    own.nitro = 2;
    own.mines = 5;
    own.rockets = 20;
    view.cars.set(OWN_ID, own);
    Image frame = draw(view);

    // Health gauge: x 1216..1255, bottom edge at 696, half full of yellow.
    EXPECT_TRUE(color_near(pixel(frame, 1236, 690), YELLOW, 2));
    EXPECT_TRUE(color_near(pixel(frame, 1236, 550), YELLOW, 2));
    EXPECT_TRUE(color_near(pixel(frame, 1236, 542), Client::FLOOR_COLOR, 2));
    EXPECT_TRUE(color_near(pixel(frame, 1236, 400), Client::FLOOR_COLOR, 2));
    EXPECT_TRUE(color_near(pixel(frame, 1216, 500), Client::EDGE_COLOR, 2)) << "outline";
    EXPECT_TRUE(color_near(pixel(frame, 1236, 700), BLACK, 2)) << "below the gauge";
    // Speed gauge at 1166: 580 of 900 is green up to 696 − 193.
    EXPECT_TRUE(color_near(pixel(frame, 1186, 510), GREEN, 2));
    EXPECT_TRUE(color_near(pixel(frame, 1186, 498), Client::FLOOR_COLOR, 2));

    // The column of labels: anchor = 1280 − 24 − width("NITRO!") − 12.
    const int anchor = renderer_->hud_anchor_x(0);
    EXPECT_GT(anchor, 1000);
    EXPECT_LT(anchor, 1200);
    // Nitro: the left box empty (an outline), the other two filled at alpha 150.
    const Color nitro_fill = blend(BLACK, Client::with_alpha(Client::NITRO_COLOR, 150));
    const Color nitro_empty = blend(BLACK, Client::with_alpha(Client::NITRO_COLOR, 90));
    EXPECT_TRUE(color_near(pixel(frame, anchor - 144 + 20, 136), BLACK, 2)) << "empty box inside";
    EXPECT_TRUE(color_near(pixel(frame, anchor - 144 + 2, 136), nitro_empty, 2)) << "its outline";
    EXPECT_TRUE(color_near(pixel(frame, anchor - 92 + 20, 136), nitro_fill, 2));
    EXPECT_TRUE(color_near(pixel(frame, anchor - 40 + 20, 136), nitro_fill, 2));
    EXPECT_GT(ink(frame, {float(anchor + 12), 118, 200, 40}, nitro_fill), 50) << "NITRO label";
    // Mines: five discs.
    const Color mine = blend(BLACK, Client::with_alpha(Client::MINE_HUD_COLOR, 150));
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(color_near(pixel(frame, anchor - 226 + 52 * i, 82), mine, 2)) << "mine " << i;
    }
    // Rockets: twenty filled pips, none beside them.
    const Color pip = blend(BLACK, Client::with_alpha(Client::ROCKET_HUD_COLOR, 200));
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(color_near(pixel(frame, anchor - 331 + 17 * i + 4, 30), pip, 2)) << "pip " << i;
        EXPECT_TRUE(color_near(pixel(frame, anchor - 331 + 17 * i + 12, 30), BLACK, 2));
    }
    UnloadImage(frame);
}

TEST_F(HudWindowTest, ScoreLinesInTheirTeamColoursInDisplayOrder) {
    Sim::GameState view = view_with_bases({0, 1, 3});
    view.scores.set(0, 1);
    renderer_->last_scores.set(0, 1);  // no pop: the lines rest in their team colours
    Image frame = draw(view);
    // PURPLE, BLUE, ORANGE at y = 12, 63, 114, each 42 high.
    const int32_t order[] = {3, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const Color colour = Client::team_color(order[i]);
        const Rectangle line{16, float(12 + 51 * i), 300, 42};
        EXPECT_GT(ink(frame, line, colour), 150) << Client::team_name(order[i]);
        for (int j = 0; j < 3; ++j) {
            if (j != i) EXPECT_EQ(ink(frame, line, Client::team_color(order[j])), 0);
        }
    }
    UnloadImage(frame);
}

TEST_F(HudWindowTest, ScoreboardPanelWithTeamsAndNicknames) {
    Sim::GameState view = view_with_bases({0, 1});
    renderer_->my_team = 1;
    renderer_->names->set(1, "Ann");
    Proto::Stats stats;
    Proto::StatLine ann;
    ann.id = 1;
    ann.team = 0;
    ann.kills = 3;
    Proto::StatLine bot;
    bot.id = 7;
    bot.team = 1;
    stats.players = {ann, bot};
    Image frame = draw(view, stats, true);

    // h = 298, x = 190, y = 211: filled, outlined in the own team's colour.
    const Color fill = blend(BLACK, Client::HUD_PANEL_FILL);
    EXPECT_TRUE(color_near(pixel(frame, 200, 300), fill, 2));
    EXPECT_TRUE(color_near(pixel(frame, 1080, 500), fill, 2));
    EXPECT_TRUE(color_near(pixel(frame, 189, 300), BLACK, 2)) << "left of the panel";
    const Color edge = blend(BLACK, Client::with_alpha(Client::team_color(1), 220));
    EXPECT_TRUE(color_near(pixel(frame, 191, 300), edge, 2));
    EXPECT_TRUE(color_near(pixel(frame, 640, 212), edge, 2));
    EXPECT_TRUE(color_near(pixel(frame, 640, 211 + 297), edge, 2));
    // "STANDINGS" centred at 239, team names in their colours, the nickname in white.
    const auto title = bounds_of(frame, {190, 239, 900, 64}, RAYWHITE, 6);
    ASSERT_TRUE(title.has_value());
    EXPECT_NEAR(title->x + title->width / 2, 640, 4);
    EXPECT_GT(ink(frame, {218, 345, 150, 26}, Client::team_color(0)), 40) << "BLUE";
    EXPECT_GT(ink(frame, {218, 413, 150, 26}, Client::team_color(1)), 40) << "ORANGE";
    EXPECT_GT(ink(frame, {236, 377, 150, 24}, RAYWHITE), 30) << "Ann";
    EXPECT_GT(ink(frame, {236, 445, 150, 24}, RAYWHITE), 20) << "P7";
    // Column headers and values in the text colour, centred on x = 490 + 88 k.
    const auto kill_value = bounds_of(frame, {490 + 88 * 3 - 30, 377, 60, 24}, Client::TEXT_COLOR, 6);
    ASSERT_TRUE(kill_value.has_value());
    EXPECT_NEAR(kill_value->x + kill_value->width / 2, 490 + 88 * 3, 3);
    UnloadImage(frame);
}

TEST_F(HudWindowTest, WinnerBannerCentredInGold) {
    Proto::Stats stats;
    stats.round_over = true;
    stats.winner = 0;
    Image frame = draw(view_with_bases({}), stats, false);
    const auto banner = bounds_of(frame, whole(frame), GOLD, 6);
    ASSERT_TRUE(banner.has_value()) << "no gold text";
    // Its measured width is centred; the ink starts a glyph's bearing to the right of it.
    const float left = (1280 - MeasureTextEx(font_, "YOU WIN!", 180, 15).x) / 2;
    EXPECT_GE(banner->x, left - 1);
    EXPECT_LE(banner->x, left + 15);
    EXPECT_GE(banner->y, 270);
    EXPECT_LE(banner->y + banner->height, 270 + 180);
    EXPECT_GT(banner->width, 600) << "size 180";
    UnloadImage(frame);
}

TEST_F(HudWindowTest, LogPanelTintedWithColouredLines) {
    renderer_->my_team = 2;
    renderer_->log({{"Ann", Client::team_color(0)}, {" killed ", Client::TEXT_COLOR},
                    {"Bob", Client::team_color(1)}});
    Image frame = draw(view_with_bases({}));
    // One line: 64 high from y = 720 − 24 − 64 = 632, 426 wide from x = 24.
    const Color fill = blend(BLACK, Client::with_alpha(Client::team_color(2), 40));
    EXPECT_TRUE(color_near(pixel(frame, 440, 640), fill, 2));
    EXPECT_TRUE(color_near(pixel(frame, 30, 690), fill, 2));
    EXPECT_TRUE(color_near(pixel(frame, 455, 640), BLACK, 2)) << "right of the panel";
    const auto ann = bounds_of(frame, {24, 632, 426, 64}, Client::team_color(0), 6);
    const auto bob = bounds_of(frame, {24, 632, 426, 64}, Client::team_color(1), 6);
    ASSERT_TRUE(ann && bob);
    EXPECT_NEAR(ann->x, 38, 4);
    EXPECT_GE(ann->y, 646);
    EXPECT_GT(bob->x, ann->x + ann->width + 40) << "\" killed \" between them";
    UnloadImage(frame);
}

}  // namespace
}  // namespace ClientTest
