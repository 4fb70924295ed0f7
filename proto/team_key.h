#pragma once

#include <cstdint>
#include <string_view>

namespace Proto {

// A team number written as text, as the server keys its tables: white space around an optional
// sign and at least one decimal digit, within the signed 32-bit range. Anything else throws
// std::runtime_error("Invalid Int32: " + the key in double quotes, escaped).
int32_t parse_team_key(std::string_view key);

}  // namespace Proto
