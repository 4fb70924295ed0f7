/*
 * Keeps per-car stat lines by comparing the world across one simulation step. before() records
 * per-car and per-flag state in the world's car order, the step runs, and after() compares that
 * record with the changed world, raising counters, adding events and bumping the version when
 * anything changed. The per-car vectors in Before are indexed by position in world.cars, so
 * after() relies on the car order being the same as when before() ran. message() copies the lines
 * and kept events into a Stats message, and leading_team picks a sole leader from the scores.
 */
#include "tests/server/round_stats.h"

namespace TestServer {

namespace {

int32_t captures_of(const Sim::GameState& world, int32_t team) {
    const int32_t* captures = world.scores.find(team);
    // A team with no entry in the scores counts as zero captures.
    return captures ? *captures : 0;
}

}  // namespace

RoundStats::RoundStats(const Sim::GameState& world) {
    for (const auto& [id, car] : world.cars) {
        Proto::StatLine l;
        l.id = id;
        l.team = car.team;
        lines_.push_back(l);
    }
}

// Linear search by car id; it returns null for a car that had no line when the round began, and
// every caller then skips the count.
Proto::StatLine* RoundStats::line(int32_t car_id) {
    for (Proto::StatLine& l : lines_)
        if (l.id == car_id) return &l;
    return nullptr;
}

RoundStats::Before RoundStats::before(const Sim::GameState& world) const {
    Before b;
    for (const auto& [id, car] : world.cars) {
        b.in_play.push_back(car.in_play());
        b.carrying.push_back(car.carrying);
        b.scores.push_back(captures_of(world, car.team));
    }
    for (const Sim::Flag& flag : world.flags) b.carriers.push_back(flag.carrier);
    b.next_rocket_id = world.next_rocket_id;
    b.next_mine_id = world.next_mine_id;
    return b;
}

void RoundStats::add_event(uint8_t kind, int32_t actor, int32_t victim, int32_t team) {
    // Sequence numbers keep rising while old events fall off the front, so after 17 events the
    // deque holds seqs 2 to 17.
    events_.push_back({next_event_seq_++, kind, actor, victim, team});
    while (events_.size() > EVENTS_KEPT) events_.pop_front();
}

void RoundStats::after(const Before& before, Sim::GameState& world) {
    bool changed = false;
    std::size_t i = 0;
    for (auto& [id, car] : world.cars) {
        // Position i pairs each car with its entries in before; the break keeps a car past the
        // recorded count from reading beyond those vectors.
        if (i >= before.in_play.size()) break;  // cars never join during a round
        Proto::StatLine* own = line(id);
        if (own && before.in_play[i] && !car.in_play()) {
            own->deaths += 1;
            const std::optional<int32_t> killer = car.last_hit_by;
            // A death with no last hitter, a hit by the car itself, or a hitter that has no line
            // is recorded as a suicide of the dead car.
            Proto::StatLine* credited = killer && *killer != id ? line(*killer) : nullptr;
            if (credited) {
                credited->kills += 1;
                add_event(Proto::EVENT_KILL, *killer, id, car.team);
            } else {
                add_event(Proto::EVENT_SUICIDE, id, id, car.team);
            }
            changed = true;
        }
        // A capture needs all three: the car held a flag before, holds none now, and its team's
        // captures rose. A flag that was only dropped leaves the score unchanged and counts
        // nothing.
        if (own && before.carrying[i] && !car.carrying &&
            captures_of(world, car.team) > before.scores[i]) {
            own->captures += 1;
            changed = true;
        }
        ++i;
    }

    for (std::size_t f = 0; f < world.flags.size(); ++f) {
        Sim::Flag& flag = world.flags[f];
        // A flag with no recorded carrier entry is not treated as free, so no grab is counted for
        // it.
        const bool was_free = f < before.carriers.size() && !before.carriers[f];
        if (was_free && flag.carrier) {
            if (Proto::StatLine* grabber = line(*flag.carrier)) grabber->grabs += 1;
            changed = true;
        }
        if (flag.returned_by) {
            if (Proto::StatLine* returner = line(*flag.returned_by)) returner->returns += 1;
            add_event(Proto::EVENT_FLAG_RETURN, *flag.returned_by, 0, flag.team);
            // Clearing the mark here keeps the same return from being counted again on the next
            // call.
            flag.returned_by.reset();
            changed = true;
        }
    }

    for (const Sim::Rocket& rocket : world.rockets) {
        // Ids below the counter read before the step belong to rockets that already existed; only
        // newer ones were fired during this step.
        if (rocket.id < before.next_rocket_id) continue;
        if (Proto::StatLine* shooter = line(rocket.owner)) shooter->rockets_fired += 1;
        changed = true;
    }
    for (const Sim::Mine& mine : world.mines) {
        if (mine.id < before.next_mine_id) continue;
        if (Proto::StatLine* layer = line(mine.owner)) layer->mines_placed += 1;
        changed = true;
    }
    // The version rises at most once per step, however many things changed.
    if (changed) version_ += 1;
}

void RoundStats::end_round(std::optional<int32_t> winner) {
    round_over_ = true;
    winner_ = winner;
    // Ending the round always bumps the version, even with no counter change.
    version_ += 1;
}

Proto::Stats RoundStats::message(int64_t round_ends_tick) const {
    Proto::Stats s;
    s.version = version_;
    s.players = lines_;
    s.events.assign(events_.begin(), events_.end());
    // The round start is always sent as tick 0.
    s.round_start_tick = 0;
    s.round_ends_tick = round_ends_tick;
    s.round_over = round_over_;
    s.winner = winner_;
    return s;
}

std::optional<int32_t> leading_team(const Sim::GameState& world) {
    std::optional<int32_t> best;
    int32_t best_captures = 0;
    bool tie = false;
    for (const auto& [team, captures] : world.scores) {
        if (!best || captures > best_captures) {
            best = team;
            best_captures = captures;
            tie = false;
        } else if (captures == best_captures) {
            tie = true;
        }
    }
    // Scores {1:3, 2:3} tie and give no leader, and {1:0} gives none because a leader needs at
    // least one capture. A later higher score clears an earlier tie, so {1:3, 2:3, 3:5} gives team
    // 3.
    if (tie || best_captures == 0) return std::nullopt;
    return best;
}

}  // namespace TestServer
