#pragma once

#include <array>
#include <cstdint>

#include "proto/message.h"

namespace Proto {

// One tick of the player's controls as sent to the server.
struct InputMessage : ClientMessage {
    int32_t seq = 0;  // 1 for the program's first input; keeps counting across rounds
    double throttle = 0.0;
    double steer = 0.0;
    bool handbrake = false;
    bool drop_flag = false;
    bool nitro = false;
    bool drop_mine = false;
    uint32_t ack = 0;  // newest snapshot id the client had recorded when it made this input
    double aim = 0.0;  // turret angle, rad
    bool fire = false;

    InputMessage() : ClientMessage("input") {}
};

inline constexpr std::size_t INPUT_DATAGRAM_SIZE = 14;

// Bits of the buttons byte.
namespace InputButton {
inline constexpr uint8_t HANDBRAKE = 0x01;
inline constexpr uint8_t DROP_FLAG = 0x02;
inline constexpr uint8_t NITRO = 0x04;
inline constexpr uint8_t DROP_MINE = 0x08;
inline constexpr uint8_t FIRE = 0x10;
}  // namespace InputButton

// Throttle or steer as a signed hundredth: above 127 saturates, below -128 saturates, otherwise
// rounds to nearest with ties to even.
int8_t quantise_axis(double value);

// An angle as a 16-bit fraction of a full turn; an angle rounding up to a full turn is 0.
uint16_t quantise_angle(double angle);

// Tag 1, seq, ack, throttle, steer, buttons, aim: 14 bytes, little-endian.
std::array<uint8_t, INPUT_DATAGRAM_SIZE> encode_input(const InputMessage& input);

}  // namespace Proto
