#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "proto/json_error.h"

namespace Proto {

enum class JsonTokenKind : uint8_t {
    Null,
    True,
    False,
    Int,
    Float,
    String,
    BeginArray,
    EndArray,
    BeginObject,
    EndObject,
    Comma,
    Colon,
    Eof,
};

// One token of the text. Numbers and strings are kept as byte ranges of the text, so passing
// over a value costs no allocation; a string's value is decoded only when someone asks for it.
struct JsonToken {
    JsonTokenKind kind = JsonTokenKind::Eof;
    JsonPosition at;
    std::size_t begin = 0;  // numbers: the number as written; strings: between the quotes
    std::size_t end = 0;
    bool escaped = false;  // a string holding at least one backslash escape
};

// Splits JSON text into tokens, checking each as it goes: numbers, literals, string escapes and
// UTF-16 surrogate pairs. Fails with a JsonError at the offending character.
class JsonLexer {
public:
    explicit JsonLexer(std::string_view text) : text_(text) {}

    // Reads the next token into `token` (filled in place: this is the reader's hot path).
    void next(JsonToken& token);

    // The value of a string token; `scratch` holds it when escapes had to be resolved.
    std::string_view string_value(const JsonToken& token, std::string& scratch) const;
    std::string_view number_text(const JsonToken& token) const {
        return text_.substr(token.begin, token.end - token.begin);
    }
    // The token as failure texts show it: numbers and punctuation as written, a string's value
    // without quotation marks, the end of the text as "<EOF>".
    std::string display(const JsonToken& token) const;

private:
    bool at_end() const { return pos_ >= text_.size(); }
    unsigned char peek() const { return static_cast<unsigned char>(text_[pos_]); }
    void advance_byte() {
        ++pos_;
        ++at_.column;
    }
    std::size_t char_length(std::size_t at) const;
    std::string char_text(std::size_t at) const;

    void lex_literal(std::string_view word);
    void lex_number(JsonToken& token);
    void lex_string(JsonToken& token);
    void lex_escape();
    uint32_t lex_hex4(JsonPosition& last_digit);

    [[noreturn]] void fail(std::string_view message) const;
    [[noreturn]] void unexpected_char() const;

    std::string_view text_;
    std::size_t pos_ = 0;
    JsonPosition at_;  // position of the character at pos_
};

}  // namespace Proto
