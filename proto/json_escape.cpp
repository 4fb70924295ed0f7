/*
 * Writes a byte string as a quoted JSON string, escaping each byte on its own with no UTF-8
 * checking.
 */
#include "proto/json_escape.h"

namespace Proto {

void append_json_string(std::string& out, std::string_view bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (const char ch : bytes) {
        // Widened to unsigned so bytes from 0x80 up stay above 0x7F and are copied unchanged
        // instead of falling into the c < 0x20 test.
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
