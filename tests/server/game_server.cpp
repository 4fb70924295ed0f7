/*
 * Serves one client at a time for tests, with the caller driving all I/O and time. receive()
 * queues or answers each datagram. update(now) applies queued inputs, runs the round timers and
 * queues snapshots, lobby messages and welcomes. take_outgoing() hands over what is to be sent. A
 * join from a free arena starts round 1, and each new input moves the world one step. Idle steps
 * run when inputs stop, a timed round ends with statistics and the next round begins after a
 * pause. next_deadline tells the caller when update next has work, and stop_reason tells it when
 * to quit; neither reads a clock, both use the given time.
 */
#include "tests/server/game_server.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "proto/message.h"
#include "sim/constants.h"
#include "sim/id_counter.h"
#include "sim/step.h"
#include "tests/server/bot_driver.h"
#include "tests/server/join_request.h"
#include "tests/server/server_messages.h"
#include "tests/server/snapshot_encoder.h"

namespace TestServer {

namespace {

// The client's receive buffer: a longer datagram is lost whole.
constexpr std::size_t CLIENT_BUFFER = 16384;

// Turns fractional seconds into a Clock duration; duration_cast truncates any remainder finer than
// the clock's tick.
Clock::duration seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// When a limit of `s` seconds counted from `from` is reached; a limit of 0 never is.
Time after(Time from, double s) { return s > 0.0 ? from + seconds(s) : Time::max(); }

// Lowercase, two digits per byte, high nibble first: byte 0x0f becomes "0f".
std::string hex(std::span<const uint8_t> bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += DIGITS[b >> 4];
        out += DIGITS[b & 15];
    }
    return out;
}

// std::to_string gives six decimals. 2.5 becomes "2.500000" and then "2.5"; 3.0 becomes
// "3.000000", then "3." and then "3".
std::string seconds_text(double s) {
    std::string text = std::to_string(s);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

// routes_ is computed from spec_, so it relies on spec_ already being initialised, which members
// are in declaration order.
GameServer::GameServer(const Options& options, Time start)
    : options_(options),
      spec_{options.teams, options.bots, options.bot_ahead},
      routes_(bot_routes(spec_)),
      start_(start),
      last_heard_(start),
      channel_(options.drop_every, options.swap_pairs) {
    // Each log is truncated on open, and a log that cannot be opened stops construction rather
    // than letting the server run without it.
    if (!options_.input_log.empty()) {
        input_log_.open(options_.input_log, std::ios::out | std::ios::trunc);
        if (!input_log_) throw std::runtime_error("cannot write the input log " + options_.input_log);
    }
    if (!options_.datagram_log.empty()) {
        datagram_log_.open(options_.datagram_log, std::ios::out | std::ios::trunc);
        if (!datagram_log_)
            throw std::runtime_error("cannot write the datagram log " + options_.datagram_log);
    }
    // The round 1 welcome is encoded once up front to fail early. Later rounds differ only in
    // round, and a welcome larger than the client's buffer would never arrive.
    const std::size_t size = encode_welcome(make_welcome(spec_, 1)).size();
    if (size > CLIENT_BUFFER)
        throw std::runtime_error("the welcome would take " + std::to_string(size) +
                                 " bytes, more than the client receives");
}

// Every datagram, even an empty one or one from a stranger, refreshes last_heard_ and is logged.
// Inputs are logged before the silent check, so a silent server still records them.
void GameServer::receive(const Endpoint& from, std::span<const uint8_t> datagram, Time now) {
    last_heard_ = now;
    log_datagram(datagram, now);
    if (datagram.empty()) return;
    if (datagram[0] == Proto::TAG_INPUT) log_input(datagram);
    if (options_.silent) return;
    switch (datagram[0]) {
        case Proto::TAG_JOIN: take_join(from, datagram, now); break;
        case Proto::TAG_LEAVE: take_leave(from); break;
        case Proto::TAG_INPUT:
            // Inputs from any endpoint but the client are dropped, as are ones that fail to
            // decode. The rest wait in queued_ until the next update.
            if (client_ != from) break;
            if (auto input = decode_input(datagram)) queued_.push_back(*input);
            break;
        default: break;  // not a client message
    }
}

void GameServer::log_input(std::span<const uint8_t> datagram) {
    if (!input_log_.is_open()) return;
    input_log_ << hex(datagram) << '\n';
    input_log_.flush();  // a test reads the file while the server runs
}

void GameServer::log_datagram(std::span<const uint8_t> datagram, Time now) {
    if (!datagram_log_.is_open()) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
    datagram_log_ << ms << ' ' << round_ << ' ' << hex(datagram) << '\n';
    datagram_log_.flush();
}

void GameServer::take_join(const Endpoint& from, std::span<const uint8_t> datagram, Time now) {
    const std::optional<std::string> nick = read_join_nick(datagram);
    if (!nick) return;
    // A server slow to answer: the client's handshake keeps repeating its join meanwhile.
    if (++joins_heard_ % static_cast<uint64_t>(options_.answer_every) != 0) return;
    if (options_.reject) {
        outgoing_.push_back({from, encode_reject(*options_.reject)});
        return;
    }
    if (client_ && *client_ != from) {
        outgoing_.push_back({from, encode_reject(ARENA_FULL)});
        return;
    }
    // A repeated join from the current client resends the stored welcome bytes without restarting
    // the round.
    if (client_) {
        send(welcome_bytes_);  // the handshake repeats its join until a welcome gets through
        return;
    }
    client_ = from;
    nick_ = *nick;
    ack_ = 0;
    begin_round(1, now);
}

// A leave from anyone but the client is ignored. Datagrams already in outgoing_ stay queued.
void GameServer::take_leave(const Endpoint& from) {
    if (client_ != from) return;
    if (options_.exit_on_leave) left_ = true;
    // The arena is free again; a new client starts with round 1 and its own numbering.
    client_.reset();
    round_ = 0;
    queued_.clear();
    ack_ = 0;
}

// Rebuilds the world, statistics and snapshot history from a fresh welcome and clears entered_
// until the client's first input for this round. Welcome repeats are scheduled only from round 2
// on; in round 1 the client's repeated joins get the welcome resent instead.
void GameServer::begin_round(int32_t round, Time now) {
    round_ = round;
    welcome_ = make_welcome(spec_, round);
    welcome_bytes_ = encode_welcome(welcome_);
    world_ = Sim::GameState::from_welcome(welcome_);
    stats_.emplace(world_);
    history_.clear();
    entered_ = false;
    last_sent_tick_ = 0;

    roster_.version += 1;  // rising across rounds: the client keeps its roster when a round starts
    roster_.players.clear();
    for (const Proto::CarState& car : welcome_.cars) {
        const std::string nick =
            car.id == PLAYER_CAR_ID ? nick_ : "Bot " + std::to_string(car.id - PLAYER_CAR_ID);
        roster_.players.push_back({car.id, car.team, nick});
    }

    round_started_at_ = now;
    round_ended_at_.reset();
    last_input_at_ = now;
    next_snapshot_at_ = now;
    next_lobby_at_ = now + LOBBY_DELAY;
    next_welcome_at_ = now + WELCOME_REPEAT;
    welcome_repeats_left_ = round > 1 ? WELCOME_REPEATS : 0;
    send(welcome_bytes_);
}

// The order matters. Inputs are applied before the round-end check. A round that ends here starts
// its successor in the same call when round_over_for is 0. Idle steps come before the snapshot, so
// the snapshot carries them.
void GameServer::update(Time now) {
    if (options_.silent || !client_) return;
    take_inputs(now);
    end_round_if_due(now);
    start_next_round_if_due(now);
    step_idle_if_due(now);
    send_snapshot_if_due(now);
    send_lobby_if_due(now);
    repeat_welcome_if_due(now);
}

// The stable sort keeps inputs with equal seq in arrival order, and the later ones are skipped.
// Example: ack_ 5 and queued seqs 7, 6, 7 sort to 6, 7, 7; that gives two steps, and ack_ ends at
// 7.
void GameServer::take_inputs(Time now) {
    std::stable_sort(queued_.begin(), queued_.end(),
                     [](const WireInput& a, const WireInput& b) { return a.seq < b.seq; });
    for (const WireInput& input : queued_) {
        if (input.seq <= ack_) continue;  // a duplicate, or overtaken by a newer input
        // ack_ advances even for an input discarded below as belonging to the previous round, so
        // that input is never taken again.
        ack_ = input.seq;
        if (!entered_) {
            if (input.ack != 0) continue;  // made in the previous round: not for this world
            entered_ = true;
        }
        // The client's ack goes to history_, whose baseline() the next snapshot is encoded
        // against.
        history_.acknowledge(input.ack);
        step_world(input.controls);
        last_input_at_ = now;
    }
    queued_.clear();
}

// Each step first drops any due crate, kills any due bot and steers the bots. Statistics then
// compare the world before and after Sim::step. The controls always act on the player's car.
void GameServer::step_world(Sim::Input controls) {
    controls.car_id = PLAYER_CAR_ID;
    drop_crate_if_due();
    kill_a_bot_if_due();
    if (!options_.bots_still) drive_bots(world_, routes_);
    const RoundStats::Before before = stats_->before(world_);
    Sim::step(world_, controls, Sim::TICK_DT, config_);
    stats_->after(before, world_);
}

// No health left and the player's credit: the step wrecks the bot, and the round's statistics
// count a kill by the player, as if a rocket of the player's had done it.
void GameServer::kill_a_bot_if_due() {
    // kill_every is in seconds at 30 ticks per second: 2.0 gives every 60 ticks, and 0.01 rounds
    // to 0 and is raised to every tick. Tick 0 never triggers. Only the first bot in play, in the
    // cars' iteration order, is killed.
    if (options_.kill_every <= 0.0) return;
    const int64_t every = std::max<int64_t>(1, std::llround(options_.kill_every * 30.0));
    if (world_.tick == 0 || world_.tick % every != 0) return;
    for (auto& [id, car] : world_.cars) {
        if (id == PLAYER_CAR_ID || !car.in_play()) continue;
        car.health = 0.0;
        car.last_hit_by = PLAYER_CAR_ID;
        return;
    }
}

// No crate drops while MAX_CRATES are down. turn = id - 1 cycles the item through four values and
// the spot through the six crate_spots: id 7 gives item 2 at spot 0.
void GameServer::drop_crate_if_due() {
    if (options_.crate_every <= 0.0 || world_.crates.size() >= MAX_CRATES) return;
    const int64_t every = std::max<int64_t>(1, std::llround(options_.crate_every * 30.0));
    if (world_.tick == 0 || world_.tick % every != 0) return;
    Sim::Crate crate;
    crate.id = Sim::take_next_id(world_.next_crate_id);
    const auto turn = static_cast<std::size_t>(crate.id - 1);
    crate.item = static_cast<Sim::CrateItem>(turn % 4);
    crate.pos = crate_spots()[turn % crate_spots().size()];
    crate.drop_height = CRATE_DROP_HEIGHT;
    world_.crates.push_back(crate);
}

// Fires once per round, new_round_after seconds after it began. The winner comes from the options
// when given, else from leading_team. Play continues afterwards.
void GameServer::end_round_if_due(Time now) {
    if (round_ended_at_ || options_.new_round_after <= 0.0 ||
        now < round_started_at_ + seconds(options_.new_round_after))
        return;
    stats_->end_round(options_.winner ? std::optional<int32_t>(*options_.winner)
                                      : leading_team(world_));
    send(encode_stats(stats_->message(round_ticks())));
    round_ended_at_ = now;
}

void GameServer::start_next_round_if_due(Time now) {
    // Meanwhile play goes on in the ended round, and its statistics keep saying it is over.
    if (!round_ended_at_ || now < *round_ended_at_ + seconds(options_.round_over_for)) return;
    // The old round's last snapshot must not follow the new welcome.
    for (Proto::Datagram& held : channel_.flush()) send(std::move(held));
    begin_round(round_ + 1, now);
}

// Only after the client has entered, and idle_step_after seconds have passed with no input, does
// the server step with neutral input once per TICK_PERIOD. At most three steps run per call, and
// the schedule then restarts one period after now.
void GameServer::step_idle_if_due(Time now) {
    if (!entered_ || options_.idle_step_after <= 0.0) return;
    const Time idle_from = last_input_at_ + seconds(options_.idle_step_after);
    if (now < idle_from) return;
    // After a gap in inputs, the first idle step comes exactly at idle_from and not at a stale
    // earlier time.
    if (next_idle_step_at_ < idle_from) next_idle_step_at_ = idle_from;
    // A server held up for long does not race to catch up: a few steps, then on from now.
    for (int steps = 0; next_idle_step_at_ <= now; ++steps) {
        if (steps == 3) {
            next_idle_step_at_ = now + TICK_PERIOD;
            break;
        }
        step_world(Sim::Input{});
        next_idle_step_at_ += TICK_PERIOD;
    }
}

// The schedule moves one period per snapshot. If it has fallen a whole period behind, it restarts
// from now instead of sending a burst.
void GameServer::send_snapshot_if_due(Time now) {
    if (now < next_snapshot_at_) return;
    next_snapshot_at_ += TICK_PERIOD;
    if (next_snapshot_at_ <= now) next_snapshot_at_ = now + TICK_PERIOD;
    // Only a world that moved gets a new snapshot; tick 0 never goes out.
    if (world_.tick <= last_sent_tick_) return;
    EncodedSnapshot snapshot = encode_snapshot(world_, ack_, history_.baseline());
    last_sent_tick_ = world_.tick;
    // The encoded car states are kept under their tick so later snapshots can be encoded against
    // them.
    history_.record(static_cast<uint32_t>(world_.tick), std::move(snapshot.cars));
    // The channel may drop, hold or reorder datagrams, so a pass can yield zero, one or more of
    // them.
    for (Proto::Datagram& d : channel_.pass(std::move(snapshot.bytes))) send(std::move(d));
}

// The roster and the current statistics go out together, first LOBBY_DELAY after the round starts
// and then every LOBBY_INTERVAL.
void GameServer::send_lobby_if_due(Time now) {
    if (now < next_lobby_at_) return;
    next_lobby_at_ = now + LOBBY_INTERVAL;
    send(encode_roster(roster_));
    send(encode_stats(stats_->message(round_ticks())));
}

// At 30 ticks per second, 60 s gives 1800 ticks.
int64_t GameServer::round_ticks() const {
    if (options_.new_round_after > 0.0) return std::llround(options_.new_round_after * 30.0);
    return UNTIMED_ROUND_TICKS;
}

// Repeats stop once the client has entered the round with an input.
void GameServer::repeat_welcome_if_due(Time now) {
    if (entered_ || welcome_repeats_left_ <= 0 || now < next_welcome_at_) return;
    --welcome_repeats_left_;
    next_welcome_at_ = now + WELCOME_REPEAT;
    send(welcome_bytes_);
}

// With no client, the datagram is discarded.
void GameServer::send(Proto::Datagram bytes) {
    if (client_) outgoing_.push_back({*client_, std::move(bytes)});
}

// Swapping hands the queue to the caller and leaves outgoing_ empty.
std::vector<Outgoing> GameServer::take_outgoing() {
    std::vector<Outgoing> out;
    out.swap(outgoing_);
    return out;
}

// Checks run in order: lifetime, then silence, then the client's leave. A limit of 0 never stops
// the server.
std::optional<std::string> GameServer::stop_reason(Time now) const {
    if (now >= after(start_, options_.lifetime))
        return "lifetime of " + seconds_text(options_.lifetime) + " s over";
    if (now >= after(last_heard_, options_.idle_exit))
        return "no client datagram for " + seconds_text(options_.idle_exit) + " s";
    if (left_) return "the client left";
    return std::nullopt;
}

// Mirrors the timers update() acts on, so a caller that sleeps until this time misses none of
// them. The snapshot time is included even when the world has not moved, so the caller wakes once
// per period. The idle-step bound takes the same maximum as step_idle_if_due.
Time GameServer::next_deadline() const {
    Time next = std::min(after(start_, options_.lifetime), after(last_heard_, options_.idle_exit));
    if (!client_ || options_.silent) return next;
    next = std::min({next, next_snapshot_at_, next_lobby_at_});
    if (round_ended_at_)
        next = std::min(next, *round_ended_at_ + seconds(options_.round_over_for));
    else if (options_.new_round_after > 0.0)
        next = std::min(next, round_started_at_ + seconds(options_.new_round_after));
    if (entered_ && options_.idle_step_after > 0.0)
        next = std::min(next, std::max(next_idle_step_at_, last_input_at_ + seconds(options_.idle_step_after)));
    if (!entered_ && welcome_repeats_left_ > 0) next = std::min(next, next_welcome_at_);
    return next;
}

}  // namespace TestServer
