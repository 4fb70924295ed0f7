#pragma once

// Encodes snapshot datagrams byte for byte as the server sends them: the tag, the header, the
// delta-coded cars and the flag, score, mine, rocket and crate records, all little-endian. Tests
// build their datagrams with it; a test server can send what it writes.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "proto/message.h"
#include "proto/snapshot.h"

namespace ProtoTest {

// Appends little-endian values and remembers where each field starts and how wide it is, so a
// test can tell which field a cut datagram ends in.
class ByteWriter {
public:
    struct FieldSpan {
        std::size_t offset;
        std::size_t width;
    };

    void u8(uint8_t v) { put(v, 1); }
    void u16(uint16_t v) { put(v, 2); }
    void i16(int16_t v) { put(static_cast<uint16_t>(v), 2); }
    void u32(uint32_t v) { put(v, 4); }
    void raw(const std::vector<uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const std::vector<FieldSpan>& fields() const { return fields_; }

private:
    void put(uint32_t v, std::size_t width) {
        fields_.push_back({bytes_.size(), width});
        for (std::size_t i = 0; i < width; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

    std::vector<uint8_t> bytes_;
    std::vector<FieldSpan> fields_;
};

// Raw wire records besides cars (see Proto::FlagState and the others for their meaning).
struct WireFlag {
    uint8_t bits = 0;  // team in bits 0-1, at home in bit 2
    uint8_t carrier = 255;  // 255: none
    int16_t x = 0;     // quarter units
    int16_t y = 0;
    uint8_t dropped_by = 255;  // 255: none
};

struct WireScore {
    uint8_t team = 0;
    uint8_t captures = 0;
};

struct WireMine {
    uint16_t id = 0;
    uint8_t bits = 0;  // team in bits 0-2, armed in bit 7
    uint8_t owner = 0;
    int16_t x = 0;
    int16_t y = 0;
};

struct WireRocket {
    uint16_t id = 0;
    uint8_t bits = 0;  // team in bits 0-2
    uint8_t owner = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t vx = 0;  // eighth units per second
    int16_t vy = 0;
    uint8_t fade = 0;  // 255 = fully faded
};

struct WireCrate {
    uint16_t id = 0;
    uint8_t item = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t drop_height = 0;
    uint16_t age = 0;  // hundredths of a second
};

// The presence mask of the fields in which `car` differs from `baseline`; every field when
// there is no baseline record for the car.
inline uint32_t delta_mask(const Proto::PackedCar& car, const Proto::PackedCar* baseline) {
    using namespace Proto::CarField;
    if (baseline == nullptr) return ALL;
    const Proto::PackedCar& b = *baseline;
    uint32_t mask = 0;
    if (car.bits != b.bits) mask |= BITS;
    if (car.x != b.x) mask |= X;
    if (car.y != b.y) mask |= Y;
    if (car.z != b.z) mask |= Z;
    if (car.heading != b.heading) mask |= HEADING;
    if (car.vx != b.vx) mask |= VX;
    if (car.vy != b.vy) mask |= VY;
    if (car.vz != b.vz) mask |= VZ;
    if (car.avel != b.avel) mask |= AVEL;
    if (car.health != b.health) mask |= HEALTH;
    if (car.respawn_in != b.respawn_in) mask |= RESPAWN_IN;
    if (car.protect != b.protect) mask |= PROTECT;
    if (car.nitro != b.nitro) mask |= NITRO;
    if (car.nitro_time != b.nitro_time) mask |= NITRO_TIME;
    if (car.impact != b.impact) mask |= IMPACT;
    if (car.mines != b.mines) mask |= MINES;
    if (car.turret != b.turret) mask |= TURRET;
    if (car.rockets != b.rockets) mask |= ROCKETS;
    return mask;
}

// One car record: id, mask, then the field of every set bit in ascending bit order. Mask bits
// above the eighteen fields are written into the mask but carry no bytes.
inline void write_car(ByteWriter& out, const Proto::PackedCar& car, uint32_t mask) {
    using namespace Proto::CarField;
    out.u8(car.id);
    out.u32(mask);
    if (mask & BITS) out.u8(car.bits);
    if (mask & X) out.i16(car.x);
    if (mask & Y) out.i16(car.y);
    if (mask & Z) out.i16(car.z);
    if (mask & HEADING) out.u16(car.heading);
    if (mask & VX) out.i16(car.vx);
    if (mask & VY) out.i16(car.vy);
    if (mask & VZ) out.i16(car.vz);
    if (mask & AVEL) out.i16(car.avel);
    if (mask & HEALTH) out.u16(car.health);
    if (mask & RESPAWN_IN) out.u8(car.respawn_in);
    if (mask & PROTECT) out.u8(car.protect);
    if (mask & NITRO) out.u8(car.nitro);
    if (mask & NITRO_TIME) out.u8(car.nitro_time);
    if (mask & IMPACT) out.u8(car.impact);
    if (mask & MINES) out.u8(car.mines);
    if (mask & TURRET) out.u16(car.turret);
    if (mask & ROCKETS) out.u8(car.rockets);
}

// A whole snapshot datagram. Fill the fields, then encode().
struct SnapshotWriter {
    struct Car {
        Proto::PackedCar car;
        uint32_t mask = Proto::CarField::ALL;
    };

    uint32_t tick = 0;
    uint32_t ack = 0;
    uint32_t baseline = 0;  // 0: a full snapshot
    std::vector<Car> cars;
    std::vector<WireFlag> flags;    // at most 255
    std::vector<WireScore> scores;  // at most 255
    std::vector<WireMine> mines;
    std::vector<WireRocket> rockets;
    std::vector<WireCrate> crates;
    std::vector<uint8_t> trailer;  // bytes after the crate records, which readers ignore

    // Codes every car against `base`: only the fields that differ from the same car there, or
    // every field for a car `base` does not hold.
    void add_delta_cars(const std::vector<Proto::PackedCar>& now,
                        const std::vector<Proto::PackedCar>& base) {
        for (const Proto::PackedCar& car : now) {
            const Proto::PackedCar* previous = nullptr;
            for (const Proto::PackedCar& b : base)
                if (b.id == car.id) previous = &b;
            cars.push_back({car, delta_mask(car, previous)});
        }
    }

    ByteWriter encode_with_fields() const {
        assert(cars.size() <= 0xFFFF && flags.size() <= 0xFF && scores.size() <= 0xFF);
        assert(mines.size() <= 0xFFFF && rockets.size() <= 0xFFFF && crates.size() <= 0xFFFF);
        ByteWriter out;
        out.u8(Proto::TAG_SNAPSHOT);
        out.u32(tick);
        out.u32(ack);
        out.u32(baseline);
        out.u16(static_cast<uint16_t>(cars.size()));
        for (const Car& c : cars) write_car(out, c.car, c.mask);
        out.u8(static_cast<uint8_t>(flags.size()));
        for (const WireFlag& f : flags) {
            out.u8(f.bits);
            out.u8(f.carrier);
            out.i16(f.x);
            out.i16(f.y);
            out.u8(f.dropped_by);
        }
        out.u8(static_cast<uint8_t>(scores.size()));
        for (const WireScore& s : scores) {
            out.u8(s.team);
            out.u8(s.captures);
        }
        out.u16(static_cast<uint16_t>(mines.size()));
        for (const WireMine& m : mines) {
            out.u16(m.id);
            out.u8(m.bits);
            out.u8(m.owner);
            out.i16(m.x);
            out.i16(m.y);
        }
        out.u16(static_cast<uint16_t>(rockets.size()));
        for (const WireRocket& r : rockets) {
            out.u16(r.id);
            out.u8(r.bits);
            out.u8(r.owner);
            out.i16(r.x);
            out.i16(r.y);
            out.i16(r.vx);
            out.i16(r.vy);
            out.u8(r.fade);
        }
        out.u16(static_cast<uint16_t>(crates.size()));
        for (const WireCrate& c : crates) {
            out.u16(c.id);
            out.u8(c.item);
            out.i16(c.x);
            out.i16(c.y);
            out.i16(c.drop_height);
            out.u16(c.age);
        }
        out.raw(trailer);
        return out;
    }

    std::vector<uint8_t> encode() const { return encode_with_fields().bytes(); }
};

}  // namespace ProtoTest
