#pragma once

// Replacing a whole file so that readers see either its old or its new content, never a part.

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace Client {

// Writes the bytes to a new file beside the target, flushes it to the disk, gives it the
// permission bits `mode` (where the file system has such bits) and renames it over the target.
// On any failure (no space, no permission, a folder in the way) the new file is removed, the
// target is left as it was and the result is false. The folder must exist.
bool replace_file(const std::filesystem::path& target, std::string_view bytes, mode_t mode);

}  // namespace Client
