#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "proto/json_error.h"
#include "proto/json_lexer.h"

namespace Proto {

// What stands at the reader's current place. The names appear in failure texts.
enum class JsonKind : uint8_t {
    Null,
    Bool,
    Int,
    Float,
    String,
    BeginArray,
    EndArray,
    BeginObject,
    EndObject,
    Eof,
};

std::string_view kind_name(JsonKind kind);

// A pull reader over one JSON text: one forward pass, no document tree. The reader stands on one
// place at a time (a value, an object key, a closing bracket or the end of the text) and has
// always read one token further, which it checks against the grammar as soon as it reads it.
// That token is where most failures are reported ("the token read ahead"); the place itself is
// position(). The one exception is a scalar first value: nothing is read ahead of it until the
// reader moves past it. Stepping onto the bracket that closes the outermost array or object
// reads the token after it like any other move, and only the end of the text may stand there.
class JsonReader {
public:
    // Arrays and objects nested deeper than this fail; the outermost counts as level 1.
    static constexpr int MAX_NESTING = 512;

    explicit JsonReader(std::string_view text);

    JsonKind kind() const { return kind_; }
    // Position of the current place's first token.
    JsonPosition position() const { return current_.at; }

    // Fails with "Expected <kind> but was <current kind>" unless the current place is `kind`.
    void expect(JsonKind kind) const;
    // Fails with `message` at the position of the token read ahead.
    [[noreturn]] void fail(std::string_view message) const;

    void read_begin_object();
    void read_end_object();
    void read_begin_array();
    void read_end_array();
    // The current object key, then moves to its value. The view stays valid until the next key.
    std::string_view read_key();

    void read_null();
    bool read_bool();
    // The current Int; an integer beyond the signed 64-bit range fails with a plain
    // std::runtime_error "Invalid Int64: \"<digits>\"" that carries no position.
    int64_t read_int();
    // An Int (nearest double) or a Float (nearest double to the decimal text).
    double read_float();
    std::string read_string();
    // The current value written again as compact JSON: numbers as written, strings escaped.
    std::string read_raw();
    // Passes over the current value whole, nested arrays and objects included.
    void skip();

    // The current Int's value without moving (same 64-bit rule as read_int).
    int64_t int_value() const;
    // The current number as written.
    std::string_view number_text() const { return lexer_.number_text(current_); }

    // Moves to the next place, passing over a comma or colon.
    void next();

private:
    enum class Expect : uint8_t { Value, ValueOrEndArray, KeyOrEndObject, Key, Colon, AfterValue };

    void read_ahead(Expect expect);
    Expect expectation_after_current() const;
    void enter(bool object);
    void append_raw(std::string& out) const;
    [[noreturn]] void unexpected_token(const JsonToken& token) const;

    JsonLexer lexer_;
    JsonToken current_;
    JsonToken ahead_;
    JsonKind kind_ = JsonKind::Eof;
    bool current_is_key_ = false;
    bool ahead_is_key_ = false;
    bool has_ahead_ = false;  // false only while standing on a scalar first value
    JsonTokenKind passed_ = JsonTokenKind::Eof;  // comma or colon passed by the last move, if any
    int depth_ = 0;
    std::array<bool, MAX_NESTING> in_object_{};  // per open level: object (true) or array
    std::string key_scratch_;
};

}  // namespace Proto
