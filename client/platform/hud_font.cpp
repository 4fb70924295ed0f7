#include "client/platform/hud_font.h"

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

#include "client/constants.h"
#include "client/platform/asset_path.h"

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

namespace {

constexpr std::uintmax_t FONT_FILE_LIMIT = 64ull * 1024 * 1024;

// Big-endian reads that say none when they would run past the end.
class Bytes {
public:
    explicit Bytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::optional<uint32_t> u16(uint64_t at) const { return read(at, 2); }
    std::optional<uint32_t> u32(uint64_t at) const { return read(at, 4); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::optional<uint32_t> read(uint64_t at, unsigned width) const {
        if (at > bytes_.size() || bytes_.size() - at < width) return std::nullopt;
        uint32_t value = 0;
        for (unsigned i = 0; i < width; ++i) value = (value << 8) | bytes_[at + i];
        return value;
    }

    std::span<const uint8_t> bytes_;
};

struct Table {
    uint64_t offset = 0;
    uint64_t length = 0;
};

constexpr uint32_t tag(std::string_view name) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

// Every character map the cmap table lists must lie inside it, with its own length.
bool character_maps_fit(const Bytes& bytes, Table cmap) {
    if (cmap.length < 4) return false;
    const auto count = bytes.u16(cmap.offset + 2);
    if (!count || 4 + 8 * uint64_t(*count) > cmap.length) return false;
    for (uint32_t i = 0; i < *count; ++i) {
        const auto start = bytes.u32(cmap.offset + 4 + 8 * uint64_t(i) + 4);
        if (!start || uint64_t(*start) + 8 > cmap.length) return false;
        const uint64_t at = cmap.offset + *start;
        const auto format = bytes.u16(at);
        if (!format) return false;
        std::optional<uint32_t> length;
        if (*format < 8) {
            length = bytes.u16(at + 2);
        } else if (*format <= 13) {
            length = bytes.u32(at + 4);
        } else {
            length = bytes.u32(at + 2);
        }
        if (!length || *length < 4 || uint64_t(*start) + *length > cmap.length) return false;
    }
    return true;
}

}  // namespace

bool plausible_font(std::span<const uint8_t> span) {
    const Bytes bytes(span);
    const auto version = bytes.u32(0);
    if (!version || (*version != 0x00010000 && *version != tag("true") && *version != tag("OTTO"))) {
        return false;
    }
    const auto count = bytes.u16(4);
    if (!count || *count == 0 || 12 + 16 * uint64_t(*count) > bytes.size()) return false;

    std::optional<Table> cmap, head, hhea, hmtx, maxp, glyf, loca, cff;
    for (uint32_t i = 0; i < *count; ++i) {
        const uint64_t record = 12 + 16 * uint64_t(i);
        const Table table{*bytes.u32(record + 8), *bytes.u32(record + 12)};
        if (table.offset + table.length > bytes.size()) return false;
        switch (*bytes.u32(record)) {
        case tag("cmap"): cmap = table; break;
        case tag("head"): head = table; break;
        case tag("hhea"): hhea = table; break;
        case tag("hmtx"): hmtx = table; break;
        case tag("maxp"): maxp = table; break;
        case tag("glyf"): glyf = table; break;
        case tag("loca"): loca = table; break;
        case tag("CFF "): cff = table; break;
        default: break;
        }
    }
    if (!cmap || !head || !hhea || !hmtx) return false;
    if (head->length < 54 || hhea->length < 36) return false;
    if (maxp && maxp->length < 6) return false;
    if (glyf ? !loca : !cff) return false;
    return character_maps_fit(bytes, *cmap);
}

std::optional<std::vector<uint8_t>> read_font_file(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > FONT_FILE_LIMIT) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) return std::nullopt;
    // A file that grew meanwhile is read up to the size seen; one that shrank fails the read.
    return bytes;
}

}  // namespace Client
