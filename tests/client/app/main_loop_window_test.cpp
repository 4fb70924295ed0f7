// The main loop of play in a window, one frame at a time: a real session fed by a scripted
// transport, both renderers, the loading screen, the event feed and a recording of the sounds,
// with the keys, buttons and mouse movements a player makes handed to raylib as the window's
// events. What the loop sent shows in the transport, what it heard in the recording, what it
// logged in the heads-up log and what it drew in the renderers' state.

#include <GLFW/glfw3.h>
#include <raylib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/app/main_loop.h"
#include "client/audio/sound_rules.h"
#include "client/constants.h"
#include "client/feed/event_feed.h"
#include "client/render/renderer.h"
#include "client/render/view3d/renderer3d.h"
#include "client/screens/loading.h"
#include "proto/client_session.h"
#include "proto/decode_server.h"
#include "proto/input_message.h"
#include "proto/message.h"
#include "tests/client/audio/sound_names.h"
#include "tests/client/datagram_log.h"
#include "tests/client/render/view3d/view3d_window_fixture.h"
#include "tests/proto/session_fixture.h"
#include "tests/proto/snapshot_writer.h"

namespace {

using namespace std::chrono_literals;
using Client::SoundEffect;
using ClientTest::LoggedInput;
using ProtoTest::SnapshotWriter;
using ProtoTest::WireFlag;

// Colours of the feed's lines: its fixed words, and the labels of teams 0 and 1.
constexpr Color WORDS{220, 222, 228, 255};
constexpr Color TEAM_0{102, 191, 255, 255};
constexpr Color TEAM_1{235, 150, 55, 255};

// s: one tick of the loop.
constexpr double FIXED_STEP = 1.0 / 30.0;

// The window's key, button and cursor events go to the test, not to raylib: only what a test
// hands on reaches the loop. Other tests' windows opening and closing over this one on the same
// display would otherwise move raylib's cursor and turn the aim.
class ScriptedInput {
public:
    // raylib makes its window's context the current one.
    ScriptedInput() : window_(glfwGetCurrentContext()) {
        raylib_key_ = glfwSetKeyCallback(window_, [](GLFWwindow*, int, int, int, int) {});
        raylib_button_ = glfwSetMouseButtonCallback(window_, [](GLFWwindow*, int, int, int) {});
        raylib_cursor_ = glfwSetCursorPosCallback(window_, [](GLFWwindow*, double, double) {});
        // A known place, taken in by one frame, so that the first delta is the test's own.
        raylib_cursor_(window_, cursor_x_, cursor_y_);
        BeginDrawing();
        EndDrawing();
    }
    ~ScriptedInput() {
        glfwSetKeyCallback(window_, raylib_key_);
        glfwSetMouseButtonCallback(window_, raylib_button_);
        glfwSetCursorPosCallback(window_, raylib_cursor_);
    }
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    // raylib's key codes are GLFW's.
    void key(int key, bool down) {
        raylib_key_(window_, key, 0, down ? GLFW_PRESS : GLFW_RELEASE, 0);
    }
    void button(int button, bool down) {
        raylib_button_(window_, button, down ? GLFW_PRESS : GLFW_RELEASE, 0);
    }
    void move_mouse(double dx, double dy) {
        cursor_x_ += dx;
        cursor_y_ += dy;
        raylib_cursor_(window_, cursor_x_, cursor_y_);
    }

private:
    GLFWwindow* window_;
    GLFWkeyfun raylib_key_ = nullptr;
    GLFWmousebuttonfun raylib_button_ = nullptr;
    GLFWcursorposfun raylib_cursor_ = nullptr;
    double cursor_x_ = 200;
    double cursor_y_ = 150;
};

// A session clock that moves on 150 ms at every reading: by the time a frame builds its view, the
// snapshot it took in is older than the interpolation delay, so the view shows every car as the
// latest snapshot has it.
class SteppingClock final : public Proto::Clock {
public:
    Proto::TimeSpan now() const override {
        nanos_ += 150'000'000;
        return Proto::TimeSpan::from_nanos(nanos_);
    }

private:
    mutable int64_t nanos_ = 100'000'000'000;
};

struct PlayedSound {
    SoundEffect effect;
    std::optional<float> volume;
};

class RecordingSounds final : public Client::SoundOutput {
public:
    void play(SoundEffect effect, std::optional<float> volume) override {
        played.push_back({effect, volume});
    }
    void set_pitch(Client::SoundStream, float) override { ++stream_calls; }
    void update(Client::SoundStream) override { ++stream_calls; }

    std::vector<PlayedSound> played;
    int stream_calls = 0;
};

std::string describe(const std::vector<PlayedSound>& sounds) {
    std::string text;
    for (const PlayedSound& s : sounds) {
        text += std::string(ClientTest::sound_name(s.effect)) + "@" +
                (s.volume ? std::to_string(*s.volume) : std::string("default")) + " ";
    }
    return text.empty() ? "nothing" : text;
}

// A team-0 player, car 1, in a 2000 × 2000 arena with the bases and flags of teams 0 and 1, and
// car 2 of team 1.
std::string welcome_json(int round, Sim::Vec2 own) {
    auto car = [](int id, int team, double x, double y) {
        return R"({"id":)" + std::to_string(id) + R"(,"team":)" + std::to_string(team) +
               R"(,"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) +
               R"(,"heading":0,"vx":0,"vy":0,"impact":0,"health":500,"avel":0,"respawn_in":0,)"
               R"("protect":0})";
    };
    return R"({"kind":"welcome","player_car_id":1,"width":2000,"height":2000,"walls":[],)"
           R"("bases":{"0":{"x":0,"y":0,"w":200,"h":200},"1":{"x":1800,"y":1800,"w":200,"h":200}},)"
           R"("flag_homes":{"0":{"x":100,"y":100},"1":{"x":1900,"y":1900}},"cars":[)" +
           car(1, 0, own.x, own.y) + "," + car(2, 1, own.x, own.y + 700) +
           R"(],"round":)" + std::to_string(round) + "}";
}

Proto::Datagram welcome_datagram(int round, Sim::Vec2 own) {
    return ProtoTest::json_datagram(Proto::TAG_WELCOME, welcome_json(round, own));
}

Proto::Welcome welcome(int round, Sim::Vec2 own) {
    auto message = Proto::decode_server(welcome_datagram(round, own));
    return dynamic_cast<Proto::Welcome&>(*message);
}

Proto::Datagram roster(int version, const std::vector<std::pair<int, std::string>>& players) {
    std::string text =
        R"({"kind":"roster","version":)" + std::to_string(version) + R"(,"players":[)";
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (i > 0) text += ",";
        text += R"({"id":)" + std::to_string(players[i].first) + R"(,"team":0,"nick":")" +
                players[i].second + R"("})";
    }
    return ProtoTest::json_datagram(Proto::TAG_ROSTER, text + "]}");
}

// A car at rest on the wire; `carrying` is the team of the flag it carries.
Proto::PackedCar wire_car(uint8_t id, uint8_t team, Sim::Vec2 pos,
                          std::optional<uint8_t> carrying = std::nullopt) {
    Proto::PackedCar c = ProtoTest::packed_car(id, static_cast<int16_t>(pos.x * 4),
                                               static_cast<int16_t>(pos.y * 4));
    c.bits = static_cast<uint8_t>(team | (carrying.value_or(7) << 3));
    return c;
}

WireFlag wire_flag(uint8_t team, Sim::Vec2 pos, std::optional<uint8_t> carrier) {
    WireFlag f;
    f.bits = static_cast<uint8_t>(team | (carrier ? 0 : 4));
    f.carrier = carrier.value_or(255);
    f.x = static_cast<int16_t>(pos.x * 4);
    f.y = static_cast<int16_t>(pos.y * 4);
    return f;
}

constexpr Sim::Vec2 HOME_0{100, 100};
constexpr Sim::Vec2 HOME_1{1900, 1900};

class MainLoopWindow : public ClientTest::View3DWindowTest {
protected:
    static constexpr double START_AIM = 1.0;
    // The aim after the mouse moved 50 pixels right from START_AIM: 1.0 + 50 × 0.004 = 1.2 rad,
    // which the wire sends as 1.2 / 2π × 65536 = 12516.3 parts of a turn.
    static constexpr uint16_t AIM_SENT = 12516;
    static constexpr Sim::Vec2 OWN_START{800, 1000};

    void SetUp() override {
        View3DWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Paced as the program is.
        SetTargetFPS(Client::TARGET_FPS);
        input = std::make_unique<ScriptedInput>();
        session = std::make_unique<Proto::ClientSession>(welcome(1, OWN_START), transport,
                                                         std::make_unique<SteppingClock>());
        loading = std::make_unique<Client::Loading>(GetFontDefault());
        auto names = std::make_shared<Client::NickTable>();
        hud->names = names;
        loop = std::make_unique<Client::MainLoop>(*session, *loading, *hud, *view3d,
                                                  Client::EventFeed(*hud, names), sounds,
                                                  START_AIM);
    }
    void TearDown() override {
        loop.reset();
        loading.reset();
        session.reset();
        input.reset();
        SetTargetFPS(0);
        View3DWindowTest::TearDown();
    }

    // The next snapshot, acknowledging every input sent so far.
    void deliver(SnapshotWriter snapshot) {
        snapshot.tick = ++tick_;
        snapshot.ack = static_cast<uint32_t>(session->input_seq);
        transport.inbox.push_back(snapshot.encode());
    }

    // One frame; the sounds it played.
    std::vector<PlayedSound> frame() {
        const std::size_t before = sounds.played.size();
        loop->frame();
        return {sounds.played.begin() + static_cast<std::ptrdiff_t>(before), sounds.played.end()};
    }

    // The inputs the loop sent from the index on.
    std::vector<LoggedInput> inputs_from(std::size_t index) const {
        std::vector<ClientTest::LoggedDatagram> sent;
        for (std::size_t i = index; i < transport.sent.size(); ++i)
            sent.push_back({0, 0, transport.sent[i]});
        return ClientTest::inputs_of(sent);
    }

    // A key held for one frame.
    void tap_key(int key) {
        input->key(key, true);
        frame();
        input->key(key, false);
    }

    ProtoTest::ScriptedTransport transport;
    std::unique_ptr<ScriptedInput> input;
    std::unique_ptr<Proto::ClientSession> session;
    std::unique_ptr<Client::Loading> loading;
    RecordingSounds sounds;
    std::unique_ptr<Client::MainLoop> loop;

private:
    uint32_t tick_ = 0;
};

::testing::AssertionResult same_line(const Client::FeedLine& actual,
                                     const std::vector<std::pair<std::string, Color>>& expected) {
    std::string shown;
    for (const auto& s : actual) shown += "[" + s.text + " " + ClientTest::describe(s.colour) + "]";
    if (actual.size() != expected.size()) return ::testing::AssertionFailure() << shown;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (actual[i].text != expected[i].first ||
            !ClientTest::colors_close(actual[i].colour, expected[i].second, 0)) {
            return ::testing::AssertionFailure() << shown;
        }
    }
    return ::testing::AssertionSuccess();
}

// One scene of both rounds, placed around the own car: the sounds of a first frame each come
// from a distance of their own, so each one's volume tells which it is.
struct RoundScene {
    Sim::Vec2 own;

    Sim::Vec2 at(double dx, double dy) const { return {own.x + dx, own.y + dy}; }

    // Car 2 carrying the own team's flag, car 3 wrecked 140 away, car 4 fallen 280 away and at
    // its blast time, car 5 in an impact 420 away, a rocket 700 away, team 0 with one capture.
    SnapshotWriter snapshot() const {
        SnapshotWriter w;
        w.cars.push_back({wire_car(1, 0, own)});
        w.cars.push_back({wire_car(2, 1, at(0, 700), 0)});
        Proto::PackedCar wrecked = wire_car(3, 1, at(140, 0));
        wrecked.respawn_in = 160;  // 4 s
        w.cars.push_back({wrecked});
        Proto::PackedCar fallen = wire_car(4, 1, at(0, 280));
        fallen.bits |= 4;
        fallen.respawn_in = 40;  // 1 s
        w.cars.push_back({fallen});
        Proto::PackedCar hit = wire_car(5, 1, at(-420, 0));
        hit.impact = 10;  // 80 units/s
        w.cars.push_back({hit});
        w.flags.push_back(wire_flag(0, at(0, 700), 2));
        w.flags.push_back(wire_flag(1, HOME_1, std::nullopt));
        w.scores.push_back({0, 1});
        w.rockets.push_back({5, 1, 2, static_cast<int16_t>((own.x + 700) * 4),
                             static_cast<int16_t>(own.y * 4), 0, 0, 0});
        return w;
    }
};

// What a first frame of a round hears of a RoundScene: everything there counts as new.
struct ExpectedSound {
    SoundEffect effect;
    std::optional<float> volume;
    const char* memory;  // the table whose emptiness makes it sound
};
const std::vector<ExpectedSound> FIRST_FRAME_SOUNDS = {
    {SoundEffect::FlagEnemy, std::nullopt, "carrying_seen: car 2 already carries our flag"},
    {SoundEffect::Explosion, 0.9f, "wrecked_seen: car 3 already wrecked"},
    {SoundEffect::Explosion, 0.8f, "fell_seen: car 4 already fallen"},
    {SoundEffect::Crash, 0.7f, "crash_seen: car 5 already in its impact"},
    {SoundEffect::Canon, 0.5f, "known_rockets: the old round's rocket id, reused"},
    {SoundEffect::Ehoh, std::nullopt, "prev_scores: team 0 already scored"},
};

void expect_first_frame_sounds(const std::vector<PlayedSound>& played) {
    ASSERT_EQ(played.size(), FIRST_FRAME_SOUNDS.size()) << describe(played);
    for (std::size_t i = 0; i < played.size(); ++i) {
        const ExpectedSound& e = FIRST_FRAME_SOUNDS[i];
        SCOPED_TRACE(e.memory);
        EXPECT_EQ(played[i].effect, e.effect) << describe(played);
        ASSERT_EQ(played[i].volume.has_value(), e.volume.has_value()) << describe(played);
        if (e.volume) {
            EXPECT_NEAR(*played[i].volume, *e.volume, 1e-5) << describe(played);
        }
    }
}

TEST_F(MainLoopWindow, ANewRoundForgetsTheOldRoundAndKeepsThePlayersChoices) {
    const RoundScene first{OWN_START};
    // Round one also has a mine 560 away and a crate, which round two has not.
    SnapshotWriter one = first.snapshot();
    one.mines.push_back({7, 0x81, 2, static_cast<int16_t>(OWN_START.x * 4),
                         static_cast<int16_t>((OWN_START.y - 560) * 4)});
    one.crates.push_back(
        {9, 1, static_cast<int16_t>(1200 * 4), static_cast<int16_t>(400 * 4), 0, 100});
    transport.inbox.push_back(roster(1, {{1, "Tester"}, {2, "Rival"}, {6, "Latecomer"}}));
    deliver(one);
    expect_first_frame_sounds(frame());
    one.cars.push_back({wire_car(6, 1, {1500, 300})});
    deliver(one);
    EXPECT_TRUE(frame().empty());
    ASSERT_EQ(hud->log_entries.size(), 1u);
    EXPECT_TRUE(
        same_line(hud->log_entries[0].segments, {{"Latecomer", TEAM_1}, {" joined", WORDS}}));

    // The player's choices: the map (M), the controls panel (H), the turret turned by the mouse
    // (50 pixels right; the vertical movement is no aim).
    tap_key(KEY_M);
    tap_key(KEY_H);
    input->move_mouse(50, 80);
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_FALSE(inputs_from(0).empty());
    EXPECT_EQ(inputs_from(0).back().aim, AIM_SENT);

    // What round one left in the renderers.
    ASSERT_TRUE(view3d->intro_start.has_value());
    ASSERT_FALSE(view3d->mine_cache.empty());
    ASSERT_FALSE(view3d->rocket_cache.empty());
    ASSERT_FALSE(view3d->crate_cache.empty());
    ASSERT_FALSE(view3d->particles.empty());
    ASSERT_FALSE(view3d->suspensions.empty());
    ASSERT_FALSE(view3d->burst_shown.empty());
    ASSERT_TRUE(hud->show_controls);
    const auto suspensions = view3d->suspensions;
    const auto burst_shown = view3d->burst_shown;
    const Camera3D camera = view3d->camera;
    const Sim::Vec2 cam_dir = view3d->cam_dir;
    const Camera2D map_camera = hud->camera;
    const auto last_scores = hud->last_scores;
    const auto pop_timers = hud->pop_timers;
    const int32_t my_team = hud->my_team;

    // Round two: the countdown runs inside the frame that finds its welcome, and hears nothing.
    const Sim::Vec2 own_two{1000, 1000};
    transport.inbox.push_back(welcome_datagram(2, own_two));
    const std::size_t sent_before = transport.sent.size();
    const int stream_calls = sounds.stream_calls;
    const auto countdown_start = std::chrono::steady_clock::now();
    EXPECT_TRUE(frame().empty());
    EXPECT_GE(std::chrono::steady_clock::now() - countdown_start, 2900ms);
    EXPECT_EQ(sounds.stream_calls, stream_calls) << "the streams were fed during the countdown";
    EXPECT_EQ(session->round, 2);
    EXPECT_EQ(loading->message, "new round in 1...");
    // Its neutral inputs follow the frame's own ticks, which carry the aim.
    std::size_t neutral = 0;
    for (const LoggedInput& in : inputs_from(sent_before)) {
        if (in.aim == AIM_SENT) {
            EXPECT_EQ(neutral, 0u) << "an input with the aim inside the countdown";
            continue;
        }
        ++neutral;
        EXPECT_EQ(in.throttle, 0);
        EXPECT_EQ(in.steer, 0);
        EXPECT_EQ(int(in.buttons), 0);
        EXPECT_EQ(in.aim, 0);
    }
    EXPECT_GE(neutral, 3u);
    EXPECT_LE(neutral, 30u);

    struct AfterTheCountdown {
        const char* what;
        bool holds;
    };
    const AfterTheCountdown reset_and_kept[] = {
        // Reset.
        {"the log is emptied", hud->log_entries.empty()},
        {"the intro runs again", !view3d->intro_start.has_value()},
        {"the mines seen are forgotten", view3d->mine_cache.empty()},
        {"the rockets seen are forgotten", view3d->rocket_cache.empty()},
        {"the crates seen are forgotten", view3d->crate_cache.empty()},
        {"the particles are gone", view3d->particles.empty()},
        // Kept.
        {"the suspensions", view3d->suspensions == suspensions},
        {"the burst marks", view3d->burst_shown == burst_shown},
        {"the 3-D camera", view3d->camera.position.x == camera.position.x &&
                               view3d->camera.position.y == camera.position.y &&
                               view3d->camera.position.z == camera.position.z &&
                               view3d->cam_dir.x == cam_dir.x && view3d->cam_dir.y == cam_dir.y},
        {"the map's camera", hud->camera.target.x == map_camera.target.x &&
                                 hud->camera.target.y == map_camera.target.y &&
                                 hud->camera.zoom == map_camera.zoom},
        {"the scores the heads-up display saw", hud->last_scores == last_scores},
        {"the heads-up display's score pops", hud->pop_timers == pop_timers},
        {"the own team", hud->my_team == my_team},
        {"the controls panel", hud->show_controls},
        {"the names", hud->names->size() == 3 && hud->names->find(6) != nullptr},
    };
    for (const AfterTheCountdown& check : reset_and_kept) EXPECT_TRUE(check.holds) << check.what;

    // Its first frame: what is there sounds as new, the old round's mine does not go off, and the
    // feed only remembers, though car 6 is gone and car 7 came.
    const RoundScene second{own_two};
    SnapshotWriter two = second.snapshot();
    two.cars.push_back({wire_car(7, 1, {1500, 300})});
    const std::size_t sent_after_countdown = transport.sent.size();
    deliver(two);
    expect_first_frame_sounds(frame());
    EXPECT_TRUE(hud->log_entries.empty()) << "the first view of a round gave lines";
    // Still the map: its camera heads for the own car's new place, and the 3-D view stays idle.
    EXPECT_LT(std::abs(hud->camera.target.x - float(own_two.x)),
              std::abs(map_camera.target.x - float(own_two.x)))
        << "the map's camera did not move";
    EXPECT_FALSE(view3d->intro_start.has_value()) << "a 3-D frame after the round";

    // The next view gives lines again, named from the names kept: Rival leaves with our flag,
    // which goes home.
    two.cars.erase(two.cars.begin() + 1);
    two.flags[0] = wire_flag(0, HOME_0, std::nullopt);
    deliver(two);
    frame();
    ASSERT_EQ(hud->log_entries.size(), 1u);
    EXPECT_TRUE(same_line(hud->log_entries[0].segments, {{"Rival", TEAM_1}, {" left", WORDS}}));

    // The aim went on from where the mouse left it.
    for (int i = 0; i < 10 && inputs_from(sent_after_countdown).empty(); ++i) frame();
    const std::vector<LoggedInput> later = inputs_from(sent_after_countdown);
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.front().aim, AIM_SENT);

    // M brings the 3-D view back, whose intro starts afresh.
    const double before_m = GetTime();
    tap_key(KEY_M);
    ASSERT_TRUE(view3d->intro_start.has_value());
    EXPECT_GE(*view3d->intro_start, before_m);
}

TEST_F(MainLoopWindow, TheLogGetsALineForEachJoinLeaveGrabAndScoreOfConsecutiveViews) {
    const Sim::Vec2 own = OWN_START;
    SnapshotWriter w;
    w.cars.push_back({wire_car(1, 0, own)});
    w.cars.push_back({wire_car(2, 1, {1500, 500})});
    w.flags.push_back(wire_flag(0, HOME_0, std::nullopt));
    w.flags.push_back(wire_flag(1, HOME_1, std::nullopt));
    transport.inbox.push_back(roster(1, {{1, "Tester"}, {3, "Newcomer"}}));

    // The server's statistics, reporting that car 1 killed car 3.
    const Proto::Datagram kill = ProtoTest::json_datagram(
        Proto::TAG_STATS,
        R"({"kind":"stats","version":1,"players":[],)"
        R"("events":[{"seq":1,"kind":0,"actor":1,"victim":3,"team":0}]})");

    using Line = std::vector<std::pair<std::string, Color>>;
    struct Step {
        const char* what;
        std::function<void(SnapshotWriter&)> change;
        std::vector<Line> lines;
        bool with_kill = false;
    };
    const std::vector<Step> steps = {
        {"the first view only remembers", [](SnapshotWriter&) {}, {}},
        {"a car comes",
         [](SnapshotWriter& s) { s.cars.push_back({wire_car(3, 1, {1200, 1500})}); },
         {{{"Newcomer", TEAM_1}, {" joined", WORDS}}}},
        {"a car without a nickname goes, named by its team",
         [](SnapshotWriter& s) { s.cars.erase(s.cars.begin() + 1); },
         {{{"ORANGE", TEAM_1}, {" left", WORDS}}}},
        {"an enemy takes the own team's flag",
         [](SnapshotWriter& s) {
             s.cars[1] = {wire_car(3, 1, {1200, 1500}, 0)};
             s.flags[0] = wire_flag(0, {1200, 1500}, 3);
         },
         {{{"Newcomer", TEAM_1}, {" grabbed your flag", WORDS}}}},
        {"the own car takes the enemy's flag",
         [own](SnapshotWriter& s) {
             s.cars[0] = {wire_car(1, 0, own, 1)};
             s.flags[1] = wire_flag(1, own, 1);
         },
         {{{"Tester", TEAM_0}, {" grabbed the ", WORDS}, {"ORANGE", TEAM_1}, {" flag", WORDS}}}},
        {"the own car scores: the flag it carried is home",
         [own](SnapshotWriter& s) {
             s.cars[0] = {wire_car(1, 0, own)};
             s.flags[1] = wire_flag(1, HOME_1, std::nullopt);
             s.scores.push_back({0, 1});
         },
         {{{"Tester", TEAM_0}, {" scored", WORDS}}}},
        {"a carrier that keeps the flag: nothing", [](SnapshotWriter&) {}, {}},
        {"in one frame, the server's events, then joins, then leaves: the carrier killed and "
         "gone with the flag home, car 2 back",
         [](SnapshotWriter& s) {
             s.cars[1] = {wire_car(2, 1, {1500, 500})};
             s.flags[0] = wire_flag(0, HOME_0, std::nullopt);
         },
         {{{"Tester", TEAM_0}, {" killed ", WORDS}, {"Newcomer", TEAM_1}},
          {{"ORANGE", TEAM_1}, {" joined", WORDS}},
          {{"Newcomer", TEAM_1}, {" left", WORDS}}},
         true},
    };

    std::vector<Line> all;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(w);
        if (step.with_kill) transport.inbox.push_back(kill);
        deliver(w);
        frame();
        all.insert(all.end(), step.lines.begin(), step.lines.end());
        // The log keeps the newest four.
        const std::size_t shown = std::min<std::size_t>(all.size(), 4);
        ASSERT_EQ(hud->log_entries.size(), shown);
        for (std::size_t i = 0; i < shown; ++i) {
            EXPECT_TRUE(same_line(hud->log_entries[i].segments, all[all.size() - shown + i]))
                << "line " << i;
        }
    }
}

// Expected ticks of a frame, worked out from its frame time as the loop's accumulator does it.
struct TickModel {
    double accumulator = 0;

    int ticks(float frame_time) {
        accumulator = std::min(accumulator + double(frame_time), 0.25);
        int n = 0;
        while (accumulator >= FIXED_STEP) {
            accumulator -= FIXED_STEP;
            ++n;
        }
        return n;
    }
};

TEST_F(MainLoopWindow, FramesSendTheTicksTheirTimeGivesAndEachPressWithOneTickOnly) {
    TickModel model;
    // One frame, whose ticks are checked against the model; its inputs.
    auto checked_frame = [&]() {
        const std::size_t before = transport.sent.size();
        // What the frame will read as the last frame's duration.
        const float frame_time = GetFrameTime();
        const int expected = model.ticks(frame_time);
        frame();
        const std::vector<LoggedInput> sent = inputs_from(before);
        EXPECT_EQ(sent.size(), std::size_t(expected)) << "frame time " << frame_time;
        return sent;
    };

    // The map, whose frames cost little even drawn in software, so that frames without a tick
    // come.
    input->key(KEY_M, true);
    checked_frame();
    input->key(KEY_M, false);

    // Frames of all lengths, up to one that stalls: the accumulator carries what a frame leaves
    // and keeps no more than 0.25 s, 7 ticks.
    for (const auto pause : {0ms, 0ms, 10ms, 20ms, 45ms, 0ms, 80ms, 400ms, 0ms, 0ms, 120ms, 0ms}) {
        std::this_thread::sleep_for(pause);
        checked_frame();
    }
    EXPECT_GT(transport.sent.size(), 12u);

    // Throttle held meanwhile, in every tick.
    input->key(KEY_W, true);
    struct OneShot {
        const char* name;
        bool is_key;
        int code;
        uint8_t bit;
    };
    const OneShot presses[] = {
        {"Q", true, KEY_Q, Proto::InputButton::DROP_FLAG},
        {"E", true, KEY_E, Proto::InputButton::NITRO},
        {"right button", false, MOUSE_BUTTON_RIGHT, Proto::InputButton::DROP_MINE},
        {"left button", false, MOUSE_BUTTON_LEFT, Proto::InputButton::FIRE},
    };
    for (const OneShot& press : presses) {
        SCOPED_TRACE(press.name);
        auto hold = [&](bool down) {
            if (press.is_key) input->key(press.code, down);
            else input->button(press.code, down);
        };
        // A press in a frame without a tick waits for the next tick, and goes with it only.
        int tries = 0;
        while (model.accumulator + GetFrameTime() >= FIXED_STEP && tries++ < 300) checked_frame();
        ASSERT_LT(tries, 300) << "no frame without a tick";
        hold(true);
        // A long frame after it: several ticks.
        std::this_thread::sleep_for(120ms);
        EXPECT_TRUE(checked_frame().empty());
        hold(false);
        const std::vector<LoggedInput> next = checked_frame();
        ASSERT_GE(next.size(), 3u);
        for (std::size_t i = 0; i < next.size(); ++i) {
            EXPECT_EQ(int(next[i].buttons), i == 0 ? press.bit : 0) << "tick " << i;
            EXPECT_EQ(next[i].throttle, 100) << "tick " << i;
        }
        // And never again.
        for (int i = 0; i < 4; ++i) {
            for (const LoggedInput& in : checked_frame()) EXPECT_EQ(int(in.buttons), 0);
        }

        // A press in a frame with ticks goes with its first tick only.
        std::this_thread::sleep_for(120ms);
        checked_frame();
        hold(true);
        const std::vector<LoggedInput> with = checked_frame();
        hold(false);
        ASSERT_GE(with.size(), 3u);
        for (std::size_t i = 0; i < with.size(); ++i)
            EXPECT_EQ(int(with[i].buttons), i == 0 ? press.bit : 0) << "tick " << i;
        for (const LoggedInput& in : checked_frame()) EXPECT_EQ(int(in.buttons), 0);
    }
    input->key(KEY_W, false);
}

}  // namespace
