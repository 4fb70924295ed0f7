#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Proto {

// Every datagram starts with one of these tag bytes; the datagram boundary is the message
// boundary, so there is no length field, version or checksum.
inline constexpr std::uint8_t TAG_JOIN = 0;       // client to server, JSON
inline constexpr std::uint8_t TAG_INPUT = 1;      // client to server, 13 binary bytes
inline constexpr std::uint8_t TAG_LEAVE = 2;      // client to server, JSON
inline constexpr std::uint8_t TAG_WELCOME = 10;   // server to client, JSON
inline constexpr std::uint8_t TAG_SNAPSHOT = 11;  // server to client, binary with delta-coded cars
inline constexpr std::uint8_t TAG_REJECT = 12;    // server to client, JSON
inline constexpr std::uint8_t TAG_ROSTER = 13;    // server to client, JSON
inline constexpr std::uint8_t TAG_STATS = 14;     // server to client, JSON

// The two message families. A base holds only the kind word; consumers tell messages apart by
// their concrete class (nothing checks `kind` against the tag). There is deliberately no virtual
// encode or decode: client messages are encoded where they are sent, server messages are decoded
// by decode_server or by the snapshot delta decoder.
struct ServerMessage {
    std::string kind;

    virtual ~ServerMessage() = default;
    ServerMessage(const ServerMessage&) = default;
    ServerMessage(ServerMessage&&) = default;
    ServerMessage& operator=(const ServerMessage&) = default;
    ServerMessage& operator=(ServerMessage&&) = default;

    friend bool operator==(const ServerMessage&, const ServerMessage&) = default;

protected:
    explicit ServerMessage(std::string kind_word) : kind(std::move(kind_word)) {}
};

struct ClientMessage {
    std::string kind;

    virtual ~ClientMessage() = default;
    ClientMessage(const ClientMessage&) = default;
    ClientMessage(ClientMessage&&) = default;
    ClientMessage& operator=(const ClientMessage&) = default;
    ClientMessage& operator=(ClientMessage&&) = default;

    friend bool operator==(const ClientMessage&, const ClientMessage&) = default;

protected:
    explicit ClientMessage(std::string kind_word) : kind(std::move(kind_word)) {}
};

}  // namespace Proto
