/*
 * Tests Client::join_handshake against a scripted transport and a fake clock. The handshake sends
 * join datagrams and drains receive_all. It returns a Welcome, a JoinReject or a JoinTimeout, and
 * it throws when an answer does not decode. ScriptedServer plays one queued batch per drain and
 * records every datagram sent. FakeTime advances only when the handshake sleeps.
 */
#include "client/net/join.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <variant>

#include "proto/message.h"
#include "proto/transport.h"

namespace {

using namespace std::chrono_literals;

// A datagram is one tag byte followed by the raw text bytes.
Proto::Datagram json(uint8_t tag, const std::string& text) {
    Proto::Datagram d{tag};
    d.insert(d.end(), text.begin(), text.end());
    return d;
}

// The smallest welcome body the tests need; round 7 is the value checked.
const std::string WELCOME =
    R"({"player_car_id":3,"width":100,"height":100,"walls":[],"bases":{},"flag_homes":{},"cars":[],"round":7})";

// Answers the n-th drain with the datagrams queued for it, and notes what was sent.
class ScriptedServer final : public Proto::Transport {
public:
    void send(std::span<const uint8_t> bytes) override { sent.emplace_back(bytes.begin(), bytes.end()); }
    // Once the script runs out, every later drain returns nothing, which is what the timeout test
    // relies on.
    std::vector<Proto::Datagram> receive_all() override {
        if (drains.empty()) return {};
        auto out = std::move(drains.front());
        drains.pop_front();
        return out;
    }
    std::deque<std::vector<Proto::Datagram>> drains;
    std::vector<Proto::Datagram> sent;
};

// Time that moves only when the handshake sleeps, by the sleep plus a receive time-out.
struct FakeTime {
    std::chrono::steady_clock::time_point t{};
    Client::JoinClock clock() {
        Client::JoinClock c;
        c.now = [this] { return t; };
        // The extra millisecond stands for the receive time-out. Each pause of d therefore costs d
        // + 1 ms of fake time.
        c.sleep = [this](std::chrono::nanoseconds d) { t += d + 1ms; };
        return c;
    }
};

TEST(JoinHandshake, WelcomeEndsItAndWhatComesAroundItIsNotDecoded) {
    ScriptedServer server;
    FakeTime time;
    // An empty first drain forces a second join, so two identical joins are expected.
    server.drains.push_back({});
    // Datagrams before the welcome are skipped by tag without being decoded, and the reject after
    // it is never looked at.
    server.drains.push_back({
        {},                                      // empty
        {Proto::TAG_SNAPSHOT, 1},                // would fail to decode
        json(Proto::TAG_ROSTER, "not json"),     // never decoded either
        json(Proto::TAG_WELCOME, WELCOME),
        json(Proto::TAG_REJECT, "not json"),     // after the answer: dropped
    });
    const Client::JoinOutcome outcome = Client::join_handshake(server, "Tester", time.clock());
    ASSERT_TRUE(std::holds_alternative<Proto::Welcome>(outcome));
    EXPECT_EQ(std::get<Proto::Welcome>(outcome).round, 7);
    ASSERT_EQ(server.sent.size(), 2u);
    const std::string text(server.sent[0].begin() + 1, server.sent[0].end());
    EXPECT_EQ(server.sent[0][0], Proto::TAG_JOIN);
    EXPECT_EQ(text, R"({"kind":"join","nick":"Tester"})");
    EXPECT_EQ(server.sent[1], server.sent[0]);
}

TEST(JoinHandshake, RejectCarriesTheReason) {
    ScriptedServer server;
    FakeTime time;
    // The reject comes first in the batch, so it decides the outcome even though a welcome follows
    // it.
    server.drains.push_back({json(Proto::TAG_REJECT, R"({"reason":"server full"})"),
                             json(Proto::TAG_WELCOME, WELCOME)});
    const Client::JoinOutcome outcome = Client::join_handshake(server, "Tester", time.clock());
    ASSERT_TRUE(std::holds_alternative<Proto::JoinReject>(outcome));
    EXPECT_EQ(std::get<Proto::JoinReject>(outcome).reason, "server full");
}

TEST(JoinHandshake, SilenceTimesOutAfterTenSecondsOfJoinsEveryPause) {
    ScriptedServer server;
    FakeTime time;
    const auto start = time.t;
    const Client::JoinOutcome outcome = Client::join_handshake(server, "Tester", time.clock());
    EXPECT_TRUE(std::holds_alternative<Client::JoinTimeout>(outcome));
    EXPECT_GT(time.t - start, 10s);
    EXPECT_LT(time.t - start, 10s + 60ms);
    // Each round costs 51 ms. 196 × 51 = 9996 ms is still under 10 s, so a 197th join is sent, and
    // 197 × 51 = 10047 ms passes the limit, inside the 60 ms margin.
    EXPECT_EQ(server.sent.size(), 197u);  // one join per 51 ms of pause and receive time-out
}

TEST(JoinHandshake, AnAnswerThatDoesNotDecodeEndsTheProgram) {
    ScriptedServer server;
    FakeTime time;
    server.drains.push_back({json(Proto::TAG_WELCOME, "{")});
    // A welcome tag whose body fails to decode throws instead of returning a reject or a timeout.
    EXPECT_ANY_THROW(Client::join_handshake(server, "Tester", time.clock()));
}

}  // namespace
