#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "proto/message.h"

namespace Proto {

struct JoinRequest : ClientMessage {
    std::string nick;  // the player's accepted nickname

    JoinRequest() : ClientMessage("join") {}
    explicit JoinRequest(std::string nick_) : ClientMessage("join"), nick(std::move(nick_)) {}
};

struct LeaveRequest : ClientMessage {
    LeaveRequest() : ClientMessage("leave") {}
};

// Tag byte, then the message as compact JSON with its fields in declaration order:
// {"kind":"join","nick":"..."} and {"kind":"leave"}, strings escaped byte by byte.
std::vector<uint8_t> encode_join(const JoinRequest& join);
std::vector<uint8_t> encode_leave(const LeaveRequest& leave);

}  // namespace Proto
