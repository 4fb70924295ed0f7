/*
 * Holds two worlds: authoritative, rebuilt from each newer snapshot, and predicted, which each
 * input sent advances at once. Sent inputs wait in pending_inputs. poll routes datagrams by tag to
 * the take_ methods. A newer snapshot is applied, the inputs it acknowledges are dropped, the rest
 * are replayed onto a fresh copy, and the snapshot is stored with its arrival time.
 */
#include "proto/client_session.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "proto/decode_server.h"
#include "proto/message.h"
#include "proto/team_key.h"
#include "sim/constants.h"
#include "sim/step.h"

namespace Proto {

namespace {

// A raw value above Nitro's throws, which ends the snapshot and poll's drain; lower values are
// cast straight to the enum.
Sim::CrateItem crate_item(uint8_t raw) {
    if (raw > static_cast<uint8_t>(Sim::CrateItem::Nitro))
        throw std::runtime_error("Unknown enum Sim::CrateItem value: " + std::to_string(raw));
    return static_cast<Sim::CrateItem>(raw);
}

void copy_wire_fields(const CarState& from, Sim::Car& car) {
    car.team = from.team;
    car.pos = {from.x, from.y};
    car.heading = from.heading;
    car.turret = from.turret;
    car.vel = {from.vx, from.vy};
    car.carrying = from.carrying;
    car.z = from.z;
    car.vz = from.vz;
    car.impact = from.impact;
    car.health = from.health;
    car.avel = from.avel;
    car.respawn_in = from.respawn_in;
    car.protect = from.protect;
    car.nitro = from.nitro;
    car.nitro_time = from.nitro_time;
    car.fell = from.fell;
    car.mines = from.mines;
    car.rockets = from.rockets;
}

}  // namespace

ClientSession::ClientSession(const Welcome& welcome, Transport& transport_,
                             std::unique_ptr<Clock> clock_)
    : car_id(welcome.player_car_id),
      round(welcome.round),
      transport(transport_),
      clock(std::move(clock_)),
      authoritative(Sim::GameState::from_welcome(welcome)) {
    predicted = authoritative.copy();
}

void ClientSession::send_input(int32_t car_id_, double throttle, double steer, bool handbrake,
                               bool drop_flag, bool nitro, bool drop_mine, bool fire, double aim) {
    // Counts through uint32_t, so the number wraps instead of overflowing a signed int.
    input_seq = static_cast<int32_t>(static_cast<uint32_t>(input_seq) + 1u);

    InputMessage message;
    message.seq = input_seq;
    message.throttle = throttle;
    message.steer = steer;
    message.handbrake = handbrake;
    message.drop_flag = drop_flag;
    message.nitro = nitro;
    message.drop_mine = drop_mine;
    message.ack = decoder.latest_id();
    message.aim = aim;
    message.fire = fire;
    pending_inputs.push_back(message);
    // Drops the oldest first, so a replay never runs more than 300 steps.
    if (pending_inputs.size() > MAX_PENDING_INPUTS) pending_inputs.pop_front();
    transport.send(encode_input(message));

    const Sim::Input input{car_id_, throttle, steer, handbrake, drop_flag, nitro, drop_mine,
                           fire,    aim};
    Sim::step(predicted, input, Sim::TICK_DT, config);
}

void ClientSession::poll() {
    for (const Datagram& datagram : transport.receive_all()) {
        if (datagram.empty()) continue;
        switch (datagram[0]) {
            case TAG_WELCOME: take_welcome(datagram); break;
            case TAG_SNAPSHOT: take_snapshot(datagram); break;
            case TAG_REJECT: break;  // only the join handshake cares about a reject
            case TAG_ROSTER: take_roster(datagram); break;
            case TAG_STATS: take_stats(datagram); break;
            default: break;  // unknown tags are dropped
        }
    }
}

void ClientSession::take_welcome(const Datagram& datagram) {
    auto message = decode_server(datagram);
    auto* welcome = dynamic_cast<Welcome*>(message.get());
    // Only a welcome for a later round is kept; repeats and earlier rounds are ignored.
    if (welcome && welcome->round > round) pending_welcome = std::move(*welcome);
}

void ClientSession::take_roster(const Datagram& datagram) {
    auto message = decode_server(datagram);
    auto* next = dynamic_cast<Roster*>(message.get());
    // Versions must rise strictly; a repeated or reordered roster is ignored, and roster_changed
    // stays set until someone clears it.
    if (!next || next->version <= roster_version) return;
    roster_version = next->version;
    roster = std::move(*next);
    roster_changed = true;
}

void ClientSession::take_stats(const Datagram& datagram) {
    auto message = decode_server(datagram);
    auto* next = dynamic_cast<Stats*>(message.get());
    if (!next) return;
    // Events count whatever the version: an old message may still carry events not yet seen.
    for (const StatEvent& event : next->events) {
        // Each event sequence number is queued once across messages: with last_event_seq 4, events
        // 4 and 5 add only 5.
        if (event.seq <= last_event_seq) continue;
        last_event_seq = event.seq;
        new_events.push_back(event);
    }
    if (next->version > stats_version) {
        stats_version = next->version;
        stats = std::move(*next);
    }
}

void ClientSession::take_snapshot(const Datagram& datagram) {
    auto decoded = decoder.decode(datagram);
    if (!decoded) return;  // coded against a baseline we no longer hold
    // Every decoded snapshot, stale ones included, is kept as a baseline under its tick.
    decoder.keep_baseline(static_cast<uint32_t>(decoded->snapshot.tick), std::move(decoded->cars));
    const Snapshot& snapshot = decoded->snapshot;
    if (snapshot.tick <= authoritative.tick) return;  // old or repeated: only a baseline

    apply(snapshot);
    // Drops inputs numbered up to the snapshot's ack, comparing seq as unsigned like the ack: ack
    // 41 removes inputs 1 to 41.
    std::erase_if(pending_inputs, [&](const InputMessage& input) {
        return static_cast<uint32_t>(input.seq) <= snapshot.ack;
    });
    // Runs after apply and the erase, so predicted is rebuilt from the new state plus only the
    // unacknowledged inputs.
    replay_pending();
    // `snapshot` refers into decoded, so the move waits until its last use above.
    record_frame(std::move(decoded->snapshot));
}

void ClientSession::apply(const Snapshot& snapshot) {
    Sim::GameState& state = authoritative;

    // Cars are matched by id; an unknown id first gets a Car made with its team.
    for (const CarState& wire : snapshot.cars) {
        Sim::Car* car = state.cars.find(wire.id);
        if (!car) car = &state.cars.set(wire.id, Sim::Car(wire.id, wire.team));
        copy_wire_fields(wire, *car);
    }
    // Cars missing from the snapshot are removed, so the table holds exactly the snapshot's cars.
    state.cars.erase_if([&](int32_t id, const Sim::Car&) {
        return std::none_of(snapshot.cars.begin(), snapshot.cars.end(),
                            [&](const CarState& wire) { return wire.id == id; });
    });

    state.mines.clear();
    for (const MineState& m : snapshot.mines)
        state.mines.push_back({m.id, m.team, m.owner, {m.x, m.y}, m.armed});

    state.rockets.clear();
    for (const RocketState& r : snapshot.rockets)
        state.rockets.push_back({r.id, r.team, r.owner, {r.x, r.y}, {r.vx, r.vy}, r.fade});

    state.crates.clear();
    for (const CrateState& c : snapshot.crates)
        state.crates.push_back({c.id, crate_item(c.item), {c.x, c.y}, c.drop_height, c.age});

    // Flags are only updated: a wire flag whose team has no flag in the state is skipped.
    for (const FlagState& wire : snapshot.flags) {
        auto flag = std::find_if(state.flags.begin(), state.flags.end(),
                                 [&](const Sim::Flag& f) { return f.team == wire.team; });
        if (flag == state.flags.end()) continue;
        flag->pos = {wire.x, wire.y};
        flag->carrier = wire.carrier;
        flag->at_home = wire.at_home;
        flag->dropped_by = wire.dropped_by;
    }

    state.scores.clear();
    for (const auto& [team, captures] : snapshot.scores)
        state.scores.set(parse_team_key(team), captures);

    // take_snapshot compares against this tick to skip stale snapshots.
    state.tick = snapshot.tick;
}

void ClientSession::replay_pending() {
    predicted = authoritative.copy();
    for (const InputMessage& m : pending_inputs) {
        // Replayed axes are clamped to [-1, 1] and use the session's own car_id.
        const Sim::Input input{car_id,
                               std::clamp(m.throttle, -1.0, 1.0),
                               std::clamp(m.steer, -1.0, 1.0),
                               m.handbrake,
                               m.drop_flag,
                               m.nitro,
                               m.drop_mine,
                               m.fire,
                               m.aim};
        Sim::step(predicted, input, Sim::TICK_DT, config);
    }
}

void ClientSession::record_frame(Snapshot snapshot) {
    // Frames are stamped on arrival; those older than FRAME_HISTORY before now are popped from the
    // front.
    frames.push_back({clock->now(), std::move(snapshot)});
    const TimeSpan cutoff = clock->now() - FRAME_HISTORY;
    while (!frames.empty() && frames.front().at < cutoff) frames.pop_front();
}

void ClientSession::start_round(const Welcome& welcome) {
    car_id = welcome.player_car_id;
    authoritative = Sim::GameState::from_welcome(welcome);
    predicted = authoritative.copy();
    pending_inputs.clear();
    frames.clear();
    // A fresh decoder holds no baselines from the old round; stats and event numbering restart at
    // 0.
    decoder = DeltaDecoder();
    round = welcome.round;
    pending_welcome.reset();
    stats.reset();
    stats_version = 0;
    last_event_seq = 0;
    new_events.clear();
}

}  // namespace Proto
