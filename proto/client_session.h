#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "proto/clock.h"
#include "proto/input_message.h"
#include "proto/roster.h"
#include "proto/snapshot.h"
#include "proto/snapshot_decoder.h"
#include "proto/stats.h"
#include "proto/transport.h"
#include "proto/welcome.h"
#include "sim/config.h"
#include "sim/game_state.h"
#include "sim/ordered_table.h"

namespace Proto {

// Received snapshots older than this are forgotten when a new one is recorded.
inline constexpr TimeSpan FRAME_HISTORY{1, 0};

// Other cars are drawn this far in the past, between the two snapshots around that moment.
inline constexpr TimeSpan INTERP_DELAY{0, 100'000'000};

// Most inputs kept waiting for the server's acknowledgement: 10 s of ticks. A live server
// acknowledges within a round trip, so nothing it could still acknowledge is dropped; a server
// that stops acknowledging no longer makes every replay longer without end.
inline constexpr std::size_t MAX_PENDING_INPUTS = 300;

// The client's half of the game during play: numbers, sends and predicts inputs, applies the
// server's snapshots, reconciles the prediction by replay and builds the view to draw. The
// application reads and clears the public fields it is given (roster, stats, new events, the
// pending welcome); everything else belongs to the session.
class ClientSession {
public:
    struct Frame {
        TimeSpan at;  // when the snapshot was applied
        Snapshot snapshot;
    };

    // One remote car at the view time.
    struct Sample {
        Sim::Vec2 pos;
        double heading = 0.0;
        double z = 0.0;
        double turret = 0.0;
        double respawn_in = 0.0;
        bool fell = false;
    };

    // Throws what GameState::from_welcome throws. The transport is the application's; it must
    // outlive the session.
    ClientSession(const Welcome& welcome, Transport& transport,
                  std::unique_ptr<Clock> clock = std::make_unique<Clock>());

    // One tick of the player's controls: numbered, kept until acknowledged, sent, and predicted.
    void send_input(int32_t car_id, double throttle, double steer, bool handbrake, bool drop_flag,
                    bool nitro, bool drop_mine, bool fire, double aim);

    // Drains the transport and takes in what the server sent. A datagram that cannot be decoded
    // or applied throws, leaving the rest of the drain unread.
    void poll();

    // Resets the world for a newer round; the roster and the input numbering carry on.
    void start_round(const Welcome& welcome);

    // The world to draw: the server's state, the own car as predicted and the other cars
    // interpolated `delay` in the past.
    Sim::GameState render_state(TimeSpan delay) const;

    int32_t car_id = 0;
    Sim::GameState predicted;
    int32_t round = 0;
    std::optional<Welcome> pending_welcome;
    std::optional<Roster> roster;
    std::optional<Stats> stats;
    int32_t roster_version = 0;
    bool roster_changed = false;
    int32_t stats_version = 0;
    int64_t last_event_seq = 0;
    std::vector<StatEvent> new_events;
    Transport& transport;
    Sim::Config config;
    std::unique_ptr<Clock> clock;
    Sim::GameState authoritative;
    std::deque<InputMessage> pending_inputs;
    std::deque<Frame> frames;  // oldest first
    int32_t input_seq = 0;
    DeltaDecoder decoder;

private:
    void take_welcome(const std::vector<uint8_t>& datagram);
    void take_roster(const std::vector<uint8_t>& datagram);
    void take_stats(const std::vector<uint8_t>& datagram);
    void take_snapshot(const std::vector<uint8_t>& datagram);
    void apply(const Snapshot& snapshot);
    void replay_pending();
    void record_frame(Snapshot snapshot);
};

}  // namespace Proto
