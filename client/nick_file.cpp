#include "client/nick_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "client/atomic_file.h"
#include "client/config_dir.h"
#include "client/nick_pattern.h"
#include "client/white_space.h"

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

}  // namespace Client
