#include "proto/input_message.h"

#include <algorithm>
#include <cmath>

#include "proto/message.h"
#include "sim/constants.h"

namespace Proto {

namespace {

using Sim::TWO_PI;

void put_u32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

int8_t quantise_axis(double value) {
    const double v = value * 100.0;
    if (std::isnan(v)) return 0;  // never sent by the application; kept from being undefined
    if (v > 127.0) return 127;
    return static_cast<int8_t>(std::rint(std::max(v, -128.0)));
}

uint16_t quantise_angle(double angle) {
    if (!std::isfinite(angle)) return 0;
    double d = angle - std::floor(angle / TWO_PI) * TWO_PI;
    if (d < 0.0) d = d + TWO_PI;
    const double u = std::rint(d / TWO_PI * 65536.0);
    // A huge aim leaves d, and so u, beyond the range of every integer type. The remainder of the
    // whole number u by 65536 is exact and keeps its low 16 bits; the mask resolves its sign.
    return static_cast<uint16_t>(static_cast<int32_t>(std::fmod(u, 65536.0)) & 0xFFFF);
}

std::array<uint8_t, INPUT_DATAGRAM_SIZE> encode_input(const InputMessage& input) {
    std::array<uint8_t, INPUT_DATAGRAM_SIZE> out{};
    out[0] = TAG_INPUT;
    put_u32(&out[1], static_cast<uint32_t>(input.seq));
    put_u32(&out[5], input.ack);
    out[9] = static_cast<uint8_t>(quantise_axis(input.throttle));
    out[10] = static_cast<uint8_t>(quantise_axis(input.steer));
    uint8_t buttons = 0;
    if (input.handbrake) buttons |= InputButton::HANDBRAKE;
    if (input.drop_flag) buttons |= InputButton::DROP_FLAG;
    if (input.nitro) buttons |= InputButton::NITRO;
    if (input.drop_mine) buttons |= InputButton::DROP_MINE;
    if (input.fire) buttons |= InputButton::FIRE;
    out[11] = buttons;
    const uint16_t aim = quantise_angle(input.aim);
    out[12] = static_cast<uint8_t>(aim);
    out[13] = static_cast<uint8_t>(aim >> 8);
    return out;
}

}  // namespace Proto
