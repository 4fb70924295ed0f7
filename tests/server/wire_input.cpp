#include "tests/server/wire_input.h"

#include <algorithm>

#include "proto/input_message.h"
#include "proto/message.h"

namespace TestServer {

namespace {

constexpr double TWO_PI = 6.283185307179586;

uint32_t le32(std::span<const uint8_t> d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// Hundredths, limited to the -1..1 the step is meant for: the bytes reach ±1.27 and ±1.28, and
// the client clamps the same way when it replays an input.
double axis(uint8_t raw) { return std::clamp(static_cast<int8_t>(raw) / 100.0, -1.0, 1.0); }

}  // namespace

double turn_angle(uint16_t raw) { return raw * (1.0 / 65536.0) * TWO_PI; }

std::optional<WireInput> decode_input(std::span<const uint8_t> datagram) {
    if (datagram.size() != Proto::INPUT_DATAGRAM_SIZE || datagram[0] != Proto::TAG_INPUT)
        return std::nullopt;
    WireInput in;
    in.seq = le32(datagram, 1);
    in.ack = le32(datagram, 5);
    in.controls.throttle = axis(datagram[9]);
    in.controls.steer = axis(datagram[10]);
    const uint8_t buttons = datagram[11];
    using namespace Proto::InputButton;
    in.controls.handbrake = (buttons & HANDBRAKE) != 0;
    in.controls.drop_flag = (buttons & DROP_FLAG) != 0;
    in.controls.nitro = (buttons & NITRO) != 0;
    in.controls.drop_mine = (buttons & DROP_MINE) != 0;
    in.controls.fire = (buttons & FIRE) != 0;
    in.controls.aim = turn_angle(static_cast<uint16_t>(datagram[12] | datagram[13] << 8));
    return in;
}

}  // namespace TestServer
