#pragma once

// Compact JSON text, written member by member. Doubles are written in their shortest form that
// reads back as the same double, so a client building its world from the text gets exactly the
// server's numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TestServer {

class JsonWriter {
public:
    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(std::string_view name);

    void value(double v);  // non-finite values are written as 0: JSON has no word for them
    void value(int64_t v);
    void value(int32_t v) { value(static_cast<int64_t>(v)); }
    void value(bool v);
    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(const std::optional<int32_t>& v);  // none is null
    void null();

    // A key and its value.
    template <typename T>
    void member(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

    const std::string& text() const { return text_; }

private:
    void before_value();

    std::string text_;
    bool need_comma_ = false;
};

}  // namespace TestServer
