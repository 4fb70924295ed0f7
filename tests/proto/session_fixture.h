#pragma once

// A session wired to a scripted transport and a clock that moves only when told.

#include <memory>
#include <string>
#include <vector>

#include "proto/client_session.h"
#include "proto/clock.h"
#include "proto/message.h"
#include "proto/transport.h"
#include "proto/welcome.h"
#include "snapshot_writer.h"

namespace ProtoTest {

class ScriptedTransport final : public Proto::Transport {
public:
    void send(std::span<const uint8_t> bytes) override { sent.emplace_back(bytes.begin(), bytes.end()); }
    std::vector<Proto::Datagram> receive_all() override {
        std::vector<Proto::Datagram> out;
        out.swap(inbox);
        return out;
    }

    std::vector<Proto::Datagram> inbox;  // handed out by the next drain
    std::vector<Proto::Datagram> sent;
};

class ManualClock final : public Proto::Clock {
public:
    explicit ManualClock(std::shared_ptr<Proto::TimeSpan> time) : time_(std::move(time)) {}
    Proto::TimeSpan now() const override { return *time_; }

private:
    std::shared_ptr<Proto::TimeSpan> time_;
};

inline Proto::Datagram json_datagram(uint8_t tag, const std::string& text) {
    Proto::Datagram d{tag};
    d.insert(d.end(), text.begin(), text.end());
    return d;
}

// Bits of a packed car: team, and no carried flag.
inline uint8_t car_bits(uint8_t team) { return static_cast<uint8_t>(team | (7 << 3)); }

inline Proto::PackedCar packed_car(uint8_t id, int16_t quarter_x, int16_t quarter_y = 400) {
    Proto::PackedCar c;
    c.id = id;
    c.bits = car_bits(0);
    c.x = quarter_x;
    c.y = quarter_y;
    c.health = 500;
    c.nitro = 3;
    c.mines = 5;
    c.rockets = 20;
    return c;
}

// A 2000 x 2000 arena with a base and a flag for teams 0 and 1 and the player's car 1.
inline Proto::Welcome small_welcome(int32_t round = 1) {
    Proto::Welcome w;
    w.player_car_id = 1;
    w.width = 2000;
    w.height = 2000;
    w.bases.set("0", {0, 0, 200, 200});
    w.bases.set("1", {1800, 1800, 200, 200});
    w.flag_homes.set("0", {100, 100});
    w.flag_homes.set("1", {1900, 1900});
    Proto::CarState own;
    own.id = 1;
    own.x = 400;
    own.y = 100;
    own.health = 500;
    Proto::CarState other = own;
    other.id = 2;
    other.team = 1;
    other.x = 1500;
    w.cars = {own, other};
    w.round = round;
    return w;
}

struct SessionFixture {
    std::shared_ptr<Proto::TimeSpan> time = std::make_shared<Proto::TimeSpan>(Proto::TimeSpan{100, 0});
    ScriptedTransport transport;
    Proto::ClientSession session{small_welcome(), transport, std::make_unique<ManualClock>(time)};

    void advance_ms(int64_t ms) { *time = Proto::TimeSpan::from_nanos(
        time->seconds * 1'000'000'000 + time->nanos + ms * 1'000'000); }

    // A full snapshot of both cars at the given tick.
    static SnapshotWriter snapshot(uint32_t tick, uint32_t ack = 0) {
        SnapshotWriter w;
        w.tick = tick;
        w.ack = ack;
        w.cars.push_back({packed_car(1, 1600)});
        Proto::PackedCar other = packed_car(2, 6000);
        other.bits = car_bits(1);
        w.cars.push_back({other});
        return w;
    }

    void deliver(const SnapshotWriter& w) { transport.inbox.push_back(w.encode()); }
    void neutral_input() { session.send_input(1, 0, 0, false, false, false, false, false, 0); }
};

}  // namespace ProtoTest
