/*
 * Reads the nick from a join datagram: a join tag byte followed by one JSON record in which `nick`
 * is required and `kind` may be left out. Any other tag, an empty datagram or text the reader
 * rejects gives no nick.
 */
#include "tests/server/join_request.h"

#include <exception>
#include <string_view>

#include "proto/json_fields.h"
#include "proto/json_record.h"
#include "proto/message.h"

namespace TestServer {

namespace {

struct Join {
    std::string kind;
    std::string nick;
};

}  // namespace

std::optional<std::string> read_join_nick(std::span<const uint8_t> datagram) {
    if (datagram.empty() || datagram[0] != Proto::TAG_JOIN) return std::nullopt;
    using Proto::Json::Field;
    using Proto::Json::Presence;
    static constexpr std::array<Field<Join>, 2> FIELDS{{
        {"kind", Presence::Default, [](Proto::JsonReader& r, Join& j) { j.kind = Proto::Json::read_text(r); }},
        {"nick", Presence::Required, [](Proto::JsonReader& r, Join& j) { j.nick = Proto::Json::read_text(r); }},
    }};
    // The text starts after the tag byte; the empty case has already returned, so size() - 1
    // cannot wrap.
    const std::string_view text(reinterpret_cast<const char*>(datagram.data()) + 1, datagram.size() - 1);
    try {
        Proto::JsonReader reader(text);
        Join join;
        Proto::Json::read_record(reader, join, "join", FIELDS);
        // Any text after the record makes the join unreadable.
        Proto::Json::expect_end_of_text(reader);
        return join.nick;
    } catch (const std::exception&) {
        return std::nullopt;  // not a join we can read: the client repeats a good one
    }
}

}  // namespace TestServer
