#pragma once

// Screening of font files before raylib reads them. raylib's TrueType reader trusts every offset
// in the file, so a file that is not a font, or a cut-off one, would crash it; such files are
// turned away here and the HUD falls back to the default font.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace Client {

// True when the bytes start like a TrueType or OpenType font whose table directory, the tables
// the glyph reader needs (cmap, head, hhea, hmtx, maxp when present, glyf with loca or CFF) and
// the character maps inside cmap all lie within the bytes. It does not check every glyph.
bool plausible_font(std::span<const uint8_t> bytes);

// The whole content of a regular file of at most 64 MiB, or none.
std::optional<std::vector<uint8_t>> read_font_file(const std::filesystem::path& path);

}  // namespace Client
