/*
 * Builds the test arena's welcome and its bots' circle routes from an ArenaLayout. Each team's
 * base is a corner square, and its flag home is the square's centre. Bot k is car PLAYER_CAR_ID +
 * 1 + k. bot_routes and make_welcome both ask parked_ahead whether bot 0 is parked, so a parked
 * bot gets a car in the welcome but no route. crate_spots is a fixed list built once.
 */
#include "tests/server/arena.h"

#include <string>

#include "sim/caps.h"

namespace TestServer {

namespace {

// The side of each square corner base.
constexpr double BASE_SIZE = 400.0;

// Team 0 gets (0, 0) and team 1 the opposite corner (5600, 3600). Team 2 gets (0, 3600), and any
// other team, team 3 included, gets (5600, 0).
Proto::RectDTO base_of_team(int team) {
    const double far_x = ARENA_WIDTH - BASE_SIZE;
    const double far_y = ARENA_HEIGHT - BASE_SIZE;
    switch (team) {
        case 0: return {0.0, 0.0, BASE_SIZE, BASE_SIZE};
        case 1: return {far_x, far_y, BASE_SIZE, BASE_SIZE};
        case 2: return {0.0, far_y, BASE_SIZE, BASE_SIZE};
        default: return {far_x, 0.0, BASE_SIZE, BASE_SIZE};
    }
}

Proto::CarState car_at_rest(int32_t id, int32_t team, Sim::Vec2 at, double heading) {
    Proto::CarState car;
    car.id = id;
    car.team = team;
    car.x = at.x;
    car.y = at.y;
    car.heading = heading;
    car.turret = heading;
    car.health = Sim::MAX_HEALTH;
    car.nitro = Sim::MAX_NITRO;
    car.mines = Sim::MAX_MINES;
    car.rockets = Sim::MAX_ROCKETS;
    return car;
}

// The circle of bot k (0 for car 2).
BotRoute circle_route(int k) {
    // Worked example: k = 4 is in column 1, row 1, with centre (4500, 1350). k = 14 gives (5200,
    // 3300), and with the default radius of 250 that circle still ends inside the arena at x 5450
    // and y 3550.
    BotRoute r;
    r.car_id = PLAYER_CAR_ID + 1 + k;
    // Three columns of five circles, 700 apart: no two circles come within a car's reach.
    r.centre = {3800.0 + (k % 3) * 700.0, 700.0 + (k / 3) * 650.0};
    return r;
}

// Only bot 0 can be parked, and only when bot_ahead is positive.
bool parked_ahead(const ArenaLayout& layout, int k) { return k == 0 && layout.bot_ahead > 0.0; }

}  // namespace

// With bots = 2 and bot_ahead > 0, this returns a single route, for car 3.
std::vector<BotRoute> bot_routes(const ArenaLayout& layout) {
    std::vector<BotRoute> routes;
    for (int k = 0; k < layout.bots; ++k) {
        if (!parked_ahead(layout, k)) routes.push_back(circle_route(k));
    }
    return routes;
}

Proto::Welcome make_welcome(const ArenaLayout& layout, int32_t round) {
    Proto::Welcome w;
    w.player_car_id = PLAYER_CAR_ID;
    w.width = ARENA_WIDTH;
    w.height = ARENA_HEIGHT;
    w.walls = {
        {700.0, 600.0, 300.0, 300.0},   {700.0, 3100.0, 300.0, 300.0},
        {2600.0, 3000.0, 400.0, 300.0}, {2800.0, 200.0, 200.0, 300.0},
        {3000.0, 1800.0, 200.0, 600.0},
    };
    // The keys are the decimal strings "0" up to teams - 1, the form from_welcome parses.
    for (int team = 0; team < layout.teams; ++team) {
        const Proto::RectDTO base = base_of_team(team);
        w.bases.set(std::to_string(team), base);
        // For team 1 the flag home is (5600 + 200, 3600 + 200) = (5800, 3800).
        w.flag_homes.set(std::to_string(team), {base.x + base.w / 2, base.y + base.h / 2});
    }
    w.ramps = {
        {{2600.0, 2300.0, 300.0, 150.0}, 60.0, true, true},
        {{1200.0, 3250.0, 300.0, 150.0}, 80.0, false, false},
    };
    w.cars.push_back(car_at_rest(PLAYER_CAR_ID, 0, PLAYER_START, 0.0));
    for (int k = 0; k < layout.bots; ++k) {
        // Bots take teams 1 to teams - 1 in turn; team 0 is only the player's. With teams = 3,
        // bots 0, 1 and 2 get teams 1, 2 and 1. This needs teams ≥ 2, since the modulus is teams -
        // 1.
        const int32_t team = 1 + k % (layout.teams - 1);
        const BotRoute r = circle_route(k);
        if (parked_ahead(layout, k)) {
            const Sim::Vec2 ahead{PLAYER_START.x + layout.bot_ahead, PLAYER_START.y};
            // A heading of π points back west, toward the player's start.
            w.cars.push_back(car_at_rest(r.car_id, team, ahead, 3.141592653589793));
            continue;
        }
        // At the westernmost point, facing along the circle as its angle about the centre grows.
        const Sim::Vec2 start{r.centre.x - r.radius, r.centre.y};
        // The bot starts one radius west of its circle's centre with heading -π/2, matching the
        // route drive_bots follows.
        w.cars.push_back(car_at_rest(r.car_id, team, start, -1.5707963267948966));
    }
    w.round = round;
    return w;
}

const std::vector<Sim::Vec2>& crate_spots() {
    // A function-local static is built once on the first call, so the returned reference stays
    // valid for the whole run.
    static const std::vector<Sim::Vec2> spots{
        {3500.0, 2900.0}, {4600.0, 2100.0}, {5000.0, 3200.0}, {2300.0, 700.0},
        {4300.0, 3600.0}, {3400.0, 1300.0},
    };
    return spots;
}

}  // namespace TestServer
