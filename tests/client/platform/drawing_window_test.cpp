/*
 * Draws into the window fixture's frame and reads the frame back to check where pixels landed. One
 * test fills a rectangle and writes a line of text, then checks single pixels and counts colours
 * inside and outside each shape. The other test captures two frames in turn and checks that each
 * one keeps only its own clear colour.
 */
#include "tests/client/window_fixture.h"

namespace ClientTest {
namespace {

constexpr Color BACKGROUND{12, 14, 20, 255};
constexpr Color BOX_COLOR{200, 40, 60, 255};
constexpr Color TEXT_COLOR{240, 240, 250, 255};
constexpr float FONT_SIZE = 48;
constexpr const char* TEXT = "Korvane 123";

class DrawingTest : public WindowTest {};

TEST_F(DrawingTest, FrameShowsRectangleAndTextWhereTheyWereDrawn) {
    const std::string font_path = test_font_path();
    // The test is skipped, not failed, when the machine has no font file.
    if (font_path.empty()) GTEST_SKIP() << "no font file (install fonts-dejavu-core)";
    Font font = LoadFontEx(font_path.c_str(), int(FONT_SIZE), nullptr, 0);
    ASSERT_TRUE(IsFontValid(font)) << font_path;

    const Rectangle box{40, 30, 200, 120};
    const Vector2 text_at{300, 220};
    // The spacing FONT_SIZE / 12, which is 4, must match the spacing given to DrawTextEx so that
    // the measured area is the drawn one.
    const Vector2 text_size = MeasureTextEx(font, TEXT, FONT_SIZE, FONT_SIZE / 12);
    const Rectangle text_area{text_at.x, text_at.y, text_size.x, text_size.y};

    Image frame = capture_frame([&] {
        ClearBackground(BACKGROUND);
        DrawRectangleRec(box, BOX_COLOR);
        DrawTextEx(font, TEXT, text_at, FONT_SIZE, FONT_SIZE / 12, TEXT_COLOR);
    });
    ASSERT_EQ(frame.width, WIDTH);
    ASSERT_EQ(frame.height, HEIGHT);

    // The rectangle covers exactly its pixels: its corners and centre inside, its rims outside.
    struct Spot { int x, y; Color expected; };
    // The box spans x 40 to 239 and y 30 to 149, because 40 + 200 = 240 and 30 + 120 = 150 are the
    // first pixels outside it.
    const Spot spots[] = {
        {40, 30, BOX_COLOR},   {239, 30, BOX_COLOR},  {40, 149, BOX_COLOR},
        {239, 149, BOX_COLOR}, {140, 90, BOX_COLOR},  {39, 90, BACKGROUND},
        {240, 90, BACKGROUND}, {140, 29, BACKGROUND}, {140, 150, BACKGROUND},
        {5, 5, BACKGROUND},    {WIDTH - 1, HEIGHT - 1, BACKGROUND},
    };
    for (const Spot& spot : spots) {
        EXPECT_TRUE(color_near(pixel(frame, spot.x, spot.y), spot.expected))
            << "at (" << spot.x << ", " << spot.y << ")";
    }
    // The box must cover exactly 200 × 120 = 24000 pixels, with no blending at its edges.
    EXPECT_EQ(count_pixels(frame, box, BOX_COLOR), int(box.width * box.height));

    // The text left solid glyph pixels in its own area and nowhere else.
    const int text_pixels = count_pixels(frame, text_area, TEXT_COLOR, 8);
    // The lower bound shows that glyphs were drawn; the upper bound, half of the measured area,
    // shows the area was not filled solid.
    EXPECT_GT(text_pixels, 300);
    EXPECT_LT(text_pixels, int(text_area.width * text_area.height / 2));
    EXPECT_EQ(count_pixels(frame, whole(frame), TEXT_COLOR, 8), text_pixels);

    UnloadImage(frame);
    UnloadFont(font);
}

TEST_F(DrawingTest, ConsecutiveFramesAreReadIndependently) {
    Image first = capture_frame([] { ClearBackground(BOX_COLOR); });
    Image second = capture_frame([] { ClearBackground(BACKGROUND); });
    EXPECT_TRUE(color_near(pixel(first, WIDTH / 2, HEIGHT / 2), BOX_COLOR));
    EXPECT_TRUE(color_near(pixel(second, WIDTH / 2, HEIGHT / 2), BACKGROUND));
    UnloadImage(first);
    UnloadImage(second);
}

}  // namespace
}  // namespace ClientTest
