#pragma once

#include <string>
#include <string_view>

namespace Proto {

// Appends `bytes` as a quoted JSON string, escaped byte by byte: quotation mark and backslash get
// a backslash; 0x08, 0x09, 0x0A, 0x0C and 0x0D become \b \t \n \f \r; every other byte below
// 0x20, and 0x7F, becomes \u00 and two lowercase hex digits. All other bytes, the solidus and
// multi-byte UTF-8 sequences included, are copied unchanged.
void append_json_string(std::string& out, std::string_view bytes);

}  // namespace Proto
