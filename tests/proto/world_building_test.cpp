/*
 * Exercises GameState::from_welcome, which builds a Sim::GameState from a Proto::Welcome, and
 * GameState::copy. The build shares one map, makes one flag per flag home in the homes' order,
 * keys cars by id in welcome order and starts every counter fresh. Base and flag-home team keys
 * are strings parsed as decimal Int32, and a refused key stops the build with a runtime_error
 * naming the escaped key. arena() is the common fixture that each test edits, and build_failure
 * turns a build into text so that error messages can be compared. busy_state gives every field a
 * non-default value, so the copy tests can tell what copy() keeps and what it clears.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "proto/welcome.h"
#include "sim/game_state.h"

namespace {

using Proto::Welcome;
using Sim::GameState;

// Sets only id and team; every other field keeps its CarState default, so each test sets just the
// fields it checks.
Proto::CarState car_state(int32_t id, int32_t team) {
    Proto::CarState car;
    car.id = id;
    car.team = team;
    return car;
}

// The flag homes are set as "1" before "0", which is why flags[0] in the first test belongs to
// team 1: flags follow the order the homes were set, not the numeric order of their keys.
Welcome arena() {
    Welcome w;
    w.player_car_id = 1;
    w.width = 2000;
    w.height = 1500;
    w.walls = {{10, 20, 30, 40}, {50, 60, 70, 80}};
    w.bases.set("0", {0, 0, 100, 100});
    w.bases.set("1", {1900, 1400, 100, 100});
    w.flag_homes.set("1", {1950, 1450});
    w.flag_homes.set("0", {50, 50});
    w.ramps = {{{300, 300, 100, 50}, 40, true, false}};
    w.cars = {car_state(4, 0), car_state(2, 1)};
    return w;
}

// Gives the runtime_error's message, or "ok" when the build succeeds; any other exception type
// escapes and fails the test.
std::string build_failure(const Welcome& w) {
    try {
        GameState::from_welcome(w);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "ok";
}

TEST(WorldBuilding, BuildsTheArenaAndAFreshState) {
    const GameState s = GameState::from_welcome(arena());
    ASSERT_NE(s.map, nullptr);
    EXPECT_EQ(s.map->width, 2000);
    EXPECT_EQ(s.map->height, 1500);
    EXPECT_EQ(s.map->walls, (std::vector<Sim::Rect>{{10, 20, 30, 40}, {50, 60, 70, 80}}));
    ASSERT_EQ(s.map->ramps.size(), 1u);
    EXPECT_EQ(s.map->ramps[0], (Sim::Ramp{{300, 300, 100, 50}, 40, true, false}));
    // bases.find returns a pointer, null when the team has no base.
    ASSERT_NE(s.map->bases.find(1), nullptr);
    EXPECT_EQ(*s.map->bases.find(1), (Sim::Rect{1900, 1400, 100, 100}));

    // Flags follow the order of the flag homes, each standing at home.
    ASSERT_EQ(s.flags.size(), 2u);
    EXPECT_EQ(s.flags[0].team, 1);
    EXPECT_EQ(s.flags[0].home, (Sim::Vec2{1950, 1450}));
    EXPECT_EQ(s.flags[0].pos, s.flags[0].home);
    EXPECT_TRUE(s.flags[0].at_home);
    // The || is false only when none of the three optionals holds a value.
    EXPECT_FALSE(s.flags[0].carrier || s.flags[0].returned_by || s.flags[0].dropped_by);
    EXPECT_EQ(s.flags[1].team, 0);

    // Cars iterate in welcome order (4, then 2), not sorted by id.
    std::vector<int32_t> ids;
    for (const auto& [id, car] : s.cars) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 2}));

    EXPECT_EQ(s.tick, 0);
    EXPECT_TRUE(s.scores.empty());
    EXPECT_TRUE(s.mines.empty() && s.rockets.empty() && s.crates.empty());
    // Every id counter starts at 1.
    EXPECT_EQ(s.next_mine_id, 1);
    EXPECT_EQ(s.next_rocket_id, 1);
    EXPECT_EQ(s.next_crate_id, 1);
}

TEST(WorldBuilding, NoRampsGiveAnEmptyList) {
    Welcome w = arena();
    w.ramps.clear();
    EXPECT_TRUE(GameState::from_welcome(w).map->ramps.empty());
}

// Every record field except impact reaches the car: x and y become pos, and vx and vy become vel.
TEST(WorldBuilding, CarsTakeTheRecordButNotItsImpact) {
    Welcome w = arena();
    Proto::CarState c = car_state(9, 3);
    c.x = 1;
    c.y = 2;
    c.heading = 0.5;
    c.turret = -0.5;
    c.vx = 3;
    c.vy = 4;
    c.carrying = 1;
    c.z = 5;
    c.vz = -6;
    c.impact = 80;
    c.health = 123;
    c.avel = 0.25;
    c.respawn_in = 2.5;
    c.protect = 1.5;
    c.nitro = 1;
    c.nitro_time = 0.75;
    c.mines = 2;
    c.rockets = 11;
    c.fell = true;
    w.cars = {c};
    const GameState state = GameState::from_welcome(w);
    const Sim::Car& car = *state.car(9);

    Sim::Car expected(9, 3);
    expected.pos = {1, 2};
    expected.heading = 0.5;
    expected.turret = -0.5;
    expected.vel = {3, 4};
    expected.carrying = 1;
    expected.z = 5;
    expected.vz = -6;
    expected.health = 123;
    expected.avel = 0.25;
    expected.respawn_in = 2.5;
    expected.protect = 1.5;
    expected.nitro = 1;
    expected.nitro_time = 0.75;
    expected.mines = 2;
    expected.rockets = 11;
    expected.fell = true;
    EXPECT_EQ(car, expected);  // impact 0, not airborne, no last_hit_by
}

// Car 7 appears twice. The map keeps its first place, ahead of car 3, but takes team 2 and health
// 99 from the later record.
TEST(WorldBuilding, RepeatedCarIdKeepsTheFirstPlaceWithTheLastData) {
    Welcome w = arena();
    Proto::CarState second = car_state(7, 2);
    second.health = 99;
    w.cars = {car_state(7, 1), car_state(3, 0), second};
    const GameState s = GameState::from_welcome(w);
    ASSERT_EQ(s.cars.size(), 2u);
    EXPECT_EQ(s.cars.begin()->first, 7);
    EXPECT_EQ(s.car(7)->team, 2);
    EXPECT_EQ(s.car(7)->health, 99);
}

// Accepted forms are a plus sign, leading zeros, surrounding whitespace including tab and newline,
// and both ends of the Int32 range. The minimum is written as -2147483647 - 1 because the literal
// 2147483648 does not fit an int. A long run of zeros before 12 does not count as overflow.
TEST(WorldBuilding, TeamKeysAreDecimalNumbers) {
    const std::vector<std::pair<std::string, int32_t>> accepted = {
        {"0", 0},   {"+2", 2},           {"007", 7},         {" 3 ", 3},
        {"\t-4\n", -4}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"000000000000000000012", 12}};
    for (const auto& [key, team] : accepted) {
        Welcome w = arena();
        // Emptying both maps leaves the tested key as the only base and the only flag home, so
        // flags.at(0) is that key's flag.
        w.bases = {};
        w.bases.set(key, {1, 2, 3, 4});
        w.flag_homes = {};
        w.flag_homes.set(key, {5, 6});
        const GameState s = GameState::from_welcome(w);
        EXPECT_NE(s.map->bases.find(team), nullptr) << key;
        EXPECT_EQ(s.flags.at(0).team, team) << key;
    }
}

TEST(WorldBuilding, RefusedKeysStopTheBuild) {
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"", "Invalid Int32: \"\""},
        {"2a", "Invalid Int32: \"2a\""},
        {"0x1", "Invalid Int32: \"0x1\""},
        {"2147483648", "Invalid Int32: \"2147483648\""},
        {"-2147483649", "Invalid Int32: \"-2147483649\""},
        {"99999999999999999999", "Invalid Int32: \"99999999999999999999\""},
        {"+", "Invalid Int32: \"+\""},
        {"  ", "Invalid Int32: \"  \""},
        {"1 2", "Invalid Int32: \"1 2\""},
        {"--1", "Invalid Int32: \"--1\""},
        {"1.0", "Invalid Int32: \"1.0\""},
        {"a\"b\\c\n\x01", "Invalid Int32: \"a\\\"b\\\\c\\n\\u0001\""},
    };
    for (const auto& [key, message] : refused) {
        // Each bad key is added on top of the arena's valid keys, once among the bases and once
        // among the flag homes, so each map is shown to refuse it on its own.
        Welcome bad_base = arena();
        bad_base.bases.set(key, {1, 2, 3, 4});
        EXPECT_EQ(build_failure(bad_base), message) << key;

        Welcome bad_home = arena();
        bad_home.flag_homes.set(key, {1, 2});
        EXPECT_EQ(build_failure(bad_home), message) << key;
    }
}

// Both keys are invalid, and flag homes are set first, yet the message names "base": bases are
// parsed before flag homes.
TEST(WorldBuilding, BasesAreCheckedBeforeFlagHomes) {
    Welcome w = arena();
    w.flag_homes.set("home", {1, 2});
    w.bases.set("base", {1, 2, 3, 4});
    EXPECT_EQ(build_failure(w), "Invalid Int32: \"base\"");
}

// "1" and "01" both name team 1. Bases merge like cars do: team 1 keeps its first place but takes
// the later rect {9, 9, 9, 9}. Flag homes do not merge: each key gives its own flag, so two flags
// belong to team 1.
TEST(WorldBuilding, KeysNamingTheSameTeam) {
    Welcome w = arena();
    w.bases = {};
    w.bases.set("1", {1, 1, 1, 1});
    w.bases.set("2", {2, 2, 2, 2});
    w.bases.set("01", {9, 9, 9, 9});
    w.flag_homes = {};
    w.flag_homes.set("1", {1, 1});
    w.flag_homes.set("01", {2, 2});
    const GameState s = GameState::from_welcome(w);

    ASSERT_EQ(s.map->bases.size(), 2u);
    EXPECT_EQ(s.map->bases.begin()->first, 1);
    EXPECT_EQ(s.map->bases.begin()->second, (Sim::Rect{9, 9, 9, 9}));
    ASSERT_EQ(s.flags.size(), 2u);
    EXPECT_EQ(s.flags[0].team, 1);
    EXPECT_EQ(s.flags[1].team, 1);
    EXPECT_EQ(s.flags[1].home, (Sim::Vec2{2, 2}));
}

// Gives both credit fields (last_hit_by and returned_by) and the other fields values that differ
// from a fresh build, so the copy tests can tell what is kept.
GameState busy_state() {
    GameState s = GameState::from_welcome(arena());
    s.car(4)->last_hit_by = 4;
    s.car(4)->airborne = true;
    s.car(2)->carrying = 0;
    s.flags[0].returned_by = 4;
    s.flags[0].carrier = 2;
    s.flags[0].dropped_by = 4;
    s.flags[0].at_home = false;
    s.scores.set(3, 1);
    s.scores.set(0, 2);
    s.tick = 77;
    s.mines.push_back({1, 0, 4, {5, 6}, true});
    s.rockets.push_back({2, 1, 2, {7, 8}, {9, 10}, 0.5});
    s.crates.push_back({3, Sim::CrateItem::Nitro, {11, 12}, 13, 14});
    s.next_mine_id = 2;
    s.next_rocket_id = 3;
    s.next_crate_id = 4;
    return s;
}

// The copy points at the same map object, clears last_hit_by on cars and returned_by on flags, and
// keeps everything else, including airborne, carrier and dropped_by.
TEST(StateCopy, SharesTheMapAndClearsOnlyTheCreditFields) {
    const GameState source = busy_state();
    const GameState copy = source.copy();

    EXPECT_EQ(copy.map.get(), source.map.get());
    EXPECT_EQ(copy.car(4)->last_hit_by, std::nullopt);
    EXPECT_EQ(copy.flags[0].returned_by, std::nullopt);

    // Everything else compares equal once the two credit fields are cleared in the source too.
    GameState expected = source;
    expected.car(4)->last_hit_by.reset();
    expected.flags[0].returned_by.reset();
    EXPECT_EQ(copy.cars, expected.cars);
    EXPECT_TRUE(copy.car(4)->airborne);
    EXPECT_EQ(copy.flags, expected.flags);
    EXPECT_EQ(copy.scores, expected.scores);
    EXPECT_EQ(copy.tick, 77);
    EXPECT_EQ(copy.mines, expected.mines);
    EXPECT_EQ(copy.rockets, expected.rockets);
    EXPECT_EQ(copy.crates, expected.crates);
    EXPECT_EQ(copy.next_mine_id, 2);
    EXPECT_EQ(copy.next_rocket_id, 3);
    EXPECT_EQ(copy.next_crate_id, 4);
}

// Each container in the copy is edited, and the source is then compared with a freshly built
// busy_state, so any state shared with the copy would show up as a difference.
TEST(StateCopy, ChangingTheCopyLeavesTheSourceAlone) {
    const GameState source = busy_state();
    GameState copy = source.copy();
    copy.car(4)->pos = {999, 999};
    copy.cars.erase(2);
    copy.flags[0].pos = {1, 1};
    copy.scores.set(3, 9);
    copy.mines.clear();
    copy.rockets[0].fade = 1;
    copy.crates.push_back({});

    const GameState unchanged = busy_state();
    EXPECT_EQ(source.cars, unchanged.cars);
    EXPECT_EQ(source.flags, unchanged.flags);
    EXPECT_EQ(source.scores, unchanged.scores);
    EXPECT_EQ(source.mines, unchanged.mines);
    EXPECT_EQ(source.rockets, unchanged.rockets);
    EXPECT_EQ(source.crates, unchanged.crates);
}

}  // namespace
