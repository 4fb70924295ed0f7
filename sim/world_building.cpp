#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "proto/welcome.h"
#include "sim/game_state.h"

namespace Sim {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The key in double quotes, with quotation marks, backslashes and control characters escaped by
// a backslash, so that whatever the server sent reads back unambiguously in the failure text.
std::string quoted(std::string_view key) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += HEX[c >> 4];
                    out += HEX[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

// A team key of the welcome's tables: white space around an optional sign and at least one
// decimal digit, within the signed 32-bit range.
int32_t team_key(std::string_view key) {
    const auto refuse = [&]() -> int32_t {
        throw std::runtime_error("Invalid Int32: " + quoted(key));
    };
    std::size_t i = 0;
    std::size_t end = key.size();
    while (i < end && is_blank(key[i])) ++i;
    while (end > i && is_blank(key[end - 1])) --end;
    bool negative = false;
    if (i < end && (key[i] == '+' || key[i] == '-')) negative = key[i++] == '-';
    if (i == end) return refuse();
    int64_t value = 0;
    for (; i < end; ++i) {
        if (key[i] < '0' || key[i] > '9') return refuse();
        value = value * 10 + (key[i] - '0');
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return refuse();
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return refuse();
    return static_cast<int32_t>(value);
}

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
    for (const auto& [key, rect] : welcome.bases) map->bases.set(team_key(key), to_rect(rect));
    map->ramps.reserve(welcome.ramps.size());
    for (const Proto::RampDTO& ramp : welcome.ramps)
        map->ramps.push_back(Ramp{to_rect(ramp.rect), ramp.height, ramp.axis_x, ramp.ascending});

    GameState state;
    state.map = std::move(map);
    state.flags.reserve(welcome.flag_homes.size());
    for (const auto& [key, home] : welcome.flag_homes) {
        Flag flag;
        flag.team = team_key(key);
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
