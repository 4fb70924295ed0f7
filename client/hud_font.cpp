#include "client/hud_font.h"

#include <cstdlib>
#include <system_error>

#include "client/asset_path.h"
#include "client/constants.h"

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
    // No code points named: raylib's default set, the 95 printable ASCII characters.
    Font font = LoadFontEx(file->c_str(), HUD_FONT_SIZE, nullptr, 0);
    if (!IsFontValid(font)) return GetFontDefault();
    SetTextureFilter(font.texture, TEXTURE_FILTER_POINT);
    return font;
}

}  // namespace Client
