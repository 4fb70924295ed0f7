/*
 * Tests how the client finds its asset files. A fixture moves the process into a fresh temporary
 * working folder so that the relative candidates resolve inside it, and gives a pretend executable
 * path under root()/bin. The tests check the order of the candidates and that the first one
 * present on disk wins, including through symbolic links. They also check that each lookup reads
 * the disk again, and that the running executable's own path is found.
 */
#include "client/platform/asset_path.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/client/temp_dir.h"

namespace Client {
namespace {

namespace fs = std::filesystem;
using ClientTest::TempDir;
using ClientTest::write_file;

// Runs the test with the working folder inside a fresh temporary folder.
class AssetPath : public ::testing::Test {
protected:
    // The working folder is shared by the whole process, so TearDown must restore it; later tests
    // would otherwise run inside a removed temporary folder.
    void SetUp() override {
        previous_ = fs::current_path();
        fs::create_directories(root() / "work");
        fs::current_path(root() / "work");
    }
    void TearDown() override { fs::current_path(previous_); }

    const fs::path& root() const { return dir_.path(); }
    fs::path work() const { return root() / "work"; }
    // Where a program installed in root()/bin would run from.
    fs::path executable() const { return root() / "bin" / "korvane"; }

private:
    TempDir dir_;
    fs::path previous_;
};

TEST_F(AssetPath, CandidatesComeInLookupOrder) {
    // With an executable, the first candidate is an assets folder beside the executable's folder;
    // without one, only the two relative candidates remain.
    const auto candidates = asset_candidates(fs::path("/opt/k/bin/korvane"), "hud.ttf");
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], fs::path("/opt/k/bin/assets/hud.ttf"));
    EXPECT_EQ(candidates[1], fs::path("client/assets/hud.ttf"));
    EXPECT_EQ(candidates[2], fs::path("assets/hud.ttf"));

    const auto without_executable = asset_candidates(std::nullopt, "hud.ttf");
    ASSERT_EQ(without_executable.size(), 2u);
    EXPECT_EQ(without_executable[0], fs::path("client/assets/hud.ttf"));
}

TEST_F(AssetPath, TheFirstExistingCandidateWinsAndRelativeOnesStayRelative) {
    EXPECT_EQ(find_asset(executable(), "icon.png"), std::nullopt);

    // Each write adds a file for a higher-ranked candidate, so the answer moves from the third
    // candidate, to the second, to the first.
    write_file(work() / "assets" / "icon.png", "3");
    EXPECT_EQ(find_asset(executable(), "icon.png"), fs::path("assets/icon.png"));

    write_file(work() / "client" / "assets" / "icon.png", "2");
    EXPECT_EQ(find_asset(executable(), "icon.png"), fs::path("client/assets/icon.png"));

    write_file(root() / "bin" / "assets" / "icon.png", "1");
    // The executable's candidate comes back absolute, built from the executable path; the
    // working-folder candidates stay relative.
    EXPECT_EQ(find_asset(executable(), "icon.png"), root() / "bin" / "assets" / "icon.png");
    // Without a known executable the working folder's copies are used.
    EXPECT_EQ(find_asset(std::nullopt, "icon.png"), fs::path("client/assets/icon.png"));
    // Each call looks again.
    fs::remove(root() / "bin" / "assets" / "icon.png");
    EXPECT_EQ(find_asset(executable(), "icon.png"), fs::path("client/assets/icon.png"));
}

TEST_F(AssetPath, SymbolicLinksAreFollowed) {
    fs::create_directories(work() / "assets");
    // A link to a missing file counts as absent, because existence is checked through the link.
    fs::create_symlink(root() / "missing.png", work() / "assets" / "dangling.png");
    EXPECT_EQ(find_asset(executable(), "dangling.png"), std::nullopt);

    write_file(root() / "real.png", "x");
    fs::create_symlink(root() / "real.png", work() / "assets" / "linked.png");
    EXPECT_EQ(find_asset(executable(), "linked.png"), fs::path("assets/linked.png"));
}

TEST_F(AssetPath, TheRunningExecutableIsFoundWithLinksResolved) {
    const auto self = executable_path();
    ASSERT_TRUE(self.has_value());
    EXPECT_TRUE(self->is_absolute());
    EXPECT_TRUE(fs::equivalent(*self, "/proc/self/exe"));
    EXPECT_FALSE(fs::is_symlink(*self));
    // The test binary's folder holds no such asset, so nothing is found until the working folder
    // gets a copy.
    EXPECT_EQ(asset_path("no-such-asset.bin"), std::nullopt);

    write_file(work() / "assets" / "from-work.bin", "x");
    EXPECT_EQ(asset_path("from-work.bin"), fs::path("assets/from-work.bin"));
}

}  // namespace
}  // namespace Client
