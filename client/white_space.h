#pragma once

// Trimming of white space around a nickname.

#include <string_view>

namespace Client {

// True for ASCII tab, line feed, vertical tab, form feed, carriage return and space, and for the
// Unicode space, line and paragraph separators (categories Zs, Zl and Zp).
bool is_white_space(char32_t code_point);

// The text without leading and trailing white space. The text is read as UTF-8; a byte sequence
// that is not valid UTF-8 stops the trimming at that end.
std::string_view strip_white_space(std::string_view text);

}  // namespace Client
