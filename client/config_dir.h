#pragma once

// The per-user configuration folder "korvane" and the files in it. Only paths: nothing here
// creates or tests anything.

#include <filesystem>
#include <optional>

namespace Client {

// From the values of XDG_CONFIG_HOME, HOME and USERPROFILE (null when unset): XDG_CONFIG_HOME
// joined with "korvane" when it is set and not empty, else HOME's (or, without HOME,
// USERPROFILE's) ".config" joined with "korvane", else none.
std::optional<std::filesystem::path> config_dir_from(const char* xdg_config_home,
                                                     const char* home, const char* user_profile);

// config_dir_from the process environment.
std::optional<std::filesystem::path> config_dir();

// The nick file "nick" in the configuration folder, or none without a folder.
std::optional<std::filesystem::path> nick_path();

}  // namespace Client
