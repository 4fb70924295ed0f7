/*
 * Dispatches a server datagram by its tag byte. JSON messages go through one template that skips
 * the tag and passes the rest to the message's from_json. Full snapshots use the shared binary
 * header and body readers. Delta snapshots are refused, since nothing here holds baselines; the
 * session decodes them with its own decoder.
 */
#include "proto/decode_server.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "proto/byte_reader.h"
#include "proto/join_reject.h"
#include "proto/json_reader.h"
#include "proto/roster.h"
#include "proto/snapshot.h"
#include "proto/snapshot_wire.h"
#include "proto/stats.h"
#include "proto/welcome.h"

namespace Proto {

namespace {

// The body bytes are handed to the JSON reader as they are; it counts invalid UTF-8 bytes as
// characters of their own rather than refusing them here.
template <typename Message>
std::unique_ptr<ServerMessage> read_json(std::span<const uint8_t> datagram) {
    // Skips the tag byte; the size is at least 1 because decode_server refuses empty datagrams
    // before calling this.
    const std::string_view text(reinterpret_cast<const char*>(datagram.data()) + 1,
                                datagram.size() - 1);
    JsonReader reader(text);
    return std::make_unique<Message>(Message::from_json(reader));
}

std::unique_ptr<ServerMessage> read_full_snapshot(std::span<const uint8_t> datagram) {
    ByteReader in(datagram, 1);
    const SnapshotHeader header = read_snapshot_header(in);
    // A nonzero baseline means the body is coded against earlier car data that this stateless path
    // does not have.
    if (header.baseline != 0)
        throw std::runtime_error("Proto.decode_server: delta snapshot needs a baseline");
    auto snapshot = std::make_unique<Snapshot>();
    snapshot->tick = header.tick;
    snapshot->ack = header.ack;
    std::vector<PackedCar> packed;  // only the delta decoder keeps these
    // Passes no baseline; the packed cars it fills are thrown away when this returns.
    read_snapshot_body(in, nullptr, *snapshot, packed);
    return snapshot;
}

}  // namespace

std::unique_ptr<ServerMessage> decode_server(std::span<const uint8_t> datagram) {
    if (datagram.empty()) throw std::runtime_error("Proto.decode_server: empty datagram");
    const uint8_t tag = datagram[0];
    switch (tag) {
        case TAG_WELCOME: return read_json<Welcome>(datagram);
        case TAG_SNAPSHOT: return read_full_snapshot(datagram);
        case TAG_REJECT: return read_json<JoinReject>(datagram);
        case TAG_ROSTER: return read_json<Roster>(datagram);
        case TAG_STATS: return read_json<Stats>(datagram);
        default: throw std::runtime_error("Proto.decode_server: unknown tag " + std::to_string(tag));
    }
}

}  // namespace Proto
