/*
 * Round-trips controls through the client's Proto::encode_input and TestServer::decode_input,
 * checking that the server reads back quantised values and an unsigned sequence number, and that
 * only a 14-byte datagram with the right tag decodes.
 */
#include "tests/server/wire_input.h"

#include <gtest/gtest.h>

#include <numbers>

#include "proto/input_message.h"

namespace {

TEST(DecodeInput, ReadsWhatTheClientEncodes) {
    struct Case {
        double throttle, steer, aim;
        bool handbrake, drop_flag, nitro, drop_mine, fire;
        double want_throttle, want_steer, want_aim;
    };
    // Each case pairs what the client sets with what the server must read; 0.005 reads as 0 and
    // -0.125 as -0.12, so a value between hundredths lands on a neighbouring hundredth.
    const Case cases[] = {
        {1.0, -1.0, std::numbers::pi, true, true, true, true, true, 1.0, -1.0, std::numbers::pi},
        {0.7, 0.25, 0.0, false, false, false, false, false, 0.7, 0.25, 0.0},
        {0.005, -0.125, -0.5, false, true, false, true, false, 0.0, -0.12, TestServer::turn_angle(60321)},
        // Beyond ±1 the client's bytes reach ±1.27 and ±1.28; the server clamps as the client's
        // replay does.
        {1.27, -1.5, 7.0, true, false, false, false, true, 1.0, -1.0, TestServer::turn_angle(7477)},
    };
    // seq and ack change with each case, and ack stays 1000 above seq, so a decoder that swapped
    // the two fields would fail.
    uint32_t seq = 1;
    for (const Case& c : cases) {
        Proto::InputMessage m;
        m.seq = static_cast<int32_t>(seq);
        m.ack = 1000 + seq;
        m.throttle = c.throttle;
        m.steer = c.steer;
        m.aim = c.aim;
        m.handbrake = c.handbrake;
        m.drop_flag = c.drop_flag;
        m.nitro = c.nitro;
        m.drop_mine = c.drop_mine;
        m.fire = c.fire;
        const auto bytes = Proto::encode_input(m);
        const auto in = TestServer::decode_input(bytes);
        ASSERT_TRUE(in) << seq;
        EXPECT_EQ(in->seq, seq);
        EXPECT_EQ(in->ack, 1000 + seq);
        EXPECT_EQ(in->controls.throttle, c.want_throttle) << seq;
        EXPECT_EQ(in->controls.steer, c.want_steer) << seq;
        EXPECT_EQ(in->controls.aim, c.want_aim) << seq;
        EXPECT_EQ(in->controls.handbrake, c.handbrake);
        EXPECT_EQ(in->controls.drop_flag, c.drop_flag);
        EXPECT_EQ(in->controls.nitro, c.nitro);
        EXPECT_EQ(in->controls.drop_mine, c.drop_mine);
        EXPECT_EQ(in->controls.fire, c.fire);
        ++seq;
    }
}

// A hundredth given as k / 100.0 comes back as the very same double: the server steps with the
// value the client predicted with.
TEST(DecodeInput, HundredthsComeBackExactly) {
    // Sweeps all 201 hundredths from -1 to 1 through throttle alone, leaving every other field at
    // its default.
    for (int k = -100; k <= 100; ++k) {
        Proto::InputMessage m;
        m.throttle = k / 100.0;
        const auto in = TestServer::decode_input(Proto::encode_input(m));
        ASSERT_TRUE(in);
        EXPECT_EQ(in->controls.throttle, k / 100.0) << k;
    }
}

TEST(DecodeInput, SeqIsUnsignedAndSpareButtonBitsAreIgnored) {
    Proto::InputMessage m;
    // -1 encodes as all ones and must read back as 0xFFFFFFFF, not as a negative number.
    m.seq = -1;
    auto bytes = Proto::encode_input(m);
    // Only high bits of byte 11 are set after encoding; the decoded controls still equal a default
    // Sim::Input, so those bits change nothing.
    bytes[11] = 0xE0;
    const auto in = TestServer::decode_input(bytes);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->seq, 0xFFFFFFFFu);
    EXPECT_EQ(in->controls, Sim::Input{});
}

TEST(DecodeInput, OtherSizesAndTagsAreNotInputs) {
    // A default message gives the accepted 14 bytes; each later check breaks one property: a 15th
    // byte, truncation to 13, a zero tag after regrowing to 14, and an empty span.
    const auto good = Proto::encode_input(Proto::InputMessage{});
    std::vector<uint8_t> bytes(good.begin(), good.end());
    EXPECT_TRUE(TestServer::decode_input(bytes));
    bytes.push_back(0);
    EXPECT_FALSE(TestServer::decode_input(bytes));
    bytes.resize(13);
    EXPECT_FALSE(TestServer::decode_input(bytes));
    bytes.resize(14);
    bytes[0] = 0;
    EXPECT_FALSE(TestServer::decode_input(bytes));
    EXPECT_FALSE(TestServer::decode_input({}));
}

}  // namespace
