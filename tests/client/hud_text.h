#pragma once

// How wide the client draws a text in its HUD font, worked out from the font file's glyph metrics
// the way raylib measures text, without a window: an end-to-end test can then tell which status
// message a screenshot shows from the width of its pixels.

#include <raylib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "client/constants.h"
#include "client/screens/screen_layout.h"

namespace ClientTest {

class HudTextMetrics {
public:
    // The font the program finds beside itself is a copy of this one.
    HudTextMetrics() {
        const std::string path =
            (std::filesystem::path(KORVANE_SOURCE_DIR) / "assets" / "hud.ttf").string();
        int size = 0;
        unsigned char* data = LoadFileData(path.c_str(), &size);
        if (data == nullptr) throw std::runtime_error("cannot read " + path);
        // The rasterisation size and raylib's default code points, as the client loads it.
        glyphs_ = LoadFontData(data, size, Client::HUD_FONT_SIZE, nullptr, 0, FONT_DEFAULT, &count_);
        UnloadFileData(data);
        if (glyphs_ == nullptr) throw std::runtime_error("cannot load the glyphs of " + path);
    }
    ~HudTextMetrics() { UnloadFontData(glyphs_, count_); }
    HudTextMetrics(const HudTextMetrics&) = delete;
    HudTextMetrics& operator=(const HudTextMetrics&) = delete;

    // The text's measured width at that size, with the screens' letter spacing (size / 12).
    double width(const std::string& text, int size) const {
        return width(text, size, Client::text_spacing(size));
    }

    // As raylib's MeasureTextEx adds it up, for ASCII text.
    double width(const std::string& text, double size, double spacing) const {
        if (text.empty()) return 0;
        double advance = 0;
        for (const char c : text) {
            const GlyphInfo& glyph = glyph_of(c);
            advance += glyph.advanceX > 0 ? glyph.advanceX : glyph.image.width + glyph.offsetX;
        }
        return float(advance * size / Client::HUD_FONT_SIZE) + (text.size() - 1) * float(spacing);
    }

private:
    const GlyphInfo& glyph_of(char c) const {
        for (int i = 0; i < count_; ++i)
            if (glyphs_[i].value == c) return glyphs_[i];
        // raylib draws '?' for a character the font lacks.
        for (int i = 0; i < count_; ++i)
            if (glyphs_[i].value == '?') return glyphs_[i];
        return glyphs_[0];
    }

    GlyphInfo* glyphs_ = nullptr;
    int count_ = 0;
};

// Whether text pixels `ink` wide can be a text of that measured width: the ink is narrower than
// the advance by its first glyph's left and its last glyph's right bearing, a few pixels at the
// sizes drawn.
inline bool ink_fits(double ink, double measured) {
    return ink <= measured + 1 && ink >= measured - 9;
}

}  // namespace ClientTest
