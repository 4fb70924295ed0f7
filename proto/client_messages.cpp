/*
 * Builds the join and leave datagrams: a tag byte, then compact JSON written by hand, each key and
 * value escaped by append_json_string.
 */
#include "proto/client_messages.h"

#include "proto/json_escape.h"

namespace Proto {

namespace {

std::vector<uint8_t> datagram(uint8_t tag, const std::string& text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() + 1);
    out.push_back(tag);
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

void append_member(std::string& out, std::string_view key, std::string_view value) {
    // The text starts as "{", so a size above 1 means a member is already written and a comma must
    // come first.
    if (out.size() > 1) out += ',';
    append_json_string(out, key);
    out += ':';
    append_json_string(out, value);
}

}  // namespace

std::vector<uint8_t> encode_join(const JoinRequest& join) {
    std::string text = "{";
    append_member(text, "kind", join.kind);
    append_member(text, "nick", join.nick);
    text += '}';
    return datagram(TAG_JOIN, text);
}

std::vector<uint8_t> encode_leave(const LeaveRequest& leave) {
    std::string text = "{";
    append_member(text, "kind", leave.kind);
    text += '}';
    return datagram(TAG_LEAVE, text);
}

}  // namespace Proto
