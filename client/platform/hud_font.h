#pragma once

// The one font every text on screen is drawn in, and the screening of font files before raylib
// reads them. raylib's TrueType reader trusts every offset in the file, so a file that is not a
// font, or a cut-off one, would crash it; such files are turned away and the HUD falls back to
// the default font.

#include <raylib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace Client {

// The font file to load: the KORVANE_FONT value when it names an existing path, else the
// "hud.ttf" asset when one was found, else none (raylib's default font).
std::optional<std::filesystem::path> choose_font_file(
    const char* korvane_font, const std::optional<std::filesystem::path>& hud_asset);

// Loads the chosen font file at HUD_FONT_SIZE with nearest-neighbour sampling. A file that does
// not load as a font (not a font, cut off, unreadable) gives raylib's default font, without
// trying "hud.ttf" instead. Needs the window to be open.
Font load_hud_font();

// True when the bytes start like a TrueType or OpenType font whose table directory, the tables
// the glyph reader needs (cmap, head, hhea, hmtx, maxp when present, glyf with loca or CFF) and
// the character maps inside cmap all lie within the bytes. It does not check every glyph.
bool plausible_font(std::span<const uint8_t> bytes);

// The whole content of a regular file of at most 64 MiB, or none.
std::optional<std::vector<uint8_t>> read_font_file(const std::filesystem::path& path);

}  // namespace Client
