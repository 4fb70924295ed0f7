// The client session against the loopback test server over real UDP: joining, driving with a
// prediction that stays within the wire's rounding of the server's car, other cars drawn between
// received positions, new rounds, and lost and reordered snapshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "client/net/udp_transport.h"
#include "proto/client_messages.h"
#include "proto/client_session.h"
#include "proto/decode_server.h"
#include "proto/input_message.h"
#include "proto/join_reject.h"
#include "proto/message.h"
#include "proto/stats.h"
#include "tests/client/temp_dir.h"
#include "tests/server/server_process.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto TICK = std::chrono::nanoseconds(33'333'333);
constexpr double TWO_PI = 6.283185307179586;

// How far the predicted car may be from the server's car in a snapshot of the same tick. The
// snapshot rounds the server's car (positions to 0.25, speeds to 0.125, angles to 1/65536 of a
// turn) and the prediction of that tick was replayed from an earlier rounded snapshot, so both
// roundings add up, and the second grows a little over the few replayed ticks.
constexpr double POSITION_TOLERANCE = 0.25 + 0.05;
constexpr double SPEED_TOLERANCE = 0.125 + 0.05;
constexpr double ANGLE_TOLERANCE = 2 * TWO_PI / 65536;

// An angle of whole 1/65536 turns, computed as the server decodes an aim: the client's aim then
// reaches the server unchanged.
double turn_angle(uint16_t raw) { return raw * (1.0 / 65536.0) * TWO_PI; }

double angle_gap(double a, double b) {
    double d = std::fmod(a - b, TWO_PI);
    if (d > std::numbers::pi) d -= TWO_PI;
    if (d < -std::numbers::pi) d += TWO_PI;
    return std::abs(d);
}

// One tick of controls. Throttle and steer are whole hundredths, as the wire carries them.
struct Controls {
    double throttle = 0.0;
    double steer = 0.0;
    bool handbrake = false;
    bool drop_flag = false;
    bool nitro = false;
    bool drop_mine = false;
    bool fire = false;
    double aim = 0.0;
};

// Accelerating turns, a handbrake drift, nitro, a mine and rockets, with a turning turret: the
// car circles in the open square around its start, meeting no wall or ramp.
Controls varied(int tick) {
    Controls c;
    if (tick < 30) {
        c.throttle = 1.0;
        c.steer = 0.5;
    } else if (tick < 45) {
        c.throttle = 0.6;
        c.steer = -0.5;
        c.handbrake = tick >= 35 && tick < 41;
    } else {
        c.throttle = 0.7;
        c.steer = std::rint(70 + 30 * std::sin(tick / 7.0)) / 100.0;
    }
    c.nitro = tick == 45;
    c.fire = tick == 50 || tick == 60;
    c.drop_mine = tick == 55;
    c.aim = turn_angle(static_cast<uint16_t>(tick * 700));
    return c;
}

// The session's transport, keeping a copy of every datagram the client sent.
class RecordingTransport final : public Proto::Transport {
public:
    RecordingTransport(const std::string& host, int port) : udp_(host, port) {}
    void send(std::span<const uint8_t> bytes) override {
        sent.emplace_back(bytes.begin(), bytes.end());
        udp_.send(bytes);
    }
    std::vector<Proto::Datagram> receive_all() override { return udp_.receive_all(); }

    std::vector<Proto::Datagram> sent;

private:
    Client::UdpTransport udp_;
};

struct OwnCar {
    double x, y, heading, vx, vy;
};

class SessionOverLoopback : public ::testing::Test {
protected:
    void TearDown() override {
        session_.reset();
        transport_.reset();
        server_.reset();  // stops the server
    }

    void start_server(std::vector<std::string> options) {
        // The server stops by itself should this test die without its teardown. It never steps
        // on its own: these tests check that it steps exactly once per input, and a machine busy
        // enough to hold a test up for half a second would otherwise make them fail.
        options.insert(options.end(),
                       {"--lifetime", "60", "--idle-exit", "10", "--idle-step-after", "0"});
        server_ = std::make_unique<TestServer::ServerProcess>(KORVANE_TEST_SERVER_PROGRAM, options);
        ASSERT_GT(server_->port(), 0) << "the server printed: " << server_->first_line();
        transport_ = std::make_unique<RecordingTransport>("127.0.0.1", server_->port());
    }

    // The join handshake: the join datagram every 50 ms until a welcome or a reject arrives,
    // for at most 5 s. What follows the answer in the same drain is dropped, as the client does.
    std::unique_ptr<Proto::ServerMessage> handshake() {
        const auto join = Proto::encode_join(Proto::JoinRequest("Tester"));
        const auto deadline = Clock::now() + 5s;
        while (Clock::now() < deadline) {
            transport_->send(join);
            for (const Proto::Datagram& d : transport_->receive_all()) {
                if (d.empty() || (d[0] != Proto::TAG_WELCOME && d[0] != Proto::TAG_REJECT)) continue;
                return Proto::decode_server(d);
            }
            std::this_thread::sleep_for(50ms);
        }
        return nullptr;
    }

    void join() {
        auto answer = handshake();
        ASSERT_TRUE(answer) << "no answer to the join";
        auto* welcome = dynamic_cast<Proto::Welcome*>(answer.get());
        ASSERT_TRUE(welcome) << "the join was refused";
        welcome_ = *welcome;
        session_ = std::make_unique<Proto::ClientSession>(welcome_, *transport_);
        next_tick_at_ = Clock::now();
    }

    Proto::ClientSession& session() { return *session_; }

    OwnCar own(const Sim::GameState& state) const {
        const Sim::Car* car = state.car(session_->car_id);
        EXPECT_TRUE(car);
        if (!car) return {};
        return {car->pos.x, car->pos.y, car->heading, car->vel.x, car->vel.y};
    }

    // One tick as the application runs it: one input, predicted at once, then a poll; paced at
    // 30 ticks per second. Every snapshot the poll applied is checked against the prediction
    // made for its tick.
    void tick(const Controls& c) {
        Proto::ClientSession& s = session();
        s.send_input(s.car_id, c.throttle, c.steer, c.handbrake, c.drop_flag, c.nitro, c.drop_mine,
                     c.fire, c.aim);
        predictions_[s.predicted.tick] = own(s.predicted);
        const int64_t before = s.authoritative.tick;
        s.poll();
        ASSERT_GE(s.authoritative.tick, before) << "the authoritative tick went back";
        check_new_frames();
        check_reconciled();
        predictions_[s.predicted.tick] = own(s.predicted);
        next_tick_at_ += TICK;
        std::this_thread::sleep_until(next_tick_at_);
    }

    void drive(int ticks, const std::function<Controls(int)>& controls) {
        for (int t = 0; t < ticks && !HasFatalFailure(); ++t) tick(controls(t));
    }

    // Polls without sending, paced like ticks, until `done` holds or the time is up.
    bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            session().poll();
            if (done()) return true;
            std::this_thread::sleep_for(TICK);
        }
        return false;
    }

    // A snapshot's car against what the client predicted for that tick.
    void check_new_frames() {
        const Proto::ClientSession& s = session();
        for (const Proto::ClientSession::Frame& frame : s.frames) {
            if (frame.snapshot.tick <= checked_tick_) continue;
            checked_tick_ = frame.snapshot.tick;
            auto predicted = predictions_.find(frame.snapshot.tick);
            if (predicted == predictions_.end()) continue;
            const auto server = std::find_if(frame.snapshot.cars.begin(), frame.snapshot.cars.end(),
                                             [&](const Proto::CarState& c) { return c.id == s.car_id; });
            ASSERT_NE(server, frame.snapshot.cars.end());
            const OwnCar& p = predicted->second;
            const double position = std::max(std::abs(server->x - p.x), std::abs(server->y - p.y));
            const double speed = std::max(std::abs(server->vx - p.vx), std::abs(server->vy - p.vy));
            const double angle = angle_gap(server->heading, p.heading);
            worst_position_ = std::max(worst_position_, position);
            EXPECT_LE(position, POSITION_TOLERANCE) << "tick " << frame.snapshot.tick;
            EXPECT_LE(speed, SPEED_TOLERANCE) << "tick " << frame.snapshot.tick;
            EXPECT_LE(angle, ANGLE_TOLERANCE) << "tick " << frame.snapshot.tick;
            ++compared_;
        }
    }

    // The server steps once per input, so the prediction runs ahead of the server's tick by
    // exactly the inputs not yet acknowledged; with none, it is the server's car itself.
    void check_reconciled() {
        const Proto::ClientSession& s = session();
        if (s.authoritative.tick == 0) return;  // nothing applied yet this round
        EXPECT_EQ(s.predicted.tick, s.authoritative.tick + static_cast<int64_t>(s.pending_inputs.size()));
        if (s.pending_inputs.empty()) {
            EXPECT_EQ(*s.predicted.car(s.car_id), *s.authoritative.car(s.car_id));
        }
    }

    // Forget the predictions of the last round: its ticks start again at 1.
    void start_round(const Proto::Welcome& welcome) {
        session().start_round(welcome);
        predictions_.clear();
        checked_tick_ = 0;
    }

    std::unique_ptr<TestServer::ServerProcess> server_;
    std::unique_ptr<RecordingTransport> transport_;
    std::unique_ptr<Proto::ClientSession> session_;
    Proto::Welcome welcome_;
    Clock::time_point next_tick_at_;
    std::map<int64_t, OwnCar> predictions_;
    int64_t checked_tick_ = 0;
    int compared_ = 0;
    double worst_position_ = 0.0;
};

TEST_F(SessionOverLoopback, ThePredictedCarMatchesTheServersAndTheServerGetsTheSentBytes) {
    ClientTest::TempDir dir;
    const auto log = dir.path() / "inputs.txt";
    start_server({"--bots", "3", "--input-log", log.string()});
    join();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(session().car_id, 1);
    drive(90, varied);
    std::this_thread::sleep_for(100ms);
    session().poll();
    check_new_frames();

    // One snapshot a tick is sent; a busy machine may apply fewer of them.
    EXPECT_GE(compared_, 45) << "too few snapshots were compared";
    RecordProperty("worst_position_gap", std::to_string(worst_position_));
    const Sim::Car* car = session().authoritative.car(1);
    ASSERT_TRUE(car);
    EXPECT_GT(std::hypot(car->pos.x - 1500.0, car->pos.y - 2000.0), 200.0) << "the car did not move";
    EXPECT_LT(car->rockets, 20);
    EXPECT_LT(car->mines, 5);

    // The server received exactly the input datagrams the session sent, in order.
    std::vector<std::string> sent_inputs;
    for (const Proto::Datagram& d : transport_->sent) {
        if (d.empty() || d[0] != Proto::TAG_INPUT) continue;
        std::string hex;
        for (uint8_t b : d) {
            static constexpr char DIGITS[] = "0123456789abcdef";
            hex += DIGITS[b >> 4];
            hex += DIGITS[b & 15];
        }
        sent_inputs.push_back(hex);
    }
    std::vector<std::string> logged;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) logged.push_back(line);
    ASSERT_EQ(sent_inputs.size(), 90u);
    EXPECT_EQ(logged, sent_inputs);
}

TEST_F(SessionOverLoopback, OtherCarsAreDrawnBetweenTwoReceivedPositions) {
    start_server({"--bots", "3"});
    join();
    ASSERT_FALSE(HasFatalFailure());
    drive(45, [](int) { return Controls{}; });
    const Sim::GameState view = session().render_state(Proto::INTERP_DELAY);
    const auto& frames = session().frames;
    ASSERT_GE(frames.size(), 10u);
    for (int32_t id = 2; id <= 4; ++id) {
        const Sim::Car* drawn = view.car(id);
        const Sim::Car* latest = session().authoritative.car(id);
        ASSERT_TRUE(drawn && latest);
        // A bot driving at 250 u/s is drawn about 100 ms behind its newest position.
        const double behind = std::hypot(drawn->pos.x - latest->pos.x, drawn->pos.y - latest->pos.y);
        EXPECT_GT(behind, 5.0) << id;
        EXPECT_LT(behind, 60.0) << id;
        // ...on the segment between its positions in two consecutive received snapshots.
        bool between = false;
        for (std::size_t i = 0; i + 1 < frames.size() && !between; ++i) {
            const auto a = Proto::Snapshot::cars_by_id(frames[i].snapshot);
            const auto b = Proto::Snapshot::cars_by_id(frames[i + 1].snapshot);
            const Proto::CarState* pa = a.find(id);
            const Proto::CarState* pb = b.find(id);
            if (!pa || !pb) continue;
            const double dx = pb->x - pa->x, dy = pb->y - pa->y;
            const double length2 = dx * dx + dy * dy;
            if (length2 == 0.0) continue;
            const double along = ((drawn->pos.x - pa->x) * dx + (drawn->pos.y - pa->y) * dy) / length2;
            const double off = std::abs((drawn->pos.x - pa->x) * dy - (drawn->pos.y - pa->y) * dx) /
                               std::sqrt(length2);
            between = along >= 0.0 && along <= 1.0 && off < 1e-6;
        }
        EXPECT_TRUE(between) << "car " << id << " is not between two received positions";
    }
    // The own car comes from the prediction, not from the past.
    EXPECT_EQ(view.car(1)->pos, session().predicted.car(1)->pos);
}

TEST_F(SessionOverLoopback, ANewRoundResetsTheSessionAndPlayGoesOn) {
    start_server({"--bots", "2", "--new-round-after", "1.5"});
    join();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(session().round, 1);
    int t = 0;
    while (!session().pending_welcome && t < 120 && !HasFatalFailure()) tick(varied(t++));
    ASSERT_TRUE(session().pending_welcome) << "no new round within 4 s";
    EXPECT_EQ(session().pending_welcome->round, 2);
    ASSERT_TRUE(session().stats);
    EXPECT_TRUE(session().stats->round_over) << "the round's end precedes the new welcome";
    const int32_t roster_version = session().roster_version;
    const int32_t seq_before = session().input_seq;
    const int64_t old_tick = session().authoritative.tick;
    EXPECT_GT(old_tick, 30);

    start_round(*session().pending_welcome);
    EXPECT_EQ(session().round, 2);
    EXPECT_EQ(session().authoritative.tick, 0);
    EXPECT_EQ(session().decoder.latest_id(), 0u);
    compared_ = 0;
    drive(30, varied);
    ASSERT_FALSE(HasFatalFailure());
    // The new round's snapshots count from its own start and are applied.
    EXPECT_GT(session().authoritative.tick, 10);
    EXPECT_LT(session().authoritative.tick, old_tick);
    EXPECT_GE(compared_, 10);
    EXPECT_EQ(session().input_seq, seq_before + 30);
    EXPECT_TRUE(poll_until([&] { return session().roster_version > roster_version; }, 2s))
        << "rosters count on across rounds";
    ASSERT_TRUE(session().stats);
    EXPECT_FALSE(session().stats->round_over);
}

TEST_F(SessionOverLoopback, LostAndSwappedSnapshotsLeaveTheSessionConsistent) {
    start_server({"--bots", "2", "--drop-every", "3", "--swap-pairs"});
    join();
    ASSERT_FALSE(HasFatalFailure());
    drive(90, varied);
    ASSERT_FALSE(HasFatalFailure());
    // A third of the snapshots is lost and the older of each swapped pair comes too late.
    EXPECT_GE(compared_, 15);
    // Only snapshots newer than the one held were applied: the rest became baselines only.
    for (std::size_t i = 1; i < session().frames.size(); ++i)
        EXPECT_LT(session().frames[i - 1].snapshot.tick, session().frames[i].snapshot.tick);
    EXPECT_GT(session().authoritative.tick, 60);
    EXPECT_LT(session().pending_inputs.size(), 10u);
}

TEST_F(SessionOverLoopback, RosterStatsAndAKillReachTheSession) {
    start_server({"--bots", "1", "--bots-still", "--crate-every", "0"});
    join();
    ASSERT_FALSE(HasFatalFailure());
    const Proto::CarState& bot = welcome_.cars.at(1);
    const Sim::Car& me = *session().authoritative.car(1);
    const double toward = std::atan2(bot.y - me.pos.y, bot.x - me.pos.x);
    const double aim = turn_angle(Proto::quantise_angle(toward));
    drive(100, [&](int t) {
        Controls c;
        c.aim = aim;
        c.fire = t % 5 == 0 && t < 20;
        return c;
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(poll_until([&] { return !session().new_events.empty(); }, 2s)) << "no event came";
    ASSERT_TRUE(session().roster);
    EXPECT_TRUE(session().roster_changed);
    ASSERT_EQ(session().roster->players.size(), 2u);
    EXPECT_EQ(session().roster->players[0].nick, "Tester");
    EXPECT_EQ(session().roster->players[0].id, session().car_id);
    const Proto::StatEvent& kill = session().new_events.at(0);
    EXPECT_EQ(kill.kind, Proto::EVENT_KILL);
    EXPECT_EQ(kill.actor, session().car_id);
    EXPECT_EQ(kill.victim, bot.id);
    ASSERT_TRUE(session().stats);
    EXPECT_EQ(session().stats->players.at(0).kills, 1);
    EXPECT_EQ(session().stats->players.at(1).deaths, 1);
}

TEST_F(SessionOverLoopback, ARejectingServerGivesItsReason) {
    start_server({"--reject", "arena closed"});
    auto answer = handshake();
    ASSERT_TRUE(answer);
    auto* reject = dynamic_cast<Proto::JoinReject*>(answer.get());
    ASSERT_TRUE(reject);
    EXPECT_EQ(reject->reason, "arena closed");
}

TEST_F(SessionOverLoopback, ASilentServerNeverAnswers) {
    start_server({"--silent"});
    const auto join = Proto::encode_join(Proto::JoinRequest("Tester"));
    for (int i = 0; i < 10; ++i) {
        transport_->send(join);
        EXPECT_TRUE(transport_->receive_all().empty());
        std::this_thread::sleep_for(30ms);
    }
}

}  // namespace
