// Reject, roster and stats: the three JSON messages besides the welcome.

#include <gtest/gtest.h>

#include <string>

#include "failure_text.h"
#include "proto/join_reject.h"
#include "proto/json_reader.h"
#include "proto/roster.h"
#include "proto/stats.h"

namespace {

using Proto::JsonReader;
using ProtoTest::json_error;
using ProtoTest::outcome;

// Builds a reader over the text and lets the message type's from_json read one object from it.
template <typename Message>
Message read(std::string_view text) {
    JsonReader reader(text);
    return Message::from_json(reader);
}

// Returns outcome()'s text for reading a Message, so failures compare as whole strings.
template <typename Message>
std::string failure(std::string_view text) {
    return outcome([&] { read<Message>(text); });
}

// A complete stat line and a complete event, used both as valid entries and as wrong entries in
// the other list.
const std::string LINE =
    R"({"id":1,"team":2,"grabs":3,"captures":4,"returns":5,"rockets_fired":6,"mines_placed":7,"kills":8,"deaths":9})";
const std::string EVENT = R"({"seq":12,"kind":0,"actor":1,"victim":2,"team":3})";

// A stats body whose member stands at the start of line 2.
std::string stats_with(const std::string& member) {
    // The required version, players and events are filled in first, so only the added member can
    // change the result.
    return "{\"version\":1,\"players\":[],\"events\":[],\n" + member + "}";
}

TEST(JoinReject, ReadsTheReasonAndKeepsTheKindWord) {
    // Unknown members of any shape are passed over. kind is not required and falls back to
    // "reject" when missing or null, but a sent word is kept even when it names another message.
    const auto reject = read<Proto::JoinReject>(R"({"reason":"server full","extra":[1,{}]})");
    EXPECT_EQ(reject.kind, "reject");
    EXPECT_EQ(reject.reason, "server full");
    // An empty reason is accepted; only a missing or null reason fails.
    EXPECT_EQ(read<Proto::JoinReject>(R"({"reason":""})").reason, "");
    EXPECT_EQ(read<Proto::JoinReject>(R"({"kind":"snapshot","reason":"x"})").kind, "snapshot");
    EXPECT_EQ(read<Proto::JoinReject>(R"({"kind":null,"reason":"x"})").kind, "reject");
}

TEST(JoinReject, NeedsAReason) {
    // A missing member is reported at column 1, where its object starts.
    EXPECT_EQ(failure<Proto::JoinReject>("{}"),
              json_error("Missing JSON attribute: reason\n"
                         "  parsing Proto::JoinReject#reason at line 1, column 1"));
    // null takes columns 11 to 14, yet the error is at column 15, the closing brace read ahead;
    // the context points at the key in column 2.
    EXPECT_EQ(failure<Proto::JoinReject>(R"({"reason":null})"),
              json_error("Expected String but was Null at line 1, column 15\n"
                         "  parsing Proto::JoinReject#reason at line 1, column 2"));
}

TEST(Roster, ReadsPlayersInOrder) {
    // An entry's members may come in any order, and white space after the object is accepted.
    const auto roster = read<Proto::Roster>(
        R"({"version":4,"players":[{"id":3,"team":1,"nick":"Zed"},{"nick":"Al","team":0,"id":9}]}   )");
    EXPECT_EQ(roster.kind, "roster");
    EXPECT_EQ(roster.version, 4);
    ASSERT_EQ(roster.players.size(), 2u);
    EXPECT_EQ(roster.players[0], (Proto::RosterEntry{3, 1, "Zed"}));
    EXPECT_EQ(roster.players[1], (Proto::RosterEntry{9, 0, "Al"}));
    EXPECT_TRUE(read<Proto::Roster>(R"({"version":1,"players":[]})").players.empty());
}

TEST(Roster, Failures) {
    // version is reported missing even though players is present and valid.
    EXPECT_EQ(failure<Proto::Roster>(R"({"players":[]})"),
              json_error("Missing JSON attribute: version\n"
                         "  parsing Proto::Roster#version at line 1, column 1"));
    EXPECT_EQ(failure<Proto::Roster>("{\"version\":1,\"players\":[\n{\"id\":1,\"team\":0}]}"),
              json_error("Missing JSON attribute: nick\n"
                         "  parsing Proto::RosterEntry#nick at line 2, column 1\n"
                         "  parsing Proto::Roster#players at line 1, column 14"));
    // What follows the closing brace is read ahead while the last member's value is read.
    EXPECT_EQ(failure<Proto::Roster>(R"({"version":1,"players":[]} x)"),
              json_error("Unexpected char 'x' at line 1, column 28\n"
                         "  parsing Proto::Roster#players at line 1, column 14"));
    // A number after the object is a grammar error rather than a character error, but it is still
    // raised while the players value is read.
    EXPECT_EQ(failure<Proto::Roster>(R"({"version":1,"players":[]} 1)"),
              json_error("Unexpected token: 1 at line 1, column 28\n"
                         "  parsing Proto::Roster#players at line 1, column 14"));
}

TEST(Stats, RequiredKeysAloneGiveTheDefaults) {
    // Only version, players and events are required; the remaining fields default to zero, false
    // and no winner.
    const auto stats = read<Proto::Stats>(R"({"version":3,"players":[],"events":[]})");
    EXPECT_EQ(stats.kind, "stats");
    EXPECT_EQ(stats.version, 3);
    EXPECT_EQ(stats.round_start_tick, 0);
    EXPECT_EQ(stats.round_ends_tick, 0);
    EXPECT_FALSE(stats.round_over);
    EXPECT_EQ(stats.winner, std::nullopt);
}

TEST(Stats, ReadsEveryField) {
    // The second event uses the int64 maximum for seq and 255 for kind; 256 fails in the table
    // below. round_ends_tick is 2^32, which does not fit in 32 bits, and round_start_tick may be
    // negative.
    const auto stats = read<Proto::Stats>(
        R"({"version":3,"players":[)" + LINE + R"(],"events":[)" + EVENT +
        R"(,{"seq":9223372036854775807,"kind":255,"actor":0,"victim":0,"team":0}],)"
        R"("round_start_tick":-5,"round_ends_tick":4294967296,"round_over":true,"winner":2})");
    ASSERT_EQ(stats.players.size(), 1u);
    EXPECT_EQ(stats.players[0], (Proto::StatLine{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(stats.events.size(), 2u);
    // Event kind 0 is expected to equal Proto::EVENT_KILL.
    EXPECT_EQ(stats.events[0], (Proto::StatEvent{12, Proto::EVENT_KILL, 1, 2, 3}));
    EXPECT_EQ(stats.events[1].seq, 9223372036854775807);
    EXPECT_EQ(stats.events[1].kind, 255);
    EXPECT_EQ(stats.round_start_tick, -5);
    EXPECT_EQ(stats.round_ends_tick, 4294967296);
    EXPECT_TRUE(stats.round_over);
    EXPECT_EQ(stats.winner, 2);
}

TEST(Stats, NullAndRepeatedKeys) {
    // A null winner means no winner, and a later null replaces an earlier 1, because the last
    // occurrence of a key wins.
    EXPECT_EQ(read<Proto::Stats>(stats_with(R"("winner":null)")).winner, std::nullopt);
    EXPECT_EQ(read<Proto::Stats>(stats_with(R"("winner":1,"winner":null)")).winner, std::nullopt);
    // A null round_over leaves the field as it was: false by default, or true after an earlier
    // true.
    EXPECT_FALSE(read<Proto::Stats>(stats_with(R"("round_over":null)")).round_over);
    EXPECT_TRUE(read<Proto::Stats>(stats_with(R"("round_over":true,"round_over":null)")).round_over);
    // A repeated players key replaces the earlier two-line list instead of adding to it.
    const auto replaced = read<Proto::Stats>(stats_with(R"("players":[)" + LINE + "," + LINE +
                                                        R"(],"players":[)" + LINE + "]"));
    EXPECT_EQ(replaced.players.size(), 1u);
}

// One table row: a label, the Stats body, and the expected outcome() text.
struct Case {
    const char* name;
    std::string body;
    std::string expected;
};

class StatsFailure : public testing::TestWithParam<Case> {};

// The row's name is printed on mismatch.
TEST_P(StatsFailure, FailsWithTheExactText) {
    EXPECT_EQ(failure<Proto::Stats>(GetParam().body), GetParam().expected) << GetParam().name;
}

// When both version and events are missing, version is reported first. Kind errors on plain fields
// point at the token read ahead: round_over's 1 is at column 14, but the error is at column 15.
// Range errors and the winner union error point at the value itself, as with version at column 12.
// A number beyond 64 bits gives a plain error with no context. In the letter-after-object case,
// the x is lexed before 2.5 is checked against winner, so the lexer error is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Fields, StatsFailure,
    testing::Values(
        Case{"missing keys in order", R"({"events":[],"players":[]})",
             json_error("Missing JSON attribute: version\n  parsing Proto::Stats#version at line 1, column 1")},
        Case{"missing events", R"({"version":1,"players":[]})",
             json_error("Missing JSON attribute: events\n  parsing Proto::Stats#events at line 1, column 1")},
        Case{"winner as a float", stats_with(R"("winner":2.0)"),
             json_error("Couldn't parse (Int32 | Nil) from 2.0 at line 2, column 10\n"
                        "  parsing Proto::Stats#winner at line 2, column 1")},
        Case{"round over as a number", stats_with(R"("round_over":1)"),
             json_error("Expected Bool but was Int at line 2, column 15\n"
                        "  parsing Proto::Stats#round_over at line 2, column 1")},
        Case{"tick as a float", stats_with(R"("round_ends_tick":1.5)"),
             json_error("Expected Int but was Float at line 2, column 22\n"
                        "  parsing Proto::Stats#round_ends_tick at line 2, column 1")},
        Case{"tick beyond 64 bits", stats_with(R"("round_ends_tick":9223372036854775808)"),
             "plain: Invalid Int64: \"9223372036854775808\""},
        Case{"version beyond 32 bits", R"({"version":2147483648})",
             json_error("Can't read Int32 at line 1, column 12\n  parsing Proto::Stats#version at line 1, column 2")},
        Case{"event kind 256", "{\"events\":[\n{\"seq\":1,\"kind\":256}]}",
             json_error("Can't read UInt8 at line 2, column 17\n"
                        "  parsing Proto::StatEvent#kind at line 2, column 10\n"
                        "  parsing Proto::Stats#events at line 1, column 2")},
        Case{"event kind -1", "{\"events\":[\n{\"seq\":1,\"kind\":-1}]}",
             json_error("Can't read UInt8 at line 2, column 17\n"
                        "  parsing Proto::StatEvent#kind at line 2, column 10\n"
                        "  parsing Proto::Stats#events at line 1, column 2")},
        Case{"a stat line among the events", "{\"version\":1,\"players\":[],\"events\":[\n" + LINE + "]}",
             json_error("Missing JSON attribute: seq\n"
                        "  parsing Proto::StatEvent#seq at line 2, column 1\n"
                        "  parsing Proto::Stats#events at line 1, column 27")},
        Case{"an event among the players", "{\"version\":1,\"players\":[\n" + EVENT + "]}",
             json_error("Missing JSON attribute: id\n"
                        "  parsing Proto::StatLine#id at line 2, column 1\n"
                        "  parsing Proto::Stats#players at line 1, column 14")},
        Case{"letter after the object, read ahead with the last value", R"({"winner":2.5} x)",
             json_error("Unexpected char 'x' at line 1, column 16\n"
                        "  parsing Proto::Stats#winner at line 1, column 2")},
        Case{"stat line lacking deaths", "{\"players\":[\n{\"id\":1,\"team\":2,\"grabs\":3,\"captures\":4,\"returns\":5,\"rockets_fired\":6,\"mines_placed\":7,\"kills\":8}]}",
             json_error("Missing JSON attribute: deaths\n"
                        "  parsing Proto::StatLine#deaths at line 2, column 1\n"
                        "  parsing Proto::Stats#players at line 1, column 2")}));

}  // namespace
