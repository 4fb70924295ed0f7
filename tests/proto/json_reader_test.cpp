/*
 * Exercises Proto::JsonReader, a pull reader over one JSON text. Callers step through the text
 * with read_begin_array, read_key, read_int, read_raw and similar calls, while skip passes over a
 * whole value. The expectations show one token being read ahead, so kind() and the positions in
 * errors often refer to the token after the value in hand. Failure tests pin the full error text,
 * with line and column counted in characters, through outcome(). Other tests cover the nesting
 * limit, number ranges, escapes and the compact text that read_raw gives back.
 */
#include "proto/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "failure_text.h"

namespace {

using Proto::JsonKind;
using Proto::JsonReader;
using ProtoTest::json_error;
using ProtoTest::outcome;
using namespace std::string_literals;

// Reads the whole text as one value, the way an unknown member is passed over.
std::string skip_all(std::string_view text) {
    // Both construction and skip run inside outcome(), because the constructor alone can already
    // raise an error, as the NUL test below shows.
    return outcome([&] {
        JsonReader reader(text);
        reader.skip();
    });
}

// Expects an array whose first element is a string, and returns that string with its escapes
// resolved.
std::string read_one_string(std::string_view text) {
    JsonReader reader(text);
    reader.read_begin_array();
    return reader.read_string();
}

// One table row: a label printed on mismatch, the input text, and the exact outcome() string
// expected.
struct Case {
    const char* name;
    std::string text;
    std::string expected;
};

// Shared by the Lexer and Grammar tables below; each row runs through skip_all.
class TextFailure : public testing::TestWithParam<Case> {};

TEST_P(TextFailure, FailsWithTheExactTextAndPosition) {
    // The row's name is streamed into the failure message, so a failing row can be found among
    // many.
    EXPECT_EQ(skip_all(GetParam().text), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Lexer, TextFailure,
    testing::Values(
        Case{"unknown escape", R"(["\q"])", json_error("Unknown escape char: q at line 1, column 4")},
        Case{"escape of a multi-byte character", "[\"\\\xC3\xA9\"]",
             json_error("Unknown escape char: \xC3\xA9 at line 1, column 4")},
        Case{"bad hex digit", R"(["\u12x4"])",
             json_error("Unexpected char in hex number: 'x' at line 1, column 7")},
        Case{"high surrogate then quote", R"(["\ud800"])",
             json_error("Unterminated UTF-16 sequence at line 1, column 9")},
        Case{"high surrogate then another escape", R"(["\ud800\n"])",
             json_error("Unterminated UTF-16 sequence at line 1, column 10")},
        Case{"high surrogate then plain text", R"(["\uD800abc"])",
             json_error("Unterminated UTF-16 sequence at line 1, column 9")},
        Case{"high surrogate then no low surrogate", R"(["\ud800\u0041"])",
             json_error("Invalid UTF-16 sequence at line 1, column 14")},
        Case{"two high surrogates", R"(["\ud800\udbff"])",
             json_error("Invalid UTF-16 sequence at line 1, column 14")},
        Case{"lone low surrogate", R"(["\udc00"])",
             json_error("Invalid UTF-16 sequence at line 1, column 8")},
        Case{"text ends in a string", R"(["abc)", json_error("Unterminated string at line 1, column 6")},
        Case{"text ends after a backslash", R"(["a\)", json_error("Unterminated string at line 1, column 5")},
        Case{"text ends in a \\u escape", R"(["\u00)", json_error("Unterminated string at line 1, column 7")},
        Case{"text ends after a high surrogate", R"(["\ud800)",
             json_error("Unterminated string at line 1, column 9")},
        Case{"tab inside a string", "[\"a\tb\"]", json_error("Unexpected char '\t' at line 1, column 4")},
        Case{"line feed inside a string", "[\"a\n\"]",
             json_error("Unexpected char '\n' at line 1, column 4")},
        // A NUL is quoted as the byte itself, like any other character.
        Case{"NUL outside a string", "[\0]"s, json_error("Unexpected char '\0' at line 1, column 2"s)},
        Case{"NUL inside a string", "[\"a\0\"]"s, json_error("Unexpected char '\0' at line 1, column 4"s)},
        Case{"NUL after a backslash", "[\"\\\0\"]"s,
             json_error("Unknown escape char: \0 at line 1, column 4"s)},
        Case{"NUL in a \\u escape", "[\"\\u0\0\"]"s,
             json_error("Unexpected char in hex number: '\0' at line 1, column 6"s)},
        Case{"misspelt true", "[tru]", json_error("Unexpected char ']' at line 1, column 5")},
        Case{"misspelt false", "[falze]", json_error("Unexpected char 'z' at line 1, column 5")},
        Case{"null cut by the end", "[nul", json_error("Unexpected token: <EOF> at line 1, column 5")},
        Case{"unknown letter", "[x]", json_error("Unexpected char 'x' at line 1, column 2")},
        Case{"multi-byte character outside a string", "[\xE2\x82\xAC]",
             json_error("Unexpected char '\xE2\x82\xAC' at line 1, column 2")},
        Case{"minus without digit", "[-]", json_error("Unexpected char ']' at line 1, column 3")},
        Case{"minus at the end", "[-", json_error("Unexpected token: <EOF> at line 1, column 3")},
        Case{"leading zero", "[01]", json_error("Unexpected char '1' at line 1, column 3")},
        Case{"point without digit", "[1.]", json_error("Unexpected char ']' at line 1, column 4")},
        Case{"exponent without digit", "[1e+]", json_error("Unexpected char ']' at line 1, column 5")},
        Case{"plus sign", "[+1]", json_error("Unexpected char '+' at line 1, column 2")},
        Case{"letter right after a number", "[12ab]", json_error("Unexpected char 'a' at line 1, column 4")},
        Case{"positions after line feeds", "[\n  1,\n  x]", json_error("Unexpected char 'x' at line 3, column 3")},
        Case{"carriage return is a column", "[\r\r#]", json_error("Unexpected char '#' at line 1, column 4")}));

INSTANTIATE_TEST_SUITE_P(
    Grammar, TextFailure,
    testing::Values(
        Case{"member without colon", R"({"a" 1})", json_error("Unexpected token: 1 at line 1, column 6")},
        Case{"two values without comma", "[1 2]", json_error("Unexpected token: 2 at line 1, column 4")},
        Case{"number as key", "{1:2}", json_error("Unexpected token: 1 at line 1, column 2")},
        Case{"number where the next key stands", R"({"a":1,2})",
             json_error("Unexpected token: 2 at line 1, column 8")},
        Case{"string shown by its value", R"({"a":"x" "y\u0041"})",
             json_error("Unexpected token: yA at line 1, column 10")},
        Case{"trailing comma", "[1,]", json_error("Unexpected token: ] at line 1, column 4")},
        Case{"comma first", "[,1]", json_error("Unexpected token: , at line 1, column 2")},
        Case{"wrong closing bracket", "[1}", json_error("Unexpected token: } at line 1, column 3")},
        Case{"wrong closing brace", R"({"a":1])", json_error("Unexpected token: ] at line 1, column 7")},
        Case{"member without value", R"({"a":})", json_error("Unexpected token: } at line 1, column 6")},
        Case{"end inside an array", "[1", json_error("Unexpected token: <EOF> at line 1, column 3")},
        Case{"end inside an object", "{", json_error("Unexpected token: <EOF> at line 1, column 2")},
        Case{"end after a key", R"({"a")", json_error("Unexpected token: <EOF> at line 1, column 5")},
        Case{"closing bracket first", "]", json_error("Unexpected token: ] at line 1, column 1")},
        Case{"colon first", ":", json_error("Unexpected token: : at line 1, column 1")},
        Case{"token after the outermost value", "{} {}", json_error("Unexpected token: { at line 1, column 4")},
        Case{"comma after the outermost value", "[1],", json_error("Unexpected token: , at line 1, column 4")},
        Case{"scalar after a scalar", "1 2", json_error("Unexpected token: 2 at line 1, column 3")},
        Case{"character after the outermost value", "{}\n x", json_error("Unexpected char 'x' at line 2, column 2")}));

TEST(JsonReader, AQuotedNulShortensOnlyWhat) {
    // The constructor alone throws here, so construction already scans as far as the NUL at column
    // 2. text() keeps the NUL and what follows it, while what(), as a C string, ends at the NUL.
    const std::string text = "[\0]"s;
    try {
        JsonReader reader(text);
        FAIL() << "the NUL was accepted";
    } catch (const Proto::JsonError& e) {
        EXPECT_EQ(e.text(), "Unexpected char '\0' at line 1, column 2"s);
        EXPECT_STREQ(e.what(), "Unexpected char '");
    }
}

TEST(JsonReader, AcceptsWhiteSpaceAroundTheOutermostValue) {
    // Spaces, tabs, carriage returns and line feeds are allowed between tokens and on both sides
    // of the outermost value, and a bare string is a valid whole text.
    EXPECT_EQ(skip_all(" \t\r\n{\"a\" : [ 1 , {\"b\":null} ] }\n\n  "), "ok");
    EXPECT_EQ(skip_all("[]"), "ok");
    EXPECT_EQ(skip_all("\"text\""), "ok");
}

TEST(JsonReader, NestingStopsAtLevel513) {
    // 512 levels of nesting is the deepest that is accepted.
    const std::string ok = std::string(512, '[') + std::string(512, ']');
    EXPECT_EQ(skip_all(ok), "ok");

    const std::string arrays = std::string(513, '[') + std::string(513, ']');
    // The 513th bracket is at column 513, and that is where the limit is reported.
    EXPECT_EQ(skip_all(arrays), json_error("Nesting of 513 is too deep at line 1, column 513"));

    // Objects and arrays count alike; the brace that opens level 513 is reported.
    std::string mixed;
    // Each round adds {"a":[, six characters and two levels, so 256 rounds reach level 512; the
    // next brace, at column 256 * 6 + 1 = 1537, opens level 513.
    for (int i = 0; i < 256; ++i) mixed += "{\"a\":[";
    mixed += "{";
    EXPECT_EQ(skip_all(mixed),
              json_error("Nesting of 513 is too deep at line 1, column " +
                         std::to_string(256 * 6 + 1)));
}

TEST(JsonReader, DeepTextDoesNotExhaustTheStack) {
    // Far past the limit: the reader stops at level 513 without recursing.
    const std::string deep(1'000'000, '[');
    // The error is the same as for exactly 513 brackets, at column 513.
    EXPECT_EQ(skip_all(deep), json_error("Nesting of 513 is too deep at line 1, column 513"));
}

TEST(JsonReader, ColumnsCountCharactersNotBytes) {
    // 2-, 3- and 4-byte characters each advance the column by one.
    EXPECT_EQ(skip_all("[\"\xC3\xA9\", x]"), json_error("Unexpected char 'x' at line 1, column 7"));
    EXPECT_EQ(skip_all("[\"\xE2\x82\xAC\", x]"), json_error("Unexpected char 'x' at line 1, column 7"));
    EXPECT_EQ(skip_all("[\"\xF0\x9F\x98\x80\", x]"),
              json_error("Unexpected char 'x' at line 1, column 7"));
    // Three two-byte characters take columns 3 to 5, which moves x to column 9.
    EXPECT_EQ(skip_all("[\"\xC3\xA9\xC3\xA9\xC3\xA9\", x]"),
              json_error("Unexpected char 'x' at line 1, column 9"));
    // A byte that starts no valid sequence counts as one character by itself: a lone
    // continuation byte, a cut sequence, an overlong form, an encoded surrogate.
    EXPECT_EQ(skip_all("[\"\x80\", x]"), json_error("Unexpected char 'x' at line 1, column 7"));
    // Each byte of these invalid sequences counts as its own column: two bytes put x at column 8,
    // and three bytes put it at column 9.
    EXPECT_EQ(skip_all("[\"\xE2\x82\", x]"), json_error("Unexpected char 'x' at line 1, column 8"));
    EXPECT_EQ(skip_all("[\"\xC0\xAF\", x]"), json_error("Unexpected char 'x' at line 1, column 8"));
    EXPECT_EQ(skip_all("[\"\xED\xA0\x80\", x]"), json_error("Unexpected char 'x' at line 1, column 9"));
}

TEST(JsonReader, ResolvesEscapesInStrings) {
    // All eight one-letter escapes resolve, and the escaped slash becomes a plain slash.
    EXPECT_EQ(read_one_string(R"(["a\"b\\c\/d\b\f\n\r\t"])"), "a\"b\\c/d\b\f\n\r\t");
    EXPECT_EQ(read_one_string(R"(["\u0041\u00e9\u20AC"])"), "A\xC3\xA9\xE2\x82\xAC");
    // A high surrogate escape followed by a low one combines into one four-byte UTF-8 character.
    EXPECT_EQ(read_one_string(R"(["\ud83d\ude00!"])"), "\xF0\x9F\x98\x80!");
    EXPECT_EQ(read_one_string(R"(["\u0000"])"), std::string("\0", 1));
    // Bytes are kept as they were sent, invalid UTF-8 included.
    EXPECT_EQ(read_one_string("[\"\xFF\xC3\"]"), "\xFF\xC3");
}

TEST(JsonReader, ReadsNumbersByKind) {
    JsonReader reader("[0, -0, 17, -9223372036854775808, 9223372036854775807, 1.5, -2e3, 1E-2, 1e400, -1e400, 1e-400]");
    reader.read_begin_array();
    // kind() reports the next value: literals without a point or exponent are Int, and the others
    // are Float.
    EXPECT_EQ(reader.kind(), JsonKind::Int);
    EXPECT_EQ(reader.read_int(), 0);
    // -0 is an integer literal and reads as 0.
    EXPECT_EQ(reader.read_int(), 0);
    EXPECT_EQ(reader.read_int(), 17);
    // Both int64 limits are read exactly.
    EXPECT_EQ(reader.read_int(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(reader.read_int(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(reader.kind(), JsonKind::Float);
    EXPECT_EQ(reader.read_float(), 1.5);
    EXPECT_EQ(reader.read_float(), -2000.0);
    EXPECT_EQ(reader.read_float(), 0.01);
    // Exponents beyond the double range give an infinity of the matching sign, and 1e-400
    // underflows to 0 rather than failing.
    EXPECT_EQ(reader.read_float(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(reader.read_float(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(reader.read_float(), 0.0);
    reader.read_end_array();
    // After the closing bracket of the outermost value, the kind is Eof.
    EXPECT_EQ(reader.kind(), JsonKind::Eof);
}

TEST(JsonReader, IntegersBeyondSixtyFourBitsFailWithoutAPosition) {
    // 9223372036854775807 is the int64 maximum, so these numbers lie one past each end or far
    // beyond it.
    for (const char* number : {"9223372036854775808", "-9223372036854775809", "99999999999999999999"}) {
        const std::string text = std::string("[") + number + "]";
        // read_int raises a plain exception with no line or column, not a JsonError.
        EXPECT_EQ(outcome([&] {
                      JsonReader reader(text);
                      reader.read_begin_array();
                      reader.read_int();
                  }),
                  std::string("plain: Invalid Int64: \"") + number + "\"");
        // Passing over the number does not convert it.
        EXPECT_EQ(skip_all(text), "ok");
    }
}

TEST(JsonReader, KindMismatchIsReportedAtTheTokenReadAhead) {
    JsonReader reader("{\"a\":\n  true  ,\"b\":1}");
    reader.read_begin_object();
    EXPECT_EQ(reader.read_key(), "a");
    EXPECT_EQ(reader.position(), (Proto::JsonPosition{2, 3}));
    EXPECT_EQ(outcome([&] { reader.read_int(); }),
              json_error("Expected Int but was Bool at line 2, column 9"));
    // The second read still sees Bool at the same place, so the failed read_int left the reader
    // where it was.
    EXPECT_EQ(outcome([&] { reader.read_float(); }),
              json_error("Expecting int or float but was Bool at line 2, column 9"));
}

TEST(JsonReader, ScalarFirstValueHasNothingReadAhead) {
    // With a scalar as the first value there is no earlier token, so the error points at the value
    // itself, column 3. An all-space text reports EOF one past its three spaces.
    EXPECT_EQ(outcome([] {
                  JsonReader reader("  \"x\" ]");
                  reader.read_int();
              }),
              json_error("Expected Int but was String at line 1, column 3"));
    EXPECT_EQ(outcome([] {
                  JsonReader reader("   ");
                  reader.read_begin_object();
              }),
              json_error("Expected BeginObject but was EOF at line 1, column 4"));
}

TEST(JsonReader, WritesValuesBackAsCompactJson) {
    JsonReader reader(
        "[ [1, 2.50, {\"k\" : [true,false,null]}, \"q\\\"\\u0001\x7F/\"] , {} , -0 ]");
    // read_raw returns each element as compact JSON: whitespace is dropped, number text such as
    // 2.50 and -0 is kept as written, and strings are escaped again.
    reader.read_begin_array();
    EXPECT_EQ(reader.read_raw(), "[1,2.50,{\"k\":[true,false,null]},\"q\\\"\\u0001\\u007f/\"]");
    EXPECT_EQ(reader.read_raw(), "{}");
    EXPECT_EQ(reader.read_raw(), "-0");
    reader.read_end_array();
    EXPECT_EQ(reader.kind(), JsonKind::Eof);
}

TEST(JsonReader, EscapedKeysAreDecoded) {
    // Keys go through the same escape handling as string values.
    JsonReader reader(R"({"\u0078":1,"y\n":2})");
    reader.read_begin_object();
    EXPECT_EQ(reader.read_key(), "x");
    EXPECT_EQ(reader.read_int(), 1);
    EXPECT_EQ(reader.read_key(), "y\n");
    EXPECT_EQ(reader.read_int(), 2);
    reader.read_end_object();
    EXPECT_EQ(reader.kind(), JsonKind::Eof);
}

}  // namespace
