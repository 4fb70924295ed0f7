#pragma once

// The rule every nickname meets.

#include <string_view>

namespace Client {

// Compiles NICK_PATTERN once (UTF and UCP, JIT where PCRE2 supports it). Later calls do nothing.
// Throws std::runtime_error carrying PCRE2's message when the pattern does not compile.
void init_nick_pattern();

// True when the whole text matches NICK_PATTERN and has NICK_MIN_LENGTH to NICK_MAX_LENGTH
// characters. Text that is not valid UTF-8 never matches. Compiles the pattern on first use when
// init_nick_pattern has not run.
bool valid_nick(std::string_view text);

}  // namespace Client
