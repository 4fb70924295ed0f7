#pragma once

#include <string>
#include <string_view>

namespace Proto {

// Appends `bytes` as a quoted JSON string, escaped byte by byte: quotation mark and backslash get
// a backslash; 0x08, 0x09, 0x0A, 0x0C and 0x0D become \b \t \n \f \r; every other byte below
// 0x20, and 0x7F, becomes \u00 and two lowercase hex digits. All other bytes, the solidus and
// multi-byte UTF-8 sequences included, are copied unchanged.
// Header-only, so the simulation can quote a refused team key the same way without linking the
// protocol library.
inline void append_json_string(std::string& out, std::string_view bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case 0x08: out += "\\b"; break;
            case 0x09: out += "\\t"; break;
            case 0x0A: out += "\\n"; break;
            case 0x0C: out += "\\f"; break;
            case 0x0D: out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += HEX[c >> 4];
                    out += HEX[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

}  // namespace Proto
