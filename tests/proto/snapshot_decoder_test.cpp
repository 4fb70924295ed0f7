/*
 * Tests DeltaDecoder and the conversion of packed records into Snapshot values. Datagrams come
 * from SnapshotWriter, or are written by hand where the writer's shared mask constants could hide
 * a mistake. Each test checks the raw PackedCar list of the result, the scaled Snapshot, or the
 * failure text that outcome captures. The baseline tests show how calls fit together: decode only
 * reads the baseline table, the caller records each decoded car list with keep_baseline, and a
 * later delta is merged over the recorded list its header names.
 */
#include "proto/snapshot_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "failure_text.h"
#include "proto/decode_server.h"
#include "snapshot_writer.h"

namespace {

using Proto::CarState;
using Proto::DeltaDecoder;
using Proto::PackedCar;
using Proto::Snapshot;
using ProtoTest::outcome;
using ProtoTest::SnapshotWriter;
namespace Field = Proto::CarField;

// Angles below are compared with exact equality, so the expected values are formed from this same
// constant.
constexpr double TWO_PI = 6.283185307179586;

// Every field is nonzero and a multiple of its scale, so a lost or swapped field shows and each
// decoded value is exact. For example, x 400 becomes 100.0 and vx -16 becomes -2.0.
PackedCar full_car(uint8_t id) {
    PackedCar c;
    c.id = id;
    c.bits = 0x11;  // team 1, carrying the flag of team 2
    c.x = 400;
    c.y = -80;
    c.z = 12;
    c.heading = 0x4000;
    c.vx = -16;
    c.vy = 24;
    c.vz = -8;
    c.avel = 1500;
    c.health = 480;
    c.respawn_in = 20;
    c.protect = 150;
    c.nitro = 2;
    c.nitro_time = 45;
    c.impact = 10;
    c.mines = 4;
    c.turret = 0xC000;
    c.rockets = 17;
    return c;
}

// One record of every kind, with a trailer that must be ignored.
SnapshotWriter rich_snapshot() {
    SnapshotWriter w;
    w.tick = 1000;
    w.ack = 77;
    // The first car uses the default mask and so sends every field; the second sends only x,
    // health and rockets.
    w.cars = {{full_car(5)}, {full_car(9), Field::X | Field::HEALTH | Field::ROCKETS}};
    w.flags = {{0x05, 9, 100, 200, 255}, {0x02, 255, -4, 8, 5}};
    w.scores = {{0, 3}, {2, 1}};
    w.mines = {{7, 0x81, 5, 40, 44}};
    w.rockets = {{300, 0x0A, 9, 1, 2, -80, 160, 255}};
    w.crates = {{12, 3, 400, 404, 800, 6000}};
    return w;
}

// Decodes with a fresh decoder holding no baselines. A failed decode is recorded as a test
// failure, and an empty Snapshot is returned so the checks can go on.
Snapshot decode_full(const std::vector<uint8_t>& datagram) {
    auto decoded = DeltaDecoder().decode(datagram);
    EXPECT_TRUE(decoded.has_value());
    return decoded ? decoded->snapshot : Snapshot();
}

TEST(SnapshotDecoder, EmptySnapshotIsTwentyThreeBytes) {
    SnapshotWriter w;
    w.tick = 4294967295u;
    w.ack = 4294967295u;
    const std::vector<uint8_t> bytes = w.encode();
    // 23 bytes is the header with every record count zero. A tick and ack at the top of the
    // unsigned range must come back without sign or width loss.
    ASSERT_EQ(bytes.size(), 23u);
    const Snapshot s = decode_full(bytes);
    EXPECT_EQ(s.kind, "snapshot");
    EXPECT_EQ(s.tick, 4294967295);
    EXPECT_EQ(s.ack, 4294967295u);
    EXPECT_TRUE(s.cars.empty() && s.flags.empty() && s.scores.empty());
    EXPECT_TRUE(s.mines.empty() && s.rockets.empty() && s.crates.empty());

    const DeltaDecoder decoder;
    const auto cut = [&](std::size_t n) {
        return outcome([&] { decoder.decode(std::span(bytes).first(n)); });
    };
    // Following the width rule of expected_cut_failure, a cut after 15 bytes lands in an 8-bit
    // field and a cut after 22 in a wider one. An empty datagram reports end of file, as a missing
    // tag does.
    EXPECT_EQ(cut(22), "EndOfFileError: End of file reached");
    EXPECT_EQ(cut(15), "NilAssertionError: Nil assertion failed");
    EXPECT_EQ(cut(0), "EndOfFileError: End of file reached");
}

TEST(SnapshotDecoder, ConvertsEveryRecord) {
    const Snapshot s = decode_full(rich_snapshot().encode());
    EXPECT_EQ(s.tick, 1000);
    EXPECT_EQ(s.ack, 77u);

    ASSERT_EQ(s.cars.size(), 2u);
    const CarState& car = s.cars[0];
    EXPECT_EQ(car.id, 5);
    EXPECT_EQ(car.team, 1);
    EXPECT_FALSE(car.fell);
    EXPECT_EQ(car.carrying, 2);
    // Scales traced from full_car: x, y and z are quarters (400 to 100.0) and velocities eighths
    // (24 to 3.0). avel is in thousandths, respawn_in in fortieths (20 to 0.5), protect in
    // hundredths and nitro_time in thirtieths. impact is multiplied by 8 (10 to 80.0), and health
    // is unscaled.
    EXPECT_EQ(car.x, 100.0);
    EXPECT_EQ(car.y, -20.0);
    EXPECT_EQ(car.z, 3.0);
    // 0x4000 is a quarter of the 65536 raw units in a turn.
    EXPECT_EQ(car.heading, TWO_PI / 4);
    EXPECT_EQ(car.vx, -2.0);
    EXPECT_EQ(car.vy, 3.0);
    EXPECT_EQ(car.vz, -1.0);
    EXPECT_EQ(car.avel, 1.5);
    EXPECT_EQ(car.health, 480.0);
    EXPECT_EQ(car.respawn_in, 0.5);
    EXPECT_EQ(car.protect, 1.5);
    EXPECT_EQ(car.nitro, 2);
    EXPECT_EQ(car.nitro_time, 1.5);
    EXPECT_EQ(car.impact, 80.0);
    EXPECT_EQ(car.mines, 4);
    EXPECT_EQ(car.turret, 0xC000 * (1.0 / 65536) * TWO_PI);
    EXPECT_EQ(car.rockets, 17);

    // The second car sent three fields; with no baseline the others are zero.
    EXPECT_EQ(s.cars[1].x, 100.0);
    EXPECT_EQ(s.cars[1].health, 480.0);
    EXPECT_EQ(s.cars[1].rockets, 17);
    EXPECT_EQ(s.cars[1].y, 0.0);
    EXPECT_EQ(s.cars[1].carrying, 0);

    ASSERT_EQ(s.flags.size(), 2u);
    // Flag coordinates are quartered, and a carrier or last byte of 255 decodes as nullopt. The
    // first byte supplies the team and the boolean.
    EXPECT_EQ(s.flags[0], (Proto::FlagState{1, 25.0, 50.0, 9, true, std::nullopt}));
    EXPECT_EQ(s.flags[1], (Proto::FlagState{2, -1.0, 2.0, std::nullopt, false, 5}));

    // Copying into a vector checks both the order of the teams and that their keys are the team
    // numbers as strings.
    std::vector<std::pair<std::string, int32_t>> scores(s.scores.begin(), s.scores.end());
    EXPECT_EQ(scores, (std::vector<std::pair<std::string, int32_t>>{{"0", 3}, {"2", 1}}));

    ASSERT_EQ(s.mines.size(), 1u);
    // 0x81 decodes as team 1 with the boolean set, and the position is quartered (40 to 10.0).
    EXPECT_EQ(s.mines[0], (Proto::MineState{7, 1, 10.0, 11.0, 5, true}));
    ASSERT_EQ(s.rockets.size(), 1u);
    // The rocket position is quartered and its velocity divided by 8 (-80 to -10.0). The last byte
    // is divided by 255, so 255 gives 1.0.
    EXPECT_EQ(s.rockets[0], (Proto::RocketState{300, 2, 0.25, 0.5, -10.0, 20.0, 9, 1.0}));
    ASSERT_EQ(s.crates.size(), 1u);
    // Crate z is quartered (800 to 200.0) and the last field divided by 100 (6000 to 60.0).
    EXPECT_EQ(s.crates[0], (Proto::CrateState{12, 3, 100.0, 101.0, 200.0, 60.0}));
}

TEST(SnapshotDecoder, RawValueEdges) {
    struct Case {
        uint32_t mask;
        PackedCar raw;
        bool (*check)(const CarState&);
        const char* what;
    };
    // Each case starts from an all-zero PackedCar and sends only the masked fields, so each check
    // sees one raw edge at a time.
    const auto with = [](auto set) {
        PackedCar p;
        set(p);
        return p;
    };
    // Car bits: the low two bits are the team, bit 2 is fell, and bits 3 to 5 are the carried
    // flag, with 7 meaning none. Bits 6 and 7 are ignored, so 0xC2 is team 2 carrying flag 0. x is
    // signed, so raw -1 gives -0.25.
    const std::vector<Case> cases = {
        {Field::BITS, with([](PackedCar& p) { p.bits = 0x3C; }),
         [](const CarState& s) { return s.team == 0 && s.fell && !s.carrying; }, "bits 0x3C"},
        {Field::BITS, with([](PackedCar& p) { p.bits = 0x3F; }),
         [](const CarState& s) { return s.team == 3 && s.fell && !s.carrying; }, "bits 0x3F"},
        {Field::BITS, with([](PackedCar& p) { p.bits = 0xC2; }),
         [](const CarState& s) { return s.team == 2 && !s.fell && s.carrying == 0; }, "bits 6 and 7 ignored"},
        {Field::HEADING, with([](PackedCar& p) { p.heading = 0x8000; }),
         [](const CarState& s) { return s.heading == 3.141592653589793; }, "heading half a turn"},
        {Field::HEADING, with([](PackedCar& p) { p.heading = 0xFFFF; }),
         [](const CarState& s) { return s.heading == 65535 * (1.0 / 65536) * TWO_PI && s.heading < TWO_PI; },
         "heading just short of a turn"},
        {Field::X, with([](PackedCar& p) { p.x = -1; }),
         [](const CarState& s) { return s.x == -0.25; }, "x raw 0xFFFF"},
        {Field::AVEL, with([](PackedCar& p) { p.avel = -500; }),
         [](const CarState& s) { return s.avel == -0.5; }, "avel -500"},
        {Field::HEALTH, with([](PackedCar& p) { p.health = 0xFFFF; }),
         [](const CarState& s) { return s.health == 65535.0; }, "health unscaled"},
        {Field::NITRO_TIME | Field::RESPAWN_IN | Field::PROTECT,
         with([](PackedCar& p) { p.nitro_time = 255; p.respawn_in = 255; p.protect = 255; }),
         [](const CarState& s) {
             // With raw 255 these are 8.5, 6.375 and 2.55, from dividing by 30, 40 and 100.
             return s.nitro_time == 255 / 30.0 && s.respawn_in == 255 / 40.0 && s.protect == 255 / 100.0;
         },
         "divided timers"},
    };
    for (const Case& k : cases) {
        SnapshotWriter w;
        w.cars = {{k.raw, k.mask}};
        const Snapshot s = decode_full(w.encode());
        ASSERT_EQ(s.cars.size(), 1u) << k.what;
        EXPECT_TRUE(k.check(s.cars[0])) << k.what;
    }
}

// Bytes written by hand, not through the test writer (which shares the decoder's mask
// constants): one car with a single mask bit set, then the field's 1 or 2 bytes, must land in
// that field and in no other. The loopback test server shares these constants too, so only
// fixed values like these can tell a swapped bit or width.
TEST(SnapshotDecoder, EachMaskBitCarriesItsOwnFieldAndWidth) {
    using Set = void (*)(PackedCar&);
    // Each mask bit is paired with the field it must fill and that field's width in bytes.
    const struct {
        uint32_t mask;
        int width;
        Set expect;
    } cases[] = {
        {0x1, 1, [](PackedCar& c) { c.bits = 0x2A; }},
        {0x2, 2, [](PackedCar& c) { c.x = 0x1234; }},
        {0x4, 2, [](PackedCar& c) { c.y = 0x1234; }},
        {0x8, 2, [](PackedCar& c) { c.z = 0x1234; }},
        {0x10, 2, [](PackedCar& c) { c.heading = 0x1234; }},
        {0x20, 2, [](PackedCar& c) { c.vx = 0x1234; }},
        {0x40, 2, [](PackedCar& c) { c.vy = 0x1234; }},
        {0x80, 2, [](PackedCar& c) { c.vz = 0x1234; }},
        {0x100, 2, [](PackedCar& c) { c.avel = 0x1234; }},
        {0x200, 2, [](PackedCar& c) { c.health = 0x1234; }},
        {0x400, 1, [](PackedCar& c) { c.respawn_in = 0x2A; }},
        {0x800, 1, [](PackedCar& c) { c.protect = 0x2A; }},
        {0x1000, 1, [](PackedCar& c) { c.nitro = 0x2A; }},
        {0x2000, 1, [](PackedCar& c) { c.nitro_time = 0x2A; }},
        {0x4000, 1, [](PackedCar& c) { c.impact = 0x2A; }},
        {0x8000, 1, [](PackedCar& c) { c.mines = 0x2A; }},
        {0x10000, 2, [](PackedCar& c) { c.turret = 0x1234; }},
        {0x20000, 1, [](PackedCar& c) { c.rockets = 0x2A; }},
    };
    for (const auto& c : cases) {
        // A fixed header announcing one car with id 9. The mask follows as four bytes, low byte
        // first, and two-byte fields are written the same way.
        std::vector<uint8_t> bytes = {11, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 9};
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(c.mask >> (8 * i)));
        if (c.width == 1) bytes.push_back(0x2A);
        else bytes.insert(bytes.end(), {0x34, 0x12});
        bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0, 0, 0});  // no flags, scores, mines, rockets, crates
        const auto decoded = DeltaDecoder().decode(bytes);
        ASSERT_TRUE(decoded) << std::hex << c.mask;
        PackedCar expected;
        expected.id = 9;
        c.expect(expected);
        // Only the id and the one field may be set. Any other nonzero field means the bit was read
        // into the wrong field or with the wrong width.
        EXPECT_EQ(decoded->cars, std::vector<PackedCar>{expected}) << std::hex << c.mask;
    }
}

TEST(SnapshotDecoder, MaskZeroCarIsFiveBytesOfZeros) {
    SnapshotWriter w;
    w.cars = {{full_car(200), 0}};
    const std::vector<uint8_t> bytes = w.encode();
    // With a zero mask only the id and the four mask bytes are sent.
    EXPECT_EQ(bytes.size(), 23u + 5u);
    const auto decoded = DeltaDecoder().decode(bytes);
    ASSERT_TRUE(decoded);
    PackedCar zero;
    zero.id = 200;
    EXPECT_EQ(decoded->cars, std::vector<PackedCar>{zero});
    const CarState& s = decoded->snapshot.cars.at(0);
    EXPECT_EQ(s.id, 200);
    EXPECT_EQ(s.team, 0);
    EXPECT_FALSE(s.fell);
    EXPECT_EQ(s.carrying, 0);  // only 7 means none
    EXPECT_EQ(s.heading, 0.0);
    EXPECT_EQ(s.health, 0.0);
}

TEST(SnapshotDecoder, MaskBitsAboveTheFieldsCarryNoBytes) {
    SnapshotWriter w;
    PackedCar car = full_car(3);
    // Bits above ROCKETS (0x20000) select no field, so no bytes are read for them and the second
    // car's x is found right after its mask.
    w.cars = {{car, 0x40000 | 0x80000000u}, {car, 0xFFFC0000u | Field::X}};
    const auto decoded = DeltaDecoder().decode(w.encode());
    ASSERT_TRUE(decoded);
    PackedCar first;
    first.id = 3;
    PackedCar second = first;
    second.x = car.x;
    EXPECT_EQ(decoded->cars, (std::vector<PackedCar>{first, second}));
}

TEST(SnapshotDecoder, RepeatedScoreTeamKeepsItsPlace) {
    SnapshotWriter w;
    // A repeated team keeps the place of its first record but takes the later value, and team 255
    // becomes the key "255".
    w.scores = {{2, 1}, {0, 4}, {2, 9}, {255, 1}};
    const Snapshot s = decode_full(w.encode());
    std::vector<std::pair<std::string, int32_t>> scores(s.scores.begin(), s.scores.end());
    EXPECT_EQ(scores, (std::vector<std::pair<std::string, int32_t>>{{"2", 9}, {"0", 4}, {"255", 1}}));
}

TEST(SnapshotDecoder, SurplusBytesAreIgnored) {
    SnapshotWriter w = rich_snapshot();
    const Snapshot plain = decode_full(w.encode());
    w.trailer = {1, 2, 3, 4, 5};
    EXPECT_EQ(decode_full(w.encode()), plain);
}

// The field a datagram cut after `length` bytes ends in decides the failure: an 8-bit field
// "Nil assertion failed", a 16- or 32-bit one (even half present) "End of file reached".
std::string expected_cut_failure(const ProtoTest::ByteWriter& full, std::size_t length) {
    // Returns the failure for the first listed field that does not fit wholly within length bytes,
    // or "ok" when every field fits.
    for (const auto& field : full.fields()) {
        if (field.offset + field.width > length) {
            if (field.offset == 0) return "EndOfFileError: End of file reached";  // the tag is skipped
            return field.width == 1 ? "NilAssertionError: Nil assertion failed"
                                    : "EndOfFileError: End of file reached";
        }
    }
    return "ok";
}

TEST(SnapshotDecoder, EveryTruncationFailsByTheWidthOfTheMissingField) {
    const ProtoTest::ByteWriter full = rich_snapshot().encode_with_fields();
    const std::vector<uint8_t>& bytes = full.bytes();
    const DeltaDecoder decoder;
    // Tries every prefix shorter than the full datagram.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const auto prefix = std::span(bytes).first(length);
        EXPECT_EQ(outcome([&] { decoder.decode(prefix); }), expected_cut_failure(full, length))
            << "cut after " << length << " bytes";
        // decode_server must fail the same way, except on zero bytes, where it gives its own
        // empty-datagram message.
        EXPECT_EQ(outcome([&] { Proto::decode_server(prefix); }),
                  length == 0 ? "plain: Proto.decode_server: empty datagram"
                              : expected_cut_failure(full, length))
            << "cut after " << length << " bytes";
    }
    EXPECT_EQ(outcome([&] { decoder.decode(bytes); }), "ok");
    // Even a successful decode leaves the baseline table empty.
    EXPECT_TRUE(decoder.baselines().empty());
}

TEST(SnapshotDecoder, AnnouncedCountsBeyondTheDatagramFailCleanly) {
    SnapshotWriter w;
    std::vector<uint8_t> bytes = w.encode();
    bytes[13] = 0xFF;  // 65535 cars announced: the eight bytes left make one car and a half
    bytes[14] = 0xFF;
    EXPECT_EQ(outcome([&] { DeltaDecoder().decode(bytes); }), "EndOfFileError: End of file reached");
    bytes[13] = bytes[14] = 0;
    bytes[17] = bytes[18] = 0xFF;  // 65535 mines
    EXPECT_EQ(outcome([&] { DeltaDecoder().decode(bytes); }), "EndOfFileError: End of file reached");
}

// Delta records are merged field by field over the baseline car with the same id.
TEST(DeltaDecoder, MergesSentFieldsOverTheBaseline) {
    DeltaDecoder decoder;
    const PackedCar base = full_car(5);
    PackedCar other = full_car(6);
    // 0x3B holds team 3, and the zero mask below keeps this car exactly as recorded.
    other.bits = 0x3B;
    decoder.keep_baseline(10, {base, other});

    PackedCar moved = base;
    moved.x = -3000;
    PackedCar stranger = full_car(7);
    SnapshotWriter w;
    w.tick = 11;
    w.baseline = 10;
    w.cars = {{moved, Field::X}, {stranger, Field::HEALTH}, {other, 0}};
    const auto decoded = decoder.decode(w.encode());
    ASSERT_TRUE(decoded);

    PackedCar stranger_merged;  // not in the baseline: decoded as if there were none
    stranger_merged.id = 7;
    stranger_merged.health = stranger.health;
    EXPECT_EQ(decoded->cars, (std::vector<PackedCar>{moved, stranger_merged, other}));
    EXPECT_EQ(decoded->snapshot.cars[0], Proto::to_car_state(moved));
    // -3000 quarters is -750.0.
    EXPECT_EQ(decoded->snapshot.cars[0].x, -750.0);
    EXPECT_EQ(decoded->snapshot.cars[2].team, 3);
    // Decoding changes nothing; the caller records the baseline.
    EXPECT_EQ(decoder.latest_id(), 10u);
    EXPECT_EQ(decoder.baselines().size(), 1u);
}

TEST(DeltaDecoder, LaterBaselineRecordOfAnIdWins) {
    DeltaDecoder decoder;
    PackedCar early = full_car(5);
    PackedCar late = full_car(5);
    late.health = 1;
    // Two records of id 5 in one baseline: the later one, with health 1, is the one merged over.
    decoder.keep_baseline(3, {early, late});
    SnapshotWriter w;
    w.baseline = 3;
    w.cars = {{full_car(5), 0}};
    const auto decoded = decoder.decode(w.encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->cars.at(0).health, 1);
}

TEST(DeltaDecoder, ChainOfDeltasAgainstTheEncoder) {
    // Each snapshot is coded against the one before, as a server does; the decoded cars must
    // equal what was encoded at every step.
    DeltaDecoder decoder;
    std::vector<PackedCar> previous;
    for (uint32_t tick = 1; tick <= 40; ++tick) {
        std::vector<PackedCar> now;
        // Ids run 0 to 5, and each tick can drop one, as at tick 2 where id 5 is skipped. A delta
        // can therefore hold a car that its baseline lacks.
        for (uint8_t id = 0; id < 6; ++id) {
            if ((tick + id) % 7 == 0) continue;  // a car absent from this snapshot
            PackedCar c = full_car(id);
            c.x = static_cast<int16_t>(tick * 37 + id);
            c.heading = static_cast<uint16_t>(tick * 1000);
            c.health = static_cast<uint16_t>(500 - (tick % 5) * id);
            now.push_back(c);
        }
        SnapshotWriter w;
        w.tick = tick;
        // Tick 1 has no baseline and previous is still empty. Each later tick names the tick
        // before, which the previous pass recorded.
        w.baseline = tick == 1 ? 0 : tick - 1;
        w.add_delta_cars(now, previous);
        const auto decoded = decoder.decode(w.encode());
        ASSERT_TRUE(decoded) << tick;
        ASSERT_EQ(decoded->cars, now) << tick;
        decoder.keep_baseline(tick, decoded->cars);
        previous = now;
    }
    EXPECT_EQ(decoder.latest_id(), 40u);
}

TEST(DeltaDecoder, UnknownBaselineYieldsNothingAndReadsNoFurther) {
    DeltaDecoder decoder;
    decoder.keep_baseline(5, {full_car(1)});
    SnapshotWriter w;
    w.tick = 9;
    w.baseline = 6;
    std::vector<uint8_t> bytes = w.encode();
    // An unknown baseline id gives nullopt without reading past the header.
    EXPECT_FALSE(decoder.decode(bytes).has_value());
    bytes.resize(13);  // nothing after the header: still no failure
    EXPECT_FALSE(decoder.decode(bytes).has_value());
    bytes.resize(12);
    // At 12 bytes the baseline id itself is cut short, and that still fails.
    EXPECT_EQ(outcome([&] { decoder.decode(bytes); }), "EndOfFileError: End of file reached");
}

// Lists baseline ids in the table's own order, which the tests below show is recording order.
std::vector<uint32_t> keys(const DeltaDecoder& d) {
    std::vector<uint32_t> out;
    for (const auto& [id, cars] : d.baselines()) out.push_back(id);
    return out;
}

TEST(DeltaDecoder, WindowKeepsTheLast129Ids) {
    DeltaDecoder d;
    for (uint32_t id = 1; id <= 200; ++id) d.keep_baseline(id, {});
    std::vector<uint32_t> expected;
    // With latest id 200, the window keeps ids from 200 - 128 = 72 upward.
    for (uint32_t id = 72; id <= 200; ++id) expected.push_back(id);
    EXPECT_EQ(keys(d), expected);
    EXPECT_EQ(d.latest_id(), 200u);

    // An older id is recorded, removes nothing, and does not move latest_id back.
    d.keep_baseline(5, {});
    // The older id is appended after 200, so the table keeps recording order rather than sorting.
    expected.push_back(5);
    EXPECT_EQ(keys(d), expected);
    EXPECT_EQ(d.latest_id(), 200u);
}

TEST(DeltaDecoder, WindowComparesUnsignedIds) {
    DeltaDecoder d;
    d.keep_baseline(4294967295u, {});
    d.keep_baseline(3, {});
    // As unsigned, 3 is below 4294967295, so it neither becomes latest nor causes a drop; no
    // wraparound is assumed.
    EXPECT_EQ(keys(d), (std::vector<uint32_t>{4294967295u, 3}));
    EXPECT_EQ(d.latest_id(), 4294967295u);

    DeltaDecoder edge;
    edge.keep_baseline(100, {});
    edge.keep_baseline(228, {});  // exactly 128 older: kept
    EXPECT_EQ(keys(edge), (std::vector<uint32_t>{100, 228}));
    edge.keep_baseline(229, {});  // now 129 older: dropped
    EXPECT_EQ(keys(edge), (std::vector<uint32_t>{228, 229}));
}

TEST(DeltaDecoder, RecordingAnIdAgainReplacesItInPlace) {
    DeltaDecoder d;
    d.keep_baseline(7, {full_car(1)});
    d.keep_baseline(8, {});
    d.keep_baseline(7, {full_car(2)});
    // Recording id 7 again replaces its cars and keeps its place before 8.
    EXPECT_EQ(keys(d), (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(d.baselines().find(7)->at(0).id, 2);
}

TEST(DeltaDecoder, IdsRunningBackwardsCannotGrowTheTableWithoutEnd) {
    DeltaDecoder d;
    for (uint32_t id = 100000; id > 99000; --id) d.keep_baseline(id, {full_car(1)});
    // Each new id is older than the latest, so the window never drops one. Instead the
    // MAX_BASELINES cap evicts the earliest recorded of the 1000 ids.
    EXPECT_EQ(d.baselines().size(), Proto::MAX_BASELINES);
    EXPECT_NE(d.baselines().find(99001), nullptr);     // the one just recorded stays
    EXPECT_EQ(d.baselines().find(100000), nullptr);    // the earliest recorded went first
    EXPECT_EQ(d.latest_id(), 100000u);
}

}  // namespace
