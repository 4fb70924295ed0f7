#pragma once

// Where the client's asset files (icon, font, splash, sounds, music) are found.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace Client {

// The places an asset is looked for, in order: "assets" beside the running executable (when its
// folder is known), then "client/assets" and "assets" under the working folder, both relative.
std::vector<std::filesystem::path> asset_candidates(
    const std::optional<std::filesystem::path>& executable, std::string_view name);

// The first existing candidate (symbolic links followed), returned as it stands, or none. Every
// call looks again: nothing is cached.
std::optional<std::filesystem::path> find_asset(
    const std::optional<std::filesystem::path>& executable, std::string_view name);

// find_asset for the running executable.
std::optional<std::filesystem::path> asset_path(std::string_view name);

// The running executable's path with symbolic links resolved, or none when the system does not
// say.
std::optional<std::filesystem::path> executable_path();

}  // namespace Client
