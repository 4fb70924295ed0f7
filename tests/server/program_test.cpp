// The server program itself: what it prints, that it answers on 127.0.0.1 and that it ends by
// itself.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "proto/client_messages.h"
#include "proto/message.h"
#include "tests/server/server_process.h"

namespace {

using namespace std::chrono_literals;
using TestServer::ServerProcess;

TEST(ServerProgram, PrintsItsPortAnswersAJoinAndStopsAtItsLifetime) {
    ServerProcess server(KORVANE_TEST_SERVER_PROGRAM, {"--lifetime", "1.5"});
    ASSERT_GT(server.port(), 0) << server.first_line();

    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(server.port()));
    const auto join = Proto::encode_join(Proto::JoinRequest("Ann"));
    ::sendto(fd, join.data(), join.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    std::vector<uint8_t> buffer(65536);
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    ::close(fd);
    ASSERT_GT(n, 0);
    EXPECT_EQ(buffer[0], Proto::TAG_WELCOME);

    EXPECT_EQ(server.wait_for_exit(5s), 0);
}

TEST(ServerProgram, StopsWhenNoClientSpeaks) {
    ServerProcess server(KORVANE_TEST_SERVER_PROGRAM, {"--idle-exit", "0.3"});
    EXPECT_GT(server.port(), 0);
    EXPECT_EQ(server.wait_for_exit(5s), 0);
}

// A launching script killed outright runs no trap: the server must notice by itself. Here the
// parent is a shell that starts it without limits and ends half a second later.
TEST(ServerProgram, StopsWithItsParentWhenAsked) {
    ServerProcess shell("/bin/sh",
                        {"-c", "\"$0\" --stop-with-parent --lifetime 0 --idle-exit 0 & sleep 0.5",
                         KORVANE_TEST_SERVER_PROGRAM});
    ASSERT_GT(shell.port(), 0) << shell.first_line();
    EXPECT_EQ(shell.wait_for_exit(5s), 0);

    // The server's end shows as its port coming free.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(shell.port()));
    bool bound = false;
    for (int i = 0; i < 100 && !bound; ++i) {
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (!bound) std::this_thread::sleep_for(20ms);
    }
    ::close(fd);
    EXPECT_TRUE(bound) << "the server still holds port " << shell.port();
}

TEST(ServerProgram, RefusesUnknownOptionsAndBadValues) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--colour"}, {"--bots", "16"}, {"--teams"}, {"--lifetime", "x"},
          {"--answer-every", "0"}, {"--idle-exit", "0.05"}, {"--lifetime", "-1"},
          {"--winner", "4"}, {"--round-over-for", "-1"}, {"--bot-ahead", "1500"}}) {
        ServerProcess server(KORVANE_TEST_SERVER_PROGRAM, args, 5s);
        EXPECT_EQ(server.port(), 0);
        EXPECT_EQ(server.wait_for_exit(5s), 2) << args[0];
    }
}

}  // namespace
