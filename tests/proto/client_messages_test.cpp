/*
 * Checks the byte layout of the client's join and leave datagrams: one tag byte followed by JSON
 * text, with the nickname escaped byte by byte.
 */
#include "proto/client_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string text_of(const std::vector<uint8_t>& datagram) {
    return std::string(datagram.begin() + 1, datagram.end());
}

TEST(ClientMessages, LeaveIsSeventeenBytes) {
    const std::vector<uint8_t> leave = Proto::encode_leave(Proto::LeaveRequest());
    ASSERT_EQ(leave.size(), 17u);
    EXPECT_EQ(leave[0], 2);  // TAG_LEAVE, as the server reads it
    EXPECT_EQ(text_of(leave), R"({"kind":"leave"})");
}

TEST(ClientMessages, JoinCarriesTheNickname) {
    const std::vector<uint8_t> join = Proto::encode_join(Proto::JoinRequest("Ace 42"));
    EXPECT_EQ(join[0], 0);  // TAG_JOIN, as the server reads it
    // An empty nickname gives 25 JSON characters plus the tag byte, 26 in all; each nickname byte
    // that needs no escaping adds one.
    EXPECT_EQ(join.size(), 26u + 6u);
    EXPECT_EQ(text_of(join), R"({"kind":"join","nick":"Ace 42"})");
    EXPECT_EQ(Proto::encode_join(Proto::JoinRequest()).size(), 26u);
}

TEST(ClientMessages, StringsAreEscapedByteByByte) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\"b", R"(a\"b)"},
        {"a\\b", R"(a\\b)"},
        {"\b\t\n\f\r", R"(\b\t\n\f\r)"},
        {std::string("\0\x01\x1f\x7f", 4), R"(\u0000\u0001\u001f\u007f)"},
        {"\x0b", R"(\u000b)"},
        {"/ \xC3\xA9 \xE2\x82\xAC", "/ \xC3\xA9 \xE2\x82\xAC"},
        {"\xFF", "\xFF"},
    };
    for (const auto& [nick, escaped] : cases)
        EXPECT_EQ(text_of(Proto::encode_join(Proto::JoinRequest(nick))),
                  R"({"kind":"join","nick":")" + escaped + "\"}")
            << escaped;
}

}  // namespace
