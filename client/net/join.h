#pragma once

// The join handshake: the join datagram, repeated until the server answers or the time runs out.

#include <chrono>
#include <functional>
#include <string>
#include <variant>

#include "proto/join_reject.h"
#include "proto/transport.h"
#include "proto/welcome.h"

namespace Client {

class Loading;

struct JoinTimeout {};

// A welcome, a reject (of which only the reason is used), or no answer in time.
using JoinOutcome = std::variant<Proto::Welcome, Proto::JoinReject, JoinTimeout>;

// Waits used by the handshake; tests replace them to run without real time.
struct JoinClock {
    std::function<std::chrono::steady_clock::time_point()> now = [] {
        return std::chrono::steady_clock::now();
    };
    std::function<void(std::chrono::nanoseconds)> sleep;
};

// The handshake without any drawing: sends the join every JOIN_POLL_INTERVAL until a welcome or a
// reject arrives, or JOIN_TIMEOUT has passed. Only welcomes and rejects are decoded; what follows
// the answer in the same drain is dropped. A welcome or reject that does not decode throws.
JoinOutcome join_handshake(Proto::Transport& transport, const std::string& nick,
                           const JoinClock& clock = {});

// Shows "connecting to server..." for the whole wait, then runs the handshake. The window's close
// request is not looked at meanwhile.
JoinOutcome join_server(Proto::Transport& transport, Loading& loading, const std::string& nick);

}  // namespace Client
