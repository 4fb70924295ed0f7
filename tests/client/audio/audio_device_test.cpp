#include "tests/client/test_home.h"

#include <raylib.h>

#include <gtest/gtest.h>

namespace ClientTest {
namespace {

// Sound tests rely on this: with the null ALSA device the audio device opens without a sound card.
TEST(AudioDevice, OpensOnTheNullDeviceOfATestHome) {
    TestHome home;
    SetTraceLogLevel(LOG_NONE);
    InitAudioDevice();
    EXPECT_TRUE(IsAudioDeviceReady());
    CloseAudioDevice();
    EXPECT_FALSE(IsAudioDeviceReady());
}

}  // namespace
}  // namespace ClientTest
