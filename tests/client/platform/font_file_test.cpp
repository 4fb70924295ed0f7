/*
 * Tests the font-file checks with the bundled HUD font as a known-good sample. Copies of it are
 * cut short, or have table-directory fields overwritten, to check that plausible_font rejects
 * them. read_font_file is checked to read only regular files.
 */
#include "client/platform/hud_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/client/temp_dir.h"

namespace Client {
namespace {

namespace fs = std::filesystem;
using ClientTest::TempDir;
using ClientTest::write_file;

std::vector<uint8_t> hud_font_bytes() {
    const auto bytes = read_font_file(fs::path(KORVANE_SOURCE_DIR) / "assets" / "hud.ttf");
    if (!bytes) throw std::runtime_error("assets/hud.ttf is missing");
    return *bytes;
}

// Writes the value big-endian, the byte order of the font format's fields.
void put_u32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

TEST(FontFile, TheHudFontPasses) {
    EXPECT_TRUE(plausible_font(hud_font_bytes()));
}

TEST(FontFile, FilesThatAreNotFontsOrAreCutOffAreTurnedAway) {
    const std::vector<uint8_t> font = hud_font_bytes();
    const std::string text = "this is not a font, though it is named like one";
    EXPECT_FALSE(plausible_font({}));
    EXPECT_FALSE(plausible_font(std::vector<uint8_t>(text.begin(), text.end())));
    EXPECT_FALSE(plausible_font(std::vector<uint8_t>(4096, 0)));
    for (std::size_t length : {std::size_t(4), std::size_t(12), std::size_t(200),
                               std::size_t(4096), font.size() / 2}) {
        const std::vector<uint8_t> cut(font.begin(), font.begin() + std::ptrdiff_t(length));
        EXPECT_FALSE(plausible_font(cut)) << "cut after " << length << " bytes";
    }
}

TEST(FontFile, TablesOutsideTheFileAreTurnedAway) {
    const std::vector<uint8_t> font = hud_font_bytes();
    // The table count is the big-endian 16-bit field at bytes 4 and 5 of the font header.
    const std::size_t tables = std::size_t(font[4]) << 8 | font[5];
    ASSERT_GT(tables, 0u);
    for (std::size_t i = 0; i < tables; ++i) {
        std::vector<uint8_t> broken = font;
        // Table records start after the 12-byte header and are 16 bytes each, with the table
        // offset 8 bytes into a record; an offset equal to the file size leaves the table no
        // bytes.
        put_u32(broken, 12 + 16 * i + 8, uint32_t(font.size()));  // offset at the end
        EXPECT_FALSE(plausible_font(broken)) << "table " << i;
    }
    std::vector<uint8_t> too_many = font;
    // A count of 65535 tables puts the table directory far past the end of the file.
    too_many[4] = 0xFF;
    too_many[5] = 0xFF;
    EXPECT_FALSE(plausible_font(too_many));
}

TEST(FontFile, OnlyRegularFilesAreRead) {
    TempDir dir;
    write_file(dir.path() / "small.ttf", "abc");
    EXPECT_EQ(read_font_file(dir.path() / "small.ttf"), (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(read_font_file(dir.path() / "missing.ttf"), std::nullopt);
    // A folder, and a device such as /dev/zero that never ends, both give no bytes.
    EXPECT_EQ(read_font_file(dir.path()), std::nullopt);
    EXPECT_EQ(read_font_file("/dev/zero"), std::nullopt);
}

}  // namespace
}  // namespace Client
