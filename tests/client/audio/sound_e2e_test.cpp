// The client program's sound as a player hears it: the program plays into a private PulseAudio
// server against the loopback test server, and a recording of the server's null sink shows what
// came out, when.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "proto/input_message.h"
#include "tests/client/audio/pulse_server.h"
#include "tests/client/datagram_log.h"
#include "tests/client/play_fixture.h"

namespace ClientTest {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

class SoundProgram : public ProgramInPlay {
protected:
    SoundProgram() : ProgramInPlay({.lifetime = 90, .idle_exit = 20}) {}

    // Left clicks, each held long enough for a frame to see it; waits until the server has
    // received a fire bit for each.
    void fire(const PrivateDisplay& display, int rockets) {
        for (int i = 0; i < rockets; ++i) {
            click(display, "1");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        EXPECT_TRUE(wait_for_log([&](const Log& datagrams) {
            const std::vector<LoggedInput> in = inputs_of(datagrams);
            return std::count_if(in.begin(), in.end(), [](const LoggedInput& i) {
                       return i.has(Proto::InputButton::FIRE);
                   }) >= rockets;
        })) << "the fire presses did not reach the server";
    }

    void close_and_expect_a_clean_end(const PrivateDisplay& display) {
        ASSERT_TRUE(display.request_close("Korvane")) << "no window \"Korvane\" to close";
        const auto status = program_->wait_for_exit(15s);
        ASSERT_TRUE(status.has_value()) << "still running after the close";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output();
        // Audio, present or absent, says nothing.
        EXPECT_EQ(output(), "");
    }
};

// How high the sound's frequencies lie: the RMS of the first difference over the RMS of the
// signal, which grows in proportion to frequency.
double brightness(const std::vector<double>& samples, double from, double to) {
    const auto first = std::size_t(from * PulseServer::RATE) + 1;
    const auto last = std::min(samples.size(), std::size_t(to * PulseServer::RATE));
    double diff = 0.0, level = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        diff += (samples[i] - samples[i - 1]) * (samples[i] - samples[i - 1]);
        level += samples[i] * samples[i];
    }
    return level > 0.0 ? std::sqrt(diff / level) : 0.0;
}

TEST_F(SoundProgram, MusicAndEngineFromTheStartOfPlayAndLouderEffectsWhenRocketsFly) {
    if (!PulseServer::installed()) GTEST_SKIP() << "pulseaudio and parec are not installed";
    PulseServer sound(dir_.path() / "pulse");
    PulseServer::Recording recording(sound, dir_.path() / "recording.raw");
    sound_environment_ = sound.client_environment();
    start_server();
    PrivateDisplay display(dir_.path());

    const double before_client = recording.seconds();
    start_playing(display);
    if (HasFatalFailure()) return;
    const double play = recording.seconds();
    std::this_thread::sleep_for(3s);
    const double rest_end = recording.seconds();

    // Driving raises the engine's pitch.
    hold_keys(display, {"w"});
    std::this_thread::sleep_for(2500ms);
    const double drive_end = recording.seconds();
    release_keys(display, {"w"});
    std::this_thread::sleep_for(1500ms);

    const double fire_start = recording.seconds();
    fire(display, 3);
    // The recording's clock is the bytes parec has written, which lag the sound server's by its
    // buffering, the more so on a busy machine: the window runs on well past the launches.
    std::this_thread::sleep_for(2500ms);
    const double fire_end = recording.seconds();
    close_and_expect_a_clean_end(display);

    const std::vector<double> samples = recording.samples();
    // Nothing played before the client did; from the first frames of play on, the music and the
    // engine sound without a gap (each stream falls silent within a fraction of a second unless
    // the frames keep feeding it).
    EXPECT_LT(rms(samples, 0.0, before_client), 0.001);
    for (double t = play + 0.3; t + 0.5 <= rest_end; t += 0.5) {
        EXPECT_GT(rms(samples, t, t + 0.5), 0.02) << "at " << t - play << " s of play";
    }
    const double at_rest = brightness(samples, play + 0.5, rest_end);
    const double driving = brightness(samples, drive_end - 1.0, drive_end);
    EXPECT_GT(driving, at_rest * 1.5) << "at rest " << at_rest << ", driving " << driving;

    // The launches (canon.wav at full volume from the own car) and their blasts stand out over
    // the loops.
    const double loops = loudest(samples, play + 0.5, rest_end);
    const double effects = loudest(samples, fire_start, fire_end);
    EXPECT_GT(effects, loops * 2.0) << "loops " << loops << ", with rockets " << effects;
    std::printf("sound levels (RMS of full scale): loops at rest %.3f, loudest with rockets %.3f; "
                "brightness at rest %.3f, driving %.3f\n",
                rms(samples, play + 0.5, rest_end), effects, at_rest, driving);
}

TEST_F(SoundProgram, TheLoopsPauseForTheNewRoundCountdownAndPlayOnAfterIt) {
    if (!PulseServer::installed()) GTEST_SKIP() << "pulseaudio and parec are not installed";
    PulseServer sound(dir_.path() / "pulse");
    PulseServer::Recording recording(sound, dir_.path() / "recording.raw");
    sound_environment_ = sound.client_environment();
    start_server({"--new-round-after", "4"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;
    const double play = recording.seconds();
    std::this_thread::sleep_for(9s);
    const double end = recording.seconds();
    close_and_expect_a_clean_end(display);

    // The longest quiet stretch of play, in 100 ms steps, and whether sound came back after it.
    const std::vector<double> samples = recording.samples();
    double quiet_from = 0, longest = 0, run_start = -1;
    for (double t = play; t + 0.1 <= end; t += 0.1) {
        const bool quiet = rms(samples, t, t + 0.1) < 0.003;
        if (quiet && run_start < 0) run_start = t;
        if (!quiet && run_start >= 0) {
            if (t - run_start > longest) longest = t - run_start, quiet_from = run_start;
            run_start = -1;
        }
    }
    EXPECT_GT(rms(samples, play + 0.5, play + 2.5), 0.02) << "no sound before the new round";
    // Three seconds of countdown at most; how much of it the recording shows silent depends on
    // how far ahead of the sink the sound server buffers the program's stream (seen: 1.4 s).
    EXPECT_GT(longest, 1.0) << "no pause of the loops";
    EXPECT_LT(longest, 3.5) << "quiet from " << quiet_from - play << " s of play on";
    EXPECT_GT(rms(samples, quiet_from + longest, quiet_from + longest + 1.0), 0.02)
        << "no sound after the countdown";
}

TEST_F(SoundProgram, WithoutAnAudioDeviceTheClientJoinsPlaysAndLeavesCleanly) {
    // The fixture's own set-up: no sound server, and an ALSA default that does not open.
    start_server();
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;
    hold_keys(display, {"w"});
    std::this_thread::sleep_for(1s);
    release_keys(display, {"w"});
    fire(display, 2);
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(program_->running()) << output();
    close_and_expect_a_clean_end(display);
}

}  // namespace
}  // namespace ClientTest
