// Random arenas and inputs, stepped for a few hundred ticks: the data model's invariants hold
// after every tick, stepping is a pure function of state and input, the scenarios reach every
// phase of the step, and the step's quick rejections decide exactly as its exact tests, also in
// arenas whose rectangles have negative or zero sizes.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sim/collisions.h"
#include "sim/quick_rejections.h"
#include "sim/step.h"
#include "sim_fixture.h"

namespace {

using Sim::Vec2;

// Each test case runs 200 × 300 = 60,000 steps. The quick-rejection test runs this for each of its
// three cases.
constexpr int kScenarios = 200;
constexpr int kTicks = 300;

// Regular arenas are what a built world looks like; degenerate ones also hold rectangles with
// negative and zero widths and heights (a welcome may carry them) and now and then a car far
// beyond the arena.
enum class Shapes { Regular, Degenerate };

// Builds a random world from one seed and then feeds it inputs and crate drops. build, next_input
// and maybe_drop_crate all draw from the same generator, so the same seed and the same order of
// calls give the same world and inputs. The replay test relies on this.
class Scenario {
public:
    explicit Scenario(uint64_t seed, Shapes shapes = Shapes::Regular) : rng_(seed), shapes_(shapes) {}

    // Walls may start up to 50 before the arena's origin, so some stick out of it. Ramps and bases
    // stay inside the arena at their far ends only when their sizes are positive. Each of teams 0
    // to 3 gets a base with 70% chance and a flag with 80% chance.
    Sim::GameState build() {
        const double width = uniform(600.0, 1400.0);
        const double height = uniform(500.0, 1200.0);
        SimTest::ArenaBuilder arena(width, height);
        for (int i = count(0, degenerate() ? 10 : 6); i > 0; --i)
            arena.wall(uniform(-50.0, width), uniform(-50.0, height), size(10.0, 200.0), size(10.0, 200.0));
        for (int i = count(0, 3); i > 0; --i)
            arena.ramp({uniform(0.0, width - 100.0), uniform(0.0, height - 100.0), size(60.0, 300.0),
                        size(60.0, 300.0)},
                       uniform(20.0, 160.0), chance(0.5), chance(0.5));
        for (int team = 0; team < 4; ++team)
            if (chance(0.7))
                arena.base(team, uniform(0.0, width - 150.0), uniform(0.0, height - 150.0),
                           size(60.0, 150.0), size(60.0, 150.0));
        Sim::GameState state = SimTest::make_state(arena);

        for (int team = 0; team < 4; ++team)
            if (chance(0.8)) SimTest::add_flag(state, team, random_point(state));

        std::vector<int32_t> ids;
        for (int i = count(1, 12); i > 0; --i) {
            int32_t id;
            // Rejection sampling for a free id. At most 12 of the 40 ids are taken, so this always
            // ends.
            do id = count(1, 40);
            while (state.car(id));
            add_random_car(state, id);
        }
        // Hand some flags to enemies, keeping both sides of the link.
        for (Sim::Flag& flag : state.flags) {
            if (!chance(0.3)) continue;
            for (auto& [id, car] : state.cars) {
                if (car.team == flag.team || car.carrying || !car.in_play()) continue;
                SimTest::give_flag(car, flag);
                flag.pos = car.pos;
                break;
            }
        }
        for (int i = count(0, 4); i > 0; --i) {
            Sim::Mine mine;
            mine.id = state.next_mine_id++;
            mine.team = count(0, 3);
            // The owner is drawn from 1 to 40 whether or not such a car exists, so the step meets
            // rockets and mines whose owner is missing.
            mine.owner = count(1, 40);
            mine.pos = random_point(state);
            mine.armed = chance(0.5);
            state.mines.push_back(mine);
        }
        for (int i = count(0, 4); i > 0; --i) {
            Sim::Rocket rocket;
            rocket.id = state.next_rocket_id++;
            rocket.team = count(0, 3);
            rocket.owner = count(1, 40);
            rocket.pos = random_point(state);
            const double a = uniform(-4.0, 4.0);
            // The speed of 1400 matches a fired rocket's speed. The angle range of ±4 rad covers
            // every direction.
            rocket.vel = {std::cos(a) * 1400.0, std::sin(a) * 1400.0};
            rocket.fade = chance(0.3) ? uniform(0.0, 0.9) : 0.0;
            state.rockets.push_back(rocket);
        }
        for (int i = count(0, 4); i > 0; --i) drop_crate(state);
        // The car sits between 2^40 and 2^60 out in x, where a double's spacing is far above one
        // unit. It gets an id from 41 up so it cannot clash with the random ids 1 to 40. A
        // grounded crate is placed beside it.
        if (degenerate() && chance(0.2)) {
            // Far out, where rounding outgrows any fixed slack, with a mine and a crate beside it.
            const Vec2 far{std::ldexp(uniform(-1.0, 1.0), count(40, 60)), uniform(-100.0, 100.0)};
            int32_t id = 41;
            while (state.car(id)) ++id;
            SimTest::add_car(state, id, count(0, 3), far, uniform(-4.0, 4.0));
            state.mines.push_back({state.next_mine_id++, 0, 1, {far.x + 50.0, far.y}, true});
            drop_crate(state);
            state.crates.back().pos = {far.x - 60.0, far.y};
            state.crates.back().drop_height = 0.0;
        }
        // A tick 50 short of 2^32 crosses that value within the 300 ticks, so tick arithmetic is
        // exercised past 32 bits.
        state.tick = chance(0.2) ? (int64_t{1} << 32) - 50 : count(0, 100000);
        return state;
    }

    // Controls are drawn beyond their nominal ranges: throttle and steer up to ±1.2, and aim up to
    // ±7 rad, past a full turn. This lets the step meet values it has to bound or wrap.
    Sim::Input next_input(const Sim::GameState& state) {
        Sim::Input input;
        if (!state.cars.empty() && chance(0.9)) {
            auto it = state.cars.begin();
            // cars is non-empty here, so the index stays within 0 to size − 1.
            std::advance(it, count(0, static_cast<int>(state.cars.size()) - 1));
            input.car_id = it->first;
        } else {
            // The 10% branch also covers an empty car table, where an input must name a car that
            // is not there.
            input.car_id = count(41, 50);  // no such car
        }
        input.throttle = uniform(-1.2, 1.2);
        input.steer = uniform(-1.2, 1.2);
        input.handbrake = chance(0.2);
        input.drop_flag = chance(0.05);
        input.nitro = chance(0.05);
        input.drop_mine = chance(0.1);
        input.fire = chance(0.25);
        input.aim = uniform(-7.0, 7.0);
        return input;
    }

    // The server adds crates now and then; the step never does.
    void maybe_drop_crate(Sim::GameState& state) {
        if (chance(0.05)) drop_crate(state);
    }

private:
    // The distributions are built per call from one seeded mt19937_64. Within one build, the same
    // seed gives the same draws.
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int count(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    bool degenerate() const { return shapes_ == Shapes::Degenerate; }

    // A rectangle's width or height: in degenerate arenas also negative, zero or nearly zero.
    double size(double lo, double hi) {
        if (degenerate()) {
            switch (count(0, 7)) {
                case 0:
                case 1: return -uniform(lo, hi);
                case 2: return 0.0;
                case 3: return uniform(-1e-9, 1e-9);
                default: break;
            }
        }
        return uniform(lo, hi);
    }

    // Mostly inside the arena, now and then a little outside it.
    Vec2 random_point(const Sim::GameState& state) {
        const double w = state.map->width;
        const double h = state.map->height;
        return {uniform(-0.02 * w, 1.02 * w), uniform(-0.02 * h, 1.02 * h)};
    }

    // Random cars cover every status the step distinguishes: airborne or on the ground, zero
    // health, waiting to respawn after a fall or a wreck, protected, boosting and part-stocked.
    void add_random_car(Sim::GameState& state, int32_t id) {
        Sim::Car& car = SimTest::add_car(state, id, count(0, 3), random_point(state), uniform(-4.0, 4.0),
                                         {uniform(-500.0, 500.0), uniform(-500.0, 500.0)});
        if (chance(0.15)) {
            car.airborne = true;
            car.z = uniform(0.0, 150.0);
            car.vz = uniform(-600.0, 300.0);
        } else {
            // A grounded car is put at the map's surface height, so a car on a ramp does not start
            // below or above it.
            car.z = Sim::ground_height(*state.map, car.pos);
        }
        car.avel = chance(0.3) ? uniform(-3.0, 3.0) : 0.0;
        car.health = chance(0.1) ? 0.0 : uniform(1.0, 500.0);
        if (chance(0.15)) {
            car.respawn_in = uniform(0.01, 4.0);
            car.fell = chance(0.5);
        }
        car.protect = chance(0.3) ? uniform(0.0, 2.0) : 0.0;
        car.nitro = count(0, 3);
        car.nitro_time = chance(0.2) ? uniform(0.0, 7.5) : 0.0;
        car.mines = count(0, 5);
        car.rockets = count(0, 20);
    }

    // A crate still dropping (drop_height > 0) starts at age 0. A crate already on the ground gets
    // an age from 0 to 63.
    void drop_crate(Sim::GameState& state) {
        Sim::Crate crate;
        crate.id = state.next_crate_id++;
        crate.item = static_cast<Sim::CrateItem>(count(0, 3));
        crate.pos = random_point(state);
        crate.drop_height = chance(0.5) ? uniform(0.0, 300.0) : 0.0;
        crate.age = crate.drop_height > 0.0 ? 0.0 : uniform(0.0, 63.0);
        state.crates.push_back(crate);
    }

    std::mt19937_64 rng_;
    Shapes shapes_;
};

// What the scenarios made happen, summed over all of them.
struct Coverage {
    int contacts = 0;
    int mines_laid = 0;
    int mines_exploded = 0;
    int rockets_fired = 0;
    int rockets_gone = 0;
    int crates_taken = 0;
    int falls = 0;
    int wrecks = 0;
    int respawns = 0;
    int flags_taken = 0;
    int flags_returned = 0;
    int flags_dropped = 0;
    int captures = 0;
    int landings = 0;
    int wall_or_ramp_hits = 0;
};

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Returns the first flag of `team` in list order, or null when the team has none.
const Sim::Flag* flag_of(const Sim::GameState& state, int32_t team) {
    for (const Sim::Flag& flag : state.flags)
        if (flag.team == team) return &flag;
    return nullptr;
}

// Checks one tick's result against the state before it; returns a description of the first fault.
std::string check_invariants(const Sim::GameState& before, const Sim::GameState& after,
                             const Sim::Config& cfg) {
    std::ostringstream fault;
    // Each step must advance the tick by exactly one.
    if (after.tick != before.tick + 1) fault << "tick " << before.tick << " -> " << after.tick << "; ";
    for (const auto& [id, car] : after.cars) {
        // The check is negated so that a NaN health, which fails every comparison, is still
        // reported.
        if (!(car.health >= 0.0 && car.health <= Sim::MAX_HEALTH)) fault << "car " << id << " health " << car.health << "; ";
        if (car.rockets < 0 || car.rockets > Sim::MAX_ROCKETS) fault << "car " << id << " rockets " << car.rockets << "; ";
        if (car.mines < 0 || car.mines > Sim::MAX_MINES) fault << "car " << id << " mines " << car.mines << "; ";
        if (car.nitro < 0 || car.nitro > Sim::MAX_NITRO) fault << "car " << id << " nitro " << car.nitro << "; ";
        if (car.protect < 0.0 || car.nitro_time < 0.0) fault << "car " << id << " negative timer; ";
        // An impact is either absent (0) or at least the configured threshold. Values in between
        // must never be stored.
        if (!(car.impact == 0.0 || car.impact >= cfg.impact_threshold)) fault << "car " << id << " impact " << car.impact << "; ";
        if (!finite(car.pos) || !finite(car.vel) || !std::isfinite(car.z) || !std::isfinite(car.vz) ||
            !std::isfinite(car.heading) || !std::isfinite(car.avel))
            fault << "car " << id << " not finite; ";
        // A car's carrying and the flag's carrier must name each other, and only a car in play may
        // carry.
        if (car.carrying) {
            const Sim::Flag* flag = flag_of(after, *car.carrying);
            if (!flag || flag->carrier != id) fault << "car " << id << " carries a flag that has another carrier; ";
            if (!car.in_play()) fault << "car " << id << " carries out of play; ";
        }
    }
    for (const Sim::Flag& flag : after.flags) {
        if (flag.carrier) {
            const Sim::Car* car = after.car(*flag.carrier);
            if (!car || car->carrying != flag.team) fault << "flag " << flag.team << " carrier does not carry it; ";
        }
        // A flag at home has no carrier and sits exactly on its home point.
        if (flag.at_home && (flag.carrier || !(flag.pos == flag.home))) fault << "flag " << flag.team << " at home but away; ";
    }
    // Ids: the new entries are the counter's values, in order, at the end of the list.
    const auto check_ids = [&](const char* what, const auto& list, int32_t old_next, int32_t new_next) {
        int32_t expected = old_next;
        for (const auto& entity : list) {
            if (entity.id < old_next) continue;
            if (entity.id != expected) fault << what << " id " << entity.id << " expected " << expected << "; ";
            ++expected;
        }
        if (new_next < old_next || new_next - old_next > 1) fault << what << " counter jumped; ";
        if (expected > new_next) fault << what << " ids beyond the counter; ";
    };
    check_ids("mine", after.mines, before.next_mine_id, after.next_mine_id);
    check_ids("rocket", after.rockets, before.next_rocket_id, after.next_rocket_id);
    // Only the scenario adds crates, so the step must leave the crate counter alone.
    if (after.next_crate_id != before.next_crate_id) fault << "the step changed the crate counter; ";
    return fault.str();
}

// Reads what one tick did by comparing states. Contacts are counted from the state before the
// step, as car segments (with half_length from the context) whose closest points lie under 62
// apart.
void record(const Sim::GameState& before, const Sim::GameState& after, const Sim::Input& input,
            const Sim::StepContext& ctx, Coverage& seen) {
    for (auto i = before.cars.begin(); i != before.cars.end(); ++i)
        for (auto j = std::next(i); j != before.cars.end(); ++j) {
            const Sim::SegmentPoints pts = Sim::closest_between_segments(i->second, j->second, ctx.half_length);
            if (std::hypot(pts.on_first.x - pts.on_second.x, pts.on_first.y - pts.on_second.y) < 62.0) ++seen.contacts;
        }
    seen.mines_laid += after.next_mine_id - before.next_mine_id;
    seen.rockets_fired += after.next_rocket_id - before.next_rocket_id;
    // Entries before plus entries created, minus entries after, gives those removed. For example,
    // 3 mines before, 1 laid and 2 after means 2 exploded.
    seen.mines_exploded += static_cast<int>(before.mines.size() + (after.next_mine_id - before.next_mine_id) - after.mines.size());
    seen.rockets_gone += static_cast<int>(before.rockets.size() + (after.next_rocket_id - before.next_rocket_id) - after.rockets.size());
    // `before` is copied after the crate drop, so this difference counts only the crates the step
    // removed.
    seen.crates_taken += static_cast<int>(before.crates.size() - after.crates.size());
    for (const auto& [id, car] : after.cars) {
        // Dereferenced without a check, so this relies on the step never adding cars.
        const Sim::Car& old = *before.car(id);
        if (old.in_play() && !car.in_play()) ++(car.fell ? seen.falls : seen.wrecks);
        if (!old.in_play() && car.in_play()) ++seen.respawns;
        if (old.airborne && !car.airborne && car.in_play()) ++seen.landings;
        // An impact with the car itself as last hitter is taken as a hit against a wall or ramp,
        // not against another car.
        if (car.in_play() && car.impact > 0.0 && car.last_hit_by == id) ++seen.wall_or_ramp_hits;
    }
    // Flags are matched by index, which relies on the step keeping the flag list's order and
    // length.
    for (std::size_t f = 0; f < after.flags.size(); ++f) {
        const Sim::Flag& old = before.flags[f];
        const Sim::Flag& now = after.flags[f];
        if (!old.carrier && now.carrier) ++seen.flags_taken;
        if (now.returned_by && !old.returned_by) ++seen.flags_returned;
        // A loss of the carrier counts as a drop only when the input asked for one and dropped_by
        // names the old carrier.
        if (old.carrier && !now.carrier && now.dropped_by == *old.carrier && input.drop_flag) ++seen.flags_dropped;
    }
    for (const auto& [team, score] : after.scores) {
        const int32_t* old = before.scores.find(team);
        // A team missing from the old scores counts as 0, so a team's first capture is counted
        // too.
        seen.captures += score - (old ? *old : 0);
    }
}

// Each scenario gets its own seed and a twin copy stepped with the same inputs. After every tick
// both copies must keep the invariants and stay equal, so the step depends only on the state and
// input it is given.
TEST(StepProperties, InvariantsHoldAndSteppingIsDeterministic) {
    const Sim::Config cfg;
    Coverage seen;
    for (int n = 0; n < kScenarios; ++n) {
        const uint64_t seed = 0x6b6f7276616e65ull + static_cast<uint64_t>(n);
        Scenario scenario(seed);
        Sim::GameState state = scenario.build();
        Sim::GameState twin = state;  // stepped alongside with the same inputs
        for (int t = 0; t < kTicks; ++t) {
            // The drop draws from the generator only once, so the twin is handed the same crates
            // and counter instead of drawing its own.
            scenario.maybe_drop_crate(state);
            twin.crates = state.crates;
            twin.next_crate_id = state.next_crate_id;
            const Sim::Input input = scenario.next_input(state);
            const Sim::GameState before = state;
            Sim::step(state, input, Sim::TICK_DT, cfg);
            Sim::step(twin, input, Sim::TICK_DT, cfg);

            const std::string fault = check_invariants(before, state, cfg);
            ASSERT_TRUE(fault.empty()) << "seed " << seed << " tick " << t << ": " << fault;
            ASSERT_TRUE(SimTest::same_state(state, twin)) << "seed " << seed << " tick " << t;
            const Sim::InputTable table(input);
            // A context like the one the step builds, needed only for the car half length in
            // record.
            const Sim::StepContext ctx(cfg, table, Sim::TICK_DT, before.tick);
            record(before, state, input, ctx, seen);
        }
    }
    // The scenarios are only worth something if they reach every phase.
    EXPECT_GT(seen.contacts, 0);
    EXPECT_GT(seen.mines_laid, 0);
    EXPECT_GT(seen.mines_exploded, 0);
    EXPECT_GT(seen.rockets_fired, 0);
    EXPECT_GT(seen.rockets_gone, 0);
    EXPECT_GT(seen.crates_taken, 0);
    EXPECT_GT(seen.falls, 0);
    EXPECT_GT(seen.wrecks, 0);
    EXPECT_GT(seen.respawns, 0);
    EXPECT_GT(seen.flags_taken, 0);
    EXPECT_GT(seen.flags_returned, 0);
    EXPECT_GT(seen.flags_dropped, 0);
    EXPECT_GT(seen.captures, 0);
    EXPECT_GT(seen.landings, 0);
    EXPECT_GT(seen.wall_or_ramp_hits, 0);
    // Prints the totals so a run shows how often each phase was reached, not only that it was.
    std::cout << "contacts " << seen.contacts << ", mines laid " << seen.mines_laid << " exploded "
              << seen.mines_exploded << ", rockets " << seen.rockets_fired << " gone " << seen.rockets_gone
              << ", crates taken " << seen.crates_taken << ", falls " << seen.falls << ", wrecks "
              << seen.wrecks << ", respawns " << seen.respawns << ", flags taken " << seen.flags_taken
              << " returned " << seen.flags_returned << " dropped " << seen.flags_dropped
              << ", captures " << seen.captures << ", landings " << seen.landings << ", wall hits "
              << seen.wall_or_ramp_hits << "\n";
}

// Every field of a state as raw bits, so that 0.0 and -0.0, or two NaNs with different payloads,
// count as different.
class StateBits {
public:
    explicit StateBits(const Sim::GameState& state) {
        for (const auto& [id, car] : state.cars) {
            add(id, car.id, car.team, car.pos, car.heading, car.turret, car.vel, car.carrying, car.z,
                car.vz, car.airborne, car.impact, car.health, car.avel, car.respawn_in, car.protect,
                car.nitro, car.nitro_time, car.mines, car.rockets, car.fell, car.last_hit_by);
        }
        for (const Sim::Flag& f : state.flags)
            add(f.team, f.home, f.pos, f.carrier, f.at_home, f.returned_by, f.dropped_by);
        for (const auto& [team, score] : state.scores) add(team, score);
        add(state.tick, state.next_mine_id, state.next_rocket_id, state.next_crate_id);
        for (const Sim::Mine& m : state.mines) add(m.id, m.team, m.owner, m.pos, m.armed);
        for (const Sim::Rocket& r : state.rockets) add(r.id, r.team, r.owner, r.pos, r.vel, r.fade);
        for (const Sim::Crate& c : state.crates)
            add(c.id, static_cast<int32_t>(c.item), c.pos, c.drop_height, c.age);
    }
    friend bool operator==(const StateBits&, const StateBits&) = default;

private:
    // bit_cast keeps the sign of zero and NaN payloads, which a == on doubles would hide.
    void put(double v) { words_.push_back(std::bit_cast<uint64_t>(v)); }
    void put(int64_t v) { words_.push_back(static_cast<uint64_t>(v)); }
    void put(int32_t v) { put(int64_t{v}); }
    void put(bool v) { words_.push_back(v ? 1u : 0u); }
    void put(Vec2 v) { put(v.x), put(v.y); }
    // Writes a presence word first, so an empty optional and one holding 0 give different words.
    void put(const std::optional<int32_t>& v) { v ? (put(true), put(*v)) : put(false); }
    template <typename... T>
    void add(const T&... values) {
        (put(values), ...);
        words_.push_back(0x5eb5eb5eu);  // entity boundary
    }

    std::vector<uint64_t> words_;
};

// Turns the quick rejections off for its lifetime.
struct ExactPathOnly {
    ExactPathOnly() { Sim::set_quick_rejections(false); }
    ~ExactPathOnly() { Sim::set_quick_rejections(true); }
};

// The same scenario stepped twice, once with the quick rejections and once through the exact
// tests alone, must stay bit for bit the same after every tick: with built arenas, with
// degenerate rectangles and far cars, and with a tuning whose radius and margins are negative
// (their squares are what the exact tests compare).
TEST(StepProperties, QuickRejectionsDecideAsTheExactTestsDo) {
    // A radius of −31 squares to the same 961 as +31, so the exact tests see no change. Any quick
    // rejection that used the signed value would decide differently and break bit equality.
    Sim::Config negative;
    negative.car_radius = -31.0;
    negative.mine_margin = -12.0;
    negative.crate_margin = -30.0;
    const struct {
        const char* name;
        Shapes shapes;
        Sim::Config config;
    } cases[] = {
        {"regular", Shapes::Regular, Sim::Config{}},
        {"degenerate", Shapes::Degenerate, Sim::Config{}},
        {"negative radius", Shapes::Degenerate, negative},
    };
    for (const auto& c : cases) {
        int wall_or_ramp_hits = 0;
        for (int n = 0; n < kScenarios; ++n) {
            // A different seed base from the invariant test, so these scenarios are other worlds.
            const uint64_t seed = 0x717569636bull + static_cast<uint64_t>(n);
            Scenario scenario(seed, c.shapes);
            Sim::GameState quick = scenario.build();
            Sim::GameState exact = quick;
            for (int t = 0; t < kTicks; ++t) {
                // As in the invariant test, the drop is drawn once and copied into the exact copy.
                scenario.maybe_drop_crate(quick);
                exact.crates = quick.crates;
                exact.next_crate_id = quick.next_crate_id;
                const Sim::Input input = scenario.next_input(quick);
                Sim::step(quick, input, Sim::TICK_DT, c.config);
                {
                    const ExactPathOnly exact_only;
                    Sim::step(exact, input, Sim::TICK_DT, c.config);
                }
                ASSERT_TRUE(StateBits(quick) == StateBits(exact))
                    << c.name << ": seed " << seed << " tick " << t;
                // Counts hits against walls and ramps per case. Each case, including the
                // degenerate ones, must produce at least one, or the comparison never exercised
                // those tests.
                for (const auto& [id, car] : quick.cars)
                    if (car.in_play() && car.impact > 0.0 && car.last_hit_by == id) ++wall_or_ramp_hits;
            }
        }
        EXPECT_GT(wall_or_ramp_hits, 0) << c.name;
    }
}

// Two independent runs from seed 1000 + n must end equal. That shows the scenario and the step
// together depend on nothing but the seed.
TEST(StepProperties, ReplayingAScenarioFromItsSeedGivesTheSameState) {
    const Sim::Config cfg;
    for (int n = 0; n < 10; ++n) {
        Sim::GameState ends[2];
        for (Sim::GameState& end : ends) {
            Scenario scenario(1000 + n);
            end = scenario.build();
            for (int t = 0; t < kTicks; ++t) {
                scenario.maybe_drop_crate(end);
                Sim::step(end, scenario.next_input(end), Sim::TICK_DT, cfg);
            }
        }
        EXPECT_TRUE(SimTest::same_state(ends[0], ends[1])) << n;
        // Each run built its own map, so the pointers differ. This confirms same_state compared
        // the arenas by value rather than by identity.
        EXPECT_FALSE(ends[0].map == ends[1].map);  // two builds, compared by value
    }
}

}  // namespace
