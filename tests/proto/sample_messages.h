/*
 * Builds fixed sample messages: JSON texts for the welcome, reject, roster and stats kinds, raw
 * packed cars for a given tick, and a SnapshotWriter holding one snapshot. Every builder depends
 * only on its arguments, so repeated calls give identical output. sample_snapshot takes its cars
 * from sample_cars. It either stores each car as a full record or codes it as a delta against a
 * car list the caller passes.
 */
#pragma once

// Messages of a typical game, for seed corpora and benchmarks: an arena of 40 walls, 4 bases,
// 4 flag homes and 6 ramps with 16 cars, and snapshots of 16 cars with 20 mines, 20 rockets and
// 10 crates.

#include <cstdint>
#include <string>
#include <vector>

#include "proto/snapshot.h"
#include "snapshot_writer.h"

namespace ProtoTest {

inline std::string sample_welcome_json() {
    std::string t = R"({"kind":"welcome","player_car_id":7,"width":4000,"height":3000,"walls":[)";
    // Walls are generated from their index: wall i sits at x = 100 + 90i and y = 200 + (i % 7) *
    // 350, with height 80 + (i % 5) * 20. Wall 12 is therefore at (1180, 1950) with height 120.
    // The comma goes before every element except the first.
    for (int i = 0; i < 40; ++i) {
        if (i) t += ',';
        t += R"({"x":)" + std::to_string(100 + i * 90) + R"(,"y":)" + std::to_string(200 + (i % 7) * 350) +
             R"(,"w":64.5,"h":)" + std::to_string(80 + i % 5 * 20) + "}";
    }
    t += R"(],"bases":{"0":{"x":0,"y":0,"w":300,"h":300},"1":{"x":3700,"y":2700,"w":300,"h":300},)"
         R"("2":{"x":0,"y":2700,"w":300,"h":300},"3":{"x":3700,"y":0,"w":300,"h":300}},)"
         R"("flag_homes":{"0":{"x":150,"y":150},"1":{"x":3850,"y":2850},"2":{"x":150,"y":2850},"3":{"x":3850,"y":150}},)"
         R"("cars":[)";
    for (int i = 0; i < 16; ++i) {
        if (i) t += ',';
        // std::to_string of a double prints six decimals, so car 3 (i = 2) gets "x":550.250000 and
        // "y":500.500000. Ids run 1 to 16 and teams cycle 0 to 3.
        t += R"({"id":)" + std::to_string(i + 1) + R"(,"team":)" + std::to_string(i % 4) +
             R"(,"x":)" + std::to_string(150.25 + i * 200) + R"(,"y":)" + std::to_string(300.5 + i * 100) +
             R"(,"heading":1.5707963267948966,"vx":0.0,"vy":0.0,"z":0.0,"vz":0.0,"carrying":null,)"
             R"("impact":0.0,"health":500.0,"avel":0.0,"respawn_in":0.0,"protect":2.0,"nitro":3,)"
             R"("nitro_time":0.0,"fell":false,"mines":5,"turret":-0.75,"rockets":20})";
    }
    t += R"(],"ramps":[)";
    for (int i = 0; i < 6; ++i) {
        if (i) t += ',';
        // axis_x alternates false, true from ramp 0, and ascending is false only for ramps 0 and
        // 3, where i % 3 is zero.
        t += R"({"rect":{"x":)" + std::to_string(1000 + i * 300) +
             R"(,"y":1200,"w":200,"h":120},"height":60.0,"axis_x":)" + (i % 2 ? "true" : "false") +
             R"(,"ascending":)" + (i % 3 ? "true" : "false") + "}";
    }
    t += R"(],"round":3})";
    return t;
}

inline std::string sample_reject_json() {
    return R"({"kind":"reject","reason":"nickname already taken"})";
}

inline std::string sample_roster_json() {
    std::string t = R"({"kind":"roster","version":12,"players":[)";
    for (int i = 0; i < 16; ++i) {
        if (i) t += ',';
        t += R"({"id":)" + std::to_string(i + 1) + R"(,"team":)" + std::to_string(i % 4) +
             R"(,"nick":"Player \u00e9)" + std::to_string(i) + "\"}";
    }
    return t + "]}";
}

inline std::string sample_stats_json() {
    std::string t = R"({"kind":"stats","version":40,"players":[)";
    for (int i = 0; i < 16; ++i) {
        if (i) t += ',';
        t += R"({"id":)" + std::to_string(i + 1) + R"(,"team":)" + std::to_string(i % 4) +
             R"(,"grabs":2,"captures":1,"returns":0,"rockets_fired":33,"mines_placed":4,"kills":5,"deaths":6})";
    }
    t += R"(],"events":[{"seq":101,"kind":0,"actor":1,"victim":2,"team":0},)"
         R"({"seq":102,"kind":2,"actor":3,"victim":0,"team":1}],)"
         R"("round_start_tick":1800,"round_ends_tick":19800,"round_over":false,"winner":null})";
    return t;
}

// The raw cars of tick `tick`: 16 cars moving a little each tick.
inline std::vector<Proto::PackedCar> sample_cars(uint32_t tick) {
    std::vector<Proto::PackedCar> cars;
    for (uint8_t i = 0; i < 16; ++i) {
        Proto::PackedCar c;
        c.id = static_cast<uint8_t>(i + 1);
        // The team is in the low two bits. 0x38 sets bits 3 to 5 to 7, the no-carried-flag value
        // car_bits uses, while car 4 (i = 3) gets 0x08 and so carries flag 1.
        c.bits = static_cast<uint8_t>((i % 4) | (i == 3 ? 0x08 : 0x38));
        // x advances 4 per tick and repeats every 100 ticks: at tick 250, car 1 sits at 600 + 50 *
        // 4 = 800.
        c.x = static_cast<int16_t>(600 + i * 800 + static_cast<int>(tick % 100) * 4);
        c.y = static_cast<int16_t>(1200 + i * 400);
        c.heading = static_cast<uint16_t>(i * 4096 + tick * 16);
        c.vx = static_cast<int16_t>(8 * i);
        c.vy = -40;
        c.health = static_cast<uint16_t>(500 - i);
        c.protect = i == 0 ? 200 : 0;
        c.nitro = 3;
        c.mines = 5;
        c.turret = static_cast<uint16_t>(i * 1000 + tick * 64);
        c.rockets = 20;
        cars.push_back(c);
    }
    return cars;
}

// A snapshot of tick `tick`; with a baseline, its cars are coded against `base`.
inline SnapshotWriter sample_snapshot(uint32_t tick, uint32_t baseline = 0,
                                      const std::vector<Proto::PackedCar>& base = {}) {
    SnapshotWriter w;
    w.tick = tick;
    // Ack trails the tick by 3. It is held at 0 for ticks up to 3 so the unsigned subtraction
    // cannot wrap.
    w.ack = tick > 3 ? tick - 3 : 0;
    w.baseline = baseline;
    if (baseline == 0) {
        for (const Proto::PackedCar& c : sample_cars(tick)) w.cars.push_back({c});
    } else {
        w.add_delta_cars(sample_cars(tick), base);
    }
    w.flags = {{0x04, 255, 600, 600, 255}, {0x05, 255, 15400, 11400, 255},
               {0x02, 4, 3000, 3000, 255}, {0x07, 255, 15400, 600, 9}};
    w.scores = {{0, 1}, {1, 0}, {2, 2}, {3, 0}};
    // There are twenty mines with ids 1 to 20. The second byte is the team with 0x80 set, and the
    // third cycles through the car ids 1 to 16.
    for (uint16_t i = 0; i < 20; ++i)
        w.mines.push_back({static_cast<uint16_t>(i + 1), static_cast<uint8_t>((i % 4) | 0x80),
                           static_cast<uint8_t>(i % 16 + 1), static_cast<int16_t>(i * 500),
                           static_cast<int16_t>(i * 300)});
    for (uint16_t i = 0; i < 20; ++i)
        w.rockets.push_back({static_cast<uint16_t>(i + 100), static_cast<uint8_t>(i % 4),
                             static_cast<uint8_t>(i % 16 + 1), static_cast<int16_t>(i * 600),
                             static_cast<int16_t>(i * 200), 11200, -3000, static_cast<uint8_t>(i * 10)});
    for (uint16_t i = 0; i < 10; ++i)
        w.crates.push_back({static_cast<uint16_t>(i + 1), static_cast<uint8_t>(i % 4),
                            static_cast<int16_t>(i * 1000), static_cast<int16_t>(i * 700),
                            static_cast<int16_t>(i == 0 ? 400 : 0), static_cast<uint16_t>(i * 250)});
    return w;
}

}  // namespace ProtoTest
