/*
 * Runs the nickname screen one frame at a time. Each frame feeds every queued character into a
 * NickEntry, then handles Backspace and Enter, then paints the label, the text, the blinking
 * caret, the error line and the hint under the splash. It returns the first accepted nickname, or
 * none once the window asks to close.
 */
#include "client/screens/nick_screen.h"

#include <raylib.h>

#include "client/constants.h"
#include "client/platform/window.h"
#include "client/screens/screen_layout.h"

namespace Client {

std::optional<std::string> nick_screen(const Loading& loading, const std::string& nick,
                                       const std::optional<std::string>& error) {
    NickEntry entry{nick, error};
    while (!close_requested()) {
        // GetCharPressed hands out one queued character per call and 0 when the queue is empty.
        // Draining it each frame keeps fast typing from piling up across frames.
        for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) entry.type(c);
        if (IsKeyPressed(KEY_BACKSPACE)) entry.backspace();
        // The main Enter key only: the keypad's Enter does not submit.
        if (IsKeyPressed(KEY_ENTER)) {
            // It returns before painting, so no frame is drawn after a nickname is accepted.
            if (auto accepted = entry.submit()) return accepted;
        }
        BeginDrawing();
        paint_nick_screen(loading, entry, GetTime());
        end_frame();
    }
    return std::nullopt;
}

void paint_nick_screen(const Loading& loading, const NickEntry& entry, double seconds) {
    ClearBackground(BLACK);
    const double base = nick_base(GetScreenHeight(), loading.draw_splash());

    loading.draw_centered("NICK:", NICK_LABEL_SIZE, base + NICK_LABEL_OFFSET, NICK_LABEL_COLOR);

    const double y = base + NICK_TEXT_OFFSET;
    // With no text the width is 0, so the caret alone starts CARET_GAP right of the centre.
    const double width =
        entry.text.empty() ? 0 : loading.measure(entry.text, NICK_TEXT_SIZE, NICK_TEXT_SPACING);
    const double x = centered_x(GetScreenWidth(), width);
    if (!entry.text.empty()) {
        loading.draw_text(entry.text, x, y, NICK_TEXT_SIZE, NICK_TEXT_SPACING, NICK_TEXT_COLOR);
    }
    if (caret_visible(seconds)) {
        // The caret sits just past the text's right edge. As the centred text grows, it moves left
        // by half of each new character's width, and the caret moves right by the same amount.
        loading.draw_text("|", x + width + CARET_GAP, y, NICK_TEXT_SIZE, NICK_TEXT_SPACING,
                          CARET_COLOR);
    }

    if (entry.error) {
        loading.draw_centered(*entry.error, NICK_ERROR_SIZE, base + NICK_ERROR_OFFSET,
                              NICK_ERROR_COLOR);
    }
    loading.draw_hint();
}

}  // namespace Client
