/*
 * Paints the status screen with raylib. draw wraps paint in a frame, and paint clears to black,
 * draws the splash, puts the message at a height taken from the screen height and the splash
 * placement, and ends with the hint line near the bottom. Every text is centred from its measured
 * width in the HUD font through measure and draw_text. show_for repeats whole frames until a
 * steady-clock deadline passes.
 */
#include "client/screens/loading.h"

#include "client/constants.h"
#include "client/platform/asset_path.h"
#include "client/platform/window.h"

namespace Client {

namespace {

constexpr const char* HINT_TEXT = "Press H in-game to view controls";

}  // namespace

void Loading::draw() const {
    BeginDrawing();
    paint();
    end_frame();
}

void Loading::paint() const {
    ClearBackground(BLACK);
    // draw_splash both draws the splash and returns where it landed, so the splash is painted
    // under the text and the message height follows its placement, or its absence.
    const double base = loading_base(GetScreenHeight(), draw_splash());
    // An empty message leaves only the splash and the hint line on screen.
    if (!message.empty()) {
        const double spacing = text_spacing(STATUS_SIZE);
        const double width = measure(message, STATUS_SIZE, spacing);
        draw_text(message, centered_x(GetScreenWidth(), width), base + STATUS_OFFSET, STATUS_SIZE,
                  spacing, STATUS_TEXT_COLOR);
    }
    draw_hint();
}

void Loading::draw_hint() const {
    const double width = measure(HINT_TEXT, HINT_SIZE, HINT_SPACING);
    draw_text(HINT_TEXT, centered_x(GetScreenWidth(), width), GetScreenHeight() - HINT_FROM_BOTTOM,
              HINT_SIZE, HINT_SPACING, HINT_COLOR);
}

void Loading::draw_centered(const std::string& text, int size, double y, Color colour) const {
    const double spacing = text_spacing(size);
    const double width = measure(text, size, spacing);
    draw_text(text, centered_x(GetScreenWidth(), width), y, size, spacing, colour);
}

std::optional<SplashPlacement> Loading::draw_splash() const {
    if (!splash) return std::nullopt;
    const SplashPlacement placement =
        place_splash(GetScreenWidth(), GetScreenHeight(), splash->width, splash->height);
    DrawTextureEx(*splash, Vector2{float(placement.x), float(placement.y)}, 0,
                  float(placement.scale), WHITE);
    return placement;
}

void Loading::show_for(const std::string& status, std::chrono::nanoseconds span) {
    message = status;
    draw();
    // The deadline starts after the first frame, so the message stays up for at least span plus
    // that frame. Each pass is a full frame, which paces the loop at the frame rate.
    const auto deadline = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < deadline) draw();
}

void Loading::release_splash() {
    // After the reset, draw_splash returns none, so later frames draw without a splash, and a
    // second call does nothing.
    if (splash) UnloadTexture(*splash);
    splash.reset();
}

double Loading::measure(const std::string& text, double size, double spacing) const {
    return MeasureTextEx(font, text.c_str(), float(size), float(spacing)).x;
}

void Loading::draw_text(const std::string& text, double x, double y, double size, double spacing,
                        Color colour) const {
    DrawTextEx(font, text.c_str(), Vector2{float(x), float(y)}, float(size), float(spacing),
               colour);
}

std::optional<Texture2D> load_splash() {
    const auto path = asset_path("korvane.png");
    if (!path) return std::nullopt;
    Texture2D texture = LoadTexture(path->c_str());
    // A file that does not decode gives an empty texture; its zero width must not reach the
    // layout, which divides by it.
    if (texture.id == 0 || texture.width <= 0 || texture.height <= 0) {
        // A texture with an id but no size still holds a GPU object, so it is freed before
        // reporting none.
        if (texture.id != 0) UnloadTexture(texture);
        return std::nullopt;
    }
    SetTextureFilter(texture, TEXTURE_FILTER_BILINEAR);
    return texture;
}

}  // namespace Client
