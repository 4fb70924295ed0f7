// The interpolated view: the server's world, the own car as predicted, the other cars drawn a
// fixed delay in the past between the two snapshots around that moment.

#include <algorithm>

#include "proto/client_session.h"
#include "sim/constants.h"

namespace Proto {

namespace {

// PI bounds the wrap in angle_step; TWO_PI comes from the simulation's constants, so both code
// paths wrap angles by the same turn.
constexpr double PI = 3.141592653589793;
using Sim::TWO_PI;

using Samples = Sim::OrderedTable<int32_t, ClientSession::Sample>;

// The short way round from a to b.
double angle_step(double a, double b) {
    // Wraps the raw difference into [-PI, PI] one turn at a time, so any finite gap works; from a
    // = 3.0 to b = -3.0 the raw -6.0 becomes about 0.283, turning forward across the wrap instead
    // of nearly a full turn back.
    double d = b - a;
    while (d > PI) d -= TWO_PI;
    while (d < -PI) d += TWO_PI;
    return d;
}

ClientSession::Sample sample_of(const CarState& car) {
    return {{car.x, car.y}, car.heading, car.z, car.turret, car.respawn_in, car.fell};
}

// Position, height, heading and turret blend linearly by alpha (0 gives a, 1 gives b); respawn_in
// and fell are not blended but taken from the older state a.
ClientSession::Sample between(const CarState& a, const CarState& b, double alpha) {
    ClientSession::Sample s;
    s.pos = {a.x + (b.x - a.x) * alpha, a.y + (b.y - a.y) * alpha};
    s.z = a.z + (b.z - a.z) * alpha;
    s.heading = a.heading + angle_step(a.heading, b.heading) * alpha;
    s.turret = a.turret + angle_step(a.turret, b.turret) * alpha;
    s.respawn_in = a.respawn_in;
    s.fell = a.fell;
    return s;
}

Samples sample_remote_cars(const std::deque<ClientSession::Frame>& frames, TimeSpan t) {
    Samples samples;
    if (frames.empty()) return samples;

    const ClientSession::Frame* prev = &frames.front();
    const ClientSession::Frame* next = nullptr;
    // prev ends as the last frame at or before t and next as the first frame after it; the scan
    // stops at that first later frame, so it treats frames as ordered by time.
    for (const ClientSession::Frame& frame : frames) {
        if (frame.at <= t) {
            prev = &frame;
        } else {
            next = &frame;
            break;
        }
    }

    // Blending needs a later frame at a strictly later time; prev at 100 ns, next at 200 ns and t
    // at 150 ns give alpha 0.5. When t precedes every frame, prev and next are both the front
    // frame and the test fails.
    if (next && prev->at < next->at) {
        const double elapsed = (t - prev->at).as_nanos_double();
        const double span = (next->at - prev->at).as_nanos_double();
        const double alpha = std::clamp(elapsed / span, 0.0, 1.0);
        const auto older = Snapshot::cars_by_id(prev->snapshot);
        const auto newer = Snapshot::cars_by_id(next->snapshot);
        samples.reserve(newer.size());
        // Only cars in the newer snapshot are drawn; a car absent from the older one appears at
        // its newer state.
        for (const auto& [id, b] : newer) {
            const CarState* a = older.find(id);
            samples.set(id, a ? between(*a, b, alpha) : sample_of(b));
        }
        return samples;
    }

    // With no later frame, the latest frame at or before t is held as it is, without
    // extrapolation.
    const auto cars = Snapshot::cars_by_id(prev->snapshot);
    samples.reserve(cars.size());
    for (const auto& [id, car] : cars) samples.set(id, sample_of(car));
    return samples;
}

}  // namespace

Sim::OrderedTable<int32_t, CarState> Snapshot::cars_by_id(const Snapshot& snapshot) {
    Sim::OrderedTable<int32_t, CarState> cars;
    cars.reserve(snapshot.cars.size());
    for (const CarState& car : snapshot.cars) cars.set(car.id, car);
    return cars;
}

Sim::GameState ClientSession::render_state(TimeSpan delay) const {
    Sim::GameState view = authoritative.copy();

    const Sim::Car* mine = predicted.car(car_id);
    // The own car takes the prediction's motion, weapons and health only when it exists in both
    // states; respawn_in, fell and protect stay as the server sent them.
    if (Sim::Car* own = view.car(car_id); own && mine) {
        own->pos = mine->pos;
        own->heading = mine->heading;
        own->turret = mine->turret;
        own->vel = mine->vel;
        own->z = mine->z;
        own->vz = mine->vz;
        own->carrying = mine->carrying;
        own->impact = mine->impact;
        own->health = mine->health;
        own->avel = mine->avel;
        own->nitro = mine->nitro;
        own->nitro_time = mine->nitro_time;
        own->mines = mine->mines;
        own->rockets = mine->rockets;
    }

    const TimeSpan t = clock->now() - delay;
    for (const auto& [id, sample] : sample_remote_cars(frames, t)) {
        if (id == car_id) continue;
        Sim::Car* car = view.car(id);
        // A sampled car unknown to the authoritative state is skipped, never added.
        if (!car) continue;
        car->pos = sample.pos;
        car->heading = sample.heading;
        car->turret = sample.turret;
        car->z = sample.z;
        car->respawn_in = sample.respawn_in;
        car->fell = sample.fell;
    }

    // Runs after every car is placed, so a carried flag follows its carrier's drawn position; a
    // flag whose carrier is not in the view keeps its position.
    for (Sim::Flag& flag : view.flags) {
        if (!flag.carrier) continue;
        if (const Sim::Car* carrier = view.car(*flag.carrier)) flag.pos = carrier->pos;
    }
    return view;
}

}  // namespace Proto
