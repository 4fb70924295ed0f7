#include "client/screens/nick_rules.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "client/constants.h"

namespace Client {

namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

std::string pcre2_message(int error) {
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(error, buffer, sizeof buffer) < 0) {
        return "PCRE2 error " + std::to_string(error);
    }
    return reinterpret_cast<const char*>(buffer);
}

std::unique_ptr<pcre2_code, CodeDeleter>& compiled_pattern() {
    static std::unique_ptr<pcre2_code, CodeDeleter> pattern;
    return pattern;
}

// Number of code points of a UTF-8 text: every byte that does not continue a sequence.
std::size_t count_characters(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

void init_nick_pattern() {
    auto& pattern = compiled_pattern();
    if (pattern) return;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pattern.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(NICK_PATTERN), PCRE2_ZERO_TERMINATED,
                                PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr));
    if (!pattern) {
        throw std::runtime_error("nickname pattern: " + pcre2_message(error) + " at offset " +
                                 std::to_string(offset));
    }
    const int jit = pcre2_jit_compile(pattern.get(), PCRE2_JIT_COMPLETE);
    // A PCRE2 built without JIT, or on a machine it cannot generate code for, matches by
    // interpretation instead.
    if (jit != 0 && jit != PCRE2_ERROR_JIT_BADOPTION) {
        pattern.reset();
        throw std::runtime_error("nickname pattern: " + pcre2_message(jit));
    }
}

bool valid_nick(std::string_view text) {
    const std::size_t length = count_characters(text);
    if (length < std::size_t(NICK_MIN_LENGTH) || length > std::size_t(NICK_MAX_LENGTH)) {
        return false;
    }
    init_nick_pattern();
    pcre2_code* pattern = compiled_pattern().get();
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(pattern, nullptr));
    if (!data) return false;
    // PCRE2 checks the UTF-8 first; invalid text gives a negative result like a failed match.
    const int rc = pcre2_match(pattern, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                               0, data.get(), nullptr);
    return rc > 0;
}

// White space around a nickname.

namespace {

struct Decoded {
    char32_t code_point;
    std::size_t length;
};

// The code point that starts at the front of the bytes, or none when they do not begin with a
// valid, shortest-form UTF-8 sequence of a scalar value.
std::optional<Decoded> decode_front(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length;
    char32_t code_point;
    char32_t minimum;
    if (lead < 0x80) return Decoded{lead, 1};
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code_point = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code_point = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code_point = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (bytes.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    if (code_point < minimum || code_point > 0x10FFFF) return std::nullopt;
    if (code_point >= 0xD800 && code_point <= 0xDFFF) return std::nullopt;
    return Decoded{code_point, length};
}

// The code point that ends the bytes, found by stepping back over continuation bytes.
std::optional<Decoded> decode_back(std::string_view bytes) {
    for (std::size_t length = 1; length <= 4 && length <= bytes.size(); ++length) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - length]);
        if ((byte & 0xC0) == 0x80) continue;
        const auto decoded = decode_front(bytes.substr(bytes.size() - length));
        if (!decoded || decoded->length != length) return std::nullopt;
        return decoded;
    }
    return std::nullopt;
}

}  // namespace

bool is_white_space(char32_t c) {
    switch (c) {
    case U'\t': case U'\n': case U'\v': case U'\f': case U'\r':
    case U' ':       // Zs
    case U'\u00A0':  // Zs: no-break space
    case U'\u1680':  // Zs: Ogham space mark
    case U'\u2028':  // Zl: line separator
    case U'\u2029':  // Zp: paragraph separator
    case U'\u202F':  // Zs: narrow no-break space
    case U'\u205F':  // Zs: medium mathematical space
    case U'\u3000':  // Zs: ideographic space
        return true;
    default:
        return c >= U'\u2000' && c <= U'\u200A';  // Zs: en quad to hair space
    }
}

std::string_view strip_white_space(std::string_view text) {
    while (const auto front = decode_front(text)) {
        if (!is_white_space(front->code_point)) break;
        text.remove_prefix(front->length);
    }
    while (const auto back = decode_back(text)) {
        if (!is_white_space(back->code_point)) break;
        text.remove_suffix(back->length);
    }
    return text;
}

}  // namespace Client
