#pragma once

// A throw-away HOME for one test: holds an ALSA configuration whose default device is the null
// device, so raylib's audio device opens on machines without a sound card, and keeps files the
// client writes under HOME (the nickname file) out of the real one.
//
// The ALSA configuration is the file named by KORVANE_TEST_ASOUNDRC (scripts/test.sh exports it)
// or, without it, the same null-device line written here.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace ClientTest {

class TestHome {
public:
    TestHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane-home-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        write_asoundrc();
        previous_home_ = read_env("HOME");
        previous_xdg_ = read_env("XDG_CONFIG_HOME");
        setenv("HOME", path_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }

    ~TestHome() {
        restore_env("HOME", previous_home_);
        restore_env("XDG_CONFIG_HOME", previous_xdg_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    void write_asoundrc() const {
        const char* source = std::getenv("KORVANE_TEST_ASOUNDRC");
        if (source != nullptr && std::filesystem::is_regular_file(source)) {
            std::filesystem::copy_file(source, path_ / ".asoundrc");
            return;
        }
        std::ofstream(path_ / ".asoundrc") << "pcm.!default { type null }\n";
    }

    static std::optional<std::string> read_env(const char* name) {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    }

    static void restore_env(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::filesystem::path path_;
    std::optional<std::string> previous_home_;
    std::optional<std::string> previous_xdg_;
};

}  // namespace ClientTest
