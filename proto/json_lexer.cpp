/*
 * Tokenises JSON text in one forward pass over a string_view, keeping a byte offset and a line and
 * column position in step. next() skips whitespace, records where the token starts, then
 * dispatches on its first byte to the literal, number and string scanners, which check the text as
 * they advance and throw a JsonError at the current position on the first bad character. Strings
 * are only checked while lexing; their decoded value comes later from string_value, which relies
 * on those checks. display and char_text render tokens and characters for failure texts.
 */
#include "proto/json_lexer.h"

namespace Proto {

namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

int hex_digit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_high_surrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Encodes a code point as 1 to 4 UTF-8 bytes; example U+00E9 gives 0xC3 (0xC0 | 0x3) then 0xA9
// (0x80 | 0x29).
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Precondition: four hex digits start at `at`, which holds for escapes the lexer has already
// accepted.
uint32_t hex4_at(std::string_view text, std::size_t at) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 4) | static_cast<uint32_t>(hex_digit(static_cast<unsigned char>(text[at + i])));
    return value;
}

}  // namespace

void JsonLexer::next(JsonToken& token) {
    while (!at_end()) {
        const unsigned char c = peek();
        // Only space, tab, CR and LF count as whitespace; CR advances the column like any byte, so
        // in a CRLF line break the LF alone starts the new line.
        if (c == ' ' || c == '\t' || c == '\r') {
            advance_byte();
        } else if (c == '\n') {
            ++pos_;
            ++at_.line;
            at_.column = 1;
        } else {
            break;
        }
    }

    // Position and range are set before dispatch, so every token, Eof included, carries where it
    // starts.
    token.at = at_;
    token.begin = token.end = pos_;
    token.escaped = false;
    // At the end the token becomes Eof with an empty range, and each further call gives Eof again.
    if (at_end()) {
        token.kind = JsonTokenKind::Eof;
        return;
    }
    const auto single = [&](JsonTokenKind kind) {
        token.kind = kind;
        advance_byte();
    };
    switch (peek()) {
        case '{': single(JsonTokenKind::BeginObject); break;
        case '}': single(JsonTokenKind::EndObject); break;
        case '[': single(JsonTokenKind::BeginArray); break;
        case ']': single(JsonTokenKind::EndArray); break;
        case ',': single(JsonTokenKind::Comma); break;
        case ':': single(JsonTokenKind::Colon); break;
        case '"': lex_string(token); break;
        // Only the first letter picks the literal; lex_literal then demands the rest, so "trUe"
        // fails at the U.
        case 't':
            token.kind = JsonTokenKind::True;
            lex_literal("true");
            break;
        case 'f':
            token.kind = JsonTokenKind::False;
            lex_literal("false");
            break;
        case 'n':
            token.kind = JsonTokenKind::Null;
            lex_literal("null");
            break;
        default:
            // A number must start with '-' or a digit, so a leading '+' or '.' falls through to
            // unexpected_char.
            if (peek() == '-' || is_digit(peek())) {
                lex_number(token);
                break;
            }
            unexpected_char();
    }
}

// next() has already matched the first byte, so the loop starts at index 1.
void JsonLexer::lex_literal(std::string_view word) {
    advance_byte();
    for (std::size_t i = 1; i < word.size(); ++i) {
        if (at_end() || peek() != static_cast<unsigned char>(word[i])) unexpected_char();
        advance_byte();
    }
}

// Follows the JSON number grammar: optional minus, a single 0 or a digit run not starting with 0,
// optional fraction, optional exponent. The kind starts as Int and becomes Float on '.' or
// 'e'/'E'; only the byte range is kept, not a converted value.
void JsonLexer::lex_number(JsonToken& token) {
    token.begin = pos_;
    token.kind = JsonTokenKind::Int;
    if (peek() == '-') advance_byte();
    if (at_end() || !is_digit(peek())) unexpected_char();
    // Example: "01" fails at the 1, since a leading zero may not be followed by digits, while "-0"
    // and "0.5" pass.
    if (peek() == '0') {
        advance_byte();
        if (!at_end() && is_digit(peek())) unexpected_char();
    } else {
        while (!at_end() && is_digit(peek())) advance_byte();
    }
    if (!at_end() && peek() == '.') {
        token.kind = JsonTokenKind::Float;
        advance_byte();
        // A point or an exponent needs at least one digit after it: "1." and "1e" fail, "1e+5"
        // passes.
        if (at_end() || !is_digit(peek())) unexpected_char();
        while (!at_end() && is_digit(peek())) advance_byte();
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
        token.kind = JsonTokenKind::Float;
        advance_byte();
        if (!at_end() && (peek() == '+' || peek() == '-')) advance_byte();
        if (at_end() || !is_digit(peek())) unexpected_char();
        while (!at_end() && is_digit(peek())) advance_byte();
    }
    token.end = pos_;
}

void JsonLexer::lex_string(JsonToken& token) {
    token.kind = JsonTokenKind::String;
    advance_byte();  // the opening quotation mark
    // begin is set past the opening quote so the range holds only the contents.
    token.begin = pos_;
    while (true) {
        // Plain ASCII runs are the common case: take them without further checks.
        while (!at_end()) {
            const unsigned char c = peek();
            // Stops at control bytes, the quotation mark, a backslash or any non-ASCII byte; each
            // is handled below.
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
            advance_byte();
        }
        // Running out of text anywhere in the string fails as unterminated; right after a
        // backslash, lex_escape reports the same.
        if (at_end()) fail("Unterminated string");
        const unsigned char c = peek();
        if (c == '"') {
            // end is taken before the closing quote is consumed, so the range excludes it.
            token.end = pos_;
            advance_byte();
            return;
        }
        if (c == '\\') {
            // Tells string_value a decoding pass is needed; a string without escapes is returned
            // as a view with no copy.
            token.escaped = true;
            advance_byte();
            lex_escape();
        } else if (c < 0x20) {
            // Raw control bytes, tab and line feed included, may not appear inside a string.
            unexpected_char();
        } else {
            // A non-ASCII character moves pos_ by its UTF-8 length but the column by one; a byte
            // that starts no valid sequence counts as one character and is accepted as it is.
            pos_ += char_length(pos_);
            ++at_.column;
        }
    }
}

// Called just after the backslash; it only checks, leaving decoding to string_value.
void JsonLexer::lex_escape() {
    if (at_end()) fail("Unterminated string");
    switch (peek()) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            advance_byte();
            return;
        case 'u':
            break;
        default:
            fail("Unknown escape char: " + char_text(pos_));
    }
    advance_byte();
    JsonPosition last_digit;
    const uint32_t first = lex_hex4(last_digit);
    // A low surrogate with no high one before it fails, reported at its last hex digit rather than
    // at the backslash.
    if (is_low_surrogate(first)) throw JsonError::at("Invalid UTF-16 sequence", last_digit);
    if (!is_high_surrogate(first)) return;
    for (const char expected : {'\\', 'u'}) {
        if (at_end()) fail("Unterminated string");
        if (peek() != static_cast<unsigned char>(expected)) fail("Unterminated UTF-16 sequence");
        advance_byte();
    }
    const uint32_t second = lex_hex4(last_digit);
    if (!is_low_surrogate(second)) throw JsonError::at("Invalid UTF-16 sequence", last_digit);
}

// last_digit ends at the position of the fourth digit, which the surrogate failures report.
uint32_t JsonLexer::lex_hex4(JsonPosition& last_digit) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at_end()) fail("Unterminated string");
        const int digit = hex_digit(peek());
        if (digit < 0) fail("Unexpected char in hex number: '" + char_text(pos_) + "'");
        value = (value << 4) | static_cast<uint32_t>(digit);
        last_digit = at_;
        advance_byte();
    }
    return value;
}

// Follows UTF-8's well-formed byte ranges; anything that is not a complete, well-formed sequence
// counts as one byte.
std::size_t JsonLexer::char_length(std::size_t at) const {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF reach the final else and count as single bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Example: E0 80 80 would spell a code point that fits in fewer bytes, so after E0 the
        // second byte must be at least A0.
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no UTF-16 surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 1;
    }
    // A byte that does not start a complete, valid sequence counts as one character by itself.
    if (text_.size() - at < length) return 1;
    if (byte(at + 1) < low || byte(at + 1) > high) return 1;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 1;
    return length;
}

// The whole character when it is well formed, otherwise the single byte, as shown in failure
// texts.
std::string JsonLexer::char_text(std::size_t at) const {
    return std::string(text_.substr(at, char_length(at)));
}

void JsonLexer::fail(std::string_view message) const { throw JsonError::at(message, at_); }

void JsonLexer::unexpected_char() const {
    // The text ended inside a number or a literal: there is no character to show.
    if (at_end()) fail("Unexpected token: <EOF>");
    // Example: "-x" fails with "Unexpected char 'x'" at the x's column.
    fail("Unexpected char '" + char_text(pos_) + "'");
}

// An unescaped string comes back as a view into the text; an escaped one is decoded into scratch,
// so the result stays valid only while whichever of the two it points into does.
std::string_view JsonLexer::string_value(const JsonToken& token, std::string& scratch) const {
    const std::string_view raw = text_.substr(token.begin, token.end - token.begin);
    if (!token.escaped) return raw;
    // The lexer has checked every escape, so this pass needs no checks of its own.
    scratch.clear();
    scratch.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        // Copies each run up to a backslash in one append, then decodes that one escape.
        const std::size_t backslash = raw.find('\\', i);
        if (backslash == std::string_view::npos) {
            scratch.append(raw.substr(i));
            break;
        }
        scratch.append(raw.substr(i, backslash - i));
        // backslash + 1 is in range because the lexer never ends a string right after a backslash.
        const char e = raw[backslash + 1];
        i = backslash + 2;
        switch (e) {
            case 'b': scratch += '\b'; break;
            case 'f': scratch += '\f'; break;
            case 'n': scratch += '\n'; break;
            case 'r': scratch += '\r'; break;
            case 't': scratch += '\t'; break;
            case 'u': {
                uint32_t cp = hex4_at(raw, i);
                i += 4;
                if (is_high_surrogate(cp)) {
                    const uint32_t low = hex4_at(raw, i + 2);
                    i += 6;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(scratch, cp);
                break;
            }
            default: scratch += e; break;  // quotation mark, backslash, solidus
        }
    }
    return scratch;
}

// Builds a fresh string on each call; a string token is shown decoded and without quotation marks.
std::string JsonLexer::display(const JsonToken& token) const {
    switch (token.kind) {
        case JsonTokenKind::Null: return "null";
        case JsonTokenKind::True: return "true";
        case JsonTokenKind::False: return "false";
        case JsonTokenKind::Int:
        case JsonTokenKind::Float: return std::string(number_text(token));
        case JsonTokenKind::String: {
            std::string scratch;
            return std::string(string_value(token, scratch));
        }
        case JsonTokenKind::BeginArray: return "[";
        case JsonTokenKind::EndArray: return "]";
        case JsonTokenKind::BeginObject: return "{";
        case JsonTokenKind::EndObject: return "}";
        case JsonTokenKind::Comma: return ",";
        case JsonTokenKind::Colon: return ":";
        case JsonTokenKind::Eof: return "<EOF>";
    }
    return "";
}

}  // namespace Proto
