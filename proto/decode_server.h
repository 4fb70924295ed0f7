#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "proto/message.h"

namespace Proto {

// Turns one received server datagram (tag byte included) into a new message of the class its tag
// names: Welcome (10), Snapshot (11, full snapshots only), JoinReject (12), Roster (13) or
// Stats (14). Failures leave as exceptions:
// - "Proto.decode_server: empty datagram", "Proto.decode_server: unknown tag <n>" and
//   "Proto.decode_server: delta snapshot needs a baseline" as plain std::runtime_error;
// - a JSON body that cannot be read: JsonError, or the plain "Invalid Int64: ..." failure;
// - a snapshot that ends early: EndOfFileError or NilAssertionError.
// Keeps no state between calls.
std::unique_ptr<ServerMessage> decode_server(std::span<const uint8_t> datagram);

}  // namespace Proto
