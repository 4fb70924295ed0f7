/*
 * Exercises the client session against SessionFixture's fake transport. Inputs are quantised,
 * encoded, sent and predicted locally, and kept in a bounded queue until acknowledged. poll()
 * drains the inbox: it applies only newer snapshots, welcomes, rosters and stats, then replays the
 * pending inputs to rebuild the prediction. start_round resets the world and the queues, but some
 * counters and the roster survive it.
 */
#include "proto/client_session.h"

#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>
#include <string>

#include "proto/input_message.h"
#include "session_fixture.h"

namespace {

using ProtoTest::SessionFixture;
using ProtoTest::json_datagram;

// Reads four bytes at `at` as a little-endian unsigned value; the top byte is cast first so that
// shifting it by 24 cannot overflow a signed int.
uint32_t le32(const Proto::Datagram& d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

TEST(InputQuantisation, AxesRoundToHundredthsWithTiesToEven) {
    struct Case {
        double value;
        int8_t expected;
    };
    // Each axis is multiplied by 100, rounded half to even and clamped to int8: 0.125 → 12.5 → 12,
    // 0.375 → 37.5 → 38, 2.0 → 200 → 127, −2.0 → −128.
    const Case cases[] = {
        {1.0, 100},  {-1.0, -100}, {0.125, 12}, {0.375, 38}, {0.005, 0},
        {0.025, 2},  {-0.125, -12}, {1.27, 127}, {2.0, 127},  {-2.0, -128},
    };
    for (const Case& c : cases) EXPECT_EQ(Proto::quantise_axis(c.value), c.expected) << c.value;
}

TEST(InputQuantisation, AnglesAreSixteenBitTurns) {
    struct Case {
        double aim;
        uint16_t expected;
    };
    // A full turn is 65536 steps, taken modulo 65536. −0.5 rad is about −5215, which wraps to
    // 60321. 7.0 rad is about 73013, which wraps to 7477, and 2π lands on 65536, which is 0.
    const Case cases[] = {
        {0.0, 0},        {std::numbers::pi, 32768}, {-0.5, 60321},
        {-1e-12, 0},     {7.0, 7477},               {6.283185307179586, 0},
        // Huge aims leave a remainder far beyond 64 bits, positive or negative; only its low 16
        // bits are sent.
        {1e300, 0},      {9.721365852646896e30, 6144}, {-1.7344504739263928e31, 53248},
    };
    for (const Case& c : cases) EXPECT_EQ(Proto::quantise_angle(c.aim), c.expected) << c.aim;
}

TEST(InputDatagram, CarriesSeqAckAxesButtonsAndAim) {
    Proto::InputMessage m;
    m.seq = 0x01020304;
    m.ack = 0xA0B0C0D0;
    m.throttle = 1.0;
    m.steer = -1.0;
    m.handbrake = m.drop_flag = m.nitro = m.drop_mine = m.fire = true;
    m.aim = std::numbers::pi;
    const auto bytes = Proto::encode_input(m);
    // Traced layout: tag 0x01, then seq and ack little-endian, throttle 100 (0x64), steer −100
    // (0x9C), all five buttons 0x1F, and aim π as 32768, low byte first.
    const std::array<uint8_t, 14> expected = {0x01, 0x04, 0x03, 0x02, 0x01, 0xD0, 0xC0,
                                              0xB0, 0xA0, 0x64, 0x9C, 0x1F, 0x00, 0x80};
    EXPECT_EQ(bytes, expected);
}

// One button at a time, from the session's arguments to byte 11 of the datagram, against the
// bit values the server reads: handbrake 1, drop flag 2, nitro 4, drop mine 8, fire 16.
TEST(SendInput, EachButtonAloneSetsItsOwnBit) {
    // Each row turns on exactly one button, so a bit shared or shifted between two buttons shows
    // up as a wrong byte.
    const struct {
        const char* name;
        bool handbrake, drop_flag, nitro, drop_mine, fire;
        uint8_t expected;
    } cases[] = {
        {"none", false, false, false, false, false, 0x00},
        {"handbrake", true, false, false, false, false, 0x01},
        {"drop flag", false, true, false, false, false, 0x02},
        {"nitro", false, false, true, false, false, 0x04},
        {"drop mine", false, false, false, true, false, 0x08},
        {"fire", false, false, false, false, true, 0x10},
    };
    for (const auto& c : cases) {
        SessionFixture f;
        f.session.send_input(1, 0.0, 0.0, c.handbrake, c.drop_flag, c.nitro, c.drop_mine, c.fire, 0.0);
        ASSERT_EQ(f.transport.sent.size(), 1u) << c.name;
        EXPECT_EQ(f.transport.sent[0][11], c.expected) << c.name;
    }
}

TEST(SendInput, NumbersSendsAndPredicts) {
    SessionFixture f;
    // The first input gets seq 1 and, with no snapshot yet, ack 0. It is queued as pending and
    // advances only the predicted copy by one tick, moving car 1 past x 400 while the
    // authoritative car stays put.
    f.session.send_input(1, 1.0, 0.0, false, false, false, false, false, 0.5);
    ASSERT_EQ(f.transport.sent.size(), 1u);
    EXPECT_EQ(f.transport.sent[0].size(), 14u);
    EXPECT_EQ(le32(f.transport.sent[0], 1), 1u);  // seq
    EXPECT_EQ(le32(f.transport.sent[0], 5), 0u);  // ack
    EXPECT_EQ(f.session.pending_inputs.size(), 1u);
    EXPECT_EQ(f.session.predicted.tick, 1);
    EXPECT_GT(f.session.predicted.car(1)->pos.x, 400.0);
    EXPECT_EQ(f.session.predicted.car(1)->turret, 0.5);
    EXPECT_EQ(f.session.authoritative.car(1)->pos.x, 400.0);
}

TEST(SendInput, NumberingContinuesAcrossRoundsAndAckRestarts) {
    SessionFixture f;
    for (int i = 0; i < 300; ++i) f.neutral_input();
    f.deliver(SessionFixture::snapshot(50, 10));
    f.session.poll();
    f.neutral_input();
    // The ack carries the tick of the latest applied snapshot (50), not the ack that snapshot
    // reported (10).
    EXPECT_EQ(le32(f.transport.sent.back(), 5), 50u);

    f.session.start_round(ProtoTest::small_welcome(2));
    f.neutral_input();
    // Seq keeps counting across rounds: 301 inputs went out before, so this one is 302. The ack
    // returns to 0 and the old pending inputs are gone.
    EXPECT_EQ(le32(f.transport.sent.back(), 1), 302u);
    EXPECT_EQ(le32(f.transport.sent.back(), 5), 0u);
    EXPECT_EQ(f.session.pending_inputs.size(), 1u);
}

TEST(SendInput, UnacknowledgedInputsAreBoundedOldestFirst) {
    SessionFixture f;
    // Five more inputs than the queue holds: the five oldest (seq 1 to 5) are dropped, so the
    // front is seq 6.
    for (std::size_t i = 0; i < Proto::MAX_PENDING_INPUTS + 5; ++i) f.neutral_input();
    ASSERT_EQ(f.session.pending_inputs.size(), Proto::MAX_PENDING_INPUTS);
    EXPECT_EQ(f.session.pending_inputs.front().seq, 6);
    EXPECT_EQ(f.session.pending_inputs.back().seq,
              static_cast<int32_t>(Proto::MAX_PENDING_INPUTS + 5));
    // Every input still went out and was predicted.
    EXPECT_EQ(f.transport.sent.size(), Proto::MAX_PENDING_INPUTS + 5);
    EXPECT_EQ(f.session.predicted.tick, static_cast<int64_t>(Proto::MAX_PENDING_INPUTS + 5));
}

TEST(Poll, AcknowledgedInputsAreForgottenAndTheRestReplayed) {
    struct Case {
        uint32_t ack;
        std::size_t left;
    };
    // Pending inputs with seq ≤ ack are dropped and the rest are replayed on the snapshot. With
    // ack 5, seqs 6 to 8 remain and the predicted tick is 20 + 3 = 23; an ack beyond every seq
    // empties the queue.
    for (const Case c : {Case{0, 8}, Case{5, 3}, Case{8, 0}, Case{100, 0}}) {
        SessionFixture f;
        for (int i = 0; i < 8; ++i) f.session.send_input(1, 1.0, 0.0, false, false, false, false, false, 0);
        f.deliver(SessionFixture::snapshot(20, c.ack));
        f.session.poll();
        ASSERT_EQ(f.session.pending_inputs.size(), c.left) << c.ack;
        if (c.left) {
            EXPECT_EQ(f.session.pending_inputs.front().seq, static_cast<int32_t>(8 - c.left + 1));
        }
        EXPECT_EQ(f.session.authoritative.tick, 20);
        EXPECT_EQ(f.session.predicted.tick, static_cast<int64_t>(20 + c.left)) << c.ack;
        EXPECT_EQ(f.session.authoritative.car(1)->pos.x, 400.0);  // 1600 quarter units
    }
}

TEST(Poll, ReplayClampsAxesOnlyForTheReplay) {
    SessionFixture f;
    SessionFixture g;
    f.session.send_input(1, 5.0, -3.0, false, false, false, false, false, 0);
    g.session.send_input(1, 1.0, -1.0, false, false, false, false, false, 0);
    for (SessionFixture* s : {&f, &g}) {
        s->deliver(SessionFixture::snapshot(20, 0));
        s->session.poll();
    }
    // The queued input keeps its raw throttle of 5, yet after replay both predicted cars sit and
    // move alike, so clamping to ±1 happens only while replaying.
    EXPECT_EQ(f.session.pending_inputs.front().throttle, 5.0);
    EXPECT_EQ(f.session.predicted.car(1)->pos, g.session.predicted.car(1)->pos);
    EXPECT_EQ(f.session.predicted.car(1)->vel, g.session.predicted.car(1)->vel);
}

TEST(Poll, SnapshotsApplyInArrivalOrderOnlyWhenNewer) {
    struct Case {
        const char* name;
        std::vector<uint32_t> ticks;
        int64_t final_tick;
        std::size_t frames;
    };
    // A snapshot is applied only when its tick is newer, but every decoded snapshot is stored as a
    // baseline. latest_id ends at 11 in the first two cases and at 10 when tick 10 arrives twice.
    const Case cases[] = {
        {"in order", {10, 11}, 11, 2},
        {"reordered", {11, 10}, 11, 1},
        {"repeated", {10, 10}, 10, 1},
    };
    for (const Case& c : cases) {
        SessionFixture f;
        for (uint32_t tick : c.ticks) f.deliver(SessionFixture::snapshot(tick));
        f.session.poll();
        EXPECT_EQ(f.session.authoritative.tick, c.final_tick) << c.name;
        EXPECT_EQ(f.session.frames.size(), c.frames) << c.name;
        for (uint32_t tick : c.ticks) EXPECT_TRUE(f.session.decoder.baselines().contains(tick)) << c.name;
        EXPECT_EQ(f.session.decoder.latest_id(), 11u - (c.final_tick == 10)) << c.name;
    }
}

TEST(Poll, OlderSnapshotChangesNothingButBecomesABaseline) {
    SessionFixture f;
    f.deliver(SessionFixture::snapshot(10));
    f.session.poll();
    f.session.send_input(1, 1.0, 0.0, false, false, false, false, false, 0);
    const Proto::TimeSpan first_frame = f.session.frames.back().at;

    // Tick 10 again, now acknowledging seq 1 and moving the car. Because it is not newer, the car,
    // the pending input and the frame list must all stay as they were.
    ProtoTest::SnapshotWriter old = SessionFixture::snapshot(10, 1);
    old.cars[0].car.x = 4000;
    f.deliver(old);
    f.session.poll();
    EXPECT_EQ(f.session.authoritative.car(1)->pos.x, 400.0);
    EXPECT_EQ(f.session.pending_inputs.size(), 1u);
    EXPECT_EQ(f.session.predicted.tick, 11);
    ASSERT_EQ(f.session.frames.size(), 1u);
    EXPECT_EQ(f.session.frames.back().at, first_frame);
}

TEST(Poll, DeltaAgainstAnUnknownBaselineIsDropped) {
    SessionFixture f;
    ProtoTest::SnapshotWriter delta = SessionFixture::snapshot(12);
    // Baseline 9 was never received, so this delta cannot be decoded: nothing is applied and no
    // baseline is stored.
    delta.baseline = 9;
    f.deliver(delta);
    f.session.poll();
    EXPECT_EQ(f.session.authoritative.tick, 0);
    EXPECT_TRUE(f.session.decoder.baselines().empty());
}

TEST(Poll, CarsFollowTheSnapshotListKeepingTheirPlaces) {
    SessionFixture f;
    ProtoTest::SnapshotWriter w;
    w.tick = 5;
    w.cars.push_back({ProtoTest::packed_car(9, 100)});  // new
    w.cars.push_back({ProtoTest::packed_car(1, 200)});  // car 2 is gone
    f.deliver(w);
    f.session.poll();
    std::vector<int32_t> ids;
    // Authoritative cars iterate by ascending id (1 before 9), whatever their order in the
    // snapshot. Car 2, absent from the list, is gone from the predicted state too, and packed x
    // 200 reads back as 50.
    for (const auto& [id, car] : f.session.authoritative.cars) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 9}));
    EXPECT_EQ(f.session.predicted.car(2), nullptr);
    EXPECT_EQ(f.session.authoritative.car(1)->pos.x, 50.0);
}

TEST(Poll, CarsKeepWhatTheWireDoesNotCarry) {
    SessionFixture f;
    // These fields are set by hand before a snapshot that does not carry them, so applying it must
    // leave them alone.
    f.session.authoritative.car(1)->airborne = true;
    f.session.authoritative.car(1)->last_hit_by = 2;
    f.deliver(SessionFixture::snapshot(5));
    f.session.poll();
    EXPECT_TRUE(f.session.authoritative.car(1)->airborne);
    EXPECT_EQ(f.session.authoritative.car(1)->last_hit_by, 2);
}

TEST(Poll, FlagsScoresAndWeapons) {
    SessionFixture f;
    ProtoTest::SnapshotWriter w = SessionFixture::snapshot(5);
    w.flags = {{0x01, 2, 800, 820, 255}, {0x03, 255, 40, 40, 255}};  // team 1 carried; team 3 has no flag
    w.scores = {{1, 2}, {0, 1}};
    w.mines = {{7, 0x81, 2, 400, 400}};
    w.rockets = {{3, 0x01, 2, 100, 100, 800, 0, 0}};
    w.crates = {{4, 3, 1000, 1000, 40, 100}};
    f.deliver(w);
    f.session.poll();
    const Sim::GameState& s = f.session.authoritative;
    ASSERT_EQ(s.flags.size(), 2u);
    EXPECT_EQ(s.flags[0].pos, (Sim::Vec2{100, 100}));  // not mentioned: unchanged
    EXPECT_TRUE(s.flags[0].at_home);
    // Flag positions come in quarter units: 800 and 820 become 200 and 205.
    EXPECT_EQ(s.flags[1].pos, (Sim::Vec2{200, 205}));
    EXPECT_EQ(s.flags[1].carrier, 2);
    EXPECT_FALSE(s.flags[1].at_home);
    EXPECT_EQ(s.flags[1].home, (Sim::Vec2{1900, 1900}));
    std::vector<std::pair<int32_t, int32_t>> scores(s.scores.begin(), s.scores.end());
    // Scores keep the order the snapshot lists them in.
    EXPECT_EQ(scores, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {0, 1}}));
    ASSERT_EQ(s.mines.size(), 1u);
    EXPECT_TRUE(s.mines[0].armed);
    EXPECT_EQ(s.mines[0].owner, 2);
    ASSERT_EQ(s.rockets.size(), 1u);
    EXPECT_EQ(s.rockets[0].vel.x, 100.0);
    ASSERT_EQ(s.crates.size(), 1u);
    EXPECT_EQ(s.crates[0].item, Sim::CrateItem::Nitro);
    EXPECT_EQ(s.next_mine_id, 1);

    // A snapshot without scores empties the table.
    f.deliver(SessionFixture::snapshot(6));
    // Tick 6 lists no scores and no flags, so the score table empties while flag 1 keeps carrier
    // 2.
    f.session.poll();
    EXPECT_TRUE(f.session.authoritative.scores.empty());
    EXPECT_EQ(f.session.authoritative.flags[1].carrier, 2);
}

TEST(Poll, UnknownCrateItemFailsOnlyWhenApplied) {
    SessionFixture f;
    ProtoTest::SnapshotWriter w = SessionFixture::snapshot(5);
    w.crates = {{4, 4, 1000, 1000, 0, 0}};
    // Tick 5 is applied first, so the same-tick w that follows is only decoded as a baseline and
    // its bad crate item never becomes state.
    f.deliver(SessionFixture::snapshot(5));
    f.session.poll();
    f.deliver(w);  // same tick: only a baseline, never applied
    EXPECT_NO_THROW(f.session.poll());

    // At tick 6, w is newer, so applying it converts crate item 4 and throws. The poll stops
    // there, leaving snapshot 7 undecoded, as the missing baseline 7 shows.
    w.tick = 6;
    f.deliver(w);
    f.deliver(SessionFixture::snapshot(7));  // behind the failure: left unread
    try {
        f.session.poll();
        FAIL() << "applied an unknown crate item";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unknown enum Sim::CrateItem value: 4");
    }
    EXPECT_FALSE(f.session.decoder.baselines().contains(7));
}

TEST(Poll, WelcomesOnlyForNewerRounds) {
    SessionFixture f;
    const auto welcome_text = [](int round) {
        return R"({"player_car_id":1,"width":100,"height":100,"walls":[],"bases":{},"flag_homes":{},"cars":[],"round":)" +
               std::to_string(round) + "}";
    };
    // Round 1 is the session's current round, so it is not newer and is ignored.
    f.transport.inbox.push_back(json_datagram(Proto::TAG_WELCOME, welcome_text(1)));
    f.session.poll();
    EXPECT_FALSE(f.session.pending_welcome.has_value());

    // Rounds 3 and 2 are both newer than 1, and the later arrival replaces the earlier one. The
    // session's own round changes only when start_round is called.
    f.transport.inbox.push_back(json_datagram(Proto::TAG_WELCOME, welcome_text(3)));
    f.transport.inbox.push_back(json_datagram(Proto::TAG_WELCOME, welcome_text(2)));
    f.session.poll();
    ASSERT_TRUE(f.session.pending_welcome.has_value());
    EXPECT_EQ(f.session.pending_welcome->round, 2);
    EXPECT_EQ(f.session.round, 1);
}

TEST(Poll, RostersOnlyWhenNewer) {
    SessionFixture f;
    const auto roster = [](int version, const char* nick) {
        return json_datagram(Proto::TAG_ROSTER,
                             R"({"version":)" + std::to_string(version) +
                                 R"(,"players":[{"id":1,"team":0,"nick":")" + nick + R"("}]})");
    };
    // roster_changed is raised for a newer version, and it is left to the caller to clear, as done
    // here.
    f.transport.inbox.push_back(roster(4, "first"));
    f.session.poll();
    ASSERT_TRUE(f.session.roster_changed);
    EXPECT_EQ(f.session.roster_version, 4);
    f.session.roster_changed = false;

    // An equal or lower version is ignored, so the nickname from version 4 stays.
    f.transport.inbox.push_back(roster(4, "same version"));
    f.transport.inbox.push_back(roster(3, "older"));
    f.session.poll();
    EXPECT_FALSE(f.session.roster_changed);
    EXPECT_EQ(f.session.roster->players.at(0).nick, "first");

    f.session.start_round(ProtoTest::small_welcome(2));
    EXPECT_EQ(f.session.roster_version, 4);  // kept across rounds
    EXPECT_TRUE(f.session.roster.has_value());
}

TEST(Poll, StatsEventsAreTakenOnceInOrderWhateverTheVersion) {
    SessionFixture f;
    const auto stats = [](int version, std::vector<int> seqs) {
        std::string events;
        for (int seq : seqs) {
            if (!events.empty()) events += ',';
            events += R"({"seq":)" + std::to_string(seq) + R"(,"kind":0,"actor":1,"victim":2,"team":0})";
        }
        return json_datagram(Proto::TAG_STATS, R"({"version":)" + std::to_string(version) +
                                                   R"(,"players":[],"events":[)" + events + "]}");
    };
    // Events are taken in list order only when their seq exceeds last_event_seq: 5 is taken, 3 is
    // skipped, 6 is taken.
    f.transport.inbox.push_back(stats(7, {5, 3, 6}));
    f.session.poll();
    ASSERT_EQ(f.session.new_events.size(), 2u);
    EXPECT_EQ(f.session.new_events[0].seq, 5);
    EXPECT_EQ(f.session.new_events[1].seq, 6);
    EXPECT_EQ(f.session.last_event_seq, 6);
    EXPECT_EQ(f.session.stats_version, 7);

    f.transport.inbox.push_back(stats(2, {6, 9}));  // old version, one new event
    f.session.poll();
    // The stale version leaves stats_version at 7, but event 9 is still appended after 5 and 6;
    // new_events accumulates across polls.
    EXPECT_EQ(f.session.stats_version, 7);
    ASSERT_EQ(f.session.new_events.size(), 3u);
    EXPECT_EQ(f.session.new_events[2].seq, 9);

    // A new round resets the event and stats counters and forgets the stats, unlike the roster.
    f.session.start_round(ProtoTest::small_welcome(2));
    EXPECT_EQ(f.session.stats_version, 0);
    EXPECT_EQ(f.session.last_event_seq, 0);
    EXPECT_TRUE(f.session.new_events.empty());
    EXPECT_FALSE(f.session.stats.has_value());
}

TEST(Poll, IgnoresEmptyUnknownAndRejectDatagrams) {
    SessionFixture f;
    // An empty datagram, a bare join tag, unknown tag 200 and a reject with non-JSON text are all
    // skipped without throwing.
    f.transport.inbox = {{}, {Proto::TAG_JOIN}, {200, 1, 2}, json_datagram(Proto::TAG_REJECT, "not json")};
    EXPECT_NO_THROW(f.session.poll());
    EXPECT_EQ(f.session.authoritative.tick, 0);
}

TEST(Poll, BadJsonEndsThePollWithItsFailure) {
    SessionFixture f;
    // The broken roster throws before the snapshot behind it is read, so the tick stays 0.
    f.transport.inbox = {json_datagram(Proto::TAG_ROSTER, "{"), SessionFixture::snapshot(3).encode()};
    EXPECT_ANY_THROW(f.session.poll());
    EXPECT_EQ(f.session.authoritative.tick, 0);
}

TEST(Poll, FramesKeepAboutOneSecond) {
    SessionFixture f;
    for (uint32_t tick = 1; tick <= 4; ++tick) {
        f.deliver(SessionFixture::snapshot(tick));
        f.session.poll();
        f.advance_ms(500);
    }
    // Frames at 0, 500, 1000 and 1500 ms; the last was recorded at 1500, so 0 is dropped and 500
    // (exactly one second old) stays.
    ASSERT_EQ(f.session.frames.size(), 3u);
    // Tick 1 was recorded at 0 ms, so tick 2, recorded at 500 ms, is the oldest frame kept.
    EXPECT_EQ(f.session.frames.front().snapshot.tick, 2);
}

TEST(StartRound, ResetsTheWorldAndTheQueues) {
    SessionFixture f;
    f.neutral_input();
    f.deliver(SessionFixture::snapshot(40));
    f.session.poll();
    Proto::Welcome next = ProtoTest::small_welcome(5);
    next.player_car_id = 2;
    f.session.pending_welcome = next;
    f.session.start_round(next);
    // The new welcome supplies car id 2 and round 5. Ticks, pending inputs, frames and the decoder
    // all start again from zero, and the pending welcome is cleared.
    EXPECT_EQ(f.session.car_id, 2);
    EXPECT_EQ(f.session.round, 5);
    EXPECT_EQ(f.session.authoritative.tick, 0);
    EXPECT_EQ(f.session.predicted.tick, 0);
    EXPECT_TRUE(f.session.pending_inputs.empty());
    EXPECT_TRUE(f.session.frames.empty());
    EXPECT_EQ(f.session.decoder.latest_id(), 0u);
    EXPECT_FALSE(f.session.pending_welcome.has_value());
    EXPECT_EQ(f.session.input_seq, 1);
    EXPECT_EQ(f.session.predicted.map, f.session.authoritative.map);
}

}  // namespace
