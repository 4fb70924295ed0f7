#include "tests/server/bot_driver.h"

#include <cmath>

namespace TestServer {

namespace {

// rad: how far ahead along the circle a bot aims; pulls a bot that strayed back onto it.
constexpr double LOOK_AHEAD = 0.35;

}  // namespace

void drive_bots(Sim::GameState& world, const std::vector<BotRoute>& routes) {
    for (const BotRoute& route : routes) {
        Sim::Car* car = world.car(route.car_id);
        if (!car || !car->in_play() || car->z > 0.0) continue;
        const double angle = std::atan2(car->pos.y - route.centre.y, car->pos.x - route.centre.x);
        const Sim::Vec2 target{route.centre.x + route.radius * std::cos(angle + LOOK_AHEAD),
                               route.centre.y + route.radius * std::sin(angle + LOOK_AHEAD)};
        const double heading = std::atan2(target.y - car->pos.y, target.x - car->pos.x);
        car->heading = heading;
        car->avel = 0.0;
        car->vel = {route.speed * std::cos(heading), route.speed * std::sin(heading)};
    }
}

}  // namespace TestServer
