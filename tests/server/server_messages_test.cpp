/*
 * Round-trip tests for the server's messages. Each encoded datagram is decoded with the client's
 * Proto::decode_server and compared with the value it came from, and one test checks JsonWriter's
 * number text directly.
 */
#include "tests/server/server_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "proto/decode_server.h"
#include "proto/join_reject.h"
#include "tests/server/arena.h"
#include "tests/server/json_writer.h"

namespace {

template <typename Message>
Message decoded(const Proto::Datagram& d) {
    auto message = Proto::decode_server(d);
    // decode_server returns an owning pointer to a base message; the cast yields null, and the
    // helper throws, when the tag produced a different class.
    auto* typed = dynamic_cast<Message*>(message.get());
    if (!typed) throw std::runtime_error("wrong message class");
    return *typed;
}

// The client builds its world from the text: every double must come back as the same double.
TEST(EncodeWelcome, TheClientReadsBackExactlyTheServersWelcome) {
    for (int teams = 2; teams <= 4; ++teams) {
        Proto::Welcome w = TestServer::make_welcome({teams, 3}, 7);
        w.cars[1].heading = 0.1 + 0.2;  // not a short decimal
        w.cars[1].vx = -1e-300;
        // Negative zero equals positive zero under ==, so the signbit check below is what shows
        // the sign survived.
        w.cars[1].z = -0.0;
        w.cars[2].carrying = 1;
        const Proto::Welcome back = decoded<Proto::Welcome>(TestServer::encode_welcome(w));
        EXPECT_EQ(back, w) << teams;
        EXPECT_TRUE(std::signbit(back.cars[1].z));
        EXPECT_EQ(back.bases.size(), static_cast<std::size_t>(teams));
        EXPECT_EQ(back.round, 7);
    }
}

TEST(EncodeWelcome, SixteenCarsFitTheClientsReceiveBuffer) {
    const Proto::Welcome w = TestServer::make_welcome({4, 15}, 1);
    EXPECT_EQ(w.cars.size(), 16u);
    // The encoded welcome must stay below 8192 bytes, half of 16384.
    EXPECT_LT(TestServer::encode_welcome(w).size(), 16384u / 2);
}

TEST(EncodeLobbyMessages, RejectRosterAndStatsReadBack) {
    const auto reject = decoded<Proto::JoinReject>(TestServer::encode_reject("no \"room\"\n"));
    EXPECT_EQ(reject.reason, "no \"room\"\n");

    Proto::Roster roster;
    roster.version = 3;
    // The first nick holds non-ASCII bytes, so the encoding has to carry them through JSON
    // unchanged.
    roster.players = {{1, 0, "Ann\xC3\xA9"}, {2, 1, "Bot 1"}};
    EXPECT_EQ(decoded<Proto::Roster>(TestServer::encode_roster(roster)), roster);

    Proto::Stats stats;
    stats.version = 9;
    stats.players = {{1, 0, 1, 2, 3, 4, 5, 6, 7}};
    stats.events = {{1, Proto::EVENT_KILL, 1, 2, 1}, {2, Proto::EVENT_FLAG_RETURN, 2, 0, 1}};
    stats.round_ends_tick = 9000;
    stats.round_over = true;
    stats.winner = 1;
    EXPECT_EQ(decoded<Proto::Stats>(TestServer::encode_stats(stats)), stats);
    // The same message is encoded again with no winner, to cover the null case.
    stats.winner.reset();
    EXPECT_EQ(decoded<Proto::Stats>(TestServer::encode_stats(stats)), stats);
}

TEST(JsonWriter, WritesShortestRoundTripNumbersAndNoNonFiniteOnes) {
    TestServer::JsonWriter j;
    j.begin_array();
    j.value(0.1);
    j.value(500.0);
    j.value(-0.0);
    j.value(std::numeric_limits<double>::infinity());
    j.value(int64_t{-7});
    j.value(std::optional<int32_t>{});
    j.end_array();
    // Expected text: 0.1 and 500 in shortest form, negative zero kept as -0.0, infinity written as
    // 0, and the empty optional as null.
    EXPECT_EQ(j.text(), "[0.1,500,-0.0,0,-7,null]");
}

}  // namespace
