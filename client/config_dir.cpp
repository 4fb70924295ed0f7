/*
 * Builds the per-user configuration paths from the environment. config_dir passes three getenv
 * results to config_dir_from, and nick_path appends the file name.
 */
#include "client/config_dir.h"

#include <cstdlib>

namespace Client {

std::optional<std::filesystem::path> config_dir_from(const char* xdg_config_home,
                                                     const char* home, const char* user_profile) {
    if (xdg_config_home != nullptr && *xdg_config_home != '\0') {
        return std::filesystem::path(xdg_config_home) / "korvane";
    }
    // An empty HOME is still used, unlike an empty XDG_CONFIG_HOME. USERPROFILE counts only when
    // HOME is unset.
    const char* base = home != nullptr ? home : user_profile;
    if (base == nullptr) return std::nullopt;
    return std::filesystem::path(base) / ".config" / "korvane";
}

std::optional<std::filesystem::path> config_dir() {
    return config_dir_from(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"),
                           std::getenv("USERPROFILE"));
}

std::optional<std::filesystem::path> nick_path() {
    const auto dir = config_dir();
    if (!dir) return std::nullopt;
    return *dir / "nick";
}

}  // namespace Client
