#pragma once

// The server's side of one game, without sockets: datagrams in, datagrams out, driven by the
// times the caller passes. It serves one client at a time.
//
// Stepping: the world advances exactly one step per input taken from the client, in seq order,
// each with that input's quantised controls; duplicates and older seqs are passed over. This is
// what the client's prediction does (one step per input it sends), so a snapshot of tick T shows
// the world after the same inputs the client predicted tick T from, and the predicted car
// differs from the server's only by the wire's rounding. The world of a round starts at tick 0,
// built from the round's welcome exactly as the client builds it, and waits for the client's
// first input of that round. Only when the client has sent nothing for `idle_step_after` does
// the world go on alone, one step with the neutral input per 1/30 s, so bots, rockets and crates
// keep moving for a client that stopped; the client's reconciliation absorbs those steps.
//
// New rounds: the client acknowledges snapshot ids of its current decoder, and inputs already
// in flight when it starts a new round still carry ids of the old one. The server therefore
// takes no input of a new round until one arrives acknowledging nothing (ack 0: the client's new
// decoder has recorded no snapshot yet, and the new world has sent none); inputs before it are
// the old round's and are passed over, and from it on acknowledgements name this round's
// snapshots. Until one of those is acknowledged every snapshot is sent whole. (A client that
// received no snapshot at all in the old round sends ack 0 there too; such inputs are applied to
// the new world, and the client's reconciliation mends the difference.)

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "proto/roster.h"
#include "proto/transport.h"
#include "proto/welcome.h"
#include "sim/config.h"
#include "sim/game_state.h"
#include "tests/server/arena.h"
#include "tests/server/endpoint.h"
#include "tests/server/lossy_channel.h"
#include "tests/server/options.h"
#include "tests/server/round_stats.h"
#include "tests/server/snapshot_history.h"
#include "tests/server/wire_input.h"

namespace TestServer {

using Clock = std::chrono::steady_clock;
using Time = Clock::time_point;

// 1/30 s: one tick, also the spacing of snapshots and of steps taken without input.
inline constexpr Clock::duration TICK_PERIOD = std::chrono::nanoseconds(33'333'333);
// Rosters and statistics follow a welcome after this, since the client's join handshake drops
// whatever arrives in the same drain as its welcome, and are repeated at this interval.
inline constexpr Clock::duration LOBBY_DELAY = std::chrono::milliseconds(200);
inline constexpr Clock::duration LOBBY_INTERVAL = std::chrono::milliseconds(500);
// A new round's welcome is repeated this often until the client's first input of the round.
inline constexpr Clock::duration WELCOME_REPEAT = std::chrono::milliseconds(250);
inline constexpr int WELCOME_REPEATS = 8;
// Crates on the ground at once, at most.
inline constexpr std::size_t MAX_CRATES = 6;
// u: height from which crates come down.
inline constexpr double CRATE_DROP_HEIGHT = 300.0;
// Length of a round that no new round cuts short, as the statistics announce it: 5 minutes.
inline constexpr int64_t UNTIMED_ROUND_TICKS = 5 * 60 * 30;
// The reason sent to a second client: the server plays with one.
inline constexpr const char* ARENA_FULL = "the arena is full";

struct Outgoing {
    Endpoint to;
    Proto::Datagram bytes;
};

class GameServer {
public:
    // Throws std::runtime_error when a log cannot be opened or the welcome would not fit the
    // client's receive buffer.
    GameServer(const Options& options, Time start);

    // One received datagram. Joins and leaves are answered at once; inputs wait for update().
    void receive(const Endpoint& from, std::span<const uint8_t> datagram, Time now);
    // Takes the inputs received since the last call in seq order, then runs what is due: steps
    // without input, the round's end, snapshots, rosters and statistics, welcome repeats.
    void update(Time now);
    std::vector<Outgoing> take_outgoing();

    // Why the server should stop at `now`, if it should: its lifetime is over, no client spoke
    // for too long, or its client left when told to stop then.
    std::optional<std::string> stop_reason(Time now) const;
    // The earliest time at which update() has something to do.
    Time next_deadline() const;

    // For tests.
    const Sim::GameState& world() const { return world_; }
    int32_t round() const { return round_; }
    uint32_t acknowledged_seq() const { return ack_; }
    bool client_in_round() const { return entered_; }
    const Proto::Welcome& welcome() const { return welcome_; }

private:
    void take_join(const Endpoint& from, std::span<const uint8_t> datagram, Time now);
    void take_leave(const Endpoint& from);
    void take_inputs(Time now);
    void begin_round(int32_t round, Time now);
    void end_round_if_due(Time now);
    void start_next_round_if_due(Time now);
    void step_idle_if_due(Time now);
    void send_snapshot_if_due(Time now);
    void send_lobby_if_due(Time now);
    void repeat_welcome_if_due(Time now);
    void step_world(Sim::Input controls);
    void drop_crate_if_due();
    int64_t round_ticks() const;
    void send(Proto::Datagram bytes);
    void log_input(std::span<const uint8_t> datagram);
    void log_datagram(std::span<const uint8_t> datagram, Time now);

    Options options_;
    ArenaLayout spec_;
    std::vector<BotRoute> routes_;
    Sim::Config config_;
    Time start_;
    Time last_heard_;
    std::ofstream input_log_;
    std::ofstream datagram_log_;
    uint64_t joins_heard_ = 0;  // readable join datagrams, answered or not
    bool left_ = false;

    std::optional<Endpoint> client_;
    std::string nick_;
    Proto::Roster roster_;

    int32_t round_ = 0;  // 0: no client yet
    Proto::Welcome welcome_;
    Proto::Datagram welcome_bytes_;
    Sim::GameState world_;
    std::optional<RoundStats> stats_;
    SnapshotHistory history_;
    LossyChannel channel_;
    bool entered_ = false;  // the client has sent its first input of this round
    std::vector<WireInput> queued_;
    uint32_t ack_ = 0;  // highest seq taken: applied, or passed over as the previous round's
    int64_t last_sent_tick_ = 0;

    Time round_started_at_;
    std::optional<Time> round_ended_at_;  // the round is over, waiting for the next one
    Time last_input_at_;
    Time next_idle_step_at_;
    Time next_snapshot_at_;
    Time next_lobby_at_;
    Time next_welcome_at_;
    int welcome_repeats_left_ = 0;

    std::vector<Outgoing> outgoing_;
};

}  // namespace TestServer
