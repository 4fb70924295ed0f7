#pragma once

// The server's JSON datagrams: the tag byte, then the message as compact JSON with the keys the
// client's readers take, every optional key written out.

#include <string_view>

#include "proto/roster.h"
#include "proto/stats.h"
#include "proto/transport.h"
#include "proto/welcome.h"

namespace TestServer {

Proto::Datagram encode_welcome(const Proto::Welcome& welcome);
Proto::Datagram encode_reject(std::string_view reason);
Proto::Datagram encode_roster(const Proto::Roster& roster);
Proto::Datagram encode_stats(const Proto::Stats& stats);

}  // namespace TestServer
