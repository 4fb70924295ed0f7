/*
 * Checks choose_font_file. A path given as a C string wins whenever it names an existing file,
 * whatever that file holds. A null pointer, an empty string or a missing path falls back to the
 * HUD asset, or to none when there is no asset.
 */
#include "client/platform/hud_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/client/temp_dir.h"

namespace Client {
namespace {

namespace fs = std::filesystem;
using ClientTest::TempDir;
using ClientTest::write_file;

TEST(HudFont, KorvaneFontWinsOnlyWhenItNamesAnExistingPath) {
    TempDir dir;
    const fs::path custom = dir.path() / "custom.ttf";
    const fs::path not_a_font = dir.path() / "notes.txt";
    const fs::path asset = dir.path() / "assets" / "hud.ttf";
    write_file(custom, "font bytes");
    write_file(not_a_font, "text");
    const std::optional<fs::path> hud = asset;

    // The asset file is never written, so the fallback is returned without being checked for
    // existence.
    EXPECT_EQ(choose_font_file(nullptr, hud), asset);
    EXPECT_EQ(choose_font_file("", hud), asset);
    EXPECT_EQ(choose_font_file((dir.path() / "gone.ttf").c_str(), hud), asset);
    EXPECT_EQ(choose_font_file(custom.c_str(), hud), custom);
    // Whether it loads as a font is found out only when loading; there is no second choice.
    EXPECT_EQ(choose_font_file(not_a_font.c_str(), hud), not_a_font);
    EXPECT_EQ(choose_font_file(nullptr, std::nullopt), std::nullopt);
    EXPECT_EQ(choose_font_file("", std::nullopt), std::nullopt);
    EXPECT_EQ(choose_font_file(custom.c_str(), std::nullopt), custom);
}

}  // namespace
}  // namespace Client
