/*
 * Builds the text by appending to one string, with need_comma_ deciding whether a ',' goes before
 * the next value. Each opener and each key clears it, so the first element after them gets no
 * comma, and each finished value or closer sets it. Calls must come in JSON order, because nothing
 * checks that keys and values alternate.
 */
#include "tests/server/json_writer.h"

#include <charconv>
#include <cmath>

#include "proto/json_escape.h"

namespace TestServer {

void JsonWriter::before_value() {
    if (need_comma_) text_ += ',';
    need_comma_ = true;
}

void JsonWriter::begin_object() {
    before_value();
    text_ += '{';
    need_comma_ = false;
}

void JsonWriter::end_object() {
    text_ += '}';
    need_comma_ = true;
}

void JsonWriter::begin_array() {
    before_value();
    text_ += '[';
    need_comma_ = false;
}

void JsonWriter::end_array() {
    text_ += ']';
    need_comma_ = true;
}

void JsonWriter::key(std::string_view name) {
    before_value();
    Proto::append_json_string(text_, name);
    text_ += ':';
    need_comma_ = false;
}

void JsonWriter::value(double v) {
    before_value();
    // NaN and infinities become +0.0 before the sign test, so they are written as "0" and not as
    // "-0.0".
    if (!std::isfinite(v)) v = 0.0;
    if (v == 0.0 && std::signbit(v)) {
        text_ += "-0.0";  // "-0" would read as the integer 0 and lose the sign
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    text_.append(buffer, result.ptr);
}

void JsonWriter::value(int64_t v) {
    before_value();
    text_ += std::to_string(v);
}

void JsonWriter::value(bool v) {
    before_value();
    text_ += v ? "true" : "false";
}

void JsonWriter::value(std::string_view text) {
    before_value();
    Proto::append_json_string(text_, text);
}

void JsonWriter::value(const std::optional<int32_t>& v) {
    if (v) {
        value(*v);
    } else {
        null();
    }
}

void JsonWriter::null() {
    before_value();
    text_ += "null";
}

}  // namespace TestServer
