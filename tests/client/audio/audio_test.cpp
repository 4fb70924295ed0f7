#include "client/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/client/audio/pulse_server.h"
#include "tests/client/temp_dir.h"

// raylib 6.0's UnloadMusicStream closes the decoder of a WAV stream but does not free its
// context (it does for MP3 and FLAC): 408 bytes once per engine loop, which the leak check of
// the sanitizer build would report. LeakSanitizer reads this hook at start-up; without the
// sanitizer nothing calls it.
extern "C" const char* __lsan_default_suppressions() { return "leak:LoadMusicStream\n"; }

namespace ClientTest {
namespace {

namespace fs = std::filesystem;

// The audio built in this process against a private PulseAudio server (a device with a clock),
// with the assets it finds in an "assets" folder under a working folder of the test's own.
class AudioOnASoundServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PulseServer::installed()) GTEST_SKIP() << "pulseaudio and parec are not installed";
        server_.emplace(dir_.path() / "pulse");
        for (const std::string& variable : server_->client_environment()) {
            const auto eq = variable.find('=');
            const std::string name = variable.substr(0, eq);
            const char* old = std::getenv(name.c_str());
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name.c_str(), variable.substr(eq + 1).c_str(), 1);
        }
        previous_dir_ = fs::current_path();
        fs::create_directories(dir_.path() / "work" / "assets");
        fs::current_path(dir_.path() / "work");
        SetTraceLogLevel(LOG_NONE);
    }
    void TearDown() override {
        if (!previous_dir_.empty()) fs::current_path(previous_dir_);
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    void copy_asset(const std::string& name) {
        fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "assets" / name,
                      dir_.path() / "work" / "assets" / name);
    }

    TempDir dir_;
    std::optional<PulseServer> server_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    fs::path previous_dir_;
};

TEST_F(AudioOnASoundServer, EverySlotLoadsBothLoopsPlayAndReleaseEmptiesThem) {
    for (const char* name : {"engine.wav", "music.ogg", "flag.wav", "flag-enemy.wav", "crash.wav",
                             "explosion.wav", "canon.wav", "ehoh.wav"}) {
        copy_asset(name);
    }
    PulseServer::Recording recording(*server_, dir_.path() / "recording.raw");
    Client::Audio audio;
    ASSERT_TRUE(IsAudioDeviceReady());
    for (const auto* loop : {&audio.engine, &audio.music}) {
        ASSERT_TRUE(loop->has_value());
        EXPECT_TRUE((*loop)->looping);
        EXPECT_TRUE(IsMusicStreamPlaying(**loop));
    }
    for (const auto* sound : {&audio.flag, &audio.flag_enemy, &audio.crash, &audio.explosion,
                              &audio.canon, &audio.ehoh}) {
        EXPECT_TRUE(sound->has_value());
    }
    audio.play(Client::SoundEffect::Canon, 0.5f);
    EXPECT_TRUE(IsSoundPlaying(*audio.canon));
    // It is this server's sink that plays it, in real time.
    const double start = recording.seconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_GT(loudest(recording.samples(), start, recording.seconds()), 0.02);
    EXPECT_NEAR(recording.seconds() - start, 0.6, 0.3);
    audio.release();
    EXPECT_FALSE(IsAudioDeviceReady());
    EXPECT_FALSE(audio.engine || audio.music || audio.flag || audio.flag_enemy || audio.crash ||
                 audio.explosion || audio.canon || audio.ehoh);
}

TEST_F(AudioOnASoundServer, AMissingOrUndecodableAssetLeavesOnlyItsSlotAbsent) {
    copy_asset("music.ogg");
    copy_asset("crash.wav");
    write_file(dir_.path() / "work" / "assets" / "engine.wav", "RIFF, but not a sound at all");
    write_file(dir_.path() / "work" / "assets" / "canon.wav", "");
    Client::Audio audio;
    ASSERT_TRUE(IsAudioDeviceReady());
    EXPECT_FALSE(audio.engine);
    EXPECT_TRUE(audio.music);
    EXPECT_TRUE(audio.crash);
    EXPECT_FALSE(audio.canon);
    EXPECT_FALSE(audio.flag || audio.flag_enemy || audio.explosion || audio.ehoh);
    // What is absent is skipped without complaint.
    audio.play(Client::SoundEffect::Canon, 1.0f);
    audio.set_pitch(Client::SoundStream::Engine, 2.0f);
    audio.update(Client::SoundStream::Engine);
    audio.update(Client::SoundStream::Music);
    EXPECT_FALSE(Client::Audio::load_loop("nothing-of-that-name.ogg", 0.5f));
}

}  // namespace
}  // namespace ClientTest
