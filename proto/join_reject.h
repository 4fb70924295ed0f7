#pragma once

#include <string>

#include "proto/message.h"

namespace Proto {

class JsonReader;

// The server's refusal of a join; the handshake shows `reason` on the nickname screen.
struct JoinReject : ServerMessage {
    std::string reason;

    JoinReject() : ServerMessage("reject") {}

    static JoinReject from_json(JsonReader& in);
    friend bool operator==(const JoinReject&, const JoinReject&) = default;
};

}  // namespace Proto
