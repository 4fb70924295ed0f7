/*
 * Finds asset files: asset_candidates lists where to look, find_asset returns the first that
 * exists, and asset_path passes it the executable path that executable_path reads from
 * /proc/self/exe.
 */
#include "client/platform/asset_path.h"

#include <system_error>

namespace Client {

std::vector<std::filesystem::path> asset_candidates(
    const std::optional<std::filesystem::path>& executable, std::string_view name) {
    std::vector<std::filesystem::path> candidates;
    if (executable) candidates.push_back(executable->parent_path() / "assets" / name);
    candidates.push_back(std::filesystem::path("client") / "assets" / name);
    candidates.push_back(std::filesystem::path("assets") / name);
    return candidates;
}

std::optional<std::filesystem::path> find_asset(
    const std::optional<std::filesystem::path>& executable, std::string_view name) {
    for (const auto& candidate : asset_candidates(executable, name)) {
        std::error_code error;
        // A failed check sets error and returns false, so an unreadable candidate is skipped
        // instead of throwing.
        if (std::filesystem::exists(candidate, error)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> asset_path(std::string_view name) {
    return find_asset(executable_path(), name);
}

std::optional<std::filesystem::path> executable_path() {
    std::error_code error;
    // Without the /proc link, canonical fails and the candidate beside the executable is left out.
    std::filesystem::path path = std::filesystem::canonical("/proc/self/exe", error);
    if (error) return std::nullopt;
    return path;
}

}  // namespace Client
