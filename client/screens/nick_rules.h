#pragma once

// The rule every nickname meets, and the trimming of white space around one.

#include <string_view>

namespace Client {

// Compiles NICK_PATTERN once (UTF and UCP, JIT where PCRE2 supports it). Later calls do nothing.
// Throws std::runtime_error carrying PCRE2's message when the pattern does not compile.
void init_nick_pattern();

// True when the whole text matches NICK_PATTERN and has NICK_MIN_LENGTH to NICK_MAX_LENGTH
// characters. Text that is not valid UTF-8 never matches. Compiles the pattern on first use when
// init_nick_pattern has not run.
bool valid_nick(std::string_view text);

// True for ASCII tab, line feed, vertical tab, form feed, carriage return and space, and for the
// Unicode space, line and paragraph separators (categories Zs, Zl and Zp).
bool is_white_space(char32_t code_point);

// The text without leading and trailing white space. The text is read as UTF-8; a byte sequence
// that is not valid UTF-8 stops the trimming at that end.
std::string_view strip_white_space(std::string_view text);

}  // namespace Client
