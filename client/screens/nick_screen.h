#pragma once

// The screen on which the player types the nickname before joining.

#include <optional>
#include <string>

#include "client/screens/loading.h"
#include "client/screens/nick_entry.h"

namespace Client {

// Runs the screen with the loading screen's font and splash, starting from `nick` and the error
// line `error`. Returns the stripped, valid nickname when Enter is pressed on one, or none when
// the window is asked to close (close button or Escape).
std::optional<std::string> nick_screen(const Loading& loading, const std::string& nick,
                                       const std::optional<std::string>& error);

// One frame of the screen into a frame the caller has begun: splash, label, nickname, caret (by
// the clock reading `seconds`), error line and hint line.
void paint_nick_screen(const Loading& loading, const NickEntry& entry, double seconds);

}  // namespace Client
