/*
 * Joins a server. join_handshake resends one encoded join request, sleeps, and drains the
 * transport until answer_in finds a welcome or a reject, or until the deadline passes. join_server
 * draws the loading message once before the handshake starts.
 */
#include "client/net/join.h"

#include <thread>

#include "client/constants.h"
#include "client/screens/loading.h"
#include "proto/client_messages.h"
#include "proto/decode_server.h"
#include "proto/message.h"

namespace Client {

namespace {

// The answer a drain holds, if any: the first welcome or reject in arrival order.
std::optional<JoinOutcome> answer_in(const std::vector<Proto::Datagram>& datagrams) {
    for (const Proto::Datagram& datagram : datagrams) {
        // Empty datagrams, and any tag other than welcome or reject, are skipped without decoding.
        if (datagram.empty()) continue;
        const uint8_t tag = datagram[0];
        if (tag != Proto::TAG_REJECT && tag != Proto::TAG_WELCOME) continue;
        auto message = Proto::decode_server(datagram);
        if (auto* reject = dynamic_cast<Proto::JoinReject*>(message.get())) return std::move(*reject);
        if (auto* welcome = dynamic_cast<Proto::Welcome*>(message.get())) return std::move(*welcome);
    }
    return std::nullopt;
}

}  // namespace

JoinOutcome join_handshake(Proto::Transport& transport, const std::string& nick,
                           const JoinClock& clock) {
    const auto join = Proto::encode_join(Proto::JoinRequest(nick));
    // The deadline is checked only after a send, a sleep and a drain. So at least one attempt
    // always happens, and the last one can end up to one interval past the deadline.
    const auto deadline = clock.now() + JOIN_TIMEOUT;
    for (;;) {
        transport.send(join);
        // An injected sleep replaces the real thread sleep.
        if (clock.sleep) {
            clock.sleep(JOIN_POLL_INTERVAL);
        } else {
            std::this_thread::sleep_for(JOIN_POLL_INTERVAL);
        }
        if (auto answer = answer_in(transport.receive_all())) return std::move(*answer);
        if (clock.now() > deadline) return JoinTimeout{};
    }
}

JoinOutcome join_server(Proto::Transport& transport, Loading& loading, const std::string& nick) {
    loading.message = "connecting to server...";
    loading.draw();
    return join_handshake(transport, nick);
}

}  // namespace Client
