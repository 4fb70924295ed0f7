#pragma once

// The one font every text on screen is drawn in.

#include <raylib.h>

#include <filesystem>
#include <optional>

namespace Client {

// The font file to load: the KORVANE_FONT value when it names an existing path, else the
// "hud.ttf" asset when one was found, else none (raylib's default font).
std::optional<std::filesystem::path> choose_font_file(
    const char* korvane_font, const std::optional<std::filesystem::path>& hud_asset);

// Loads the chosen font file at HUD_FONT_SIZE with nearest-neighbour sampling. A file that does
// not load as a font (not a font, cut off, unreadable) gives raylib's default font, without
// trying "hud.ttf" instead. Needs the window to be open.
Font load_hud_font();

}  // namespace Client
