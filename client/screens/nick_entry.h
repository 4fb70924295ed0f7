#pragma once

// What the player has typed on the nickname screen, and the rules for typing it.

#include <optional>
#include <string>

namespace Client {

// The error line shown after Enter on a nickname that is not valid.
std::string invalid_nick_message();

struct NickEntry {
    // As typed, spaces around it included.
    std::string text;
    // Once set, it stays until the screen returns.
    std::optional<std::string> error;

    // Appends a typed character when it is a space, an ASCII letter or a digit and the text is
    // shorter than NICK_MAX_LENGTH; any other character is dropped.
    void type(int code_point);
    // Removes the last character, if any.
    void backspace();
    // Enter: the stripped text when it is a valid nickname; otherwise sets the error line and
    // leaves the text as typed.
    std::optional<std::string> submit();
};

}  // namespace Client
