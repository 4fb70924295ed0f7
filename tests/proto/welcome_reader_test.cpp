/*
 * Checks Welcome::from_json as driven through a JsonReader: which keys are required, the defaults
 * of the optional ones, how repeated, null and unknown keys are treated, and the order in which
 * tables keep their entries. The parameterised WelcomeFailure cases pin the exact failure text: a
 * message followed by a trail of the fields being read, innermost first, each with its line and
 * column. Columns count characters rather than bytes, and numbers too large for 64 bits fail with
 * a plain message that carries no trail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure_text.h"
#include "proto/json_reader.h"
#include "proto/welcome.h"

namespace {

using Proto::CarState;
using Proto::JsonReader;
using Proto::Welcome;
using ProtoTest::json_error;
using ProtoTest::outcome;

// Tests that expect success call this directly; the failure cases go through welcome_outcome
// instead.
Welcome read_welcome(std::string_view text) {
    JsonReader reader(text);
    return Welcome::from_json(reader);
}

// Turns the parse into text to compare: "ok" when it succeeds, as the trailing white space case
// expects, otherwise the failure text.
std::string welcome_outcome(std::string_view text) {
    return outcome([&] { read_welcome(text); });
}

// The seven required keys, ending without the closing brace so a case can add members.
const std::string REQUIRED =
    R"({"player_car_id":7,"width":1000,"height":800.5,"walls":[],"bases":{},"flag_homes":{},"cars":[])";

// A car with its twelve required keys.
const std::string CAR =
    R"({"id":3,"team":1,"x":10,"y":20,"heading":0.5,"vx":1,"vy":-1,"impact":80,"health":500,"avel":0.25,"respawn_in":0,"protect":2})";

// A welcome whose member `text` stands at the start of line 2 of the body.
std::string with_member_on_line_2(const std::string& member) { return REQUIRED + ",\n" + member + "}"; }

// A welcome whose only car is `car`, at the start of line 2; the cars key is at line 1, column 2.
std::string with_car_on_line_2(const std::string& car) {
    return "{\"cars\":[\n" + car +
           "],\n\"player_car_id\":7,\"width\":1000,\"height\":800.5,\"walls\":[],\"bases\":{},\"flag_homes\":{}}";
}

TEST(WelcomeReader, RequiredKeysAloneGiveTheDefaults) {
    const Welcome w = read_welcome(REQUIRED + "}");
    // Absent optional keys leave kind as welcome, ramps empty and round at 0; the null cases in
    // RepeatedAndNullKeys compare against these same defaults.
    EXPECT_EQ(w.kind, "welcome");
    EXPECT_EQ(w.player_car_id, 7);
    EXPECT_EQ(w.width, 1000.0);
    EXPECT_EQ(w.height, 800.5);
    EXPECT_TRUE(w.walls.empty());
    EXPECT_TRUE(w.bases.empty());
    EXPECT_TRUE(w.cars.empty());
    EXPECT_TRUE(w.ramps.empty());
    EXPECT_EQ(w.round, 0);

    // The same keys in reverse order give an equal Welcome, so nothing depends on key order.
    const Welcome reordered = read_welcome(
        R"({"cars":[],"flag_homes":{},"bases":{},"walls":[],"height":800.5,"width":1000,"player_car_id":7})");
    EXPECT_EQ(reordered, w);
}

TEST(WelcomeReader, ReadsAFullArena) {
    const Welcome w = read_welcome(
        R"({"kind":"welcome!","player_car_id":2,"width":3000,"height":2000,)"
        R"("walls":[{"x":1,"y":2,"w":3,"h":4},{"h":8,"w":7,"y":6,"x":5}],)"
        R"("bases":{"0":{"x":0,"y":0,"w":100,"h":100},"3":{"x":900,"y":900,"w":100,"h":100}},)"
        R"("flag_homes":{"3":{"x":950,"y":950},"0":{"x":50.5,"y":50}},)"
        R"("cars":[)" + CAR + R"(],)"
        R"("ramps":[{"rect":{"x":1,"y":1,"w":2,"h":2},"height":30,"axis_x":true,"ascending":false}],)"
        R"("round":4})");
    EXPECT_EQ(w.kind, "welcome!");
    ASSERT_EQ(w.walls.size(), 2u);
    // The second wall lists its keys backwards and still reads as 5, 6, 7, 8.
    EXPECT_EQ(w.walls[1], (Proto::RectDTO{5, 6, 7, 8}));
    std::vector<std::string> base_keys;
    for (const auto& [key, rect] : w.bases) base_keys.push_back(key);
    // Tables keep the order of the text rather than sorting: bases reads 0, 3 while flag_homes
    // reads 3, 0.
    EXPECT_EQ(base_keys, (std::vector<std::string>{"0", "3"}));
    std::vector<std::string> home_keys;
    for (const auto& [key, point] : w.flag_homes) home_keys.push_back(key);
    EXPECT_EQ(home_keys, (std::vector<std::string>{"3", "0"}));
    EXPECT_EQ(*w.flag_homes.find("0"), (Proto::Point{50.5, 50}));
    ASSERT_EQ(w.ramps.size(), 1u);
    EXPECT_EQ(w.ramps[0], (Proto::RampDTO{{1, 1, 2, 2}, 30, true, false}));
    EXPECT_EQ(w.round, 4);

    ASSERT_EQ(w.cars.size(), 1u);
    // Only the keys CAR sets are filled in; every other member keeps its CarState default, so this
    // equality also checks what the reader gives for absent optional keys.
    CarState expected;
    expected.id = 3;
    expected.team = 1;
    expected.x = 10;
    expected.y = 20;
    expected.heading = 0.5;
    expected.vx = 1;
    expected.vy = -1;
    expected.impact = 80;
    expected.health = 500;
    expected.avel = 0.25;
    expected.protect = 2;
    EXPECT_EQ(w.cars[0], expected);
}

TEST(WelcomeReader, CarWithOnlyRequiredKeysGetsItsDefaults) {
    const CarState car = read_welcome(REQUIRED + ",\"cars\":[" + CAR + "]}").cars.at(0);
    EXPECT_EQ(car.z, 0.0);
    EXPECT_EQ(car.vz, 0.0);
    EXPECT_EQ(car.carrying, std::nullopt);
    // Absent optional car keys default to three nitros, five mines and twenty rockets, with no
    // flag carried.
    EXPECT_EQ(car.nitro, 3);
    EXPECT_EQ(car.nitro_time, 0.0);
    EXPECT_FALSE(car.fell);
    EXPECT_EQ(car.mines, 5);
    EXPECT_EQ(car.turret, 0.0);
    EXPECT_EQ(car.rockets, 20);

    std::string with_nulls = CAR;
    // Inserted right after the car's opening brace; a null on an optional key gives the same car
    // as leaving the key out.
    with_nulls.insert(1, R"("fell":null,"nitro":null,"rockets":null,"z":null,"carrying":null,)");
    EXPECT_EQ(read_welcome(REQUIRED + ",\"cars\":[" + with_nulls + "]}").cars.at(0), car);
}

TEST(WelcomeReader, RepeatedAndNullKeys) {
    // A repeated key takes its last value, yet a later null leaves the earlier 5 in place instead
    // of resetting it.
    EXPECT_EQ(read_welcome(REQUIRED + R"(,"round":2,"round":5})").round, 5);
    EXPECT_EQ(read_welcome(REQUIRED + R"(,"round":5,"round":null})").round, 5);
    // Nulls on the optional ramps and kind leave their defaults, giving the same Welcome as
    // omitting both keys.
    EXPECT_EQ(read_welcome(REQUIRED + R"(,"ramps":null,"kind":null})"), read_welcome(REQUIRED + "}"));

    std::string carrying = CAR;
    carrying.insert(1, R"("carrying":2,)");
    EXPECT_EQ(read_welcome(REQUIRED + ",\"cars\":[" + carrying + "]}").cars.at(0).carrying, 2);
    // Appended before the car's closing brace; for carrying, whose type holds null, a later null
    // does replace the earlier 2.
    carrying.insert(carrying.size() - 1, R"(,"carrying":null)");
    EXPECT_EQ(read_welcome(REQUIRED + ",\"cars\":[" + carrying + "]}").cars.at(0).carrying,
              std::nullopt);

    // A later list replaces an earlier one whole.
    const Welcome two_lists =
        read_welcome(REQUIRED + R"(,"cars":[)" + CAR + "," + CAR + R"(],"cars":[)" + CAR + "]}");
    EXPECT_EQ(two_lists.cars.size(), 1u);
}

TEST(WelcomeReader, RepeatedTableKeyKeepsItsFirstPlace) {
    const Welcome w = read_welcome(
        REQUIRED +
        R"(,"bases":{"1":{"x":1,"y":1,"w":1,"h":1},"0":{"x":0,"y":0,"w":0,"h":0},"1":{"x":9,"y":9,"w":9,"h":9}}})");
    std::vector<std::string> keys;
    for (const auto& [key, rect] : w.bases) keys.push_back(key);
    // Key 1 keeps its first place ahead of 0, while its value is the later 9, 9, 9, 9.
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(*w.bases.find("1"), (Proto::RectDTO{9, 9, 9, 9}));
}

TEST(WelcomeReader, SkipsUnknownKeysWhateverTheyHold) {
    const Welcome w = read_welcome(
        R"({"extra":[{"a":[[],{"b":"\u00e9\"}"}],"c":{"d":[1,2.5e3,true,null]}},"]"],"round":3,)"
        R"("walls_":5,"player_car_id":7,"width":1000,"height":800.5,"walls":[],"bases":{},"flag_homes":{},"cars":[],)"
        R"("huge":123456789012345678901234567890})");
    // The skipped value hides brackets and quotes inside strings, the near-miss key walls_ is
    // ignored, and a thirty-digit number in an unknown member raises nothing, unlike the twenty
    // nines of the SixtyFourBits cases.
    EXPECT_EQ(w.round, 3);
    EXPECT_EQ(w.player_car_id, 7);
}

struct Case {
    const char* name;
    std::string body;
    std::string expected;
};

class WelcomeFailure : public testing::TestWithParam<Case> {};

// The case name is printed only on a mismatch, to tell the cases apart.
TEST_P(WelcomeFailure, FailsWithTheExactText) {
    EXPECT_EQ(welcome_outcome(GetParam().body), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Records, WelcomeFailure,
    testing::Values(
        Case{"empty object", "{}",
             json_error("Missing JSON attribute: player_car_id\n"
                        "  parsing Proto::Welcome#player_car_id at line 1, column 1")},
        Case{"first missing key reported", "\n  {\"player_car_id\":1,\"width\":1,\"height\":1,\"flag_homes\":{},\"cars\":[]}",
             json_error("Missing JSON attribute: walls\n"
                        "  parsing Proto::Welcome#walls at line 2, column 3")},
        Case{"null list", with_member_on_line_2(R"("cars":null)"),
             json_error("Expected BeginArray but was Null at line 2, column 12\n"
                        "  parsing Proto::Welcome#cars at line 2, column 1")},
        Case{"null float", R"({"width":null,"height":1})",
             json_error("Expecting int or float but was Null at line 1, column 14\n"
                        "  parsing Proto::Welcome#width at line 1, column 2")},
        Case{"string float", R"({"width":"100","height":1})",
             json_error("Expecting int or float but was String at line 1, column 15\n"
                        "  parsing Proto::Welcome#width at line 1, column 2")},
        Case{"table given as a list", R"({"bases":[]})",
             json_error("Expected BeginObject but was BeginArray at line 1, column 11\n"
                        "  parsing Proto::Welcome#bases at line 1, column 2")},
        Case{"kind given as a number", R"({"kind":5})",
             json_error("Expected String but was Int at line 1, column 10\n"
                        "  parsing Proto::Welcome#kind at line 1, column 2")},
        Case{"wall that is not an object", "{\"walls\":[{\"x\":1,\"y\":1,\"w\":1,\"h\":1},\n  5]}",
             json_error("Expected BeginObject but was Int at line 2, column 4\n"
                        "  parsing Proto::RectDTO at line 2, column 3\n"
                        "  parsing Proto::Welcome#walls at line 1, column 2")},
        Case{"ramp without its flag", "{\"ramps\":[\n{\"rect\":{\"x\":1,\"y\":1,\"w\":1,\"h\":1},\"height\":3,\"axis_x\":null}]}",
             json_error("Expected Bool but was Null at line 2, column 59\n"
                        "  parsing Proto::RampDTO#axis_x at line 2, column 46\n"
                        "  parsing Proto::Welcome#ramps at line 1, column 2")},
        Case{"ramp rect missing a side", "{\"ramps\":[{\"rect\":\n{\"x\":1,\"y\":1,\"w\":1}}]}",
             json_error("Missing JSON attribute: h\n"
                        "  parsing Proto::RectDTO#h at line 2, column 1\n"
                        "  parsing Proto::RampDTO#rect at line 1, column 12\n"
                        "  parsing Proto::Welcome#ramps at line 1, column 2")},
        Case{"body that is an array", "[]",
             json_error("Expected BeginObject but was BeginArray at line 1, column 2\n"
                        "  parsing Proto::Welcome at line 1, column 1")},
        Case{"body that is a number", " 5",
             json_error("Expected BeginObject but was Int at line 1, column 2\n"
                        "  parsing Proto::Welcome at line 1, column 2")},
        Case{"empty body", "",
             json_error("Expected BeginObject but was EOF at line 1, column 1\n"
                        "  parsing Proto::Welcome at line 1, column 1")},
        Case{"broken text inside a record", "{\"walls\":[{\"x\":1 2}]}",
             json_error("Unexpected token: 2 at line 1, column 18\n"
                        "  parsing Proto::Welcome#walls at line 1, column 2")},
        // Entering a record names no record: what the move onto the first key or onto the
        // closing brace reads ahead fails as part of the enclosing value.
        Case{"key without colon right after the brace", "{\"walls\":[{\"x\" 1}]}",
             json_error("Unexpected token: 1 at line 1, column 16\n"
                        "  parsing Proto::Welcome#walls at line 1, column 2")},
        Case{"token after an empty record", "{\"walls\":[{} 5]}",
             json_error("Unexpected token: 5 at line 1, column 14\n"
                        "  parsing Proto::Welcome#walls at line 1, column 2")},
        Case{"key without colon in the welcome", R"({"a" 1})",
             json_error("Unexpected token: 1 at line 1, column 6")},
        Case{"broken text in a skipped member", "{\"other\":[1 2]}",
             json_error("Unexpected token: 2 at line 1, column 13")}));

// Range errors point at the first column of the number: in {"id":2147483648 the digits start at
// column 7, and 2147483648 is one above the Int32 maximum, -2147483649 one below the minimum. A
// float id is instead reported just past the token, at column 10. For carrying, any value other
// than an Int32 or null fails at the value's first column, 13, and is echoed as compact JSON, so
// [1, 2 ] shows as [1,2] and string escapes are written out again.
INSTANTIATE_TEST_SUITE_P(
    Cars, WelcomeFailure,
    testing::Values(
        Case{"second car lacks health",
             "{\"cars\":[" + CAR + ",\n" + R"({"id":4,"team":1,"x":10,"y":20,"heading":0.5,"vx":1,"vy":-1,"impact":80,"avel":0.25,"respawn_in":0,"protect":2})" + "]}",
             json_error("Missing JSON attribute: health\n"
                        "  parsing Proto::CarState#health at line 2, column 1\n"
                        "  parsing Proto::Welcome#cars at line 1, column 2")},
        Case{"only the first missing key", with_car_on_line_2(R"({"id":1,"x":1})"),
             json_error("Missing JSON attribute: team\n"
                        "  parsing Proto::CarState#team at line 2, column 1\n"
                        "  parsing Proto::Welcome#cars at line 1, column 2")},
        Case{"id beyond 32 bits", with_car_on_line_2(R"({"id":2147483648,"team":0})"),
             json_error("Can't read Int32 at line 2, column 7\n"
                        "  parsing Proto::CarState#id at line 2, column 2\n"
                        "  parsing Proto::Welcome#cars at line 1, column 2")},
        Case{"id below 32 bits", with_car_on_line_2(R"({"id":-2147483649})"),
             json_error("Can't read Int32 at line 2, column 7\n"
                        "  parsing Proto::CarState#id at line 2, column 2\n"
                        "  parsing Proto::Welcome#cars at line 1, column 2")},
        Case{"id as a float", with_car_on_line_2(R"({"id":1.0,"team":0})"),
             json_error("Expected Int but was Float at line 2, column 10\n"
                        "  parsing Proto::CarState#id at line 2, column 2\n"
                        "  parsing Proto::Welcome#cars at line 1, column 2")},
        Case{"fell as a number", with_car_on_line_2(R"({"fell":1})"),
             json_error("Expected Bool but was Int at line 2, column 10\n"
                        "  parsing Proto::CarState#fell at line 2, column 2\n"
                        "  parsing Proto::Welcome#cars at line 1, column 2")},
        Case{"carrying as a string", with_car_on_line_2(R"({"carrying":"2"})"),
             json_error("Couldn't parse (Int32 | Nil) from \"2\" at line 2, column 13\n"
                        "  parsing Proto::CarState#carrying at line 2, column 2\n"
                        "  parsing Proto::Welcome#cars at line 1, column 2")},
        Case{"carrying beyond 32 bits", with_car_on_line_2(R"({"carrying":2147483648})"),
             json_error("Couldn't parse (Int32 | Nil) from 2147483648 at line 2, column 13\n"
                        "  parsing Proto::CarState#carrying at line 2, column 2\n"
                        "  parsing Proto::Welcome#cars at line 1, column 2")},
        Case{"carrying as an array", with_car_on_line_2(R"({"carrying":[1, 2 ]})"),
             json_error("Couldn't parse (Int32 | Nil) from [1,2] at line 2, column 13\n"
                        "  parsing Proto::CarState#carrying at line 2, column 2\n"
                        "  parsing Proto::Welcome#cars at line 1, column 2")},
        Case{"carrying as a float", with_car_on_line_2(R"({"carrying":2.0})"),
             json_error("Couldn't parse (Int32 | Nil) from 2.0 at line 2, column 13\n"
                        "  parsing Proto::CarState#carrying at line 2, column 2\n"
                        "  parsing Proto::Welcome#cars at line 1, column 2")},
        Case{"carrying as an object with escapes", with_car_on_line_2(R"({"carrying":{ "a\t" : "\u0001\"" }})"),
             json_error("Couldn't parse (Int32 | Nil) from {\"a\\t\":\"\\u0001\\\"\"} at line 2, column 13\n"
                        "  parsing Proto::CarState#carrying at line 2, column 2\n"
                        "  parsing Proto::Welcome#cars at line 1, column 2")},
        Case{"carrying as true", with_car_on_line_2(R"({"carrying":true})"),
             json_error("Couldn't parse (Int32 | Nil) from true at line 2, column 13\n"
                        "  parsing Proto::CarState#carrying at line 2, column 2\n"
                        "  parsing Proto::Welcome#cars at line 1, column 2")}));

// Twenty nines exceed the 64-bit range, and the failure is a plain message holding the digits with
// no position or field trail, whether the field is the integer id, the float width or the nullable
// carrying.
INSTANTIATE_TEST_SUITE_P(
    SixtyFourBits, WelcomeFailure,
    testing::Values(
        Case{"id of twenty nines", with_car_on_line_2(R"({"id":99999999999999999999})"),
             "plain: Invalid Int64: \"99999999999999999999\""},
        Case{"width of twenty nines", R"({"width":-99999999999999999999})",
             "plain: Invalid Int64: \"-99999999999999999999\""},
        Case{"carrying of twenty nines", with_car_on_line_2(R"({"carrying":99999999999999999999})"),
             "plain: Invalid Int64: \"99999999999999999999\""}));

// Worked column: REQUIRED is 94 characters and its cars key starts at column 86, so in "} x" the
// brace is column 95 and x is column 97, REQUIRED.size() + 3. White space alone after the object
// is accepted.
INSTANTIATE_TEST_SUITE_P(
    TopLevel, WelcomeFailure,
    testing::Values(
        Case{"white space after the object", REQUIRED + "}  \n\t\r\n ", "ok"},
        // Stepping onto the closing brace reads the token after it, so a token there fails while
        // the last member's value is read and names that member ("cars" is REQUIRED's last key).
        Case{"number after the object", REQUIRED + "}\n 5",
             json_error("Unexpected token: 5 at line 2, column 2\n"
                        "  parsing Proto::Welcome#cars at line 1, column 86")},
        Case{"letter after the object", REQUIRED + "} x",
             json_error("Unexpected char 'x' at line 1, column " + std::to_string(REQUIRED.size() + 3) +
                        "\n  parsing Proto::Welcome#cars at line 1, column 86")},
        Case{"after a null that keeps a default", R"({"kind":null} 5)",
             json_error("Unexpected token: 5 at line 1, column 15\n"
                        "  parsing Proto::Welcome#kind at line 1, column 2")},
        // The move past the number comes before its range check.
        Case{"after an integer out of range", R"({"player_car_id":2147483648} 5)",
             json_error("Unexpected token: 5 at line 1, column 30\n"
                        "  parsing Proto::Welcome#player_car_id at line 1, column 2")},
        // The table's record has ended when the reader steps onto the outermost brace.
        Case{"after a table", R"({"bases":{"0":{"x":1,"y":1,"w":1,"h":1}}}x)",
             json_error("Unexpected char 'x' at line 1, column 42\n"
                        "  parsing Proto::Welcome#bases at line 1, column 2")},
        // A skipped member and the entry into the object belong to no field.
        Case{"after a skipped member", R"({"other":[1]} 5)",
             json_error("Unexpected token: 5 at line 1, column 15")},
        Case{"token after an empty object", "{}[",
             json_error("Unexpected token: [ at line 1, column 3")}));

// Columns count characters: in the four-byte case the emoji takes one column, so width still
// starts at 8 where a byte count gives 10, and on a new line the count starts afresh whatever the
// line before held.
INSTANTIATE_TEST_SUITE_P(
    Columns, WelcomeFailure,
    testing::Values(
        // One two-byte character before the key: column 8, where a count of bytes gives 9.
        Case{"after a two-byte character", "{\"\xC3\xA9\":1,\"width\":\"x\"}",
             json_error("Expecting int or float but was String at line 1, column 19\n"
                        "  parsing Proto::Welcome#width at line 1, column 8")},
        Case{"after a four-byte character", "{\"\xF0\x9F\x98\x80\":1,\"width\":\"x\"}",
             json_error("Expecting int or float but was String at line 1, column 19\n"
                        "  parsing Proto::Welcome#width at line 1, column 8")},
        Case{"key of the next line", "{\"\xC3\xA9\xE2\x82\xAC\":1,\n\"width\":\"x\"}",
             json_error("Expecting int or float but was String at line 2, column 12\n"
                        "  parsing Proto::Welcome#width at line 2, column 1")}));

}  // namespace
