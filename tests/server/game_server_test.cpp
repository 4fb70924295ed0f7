/*
 * Drives one GameServer through ServerFixture, whose clock moves only when a test moves it.
 * Datagrams go in with receive(), update() runs what is due, and every datagram addressed to
 * CLIENT is kept in `received`, oldest first. Tests pick datagrams by their first byte, the
 * message tag, and read snapshot headers directly with le32: the tick at offset 1, the
 * acknowledged seq at 5 and the baseline tick at 9, which is 0 for a whole snapshot. Most tests
 * send one input and then update, so each input costs exactly one world step and tick counts can
 * be checked as exact numbers.
 */
#include "tests/server/game_server.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "proto/client_messages.h"
#include "proto/decode_server.h"
#include "proto/input_message.h"
#include "proto/join_reject.h"
#include "proto/message.h"
#include "proto/snapshot_decoder.h"
#include "sim/constants.h"
#include "sim/step.h"
#include "tests/server/server_messages.h"

namespace {

using namespace std::chrono_literals;
using TestServer::Endpoint;
using TestServer::GameServer;
using TestServer::Options;

// OTHER differs from CLIENT only in its port, and the server treats it as a second client.
constexpr Endpoint CLIENT{0x7F000001, 50000};
constexpr Endpoint OTHER{0x7F000001, 50001};

// No bots and no crate drops, so the player's car is the only thing that moves and worlds and tick
// counts can be compared exactly; each test turns features back on one option at a time.
Options quiet_options() {
    Options o;
    o.bots = 0;
    o.crate_every = 0.0;
    return o;
}

// seq goes on the wire as int32, and large test values such as 0x0A0B0C0D still fit. ack names a
// snapshot the client holds, with 0 for none, which also decides when the client enters a new
// round.
Proto::InputMessage input(uint32_t seq, uint32_t ack, double throttle = 0.0, double steer = 0.0) {
    Proto::InputMessage m;
    m.seq = static_cast<int32_t>(seq);
    m.ack = ack;
    m.throttle = throttle;
    m.steer = steer;
    return m;
}

// Reads a little-endian 32-bit field at byte `at`. The top byte is widened to uint32 before its
// shift because a uint8_t is promoted to int, and shifting a byte of 0x80 or more left by 24 would
// overflow int.
uint32_t le32(const Proto::Datagram& d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// Decodes a server datagram and copies out the message of the wanted class. A mismatched class
// throws, so a test that expected a welcome but got a rejection fails as an error instead of
// reading through a null pointer.
template <typename Message>
Message decoded(const Proto::Datagram& d) {
    auto message = Proto::decode_server(d);
    auto* typed = dynamic_cast<Message*>(message.get());
    if (!typed) throw std::runtime_error("wrong message class");
    return *typed;
}

// A server and one client, with time that moves only when told.
struct ServerFixture {
    // An arbitrary start away from the clock's epoch; later times are computed from it, such as
    // the 1000 s + 990 ms bound in the round test.
    TestServer::Time now = TestServer::Time{} + 1000s;
    std::unique_ptr<GameServer> server;
    std::vector<Proto::Datagram> received;  // by CLIENT, oldest first

    // The server is built at this same `now`, so its lifetime and silence limits count from here.
    explicit ServerFixture(const Options& options = quiet_options())
        : server(std::make_unique<GameServer>(options, now)) {}

    void deliver(const Proto::Datagram& d, const Endpoint& from = CLIENT) {
        server->receive(from, d, now);
    }
    // The nick Ann is what the lobby test expects as the roster's first player.
    void join(const Endpoint& from = CLIENT) { deliver(Proto::encode_join(Proto::JoinRequest("Ann")), from); }
    void send(const Proto::InputMessage& m) {
        const auto bytes = Proto::encode_input(m);
        deliver(Proto::Datagram(bytes.begin(), bytes.end()));
    }
    // Runs the server and keeps what it sent to CLIENT; returns what it sent to `to` this time.
    std::vector<Proto::Datagram> update(const Endpoint& to = CLIENT) {
        server->update(now);
        std::vector<Proto::Datagram> out;
        for (TestServer::Outgoing& o : server->take_outgoing()) {
            if (o.to == CLIENT) received.push_back(o.bytes);
            if (o.to == to) out.push_back(std::move(o.bytes));
        }
        return out;
    }
    // Moves time on in small steps, updating the server at each.
    void run_for(std::chrono::milliseconds span) {
        // Steps of 5 ms, the last one shortened to land exactly on `end`, so every deadline fires
        // within 5 ms of being due.
        for (auto end = now + span; now < end;) {
            now += std::min<TestServer::Clock::duration>(5ms, end - now);
            update();
        }
    }
    // Picks the received datagrams whose first byte is `tag`; empty ones carry no tag and are
    // skipped.
    std::vector<Proto::Datagram> with_tag(uint8_t tag) const {
        std::vector<Proto::Datagram> out;
        for (const Proto::Datagram& d : received)
            if (!d.empty() && d[0] == tag) out.push_back(d);
        return out;
    }
    void forget_received() { received.clear(); }
};

TEST(GameServerJoin, AJoinIsAnsweredWithTheRoundsWelcomeAndItsWorld) {
    Options options = quiet_options();
    // Three bots and three teams give four cars, the player's first, and three bases.
    options.bots = 3;
    options.teams = 3;
    ServerFixture f(options);
    f.join();
    const auto out = f.update();
    ASSERT_EQ(out.size(), 1u);
    const auto welcome = decoded<Proto::Welcome>(out[0]);
    EXPECT_EQ(welcome.round, 1);
    EXPECT_EQ(welcome.player_car_id, TestServer::PLAYER_CAR_ID);
    EXPECT_EQ(welcome.cars.size(), 4u);
    EXPECT_EQ(welcome.bases.size(), 3u);
    EXPECT_EQ(welcome, f.server->welcome());
    // The client builds the very world the server steps.
    const Sim::GameState client_world = Sim::GameState::from_welcome(welcome);
    EXPECT_EQ(client_world.cars, f.server->world().cars);
    EXPECT_EQ(client_world.flags, f.server->world().flags);
    EXPECT_EQ(*client_world.map, *f.server->world().map);

    // The handshake repeats its join until a welcome arrives: each gets the same welcome.
    f.join();
    EXPECT_EQ(f.update(), out);
}

TEST(GameServerJoin, ASecondClientAndRejectingServersGiveReasons) {
    ServerFixture f;
    f.join();
    f.update();
    // OTHER joins while CLIENT holds the arena and gets a rejection with ARENA_FULL as its reason.
    f.join(OTHER);
    const auto to_other = f.update(OTHER);
    ASSERT_EQ(to_other.size(), 1u);
    EXPECT_EQ(decoded<Proto::JoinReject>(to_other[0]).reason, TestServer::ARENA_FULL);

    // With `reject` set even the first client is refused, with that text as the reason.
    Options rejecting = quiet_options();
    rejecting.reject = "closed for repairs";
    ServerFixture r(rejecting);
    r.join();
    const auto out = r.update();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(decoded<Proto::JoinReject>(out[0]).reason, "closed for repairs");
}

TEST(GameServerJoin, SilentServersAndUnreadableJoinsGetNoAnswer) {
    Options silent = quiet_options();
    silent.silent = true;
    ServerFixture s(silent);
    s.join();
    s.send(input(1, 0));
    // For a whole second nothing reaches the client: no welcome, no snapshot and no lobby
    // datagram.
    s.run_for(1s);
    EXPECT_TRUE(s.received.empty());

    ServerFixture f;
    // A join whose JSON lacks the required nick, a bare join tag, an empty datagram and an unknown
    // tag: none is answered.
    f.deliver(Proto::Datagram{Proto::TAG_JOIN, '{', '}'});
    f.deliver(Proto::Datagram{Proto::TAG_JOIN});
    f.deliver(Proto::Datagram{});
    f.deliver(Proto::Datagram{99, 1, 2});
    f.run_for(300ms);
    EXPECT_TRUE(f.received.empty());
}

TEST(GameServerJoin, ASlowServerAnswersOnlyEveryKthJoin) {
    for (const bool rejecting : {false, true}) {
        Options options = quiet_options();
        // Only the 3rd, 6th and further multiples of 3 among readable joins are answered, so after
        // joins 1 to 7 the answer count reads 0, 0, 1, 1, 1, 2, 2; the rule is the same whether
        // the answers are welcomes or rejections.
        options.answer_every = 3;
        if (rejecting) options.reject = "closed for repairs";
        ServerFixture f(options);
        const uint8_t answer = rejecting ? Proto::TAG_REJECT : Proto::TAG_WELCOME;
        std::vector<std::size_t> answered;  // after each join, how many answers so far
        for (int k = 0; k < 7; ++k) {
            f.join();
            // The server is updated directly instead of through f.update, so only datagrams with
            // the answer's tag land in `received` and lobby datagrams do not inflate the count.
            f.server->update(f.now);
            for (TestServer::Outgoing& o : f.server->take_outgoing())
                if (!o.bytes.empty() && o.bytes[0] == answer) f.received.push_back(o.bytes);
            answered.push_back(f.received.size());
        }
        // Unreadable joins do not count.
        f.deliver(Proto::Datagram{Proto::TAG_JOIN, '{', '}'});
        f.deliver(Proto::Datagram{Proto::TAG_JOIN, '{', '}'});
        // After the two unreadable joins this is the 8th readable one, not a multiple of 3, so the
        // count stays at 2.
        f.join();
        f.server->update(f.now);
        for (TestServer::Outgoing& o : f.server->take_outgoing())
            if (!o.bytes.empty() && o.bytes[0] == answer) f.received.push_back(o.bytes);
        EXPECT_EQ(answered, (std::vector<std::size_t>{0, 0, 1, 1, 1, 2, 2})) << rejecting;
        EXPECT_EQ(f.received.size(), 2u) << rejecting;
    }
}

TEST(GameServerLobby, RosterAndStatsFollowTheWelcomeLaterAndRepeat) {
    Options options = quiet_options();
    options.bots = 2;
    ServerFixture f(options);
    f.join();
    f.update();
    // Roster and statistics wait LOBBY_DELAY, 200 ms, after the welcome: none by 150 ms, one by
    // 250 ms, and a second one LOBBY_INTERVAL later, by 750 ms.
    f.run_for(150ms);
    EXPECT_TRUE(f.with_tag(Proto::TAG_ROSTER).empty());  // it would be lost behind the welcome
    f.run_for(100ms);
    ASSERT_EQ(f.with_tag(Proto::TAG_ROSTER).size(), 1u);
    const auto roster = decoded<Proto::Roster>(f.with_tag(Proto::TAG_ROSTER)[0]);
    EXPECT_EQ(roster.version, 1);
    ASSERT_EQ(roster.players.size(), 3u);
    // Ann with id 1 comes first, then the two bots named by number.
    EXPECT_EQ(roster.players[0].nick, "Ann");
    EXPECT_EQ(roster.players[0].id, 1);
    EXPECT_EQ(roster.players[1].nick, "Bot 1");
    // Statistics start at version 1 with one row per player, the round still running.
    const auto stats = decoded<Proto::Stats>(f.with_tag(Proto::TAG_STATS).at(0));
    EXPECT_EQ(stats.version, 1);
    EXPECT_EQ(stats.players.size(), 3u);
    EXPECT_FALSE(stats.round_over);

    f.run_for(500ms);
    const auto rosters = f.with_tag(Proto::TAG_ROSTER);
    ASSERT_EQ(rosters.size(), 2u);
    EXPECT_EQ(rosters[1], rosters[0]);  // repeated with its version: lost copies do no harm
}

TEST(GameServerStepping, OneStepPerInputInSeqOrderWithTheWiresValues) {
    ServerFixture f;
    f.join();
    f.update();
    const std::vector<Proto::InputMessage> inputs{input(1, 0, 1.0, 0.333), input(2, 0, 0.5, -0.25),
                                                  input(3, 0, -0.7, 1.0)};
    // Inputs arrive as 3, 1, 2, but update() takes them in seq order, one step each, so the tick
    // and the acknowledged seq both reach 3.
    f.send(inputs[2]);
    f.send(inputs[0]);
    f.send(inputs[1]);
    f.update();
    EXPECT_EQ(f.server->world().tick, 3);
    EXPECT_EQ(f.server->acknowledged_seq(), 3u);

    // The same steps with the controls the wire carries: 0.333 arrives as 0.33.
    Sim::GameState expected = Sim::GameState::from_welcome(f.server->welcome());
    for (const Proto::InputMessage& m : inputs) {
        Sim::Input controls = TestServer::decode_input(Proto::encode_input(m))->controls;
        // The replay sets the player's car id on the decoded controls so they steer the same car
        // the server's world steps.
        controls.car_id = TestServer::PLAYER_CAR_ID;
        Sim::step(expected, controls, Sim::TICK_DT, Sim::Config{});
    }
    EXPECT_EQ(expected.cars, f.server->world().cars);

    // Duplicates and older seqs change nothing.
    f.send(inputs[1]);
    f.send(inputs[0]);
    f.update();
    EXPECT_EQ(f.server->world().tick, 3);
    EXPECT_EQ(f.server->acknowledged_seq(), 3u);
}

TEST(GameServerStepping, TheWorldStepsAloneOnlyAfterTheClientFellSilent) {
    ServerFixture f;
    f.join();
    f.update();
    f.send(input(1, 0, 1.0));
    f.update();
    // 450 ms after the input, still under the 0.5 s of silence that starts idle steps, the world
    // has not moved.
    f.run_for(450ms);
    EXPECT_EQ(f.server->world().tick, 1);  // a slow client is waited for
    f.run_for(550ms);                      // 0.5 s of silence have passed for 0.5 s
    // After 1 s of silence in all, idle steps have run for the last 0.5 s at 30 per second, about
    // 15; the tolerance of 2 covers where the 5 ms updates fall against the step times.
    EXPECT_NEAR(static_cast<double>(f.server->world().tick), 1 + 15, 2);
    // Idle steps use the neutral input and take no seq, so the acknowledged seq stays at the last
    // real one.
    EXPECT_EQ(f.server->acknowledged_seq(), 1u);
    f.send(input(2, 0));
    // A fresh input resets the silence, and the following 400 ms stay under the threshold, so the
    // world waits again.
    f.update();
    const int64_t resumed = f.server->world().tick;
    f.run_for(400ms);
    EXPECT_EQ(f.server->world().tick, resumed);
}

TEST(GameServerSnapshots, CarryTickAndAckAndAreCodedAgainstTheAcknowledgedOne) {
    ServerFixture f;
    f.join();
    f.update();
    f.run_for(200ms);
    EXPECT_TRUE(f.with_tag(Proto::TAG_SNAPSHOT).empty());  // tick 0 never goes out

    Proto::DeltaDecoder decoder;
    // Only an input makes tick 1, and the snapshot that follows it is the first one sent.
    f.send(input(1, 0, 1.0));
    f.run_for(40ms);
    auto snapshots = f.with_tag(Proto::TAG_SNAPSHOT);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(le32(snapshots[0], 1), 1u);  // tick
    EXPECT_EQ(le32(snapshots[0], 5), 1u);  // ack
    EXPECT_EQ(le32(snapshots[0], 9), 0u);  // whole: nothing acknowledged yet
    auto first = decoder.decode(snapshots[0]);
    ASSERT_TRUE(first);
    // Keeping tick 1 as a baseline makes it the decoder's latest_id, which the next input
    // acknowledges.
    decoder.keep_baseline(1, first->cars);
    f.run_for(100ms);
    EXPECT_EQ(f.with_tag(Proto::TAG_SNAPSHOT).size(), 1u);  // the world stood still

    f.forget_received();
    // Acknowledging tick 1 lets the snapshot of tick 2 be coded against it, so offset 9 reads 1.
    f.send(input(2, decoder.latest_id(), 1.0));
    f.run_for(40ms);
    snapshots = f.with_tag(Proto::TAG_SNAPSHOT);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(le32(snapshots[0], 1), 2u);
    EXPECT_EQ(le32(snapshots[0], 9), 1u);
    const auto second = decoder.decode(snapshots[0]);
    ASSERT_TRUE(second);
    // The snapshot's first car matches the full car the delta decoder rebuilt, and its ack echoes
    // seq 2.
    EXPECT_EQ(second->snapshot.cars.at(0), Proto::to_car_state(second->cars.at(0)));
    EXPECT_EQ(second->snapshot.ack, 2u);
}

TEST(GameServerSnapshots, LossAndSwappedPairsAsAsked) {
    struct Case {
        int drop_every;
        bool swap;
        std::vector<uint32_t> ticks;
    };
    // drop_every 3 loses every third snapshot, here ticks 3 and 6; swap_pairs holds each snapshot
    // back and sends it after the next, so ticks go out as 2, 1, 4, 3, 6, 5.
    const Case cases[] = {
        {3, false, {1, 2, 4, 5}},
        {0, true, {2, 1, 4, 3, 6, 5}},
    };
    for (const Case& c : cases) {
        Options options = quiet_options();
        options.drop_every = c.drop_every;
        options.swap_pairs = c.swap;
        ServerFixture f(options);
        f.join();
        f.update();
        for (uint32_t seq = 1; seq <= 6; ++seq) {
            f.send(input(seq, 0));
            // 34 ms per input, a little over one tick, lets each step's snapshot fall due before
            // the next input arrives.
            f.run_for(34ms);
        }
        std::vector<uint32_t> ticks;
        for (const Proto::Datagram& d : f.with_tag(Proto::TAG_SNAPSHOT)) ticks.push_back(le32(d, 1));
        EXPECT_EQ(ticks, c.ticks) << c.drop_every;
    }
}

TEST(GameServerRounds, ANewRoundStartsFreshAndTakesOnlyTheNewRoundsInputs) {
    Options options = quiet_options();
    // A round lasts 1 s here and, with no round_over_for, the next one begins as soon as it ends.
    options.new_round_after = 1.0;
    options.bots = 1;
    ServerFixture f(options);
    f.join();
    f.update();
    uint32_t seq = 0;
    Proto::DeltaDecoder old_round;
    // Each input acknowledges the newest snapshot the old decoder kept, as a real client's would,
    // until just before the 1 s mark.
    while (f.now < TestServer::Time{} + 1000s + 990ms) {
        f.send(input(++seq, old_round.latest_id(), 1.0));
        f.run_for(33ms);
        for (const Proto::Datagram& d : f.with_tag(Proto::TAG_SNAPSHOT))
            if (auto s = old_round.decode(d)) old_round.keep_baseline(s->snapshot.tick, s->cars);
        f.forget_received();
    }
    // The 1 s mark passes within these 20 ms.
    f.run_for(20ms);
    ASSERT_EQ(f.server->round(), 2);
    // The round's end goes out before the new welcome, with the result.
    int stats_at = -1, welcome_at = -1;
    for (int i = 0; i < static_cast<int>(f.received.size()); ++i) {
        if (f.received[i][0] == Proto::TAG_STATS && decoded<Proto::Stats>(f.received[i]).round_over)
            stats_at = i;
        if (f.received[i][0] == Proto::TAG_WELCOME) welcome_at = i;
    }
    ASSERT_GE(stats_at, 0);
    ASSERT_GT(welcome_at, stats_at);
    EXPECT_EQ(decoded<Proto::Welcome>(f.received[welcome_at]).round, 2);
    EXPECT_EQ(f.server->world().tick, 0);

    // Inputs in flight from the old round acknowledge its snapshots: passed over.
    f.send(input(++seq, old_round.latest_id(), 1.0));
    f.update();
    // old_round.latest_id() is not 0, so this input belongs to the old round: no step is taken and
    // the client has not entered.
    EXPECT_EQ(f.server->world().tick, 0);
    EXPECT_FALSE(f.server->client_in_round());
    f.run_for(300ms);
    // The round's first welcome plus one repeat, since WELCOME_REPEAT is 250 ms and 300 ms have
    // passed.
    EXPECT_EQ(f.with_tag(Proto::TAG_WELCOME).size(), 2u);  // repeated while the client is away

    // The client's first input of the round acknowledges nothing; then full snapshots until an
    // acknowledgement of this round comes back.
    f.forget_received();
    Proto::DeltaDecoder new_round;
    // Ack 0 enters the round, and this input is stepped at once, giving tick 1.
    f.send(input(++seq, 0, 1.0));
    f.run_for(34ms);
    EXPECT_TRUE(f.server->client_in_round());
    EXPECT_EQ(f.server->world().tick, 1);
    // The test decodes only after this second input, so it too acknowledges nothing and the
    // snapshots of ticks 1 and 2 both go out whole.
    f.send(input(++seq, 0, 1.0));
    f.run_for(34ms);
    auto snapshots = f.with_tag(Proto::TAG_SNAPSHOT);
    ASSERT_EQ(snapshots.size(), 2u);
    for (const Proto::Datagram& d : snapshots) {
        EXPECT_EQ(le32(d, 9), 0u);
        auto s = new_round.decode(d);
        ASSERT_TRUE(s);
        new_round.keep_baseline(s->snapshot.tick, s->cars);
    }
    f.forget_received();
    // Acknowledging tick 2, the newest kept, makes the next snapshot a delta against it, so offset
    // 9 reads 2.
    f.send(input(++seq, new_round.latest_id(), 1.0));
    f.run_for(34ms);
    snapshots = f.with_tag(Proto::TAG_SNAPSHOT);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(le32(snapshots[0], 9), 2u);
    EXPECT_TRUE(new_round.decode(snapshots[0]));

    f.run_for(500ms);
    const auto roster = decoded<Proto::Roster>(f.with_tag(Proto::TAG_ROSTER).at(0));
    EXPECT_EQ(roster.version, 2);  // rosters keep counting up across rounds
    const auto stats = decoded<Proto::Stats>(f.with_tag(Proto::TAG_STATS).at(0));
    EXPECT_FALSE(stats.round_over);
    EXPECT_LE(stats.version, 2);  // statistics start again
}

TEST(GameServerRounds, AnEndedRoundStaysOverForItsTimeWithTheChosenWinner) {
    Options options = quiet_options();
    options.new_round_after = 1.0;
    // Once over, the round is held for 2 s with winner 2 reported.
    options.round_over_for = 2.0;
    options.winner = 2;
    ServerFixture f(options);
    f.join();
    f.update();
    uint32_t seq = 0;
    // One input per 33 ms keeps the world stepping about once per tick, so round time and tick
    // count stay close.
    auto play_for = [&](std::chrono::milliseconds span) {
        for (auto end = f.now + span; f.now < end;) {
            f.send(input(++seq, 0));
            f.run_for(33ms);
        }
    };
    play_for(900ms);
    for (const Proto::Datagram& d : f.with_tag(Proto::TAG_STATS))
        EXPECT_FALSE(decoded<Proto::Stats>(d).round_over);
    f.forget_received();

    // Over after 1 s: the result at once, then again with every lobby update, while snapshots
    // of the ended round go on and no welcome comes.
    play_for(1900ms);
    EXPECT_EQ(f.server->round(), 1);
    EXPECT_TRUE(f.with_tag(Proto::TAG_WELCOME).empty());
    EXPECT_FALSE(f.with_tag(Proto::TAG_SNAPSHOT).empty());
    const auto over = f.with_tag(Proto::TAG_STATS);
    // The result goes out at once and again with each lobby update every 500 ms during the hold,
    // so at least three copies arrive in these 1.9 s.
    ASSERT_GE(over.size(), 3u);
    for (const Proto::Datagram& d : over) {
        const auto stats = decoded<Proto::Stats>(d);
        EXPECT_TRUE(stats.round_over);
        EXPECT_EQ(stats.winner, 2);
        // 1 s of round at 30 ticks per second: the end is announced as tick 30.
        EXPECT_EQ(stats.round_ends_tick, 30);
    }
    f.forget_received();

    // The next round 2 s after the end.
    play_for(300ms);
    EXPECT_EQ(f.server->round(), 2);
    ASSERT_EQ(f.with_tag(Proto::TAG_WELCOME).size(), 1u);
}

TEST(GameServerRounds, WithoutAWinnerChosenTheLeaderWinsOrItIsADraw) {
    Options options = quiet_options();
    // Half-second rounds, with no hold and no winner chosen.
    options.new_round_after = 0.5;
    ServerFixture f(options);
    f.join();
    f.update();
    f.send(input(1, 0));
    f.run_for(600ms);
    ASSERT_EQ(f.server->round(), 2) << "no hold: the next round at once";
    // Nobody scored, so every round-over statistic reports no winner, which is the draw.
    for (const Proto::Datagram& d : f.with_tag(Proto::TAG_STATS)) {
        const auto stats = decoded<Proto::Stats>(d);
        if (stats.round_over) EXPECT_EQ(stats.winner, std::nullopt);
    }
}

TEST(GameServerStats, AWreckByAnotherCarIsAKillEvent) {
    Options options = quiet_options();
    options.bots = 1;
    // Bots stand still, so a rocket aimed from the player's start at the bot's starting position
    // can reach it.
    options.bots_still = true;
    ServerFixture f(options);
    f.join();
    f.update();
    const Proto::CarState& bot = f.server->welcome().cars.at(1);
    const double aim = std::atan2(bot.y - TestServer::PLAYER_START.y, bot.x - TestServer::PLAYER_START.x);
    for (uint32_t seq = 1; seq <= 100; ++seq) {
        Proto::InputMessage m = input(seq, 0);
        m.aim = aim;
        // Fire on seqs 1, 6, 11 and 16: four rockets, matching rockets_fired below.
        m.fire = seq % 5 == 1 && seq <= 20;
        f.send(m);
        f.update();
    }
    f.run_for(500ms);
    const auto stats = decoded<Proto::Stats>(f.with_tag(Proto::TAG_STATS).back());
    ASSERT_EQ(stats.events.size(), 1u);
    // Events are numbered from 1; the kill credits the player's car id 1 and names the bot as
    // victim.
    EXPECT_EQ(stats.events[0].seq, 1);
    EXPECT_EQ(stats.events[0].kind, Proto::EVENT_KILL);
    EXPECT_EQ(stats.events[0].actor, 1);
    EXPECT_EQ(stats.events[0].victim, bot.id);
    EXPECT_EQ(stats.players.at(0).kills, 1);
    EXPECT_EQ(stats.players.at(0).rockets_fired, 4);
    EXPECT_EQ(stats.players.at(1).deaths, 1);
    // The version has moved past 1 because the statistics changed after their first announcement.
    EXPECT_GT(stats.version, 1);
}

TEST(GameServerStats, AskedToItKillsTheFirstBotInPlayForThePlayerEverySoOften) {
    Options options = quiet_options();
    options.bots = 2;
    options.bots_still = true;
    // Every 1 s, that is every 30 ticks, the server wrecks the first bot in play and credits the
    // player.
    options.kill_every = 1.0;
    ServerFixture f(options);
    f.join();
    f.update();
    // 65 inputs, one step each, carry the world past tick 60.
    for (uint32_t seq = 1; seq <= 65; ++seq) {
        f.send(input(seq, 0));
        f.update();
    }
    f.run_for(1500ms);
    const auto stats = decoded<Proto::Stats>(f.with_tag(Proto::TAG_STATS).back());
    // Ticks 30 and 60: the first bot, then, while it waits to respawn, the second.
    ASSERT_EQ(stats.events.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(stats.events[i].kind, Proto::EVENT_KILL);
        EXPECT_EQ(stats.events[i].actor, TestServer::PLAYER_CAR_ID);
        EXPECT_EQ(stats.events[i].victim, f.server->welcome().cars.at(1 + i).id);
    }
    EXPECT_EQ(stats.players.at(0).kills, 2);
}

TEST(GameServerArena, ABotParkedAheadStandsInTheLineOfFireUntilWrecked) {
    Options options = quiet_options();
    options.bots = 2;
    // The first bot is parked 700 units along x from the player's start, facing back toward it.
    options.bot_ahead = 700;
    ServerFixture f(options);
    f.join();
    f.update();
    const Proto::CarState& parked = f.server->welcome().cars.at(1);
    EXPECT_EQ(parked.id, 2);
    EXPECT_EQ(parked.x, TestServer::PLAYER_START.x + 700);
    EXPECT_EQ(parked.y, TestServer::PLAYER_START.y);
    EXPECT_DOUBLE_EQ(parked.heading, 3.141592653589793) << "facing the player";
    const Proto::CarState driven = f.server->welcome().cars.at(2);

    // Rockets fired straight ahead (aim 0, the player's heading) wreck it; the other bot drives.
    for (uint32_t seq = 1; seq <= 60; ++seq) {
        Proto::InputMessage m = input(seq, 0);
        // Fire on seqs 1 and 6: two rockets, the hits the final check needs to wreck the parked
        // bot.
        m.fire = seq % 5 == 1 && seq <= 10;
        f.send(m);
        f.update();
        const Sim::Car* car = f.server->world().car(2);
        ASSERT_NE(car, nullptr);
        // The parked bot must not move while in play; after its wreck its position is no longer
        // checked.
        if (car->in_play()) {
            EXPECT_EQ(car->pos, (Sim::Vec2{parked.x, parked.y})) << "never driven, tick " << seq;
        }
    }
    EXPECT_GT(f.server->world().car(2)->respawn_in, 0) << "two direct hits wreck it";
    // The other bot, id 3, has been driven away from its start.
    EXPECT_NE(f.server->world().car(3)->pos, (Sim::Vec2{driven.x, driven.y}));
}

TEST(GameServerLife, StopsAtItsLifetimeAfterSilenceAndOnLeaveWhenAsked) {
    Options options = quiet_options();
    options.lifetime = 3.0;
    options.idle_exit = 1.0;
    ServerFixture f(options);
    const TestServer::Time start = f.now;
    // Silence counts from construction: with no datagram at all, the 1 s limit is reached at
    // exactly start + 1 s.
    EXPECT_FALSE(f.server->stop_reason(start + 999ms));
    EXPECT_TRUE(f.server->stop_reason(start + 1s));
    f.now = start + 900ms;
    // receive() alone, without update(), resets the silence clock, so the limit moves to 1.9 s.
    f.join();
    EXPECT_FALSE(f.server->stop_reason(start + 1800ms));
    EXPECT_EQ(f.server->stop_reason(start + 1900ms), "no client datagram for 1 s");
    f.now = start + 2900ms;
    f.join();
    // The join at 2.9 s keeps the silence limit away, so the lifetime is the reason at 3 s.
    EXPECT_EQ(f.server->stop_reason(start + 3s), "lifetime of 3 s over");
    // next_deadline() includes the end of the lifetime, so a caller that sleeps until it wakes in
    // time to stop.
    EXPECT_LE(f.server->next_deadline(), start + 3s);

    // A limit of 0 is none: such a server runs until it is stopped or its client leaves.
    Options unlimited = quiet_options();
    unlimited.lifetime = 0.0;
    unlimited.idle_exit = 0.0;
    ServerFixture forever(unlimited);
    EXPECT_FALSE(forever.server->stop_reason(forever.now + 24h));
    forever.join();
    forever.update();
    EXPECT_FALSE(forever.server->stop_reason(forever.now + 24h));

    // Without --exit-on-leave a leave frees the arena for a new client, who starts at round 1.
    ServerFixture g;
    g.join();
    g.update();
    g.deliver(Proto::encode_leave(Proto::LeaveRequest()));
    EXPECT_FALSE(g.server->stop_reason(g.now));
    g.join(OTHER);
    const auto out = g.update(OTHER);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(decoded<Proto::Welcome>(out[0]).round, 1);

    Options leaving = quiet_options();
    leaving.exit_on_leave = true;
    ServerFixture h(leaving);
    h.join();
    h.deliver(Proto::encode_leave(Proto::LeaveRequest()), OTHER);  // not its client
    EXPECT_FALSE(h.server->stop_reason(h.now));
    h.deliver(Proto::encode_leave(Proto::LeaveRequest()));
    EXPECT_EQ(h.server->stop_reason(h.now), "the client left");
}

TEST(GameServerLog, EveryInputDatagramIsLoggedInHex) {
    // A per-process file name keeps parallel runs of this test apart.
    const auto path = std::filesystem::temp_directory_path() /
                      ("korvane-input-log-" + std::to_string(::getpid()) + ".txt");
    Options options = quiet_options();
    options.input_log = path.string();
    {
        // The fixture is destroyed at the closing brace, and with it the server's ofstream, which
        // closes the log so its lines can be read.
        ServerFixture f(options);
        f.send(input(1, 0));  // before any join: still logged
        f.join();
        f.send(input(0x0A0B0C0D, 7, 1.0, -1.0));
        // A truncated input is logged byte for byte too: every datagram with the input tag is
        // recorded, whether or not it decodes.
        f.deliver(Proto::Datagram{Proto::TAG_INPUT, 0xFF});
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0101000000000000000000000000");
    EXPECT_EQ(lines[1], "010d0c0b0a07000000649c000000");
    EXPECT_EQ(lines[2], "01ff");
}

TEST(GameServerLog, EveryDatagramIsLoggedWithItsTimeAndTheRoundItCameIn) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("korvane-datagram-log-" + std::to_string(::getpid()) + ".txt");
    Options options = quiet_options();
    options.datagram_log = path.string();
    {
        ServerFixture f(options);
        f.deliver(Proto::Datagram{Proto::TAG_LEAVE, '{', '}'});  // before any client: round 0
        f.now += 120ms;
        // The join is logged with round 0: the datagram is written before the join starts round 1.
        f.join();
        f.update();
        f.now += 1500ms;
        f.send(input(0x0A0B0C0D, 7, 1.0, -1.0));
        // An empty datagram is logged too, with nothing after its round.
        f.deliver(Proto::Datagram{});
        f.deliver(Proto::Datagram{Proto::TAG_LEAVE, '{', '}'});
        f.deliver(Proto::Datagram{Proto::TAG_LEAVE, '{', '}'});  // the arena is free again
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(path);
    const auto join = Proto::encode_join(Proto::JoinRequest("Ann"));
    std::string join_hex;
    // Builds the expected hex the way the log writes it, two lowercase digits per byte, high
    // nibble first.
    for (uint8_t b : join) {
        static constexpr char DIGITS[] = "0123456789abcdef";
        join_hex += DIGITS[b >> 4];
        join_hex += DIGITS[b & 15];
    }
    ASSERT_EQ(lines.size(), 6u);
    // Each line holds the milliseconds since the server's start, the round, and the bytes in
    // lowercase hex; 1620 is 120 ms plus 1500 ms.
    EXPECT_EQ(lines[0], "0 0 027b7d");
    EXPECT_EQ(lines[1], "120 0 " + join_hex);
    EXPECT_EQ(lines[2], "1620 1 010d0c0b0a07000000649c000000");
    EXPECT_EQ(lines[3], "1620 1 ");
    EXPECT_EQ(lines[4], "1620 1 027b7d");
    EXPECT_EQ(lines[5], "1620 0 027b7d");
}

}  // namespace
