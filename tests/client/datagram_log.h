#pragma once

// Reading the test server's datagram log (its --datagram-log option) while it runs: one line per
// datagram the server received, "<milliseconds since its start> <its round then> <hex bytes>".

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "proto/input_message.h"
#include "proto/message.h"

namespace ClientTest {

struct LoggedDatagram {
    int64_t ms = 0;
    int round = 0;  // 0: the server had no client
    std::vector<uint8_t> bytes;

    bool has_tag(uint8_t tag) const { return !bytes.empty() && bytes[0] == tag; }
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

// An input datagram's fields as the wire carries them.
struct LoggedInput {
    int64_t ms = 0;
    int round = 0;
    uint32_t seq = 0;
    uint32_t ack = 0;
    int8_t throttle = 0;  // hundredths
    int8_t steer = 0;     // hundredths
    uint8_t buttons = 0;  // Proto::InputButton bits
    uint16_t aim = 0;     // fraction of a turn

    bool has(uint8_t button) const { return (buttons & button) != 0; }
};

// The complete lines of the log so far; a line the server is still writing is left out.
inline std::vector<LoggedDatagram> read_datagram_log(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string all(std::istreambuf_iterator<char>(in), {});
    std::vector<LoggedDatagram> log;
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = all.substr(start, end - start);
        const std::size_t first = line.find(' ');
        const std::size_t second = line.find(' ', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        LoggedDatagram d;
        d.ms = std::stoll(line.substr(0, first));
        d.round = std::stoi(line.substr(first + 1, second - first - 1));
        for (std::size_t i = second + 1; i + 1 < line.size(); i += 2)
            d.bytes.push_back(uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
        log.push_back(std::move(d));
    }
    return log;
}

inline std::vector<LoggedDatagram> with_tag(const std::vector<LoggedDatagram>& log, uint8_t tag) {
    std::vector<LoggedDatagram> out;
    for (const LoggedDatagram& d : log)
        if (d.has_tag(tag)) out.push_back(d);
    return out;
}

// The well-formed input datagrams of the log, in arrival order.
inline std::vector<LoggedInput> inputs_of(const std::vector<LoggedDatagram>& log) {
    std::vector<LoggedInput> inputs;
    for (const LoggedDatagram& d : log) {
        if (!d.has_tag(Proto::TAG_INPUT) || d.bytes.size() != Proto::INPUT_DATAGRAM_SIZE) continue;
        const auto u32 = [&](std::size_t at) {
            return uint32_t(d.bytes[at]) | uint32_t(d.bytes[at + 1]) << 8 |
                   uint32_t(d.bytes[at + 2]) << 16 | uint32_t(d.bytes[at + 3]) << 24;
        };
        LoggedInput input;
        input.ms = d.ms;
        input.round = d.round;
        input.seq = u32(1);
        input.ack = u32(5);
        input.throttle = int8_t(d.bytes[9]);
        input.steer = int8_t(d.bytes[10]);
        input.buttons = d.bytes[11];
        input.aim = uint16_t(d.bytes[12] | d.bytes[13] << 8);
        inputs.push_back(input);
    }
    return inputs;
}

}  // namespace ClientTest
