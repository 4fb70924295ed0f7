/*
 * Checks how Proto::decode_server turns one datagram, a tag byte followed by a body, into a
 * message object. Tags 10, 12, 13 and 14 carry JSON bodies that are read into Welcome, JoinReject,
 * Roster and Stats. A snapshot encoded by SnapshotWriter comes back as a Snapshot, while tag 11
 * with no body fails with an end-of-file error rather than a JSON one. Failures are compared as
 * the one-line strings that outcome() produces, so the exception type and its exact text are both
 * part of every expectation.
 */
#include "proto/decode_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "failure_text.h"
#include "proto/join_reject.h"
#include "proto/roster.h"
#include "proto/snapshot.h"
#include "proto/stats.h"
#include "proto/welcome.h"
#include "snapshot_writer.h"

namespace {

using ProtoTest::json_error;
using ProtoTest::outcome;

// Puts the tag at byte 0 and copies the body bytes unchanged after it, so an empty body gives a
// one-byte datagram.
std::vector<uint8_t> datagram(uint8_t tag, std::string_view body) {
    std::vector<uint8_t> out(body.size() + 1);
    out[0] = tag;
    std::copy(body.begin(), body.end(), out.begin() + 1);
    return out;
}

// Reduces a decode to outcome()'s text so that a test can compare how it ended; the decoded
// message itself is dropped.
std::string decode_outcome(const std::vector<uint8_t>& bytes) {
    return outcome([&] { Proto::decode_server(bytes); });
}

TEST(DecodeServer, EmptyDatagram) {
    // A zero-length datagram has no tag to dispatch on, so it is refused with a plain exception.
    EXPECT_EQ(decode_outcome({}), "plain: Proto.decode_server: empty datagram");
}

TEST(DecodeServer, UnknownTagsNameTheirNumber) {
    // Tags below, between and above the accepted ones are all refused even with a valid JSON body,
    // and the message quotes the tag as a decimal number.
    for (const int tag : {0, 1, 2, 9, 15, 128, 255})
        EXPECT_EQ(decode_outcome({static_cast<uint8_t>(tag), '{', '}'}),
                  "plain: Proto.decode_server: unknown tag " + std::to_string(tag));
}

TEST(DecodeServer, OneByteDatagramsGiveTheEmptyBody) {
    // Each JSON tag hands its empty body to its own record reader, so the expected text names that
    // record; both positions are column 1 because nothing precedes the end.
    const auto empty_body = [](const char* record) {
        return json_error(std::string("Expected BeginObject but was EOF at line 1, column 1\n  parsing ") +
                          record + " at line 1, column 1");
    };
    EXPECT_EQ(decode_outcome({10}), empty_body("Proto::Welcome"));
    EXPECT_EQ(decode_outcome({12}), empty_body("Proto::JoinReject"));
    EXPECT_EQ(decode_outcome({13}), empty_body("Proto::Roster"));
    EXPECT_EQ(decode_outcome({14}), empty_body("Proto::Stats"));
    // Tag 11 fails with an end-of-file error instead of a JSON error, so its body is not read as
    // JSON.
    EXPECT_EQ(decode_outcome({11}), "EndOfFileError: End of file reached");
}

TEST(DecodeServer, EachTagBuildsItsOwnClassWhateverItsKindSays) {
    // The tag alone picks the class. A kind member in the body is stored as sent, even when it
    // names another message, and a null or missing kind falls back to the class's own word, as the
    // roster and welcome cases show.
    auto reject = Proto::decode_server(datagram(12, R"({"kind":"snapshot","reason":"full"})"));
    auto* as_reject = dynamic_cast<Proto::JoinReject*>(reject.get());
    ASSERT_NE(as_reject, nullptr);
    EXPECT_EQ(as_reject->kind, "snapshot");
    EXPECT_EQ(as_reject->reason, "full");

    auto roster = Proto::decode_server(datagram(13, R"({"kind":null,"version":2,"players":[]})"));
    ASSERT_NE(dynamic_cast<Proto::Roster*>(roster.get()), nullptr);
    EXPECT_EQ(roster->kind, "roster");

    auto stats = Proto::decode_server(datagram(14, R"({"kind":"welcome","version":2,"players":[],"events":[]})"));
    ASSERT_NE(dynamic_cast<Proto::Stats*>(stats.get()), nullptr);
    EXPECT_EQ(stats->kind, "welcome");

    auto welcome = Proto::decode_server(datagram(
        10, R"({"player_car_id":3,"width":10,"height":10,"walls":[],"bases":{},"flag_homes":{},"cars":[],"round":6})"));
    auto* as_welcome = dynamic_cast<Proto::Welcome*>(welcome.get());
    ASSERT_NE(as_welcome, nullptr);
    EXPECT_EQ(as_welcome->kind, "welcome");
    EXPECT_EQ(as_welcome->round, 6);
}

TEST(DecodeServer, JsonBodyBytesArePassedOnAsTheyAre) {
    // The bytes 0xFF and 0xFE are not valid UTF-8, yet they reach the reason string unchanged.
    auto reject = Proto::decode_server(datagram(12, "{\"reason\":\"\xFF\xFE bad\"}"));
    EXPECT_EQ(static_cast<Proto::JoinReject&>(*reject).reason, "\xFF\xFE bad");
    std::vector<uint8_t> with_nul = datagram(12, "{\"reason\":\"x\"}");
    with_nul.push_back(0);
    // The NUL after the closing brace is read ahead while the last member's value is read.
    using namespace std::string_literals;
    // The JSON body is 14 characters long, so the NUL is at column 15; the context line points at
    // column 2, where the reason key starts.
    EXPECT_EQ(decode_outcome(with_nul), json_error("Unexpected char '\0' at line 1, column 15\n"
                                                   "  parsing Proto::JoinReject#reason at line 1, column 2"s));
}

TEST(DecodeServer, FullSnapshots) {
    // Encodes the fields set below into a whole snapshot datagram; the baseline is left unset
    // until the end of the test.
    ProtoTest::SnapshotWriter w;
    w.tick = 42;
    w.ack = 7;
    Proto::PackedCar car;
    car.id = 4;
    car.x = 8;
    // Only the X field is flagged for this car, and the decoded x is expected to be 2.0, not the
    // packed 8, so decoding does not pass the packed value through as it is.
    w.cars = {{car, Proto::CarField::X}};
    w.scores = {{1, 2}};
    // Extra trailing bytes after the encoded fields do not stop the decode.
    w.trailer = {0xAA, 0xBB};
    auto message = Proto::decode_server(w.encode());
    auto* snapshot = dynamic_cast<Proto::Snapshot*>(message.get());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->kind, "snapshot");
    EXPECT_EQ(snapshot->tick, 42);
    EXPECT_EQ(snapshot->ack, 7u);
    ASSERT_EQ(snapshot->cars.size(), 1u);
    EXPECT_EQ(snapshot->cars[0].x, 2.0);
    // Score keys come back as strings, so the numeric key 1 is looked up as "1".
    EXPECT_EQ(*snapshot->scores.find("1"), 2);

    // The same snapshot coded against a baseline cannot be decoded without one.
    w.baseline = 1;
    EXPECT_EQ(decode_outcome(w.encode()), "plain: Proto.decode_server: delta snapshot needs a baseline");
}

}  // namespace
