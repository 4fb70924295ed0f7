#include "client/nick_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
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

}  // namespace Client
