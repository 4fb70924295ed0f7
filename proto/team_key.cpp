#include "proto/team_key.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "proto/json_escape.h"

namespace Proto {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The key in double quotes, escaped as the client escapes its own JSON strings, so whatever the
// server sent reads back unambiguously in the failure text.
std::string quoted(std::string_view key) {
    std::string out;
    append_json_string(out, key);
    return out;
}

}  // namespace

int32_t parse_team_key(std::string_view key) {
    const auto refuse = [&]() -> int32_t {
        throw std::runtime_error("Invalid Int32: " + quoted(key));
    };
    std::size_t i = 0;
    std::size_t end = key.size();
    while (i < end && is_blank(key[i])) ++i;
    while (end > i && is_blank(key[end - 1])) --end;
    bool negative = false;
    if (i < end && (key[i] == '+' || key[i] == '-')) negative = key[i++] == '-';
    if (i == end) return refuse();
    int64_t value = 0;
    for (; i < end; ++i) {
        if (key[i] < '0' || key[i] > '9') return refuse();
        value = value * 10 + (key[i] - '0');
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return refuse();
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return refuse();
    return static_cast<int32_t>(value);
}

}  // namespace Proto
