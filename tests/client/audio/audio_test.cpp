#include "client/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/client/audio/mix_meter.h"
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

// A mono 16-bit WAV of a sine tone: files told apart by their length, and a pitch read back from
// the frequency. The phase is offset so that no sample is exactly 0, which a meter would take
// for silence.
std::string tone_wav(double seconds, double frequency, int rate = 22050) {
    const auto frames = uint32_t(std::lround(seconds * rate));
    std::string bytes;
    const auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(char((value >> (8 * i)) & 0xff));
    };
    bytes += "RIFF";
    put(36 + 2 * frames, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(uint32_t(rate), 4);
    put(uint32_t(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(2 * frames, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * M_PI * frequency * double(i) / rate + 0.3;
        put(uint16_t(int16_t(std::lround(16384.0 * std::sin(phase)))), 2);
    }
    return bytes;
}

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

    void write_asset(const std::string& name, const std::string& bytes) {
        write_file(dir_.path() / "work" / "assets" / name, bytes);
    }

    // A tone loaded as a sound outside the assets folder, at raylib's full volume.
    Sound load_reference() {
        const fs::path path = dir_.path() / "reference.wav";
        write_file(path, tone_wav(1.0, 441.0));
        Sound reference = LoadSound(path.c_str());
        SetSoundVolume(reference, 1.0f);
        return reference;
    }

    // Sounds are converted to the device's rate when they load.
    int device_rate() {
        const Sound reference = load_reference();
        const int rate = int(reference.stream.sampleRate);
        UnloadSound(reference);
        return rate;
    }

    // The mixer's level for a sound at volume 1.0, which the other levels are measured against
    // (it holds raylib's pan law, the same for every sound and stream). Nothing else may play.
    double full_volume_level() {
        const Sound reference = load_reference();
        double level = 0.0;
        {
            MixMeter meter(reference.stream);
            PlaySound(reference);
            EXPECT_TRUE(meter.wait_for_signal(reference.stream.sampleRate / 10));
            level = meter.reading().level();
            StopSound(reference);
        }
        UnloadSound(reference);
        return level;
    }

    // The frame count of an asset as raylib streams it.
    unsigned int stream_frames(const std::string& name) {
        const fs::path path = dir_.path() / "work" / "assets" / name;
        const Music music = LoadMusicStream(path.c_str());
        const unsigned int frames = music.frameCount;
        UnloadMusicStream(music);
        return frames;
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

TEST_F(AudioOnASoundServer, EachEffectPlaysTheSlotOfItsOwnFileAtTheVolumeGiven) {
    using Client::SoundEffect;
    struct Row {
        const char* asset;
        std::optional<Sound> Client::Audio::*slot;
        SoundEffect effect;
        double seconds;  // of the file written under the asset's name
        std::optional<float> volume;
        double expected_volume;
    };
    // The sounds without a position play at raylib's default volume.
    const Row rows[] = {
        {"flag.wav", &Client::Audio::flag, SoundEffect::Flag, 0.5, std::nullopt, 1.0},
        {"flag-enemy.wav", &Client::Audio::flag_enemy, SoundEffect::FlagEnemy, 0.6, std::nullopt,
         1.0},
        {"crash.wav", &Client::Audio::crash, SoundEffect::Crash, 0.7, 0.25f, 0.25},
        {"explosion.wav", &Client::Audio::explosion, SoundEffect::Explosion, 0.8, 0.5f, 0.5},
        {"canon.wav", &Client::Audio::canon, SoundEffect::Canon, 0.9, 0.75f, 0.75},
        {"ehoh.wav", &Client::Audio::ehoh, SoundEffect::Ehoh, 1.0, std::nullopt, 1.0},
    };
    for (const Row& row : rows) write_asset(row.asset, tone_wav(row.seconds, 441.0));
    Client::Audio audio;
    ASSERT_TRUE(IsAudioDeviceReady());
    const double full = full_volume_level();
    ASSERT_GT(full, 0.0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asset);
        const std::optional<Sound>& sound = audio.*row.slot;
        ASSERT_TRUE(sound);
        EXPECT_NEAR(double(sound->frameCount) / sound->stream.sampleRate, row.seconds, 0.01);
        MixMeter meter(sound->stream);
        audio.play(row.effect, row.volume);
        for (const Row& other : rows) {
            EXPECT_EQ(IsSoundPlaying(*(audio.*other.slot)), other.slot == row.slot)
                << other.asset;
        }
        ASSERT_TRUE(meter.wait_for_signal(sound->stream.sampleRate / 10)) << "not mixed";
        EXPECT_NEAR(meter.reading().level() / full, row.expected_volume, 0.005);
        StopSound(*sound);
    }
}

TEST_F(AudioOnASoundServer, EachLoopPlaysItsOwnFileAtItsVolumeForAsLongAsItsUpdatesFeedIt) {
    write_asset("engine.wav", tone_wav(1.5, 441.0));
    copy_asset("music.ogg");
    Client::Audio audio;
    ASSERT_TRUE(IsAudioDeviceReady());
    ASSERT_TRUE(audio.engine && audio.music);
    // One is measured at a time; the other waits paused.
    PauseMusicStream(*audio.engine);
    PauseMusicStream(*audio.music);
    const double full = full_volume_level();
    ASSERT_GT(full, 0.0);
    const int rate = device_rate();
    struct Row {
        const char* asset;
        std::optional<Music> Client::Audio::*slot;
        Client::SoundStream stream;
        double volume;
    };
    const Row rows[] = {
        {"engine.wav", &Client::Audio::engine, Client::SoundStream::Engine, 0.6},
        {"music.ogg", &Client::Audio::music, Client::SoundStream::Music, 0.2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asset);
        Music& loop = *(audio.*row.slot);
        EXPECT_EQ(loop.frameCount, stream_frames(row.asset));
        ResumeMusicStream(loop);
        {
            MixMeter meter(loop.stream);
            // Two seconds, more than a stream's buffers hold: only its own updates keep it going.
            ASSERT_TRUE(meter.wait_for_signal(2 * rate, [&] { audio.update(row.stream); }))
                << "signal for " << double(meter.reading().signal_frames) / rate << " s only";
            EXPECT_NEAR(meter.reading().level() / full, row.volume, 0.005);
        }
        PauseMusicStream(loop);
    }
}

TEST_F(AudioOnASoundServer, SetPitchRetunesTheEngineStream) {
    write_asset("engine.wav", tone_wav(1.5, 441.0));
    Client::Audio audio;
    ASSERT_TRUE(IsAudioDeviceReady());
    ASSERT_TRUE(audio.engine);
    const int rate = device_rate();
    // As loaded, then at the pitches of rest, of 900 units/s and of the top speed.
    for (const std::optional<float> pitch :
         {std::optional<float>(), std::optional<float>(0.6f), std::optional<float>(2.7f),
          std::optional<float>(3.4f)}) {
        SCOPED_TRACE(pitch ? std::to_string(*pitch) : "as loaded");
        if (pitch) audio.set_pitch(Client::SoundStream::Engine, *pitch);
        MixMeter meter(audio.engine->stream);
        ASSERT_TRUE(meter.wait_for_signal(rate / 2, [&] {
            audio.update(Client::SoundStream::Engine);
        }));
        const double heard = meter.reading().cycles_per_frame() * rate;
        EXPECT_NEAR(heard / 441.0, pitch.value_or(1.0f), 0.02 * pitch.value_or(1.0f));
    }
}

}  // namespace
}  // namespace ClientTest
