/*
 * Tests for the nickname file helpers: choosing the configuration folder from XDG_CONFIG_HOME,
 * HOME and USERPROFILE; reading a saved nickname only from a regular file holding a valid one; and
 * saving by replacing the file whole. The pure cases call config_dir_from with explicit values.
 * The others change the real environment through ScopedEnv and work in a TempDir, so each test
 * leaves the process as it found it. SaveNick points XDG_CONFIG_HOME at a nested folder under the
 * temporary directory, which save_nick has to reach.
 */
#include "client/screens/nick_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "tests/client/scoped_env.h"
#include "tests/client/temp_dir.h"

namespace Client {
namespace {

namespace fs = std::filesystem;
using ClientTest::read_file;
using ClientTest::ScopedEnv;
using ClientTest::TempDir;
using ClientTest::write_file;

struct ConfigCase {
    const char* xdg_config_home;
    const char* home;
    const char* user_profile;
    std::optional<fs::path> expected;
};

// An empty XDG_CONFIG_HOME counts as unset and falls through to HOME. With no HOME, USERPROFILE
// gets the same .config/korvane suffix. With neither there is no folder.
TEST(ConfigDir, PrefersXdgThenHomeThenUserProfile) {
    const ConfigCase cases[] = {
        {"/xdg", "/home/p", "/users/p", fs::path("/xdg/korvane")},
        {"", "/home/p", "/users/p", fs::path("/home/p/.config/korvane")},
        {nullptr, "/home/p", nullptr, fs::path("/home/p/.config/korvane")},
        {nullptr, nullptr, "/users/p", fs::path("/users/p/.config/korvane")},
        {"", nullptr, "/users/p", fs::path("/users/p/.config/korvane")},
        {nullptr, nullptr, nullptr, std::nullopt},
        {"", nullptr, nullptr, std::nullopt},
    };
    for (const ConfigCase& c : cases) {
        EXPECT_EQ(config_dir_from(c.xdg_config_home, c.home, c.user_profile), c.expected)
            << "XDG_CONFIG_HOME=" << (c.xdg_config_home ? c.xdg_config_home : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)")
            << " USERPROFILE=" << (c.user_profile ? c.user_profile : "(unset)");
    }
}

TEST(ConfigDir, NickPathFollowsTheEnvironment) {
    ScopedEnv env;
    env.set("XDG_CONFIG_HOME", "/xdg");
    env.set("HOME", "/home/p");
    EXPECT_EQ(nick_path(), fs::path("/xdg/korvane/nick"));
    env.set("XDG_CONFIG_HOME", "");
    EXPECT_EQ(nick_path(), fs::path("/home/p/.config/korvane/nick"));
    // XDG_CONFIG_HOME is still empty, so unsetting both fallbacks leaves no folder.
    env.set("HOME", nullptr);
    env.set("USERPROFILE", nullptr);
    EXPECT_EQ(config_dir(), std::nullopt);
    EXPECT_EQ(nick_path(), std::nullopt);
}

struct ContentCase {
    std::string bytes;
    std::string expected;
};

TEST(NickFile, ReadsTheStrippedNicknameOrNothing) {
    TempDir dir;
    // Surrounding white space is stripped before the check. Anything left that is not 2 to 16
    // ASCII letters, digits or spaces reads as the empty string rather than an error.
    const ContentCase cases[] = {
        {"Abc", "Abc"},
        {"  Abc\n", "Abc"},
        {"a  b\r\n", "a  b"},
        {"\t Racer 7 \n\n", "Racer 7"},
        {" abcdefghijklmnop ", "abcdefghijklmnop"},
        {"\xC2\xA0\xE3\x80\x80" "Abc" "\xE2\x80\xA8", "Abc"},
        {"", ""},
        {" \n", ""},
        {"a", ""},
        {"abcdefghijklmnopq", ""},
        {"ab-cd", ""},
        {"Abc\nDef", ""},
        {"caf\xC3\xA9", ""},
        {"Ab\xFF", ""},
        {"\xFF\xFE" "A\0b\0", ""},  // UTF-16 with its byte-order mark
    };
    for (const ContentCase& c : cases) {
        const fs::path path = dir.path() / "nick";
        // The same path is rewritten each round, so each case reads only its own bytes.
        write_file(path, c.bytes);
        EXPECT_EQ(read_nick_file(path), c.expected) << "content \"" << c.bytes << "\"";
    }
}

TEST(NickFile, SomethingElseThanARegularFileReadsAsNothing) {
    TempDir dir;
    EXPECT_EQ(read_nick_file(dir.path() / "missing"), "");

    fs::create_directories(dir.path() / "folder");
    EXPECT_EQ(read_nick_file(dir.path() / "folder"), "");

    // A pipe without a writer would block a plain open; an endless device would never end a read.
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0644), 0);
    EXPECT_EQ(read_nick_file(dir.path() / "pipe"), "");
    fs::create_symlink("/dev/zero", dir.path() / "zero");
    // The symlink's target is not a regular file, so it reads as nothing instead of being read
    // forever.
    EXPECT_EQ(read_nick_file(dir.path() / "zero"), "");

    write_file(dir.path() / "real", "Linked\n");
    fs::create_symlink(dir.path() / "real", dir.path() / "link");
    // A symlink to a regular file is followed, so the check is made on the target, not the link.
    EXPECT_EQ(read_nick_file(dir.path() / "link"), "Linked");
    fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    EXPECT_EQ(read_nick_file(dir.path() / "dangling"), "");
}

TEST(NickFile, ReadSavedNickUsesTheConfigurationFolder) {
    TempDir dir;
    ScopedEnv env;
    // XDG_CONFIG_HOME is unset, so the lookup falls to HOME, here the temporary folder.
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("HOME", dir.path().c_str());
    write_file(dir.path() / ".config" / "korvane" / "nick", "  Home Nick\n");
    EXPECT_EQ(read_saved_nick(), "Home Nick");

    env.set("HOME", nullptr);
    env.set("USERPROFILE", nullptr);
    EXPECT_EQ(read_saved_nick(), "");
}

// The names in a folder.
std::set<std::string> listing(const fs::path& dir) {
    // Filenames only. Used to prove that save_nick leaves no extra file beside nick.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

// env_ is declared after dir_, so it is destroyed first and the variable is restored before the
// temporary folder goes.
class SaveNick : public ::testing::Test {
protected:
    void SetUp() override {
        env_.set("XDG_CONFIG_HOME", (dir_.path() / "deep" / "config").c_str());
        folder_ = dir_.path() / "deep" / "config" / "korvane";
        file_ = folder_ / "nick";
    }

    TempDir dir_;
    ScopedEnv env_;
    fs::path folder_;
    fs::path file_;
};

TEST_F(SaveNick, WritesExactlyTheBytesWithModeSixFourFour) {
    // The bits are set explicitly, so a strict umask does not narrow them.
    const mode_t old_mask = umask(077);
    const bool saved = save_nick("Abc");
    umask(old_mask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(read_file(file_), "Abc");
    EXPECT_EQ(fs::file_size(file_), 3u);
    struct stat info {};
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // Only nick remains in the folder, so no side file from the write lingers.
    EXPECT_EQ(listing(folder_), (std::set<std::string>{"nick"}));
    EXPECT_EQ(read_saved_nick(), "Abc");
}

TEST_F(SaveNick, ReplacesTheOldFileWholeInsteadOfRewritingIt) {
    write_file(file_, "Old Nick");
    // A second name of the old file shows whether its content was overwritten in place.
    fs::create_hard_link(file_, dir_.path() / "old-copy");

    ASSERT_TRUE(save_nick("Newer"));
    EXPECT_EQ(read_file(file_), "Newer");
    // The hard link still holds the old bytes, so nick now names a new file rather than the old
    // one truncated and rewritten.
    EXPECT_EQ(read_file(dir_.path() / "old-copy"), "Old Nick");
    EXPECT_EQ(listing(folder_), (std::set<std::string>{"nick"}));
}

TEST_F(SaveNick, AFullDiskKeepsTheOldFileWhole) {
    write_file(file_, "Old Nick");
    // A file size limit of 2 bytes stands in for a full disk: writes past it fail with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    small.rlim_cur = 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Eleven bytes exceed the two-byte limit, so the write fails part way. The old file must
    // survive untouched and no partial file may stay.
    const bool saved = save_nick("Much Longer");
    // The limit and the signal are restored before the results are checked, so a failed
    // expectation leaves neither in place for later tests.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(saved);
    EXPECT_EQ(read_file(file_), "Old Nick");
    EXPECT_EQ(listing(folder_), (std::set<std::string>{"nick"}));
}

TEST_F(SaveNick, AFolderInTheWayIsLeftAloneAndNothingIsLeftBehind) {
    // nick is a non-empty folder, so no file can take its place. save_nick must fail without
    // deleting it or leaving anything beside it.
    write_file(file_ / "keep", "x");
    EXPECT_FALSE(save_nick("Abc"));
    EXPECT_EQ(read_file(file_ / "keep"), "x");
    EXPECT_EQ(listing(folder_), (std::set<std::string>{"nick"}));
}

TEST_F(SaveNick, WithoutAConfigurationFolderNothingIsWritten) {
    env_.set("XDG_CONFIG_HOME", nullptr);
    env_.set("HOME", nullptr);
    env_.set("USERPROFILE", nullptr);
    EXPECT_FALSE(save_nick("Abc"));
    // The temporary folder stays empty, so nothing is created once the lookup finds no folder.
    EXPECT_EQ(listing(dir_.path()), std::set<std::string>{});
}

TEST_F(SaveNick, AFileWhereTheFolderShouldBeStopsTheSave) {
    // A regular file where a folder on the path belongs makes the save fail, and that file is left
    // as it was.
    write_file(dir_.path() / "deep" / "config", "not a folder");
    EXPECT_FALSE(save_nick("Abc"));
    EXPECT_EQ(read_file(dir_.path() / "deep" / "config"), "not a folder");
}

}  // namespace
}  // namespace Client
