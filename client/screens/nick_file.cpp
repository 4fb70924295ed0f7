#include "client/screens/nick_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "client/screens/nick_rules.h"

namespace Client {

namespace {

// A valid nickname with white space around it is a few dozen bytes; a larger file is not a nick
// file, and reading stops there instead of running on through something endless.
constexpr std::size_t NICK_FILE_LIMIT = 64 * 1024;

// The whole content of a regular file of at most NICK_FILE_LIMIT bytes, or none.
std::optional<std::string> read_small_file(const std::filesystem::path& path) {
    // Non-blocking, so that a pipe named like the file cannot stall the start-up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> content;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::string bytes;
        char buffer[4096];
        bool ok = true;
        while (ok) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            bytes.append(buffer, std::size_t(got));
            ok = bytes.size() <= NICK_FILE_LIMIT;
        }
        if (ok) content = std::move(bytes);
    }
    ::close(fd);
    return content;
}

}  // namespace

std::string read_nick_file(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return "";
    const auto content = read_small_file(path);
    if (!content) return "";
    const std::string_view stripped = strip_white_space(*content);
    if (!valid_nick(stripped)) return "";
    return std::string(stripped);
}

std::string read_saved_nick() {
    const auto path = nick_path();
    if (!path) return "";
    return read_nick_file(*path);
}

bool save_nick(const std::string& nick) {
    const auto dir = config_dir();
    const auto path = nick_path();
    if (!dir || !path) return false;
    std::error_code error;
    std::filesystem::create_directories(*dir, error);
    if (error) return false;
    return replace_file(*path, nick, 0644);
}

std::optional<std::filesystem::path> config_dir_from(const char* xdg_config_home,
                                                     const char* home, const char* user_profile) {
    if (xdg_config_home != nullptr && *xdg_config_home != '\0') {
        return std::filesystem::path(xdg_config_home) / "korvane";
    }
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

// Replacing a whole file.

namespace {

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

// Makes the rename itself survive a crash; a folder that cannot be synced still holds the file.
void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool replace_file(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
    const std::filesystem::path folder = target.parent_path();
    // Same folder as the target, so the rename never crosses file systems.
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;

    // mkostemp creates the file rw-------; file systems without permission bits refuse this,
    // which does not stop the write.
    ::fchmod(fd, mode);
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    sync_folder(folder);
    return true;
}

}  // namespace Client
