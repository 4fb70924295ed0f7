#include "client/hud_font.h"

#include <cstdlib>
#include <system_error>

#include "client/asset_path.h"
#include "client/constants.h"
#include "client/font_file.h"

namespace Client {

std::optional<std::filesystem::path> choose_font_file(
    const char* korvane_font, const std::optional<std::filesystem::path>& hud_asset) {
    if (korvane_font != nullptr && *korvane_font != '\0') {
        std::error_code error;
        if (std::filesystem::exists(korvane_font, error)) return std::filesystem::path(korvane_font);
    }
    return hud_asset;
}

Font load_hud_font() {
    const auto file = choose_font_file(std::getenv("KORVANE_FONT"), asset_path("hud.ttf"));
    if (!file) return GetFontDefault();
    // Read once and screened before raylib parses the same bytes: its reader would crash on a
    // file that is not a font instead of failing.
    const auto bytes = read_font_file(*file);
    if (!bytes || !plausible_font(*bytes)) return GetFontDefault();
    // The type comes from the file name's extension, as raylib's own file loader takes it. No code
    // points named: raylib's default set, the 95 printable ASCII characters.
    Font font = LoadFontFromMemory(file->extension().c_str(), bytes->data(), int(bytes->size()),
                                   HUD_FONT_SIZE, nullptr, 0);
    if (!IsFontValid(font)) return GetFontDefault();
    SetTextureFilter(font.texture, TEXTURE_FILTER_POINT);
    return font;
}

}  // namespace Client
