#pragma once

// The nick file: the last nickname the server accepted, kept between runs.

#include <filesystem>
#include <string>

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

}  // namespace Client
