/*
 * Turns the lexer's tokens into a pull reader over JSON values: current_ is the token the caller
 * sees and ahead_ the one already lexed after it, and each token read ahead is checked against
 * what the grammar allows there, so a syntax error shows as soon as it is lexed. Commas and colons
 * never become current; next() steps over them and records the one crossed in passed_ so read_raw
 * can rebuild them. depth_ and in_object_ track the open containers and decide whether a comma
 * leads to a key. The read_* methods check the current kind, take the value and advance.
 */
#include "proto/json_reader.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "proto/json_escape.h"

namespace Proto {

namespace {

// Comma, Colon and Eof all map to Eof; next() steps over the first two, so they are never current.
JsonKind kind_of(JsonTokenKind token) {
    switch (token) {
        case JsonTokenKind::Null: return JsonKind::Null;
        case JsonTokenKind::True:
        case JsonTokenKind::False: return JsonKind::Bool;
        case JsonTokenKind::Int: return JsonKind::Int;
        case JsonTokenKind::Float: return JsonKind::Float;
        case JsonTokenKind::String: return JsonKind::String;
        case JsonTokenKind::BeginArray: return JsonKind::BeginArray;
        case JsonTokenKind::EndArray: return JsonKind::EndArray;
        case JsonTokenKind::BeginObject: return JsonKind::BeginObject;
        case JsonTokenKind::EndObject: return JsonKind::EndObject;
        case JsonTokenKind::Comma:
        case JsonTokenKind::Colon:
        case JsonTokenKind::Eof: break;
    }
    return JsonKind::Eof;
}

bool starts_value(JsonTokenKind k) {
    switch (k) {
        case JsonTokenKind::Null:
        case JsonTokenKind::True:
        case JsonTokenKind::False:
        case JsonTokenKind::Int:
        case JsonTokenKind::Float:
        case JsonTokenKind::String:
        case JsonTokenKind::BeginArray:
        case JsonTokenKind::BeginObject: return true;
        default: return false;
    }
}

bool is_scalar(JsonKind k) {
    return k == JsonKind::Null || k == JsonKind::Bool || k == JsonKind::Int ||
           k == JsonKind::Float || k == JsonKind::String;
}

bool is_close(JsonKind k) { return k == JsonKind::EndArray || k == JsonKind::EndObject; }

// A decimal number that from_chars found outside the range of a double: infinity when its
// magnitude is too large, zero when it is too small.
double out_of_range_float(std::string_view text) {
    const bool negative = text.front() == '-';
    const std::size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    int64_t exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t i = e + 1;
        bool exponent_negative = false;
        // The lexer guarantees a digit after 'e' or its sign, so these indexes stay within the
        // text.
        if (text[i] == '+' || text[i] == '-') exponent_negative = text[i++] == '-';
        for (; i < text.size(); ++i)
            if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
        if (exponent_negative) exponent = -exponent;
    }
    // Order of magnitude of the first significant digit, relative to the decimal point.
    const std::size_t point = mantissa.find('.');
    const std::size_t integer_digits =
        (point == std::string_view::npos ? mantissa.size() : point) - (negative ? 1 : 0);
    int64_t order = 0;
    int64_t index = 0;  // digits seen, counted from the first digit of the integer part
    for (const char c : mantissa) {
        if (c == '-' || c == '.') continue;
        ++index;
        if (c != '0') {
            order = static_cast<int64_t>(integer_digits) - index + 1;
            break;
        }
    }
    const double magnitude = order + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

}  // namespace

// Names used in failure texts, e.g. "Expected String but was Int".
std::string_view kind_name(JsonKind kind) {
    switch (kind) {
        case JsonKind::Null: return "Null";
        case JsonKind::Bool: return "Bool";
        case JsonKind::Int: return "Int";
        case JsonKind::Float: return "Float";
        case JsonKind::String: return "String";
        case JsonKind::BeginArray: return "BeginArray";
        case JsonKind::EndArray: return "EndArray";
        case JsonKind::BeginObject: return "BeginObject";
        case JsonKind::EndObject: return "EndObject";
        case JsonKind::Eof: return "EOF";
    }
    return "";
}

JsonReader::JsonReader(std::string_view text) : lexer_(text) {
    lexer_.next(current_);
    // The first token must start a value or be the end of the text; a lone "]" or "," fails here.
    if (!starts_value(current_.kind) && current_.kind != JsonTokenKind::Eof)
        unexpected_token(current_);
    // Until something is read ahead, ahead_ mirrors current_, so fail() on a root scalar points at
    // the scalar itself.
    ahead_ = current_;
    kind_ = kind_of(current_.kind);
    // Only a container root reads ahead now; text after a root scalar is checked when next() moves
    // past it.
    if (kind_ == JsonKind::BeginArray || kind_ == JsonKind::BeginObject) {
        enter(kind_ == JsonKind::BeginObject);
        read_ahead(expectation_after_current());
        has_ahead_ = true;
    }
}

// At Eof this does nothing, so callers may keep calling it.
void JsonReader::next() {
    if (kind_ == JsonKind::Eof) return;
    if (!has_ahead_) {
        read_ahead(Expect::AfterValue);
        has_ahead_ = true;
    }
    // Reset so passed_ reports only a separator crossed by this call.
    passed_ = JsonTokenKind::Eof;
    // The separator is consumed and the token after it read ahead, checked as a key when a comma
    // sits inside an object and as a value otherwise; in {"a":1,"b":2} the comma after 1 requires
    // "b" to be a string.
    if (ahead_.kind == JsonTokenKind::Comma || ahead_.kind == JsonTokenKind::Colon) {
        passed_ = ahead_.kind;
        const bool key_next =
            passed_ == JsonTokenKind::Comma && depth_ > 0 && in_object_[depth_ - 1];
        read_ahead(key_next ? Expect::Key : Expect::Value);
    }
    current_ = ahead_;
    current_is_key_ = ahead_is_key_;
    kind_ = kind_of(current_.kind);
    switch (kind_) {
        case JsonKind::BeginArray: enter(false); break;
        case JsonKind::BeginObject: enter(true); break;
        case JsonKind::EndArray:
        case JsonKind::EndObject:
            // Closing the outermost value leaves depth 0, where only the end of the text may be
            // read ahead.
            --depth_;
            break;
        case JsonKind::Eof: return;  // nothing lies beyond the end
        default: break;
    }
    // Reads the token after the new current one, checked against what may follow it.
    read_ahead(expectation_after_current());
}

// The failure counts the level being opened, so with depth_ at MAX_NESTING it reports MAX_NESTING
// + 1, and depth_ never exceeds MAX_NESTING.
void JsonReader::enter(bool object) {
    if (depth_ >= MAX_NESTING)
        throw JsonError::at("Nesting of " + std::to_string(depth_ + 1) + " is too deep",
                            current_.at);
    in_object_[depth_++] = object;
}

JsonReader::Expect JsonReader::expectation_after_current() const {
    switch (current_.kind) {
        case JsonTokenKind::BeginArray: return Expect::ValueOrEndArray;
        case JsonTokenKind::BeginObject: return Expect::KeyOrEndObject;
        case JsonTokenKind::String: return current_is_key_ ? Expect::Colon : Expect::AfterValue;
        default: return Expect::AfterValue;
    }
}

// ahead_is_key_ is set only where a key may stand, so a string after a colon or inside an array is
// a value.
void JsonReader::read_ahead(Expect expect) {
    lexer_.next(ahead_);
    ahead_is_key_ = false;
    const JsonTokenKind k = ahead_.kind;
    bool allowed = false;
    switch (expect) {
        case Expect::Value: allowed = starts_value(k); break;
        case Expect::ValueOrEndArray: allowed = starts_value(k) || k == JsonTokenKind::EndArray; break;
        case Expect::KeyOrEndObject:
            ahead_is_key_ = k == JsonTokenKind::String;
            allowed = ahead_is_key_ || k == JsonTokenKind::EndObject;
            break;
        case Expect::Key:
            ahead_is_key_ = k == JsonTokenKind::String;
            allowed = ahead_is_key_;
            break;
        case Expect::Colon: allowed = k == JsonTokenKind::Colon; break;
        case Expect::AfterValue:
            // At depth 0 only the end of the text may follow a value. So [1 2] fails at the 2, and
            // [1,] fails at ] because a comma inside an array demands a value.
            if (depth_ == 0)
                allowed = k == JsonTokenKind::Eof;
            else if (in_object_[depth_ - 1])
                allowed = k == JsonTokenKind::Comma || k == JsonTokenKind::EndObject;
            else
                allowed = k == JsonTokenKind::Comma || k == JsonTokenKind::EndArray;
            break;
    }
    if (!allowed) unexpected_token(ahead_);
}

void JsonReader::unexpected_token(const JsonToken& token) const {
    throw JsonError::at("Unexpected token: " + lexer_.display(token), token.at);
}

// Points at ahead_, the token after the current one, not at the current value that failed.
void JsonReader::fail(std::string_view message) const { throw JsonError::at(message, ahead_.at); }

void JsonReader::expect(JsonKind kind) const {
    if (kind_ != kind) {
        std::string message = "Expected ";
        message += kind_name(kind);
        message += " but was ";
        message += kind_name(kind_);
        fail(message);
    }
}

void JsonReader::read_begin_object() {
    expect(JsonKind::BeginObject);
    next();
}

void JsonReader::read_end_object() {
    expect(JsonKind::EndObject);
    next();
}

void JsonReader::read_begin_array() {
    expect(JsonKind::BeginArray);
    next();
}

void JsonReader::read_end_array() {
    expect(JsonKind::EndArray);
    next();
}

std::string_view JsonReader::read_key() {
    expect(JsonKind::String);
    const std::string_view key = lexer_.string_value(current_, key_scratch_);
    next();
    return key;
}

void JsonReader::read_null() {
    expect(JsonKind::Null);
    next();
}

bool JsonReader::read_bool() {
    expect(JsonKind::Bool);
    const bool value = current_.kind == JsonTokenKind::True;
    next();
    return value;
}

// Converts the lexed digits by hand with an overflow check, allowing one more in magnitude when
// negative so -9223372036854775808 fits.
int64_t JsonReader::int_value() const {
    const std::string_view text = number_text();
    const bool negative = text.front() == '-';
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t magnitude = 0;
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const auto digit = static_cast<uint64_t>(text[i] - '0');
        // Checks before multiplying that magnitude * 10 + digit stays within limit. Example:
        // 9223372036854775808 reaches its last digit with magnitude 922337203685477580 and digit
        // 8, while (limit - 8) / 10 is 922337203685477579, so it fails.
        if (magnitude > (limit - digit) / 10)
            throw std::runtime_error("Invalid Int64: \"" + std::string(text) + "\"");
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<int64_t>(magnitude);
    // Negating 2^63 as an int64 would overflow, so that magnitude maps straight to the minimum.
    return magnitude == uint64_t{1} << 63 ? std::numeric_limits<int64_t>::min()
                                          : -static_cast<int64_t>(magnitude);
}

int64_t JsonReader::read_int() {
    expect(JsonKind::Int);
    const int64_t value = int_value();
    next();
    return value;
}

double JsonReader::read_float() {
    double value = 0.0;
    // An Int goes through int_value, so an Int beyond the 64-bit range fails instead of rounding.
    if (kind_ == JsonKind::Int) {
        value = static_cast<double>(int_value());
    } else if (kind_ == JsonKind::Float) {
        const std::string_view text = number_text();
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        // Only a range failure is handled; such a value becomes plus or minus infinity or zero
        // instead of failing.
        if (result.ec == std::errc::result_out_of_range) value = out_of_range_float(text);
    } else {
        fail("Expecting int or float but was " + std::string(kind_name(kind_)));
    }
    next();
    return value;
}

std::string JsonReader::read_string() {
    expect(JsonKind::String);
    // A local scratch is used and the value copied out, so the result owns its bytes.
    std::string scratch;
    std::string value(lexer_.string_value(current_, scratch));
    next();
    return value;
}

void JsonReader::append_raw(std::string& out) const {
    switch (current_.kind) {
        case JsonTokenKind::String: {
            std::string scratch;
            // Decoded and then quoted again, so an escape such as \/ comes out as a plain solidus.
            append_json_string(out, lexer_.string_value(current_, scratch));
            break;
        }
        case JsonTokenKind::Int:
        case JsonTokenKind::Float: out += number_text(); break;
        default: out += lexer_.display(current_); break;
    }
}

// Rebuilds the current value as compact JSON: a scalar as one token, a container token by token
// with the separators taken from passed_; whitespace is dropped, so the output can differ from the
// input bytes.
std::string JsonReader::read_raw() {
    std::string out;
    if (is_scalar(kind_)) {
        append_raw(out);
        next();
        return out;
    }
    // What is left here is a close or Eof, neither of which can start a value.
    if (kind_ != JsonKind::BeginArray && kind_ != JsonKind::BeginObject) unexpected_token(ahead_);
    // enter() has already counted the opening bracket, so outer is the depth its matching close
    // returns to.
    const int outer = depth_ - 1;
    append_raw(out);
    do {
        next();
        if (passed_ == JsonTokenKind::Comma) out += ',';
        if (passed_ == JsonTokenKind::Colon) out += ':';
        append_raw(out);
    } while (!(is_close(kind_) && depth_ == outer));
    // Moves past the closing bracket so the reader sits after the whole value.
    next();
    return out;
}

void JsonReader::skip() {
    if (is_scalar(kind_)) {
        next();
        return;
    }
    if (kind_ != JsonKind::BeginArray && kind_ != JsonKind::BeginObject) unexpected_token(ahead_);
    // The grammar check of every token read ahead guarantees the matching close comes before
    // the end of the text, so this loop ends.
    const int outer = depth_ - 1;
    do {
        next();
    } while (!(is_close(kind_) && depth_ == outer));
    next();
}

}  // namespace Proto
