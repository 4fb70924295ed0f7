#pragma once

// The nick file: the last nickname the server accepted, kept between runs in the per-user
// configuration folder "korvane", and replaced whole so that a reader never sees a part of it.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Client {

// The nickname stored in the file, white space around it stripped, or "" when the file is
// missing, is not a regular file, cannot be read or does not hold a valid nickname. Never fails.
std::string read_nick_file(const std::filesystem::path& path);

// read_nick_file of nick_path(), or "" without a configuration folder.
std::string read_saved_nick();

// Stores the nickname's bytes, without a line end, as the nick file with the permission bits
// rw-r--r--, creating the configuration folder and its parents when missing. The old file is
// replaced whole or kept whole. Failures are ignored: the result only says whether it was saved.
bool save_nick(const std::string& nick);

// From the values of XDG_CONFIG_HOME, HOME and USERPROFILE (null when unset): XDG_CONFIG_HOME
// joined with "korvane" when it is set and not empty, else HOME's (or, without HOME,
// USERPROFILE's) ".config" joined with "korvane", else none.
std::optional<std::filesystem::path> config_dir_from(const char* xdg_config_home,
                                                     const char* home, const char* user_profile);

// config_dir_from the process environment.
std::optional<std::filesystem::path> config_dir();

// The nick file "nick" in the configuration folder, or none without a folder.
std::optional<std::filesystem::path> nick_path();

// Writes the bytes to a new file beside the target, flushes it to the disk, gives it the
// permission bits `mode` (where the file system has such bits) and renames it over the target.
// On any failure (no space, no permission, a folder in the way) the new file is removed, the
// target is left as it was and the result is false. The folder must exist.
bool replace_file(const std::filesystem::path& target, std::string_view bytes, mode_t mode);

}  // namespace Client
