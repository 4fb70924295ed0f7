// Sim::GameState::from_welcome: the starting world of a round, from the server's welcome. It is
// built here, beside the messages it reads, so that the simulation depends on no protocol header.

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "proto/team_key.h"
#include "proto/welcome.h"
#include "sim/game_state.h"

namespace Sim {

namespace {

Rect to_rect(const Proto::RectDTO& r) { return Rect{r.x, r.y, r.w, r.h}; }

Car to_car(const Proto::CarState& s) {
    Car car(s.id, s.team);
    car.pos = Vec2{s.x, s.y};
    car.heading = s.heading;
    car.turret = s.turret;
    car.vel = Vec2{s.vx, s.vy};
    car.carrying = s.carrying;
    car.z = s.z;
    car.vz = s.vz;
    car.health = s.health;
    car.avel = s.avel;
    car.respawn_in = s.respawn_in;
    car.protect = s.protect;
    car.nitro = s.nitro;
    car.nitro_time = s.nitro_time;
    car.mines = s.mines;
    car.rockets = s.rockets;
    car.fell = s.fell;
    // The record's impact belongs to the server's last tick; a new world starts without one.
    return car;
}

}  // namespace

GameState GameState::from_welcome(const Proto::Welcome& welcome) {
    auto map = std::make_shared<Map>();
    map->width = welcome.width;
    map->height = welcome.height;
    map->walls.reserve(welcome.walls.size());
    for (const Proto::RectDTO& wall : welcome.walls) map->walls.push_back(to_rect(wall));
    // Bases are converted before flag homes, so a bad base key is the one reported.
    for (const auto& [key, rect] : welcome.bases) map->bases.set(Proto::parse_team_key(key), to_rect(rect));
    map->ramps.reserve(welcome.ramps.size());
    for (const Proto::RampDTO& ramp : welcome.ramps)
        map->ramps.push_back(Ramp{to_rect(ramp.rect), ramp.height, ramp.axis_x, ramp.ascending});

    GameState state;
    state.map = std::move(map);
    state.flags.reserve(welcome.flag_homes.size());
    for (const auto& [key, home] : welcome.flag_homes) {
        Flag flag;
        flag.team = Proto::parse_team_key(key);
        flag.home = Vec2{home.x, home.y};
        flag.pos = flag.home;
        flag.at_home = true;
        state.flags.push_back(flag);
    }
    state.cars.reserve(welcome.cars.size());
    for (const Proto::CarState& car : welcome.cars) state.cars.set(car.id, to_car(car));
    return state;
}

}  // namespace Sim
