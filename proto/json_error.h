#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Proto {

// Where a token starts: line and column, both from 1. A line feed starts a new line; every other
// character advances the column by one, however many bytes its UTF-8 form takes.
struct JsonPosition {
    int64_t line = 1;
    int64_t column = 1;

    friend bool operator==(const JsonPosition&, const JsonPosition&) = default;
};

// A failure to read a JSON body. Its text always ends in a line and a column: the reader's own
// failures carry " at line L, column C", and every record that a failure passes through adds a
// context line "\n  parsing Record#key at line L, column C", innermost first.
class JsonError : public std::runtime_error {
public:
    explicit JsonError(const std::string& text) : std::runtime_error(text), text_(text) {}

    // The whole text; unlike what(), which ends at the first NUL, it keeps a NUL character
    // quoted or decoded from the body.
    const std::string& text() const { return text_; }

    // `message` followed by " at line L, column C".
    static JsonError at(std::string_view message, JsonPosition where);

    // This failure with one more context line; an empty `key` names the record alone.
    JsonError within(std::string_view record, std::string_view key, JsonPosition where) const;

private:
    std::string text_;
};

}  // namespace Proto
