/*
 * Keeps the typed nickname. type lets in only ASCII spaces, digits and letters up to
 * NICK_MAX_LENGTH, and backspace drops the last byte. submit strips white space and checks the
 * result with valid_nick, setting the error line when it fails.
 */
#include "client/screens/nick_entry.h"

#include "client/constants.h"
#include "client/screens/nick_rules.h"

namespace Client {

namespace {

bool typeable(int c) {
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// The bounds in the message are the same constants that valid_nick checks the length against.
std::string invalid_nick_message() {
    return "only " + std::to_string(NICK_MIN_LENGTH) + "-" + std::to_string(NICK_MAX_LENGTH) +
           " letters, digits or spaces allowed";
}

void NickEntry::type(int code_point) {
    // Only ASCII gets in, so the byte count is the character count.
    if (typeable(code_point) && text.size() < std::size_t(NICK_MAX_LENGTH)) {
        text.push_back(char(code_point));
    }
}

void NickEntry::backspace() {
    if (!text.empty()) text.pop_back();
}

std::optional<std::string> NickEntry::submit() {
    const std::string_view stripped = strip_white_space(text);
    if (valid_nick(stripped)) return std::string(stripped);
    // Only a failed submit sets the error; a later success returns without clearing it.
    error = invalid_nick_message();
    return std::nullopt;
}

}  // namespace Client
