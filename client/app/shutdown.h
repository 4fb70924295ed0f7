#pragma once

// The orderly end of play: the server is told we leave, and the screens say goodbye.

#include "client/net/udp_transport.h"
#include "client/screens/loading.h"

namespace Client {

// "leaving the arena...", one leave datagram, the transport closed, "bye" for BYE_TIME, and the
// splash released. The window closes after it, with everything that lived in its context.
void shutdown(Loading& loading, UdpTransport& transport);

}  // namespace Client
