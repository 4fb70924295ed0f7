#pragma once

// What the loopback test server is told on its command line. Every option serves one kind of
// end-to-end test; the defaults give a well-behaved server for one client.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace TestServer {

struct Options {
    int port = 0;                   // 0: the system picks a free port
    double lifetime = 120.0;        // s: the server stops this long after it started; 0 never
    double idle_exit = 15.0;        // s: ...or when no client datagram arrived for this long; 0 never
    bool exit_on_leave = false;     // ...or when its client sends a leave datagram
    std::optional<std::string> reject;  // answer every join with a reject carrying this reason
    bool silent = false;            // answer nothing at all
    double new_round_after = 0.0;   // s: end the round this long after each welcome; 0 never
    double round_over_for = 0.0;    // s: the ended round stays over this long before the next
    std::optional<int> winner;      // team announced as the winner of an ended round; none: the
                                    // team that leads in captures (a draw when none leads alone)
    int drop_every = 0;             // lose every k-th snapshot; 0 none
    bool swap_pairs = false;        // send snapshots in swapped pairs (2, 1, 4, 3, ...)
    int bots = 2;                   // cars besides the player's, 0 to MAX_BOTS
    bool bots_still = false;        // bots stay where they start instead of driving circles
    double bot_ahead = 0.0;         // above 0: bot 1 parked this far east of the player, facing it
    int teams = 2;                  // teams with a base and a flag, 2 to 4
    double crate_every = 2.0;       // s of world time between crate drops; 0 none
    double kill_every = 0.0;        // s of world time between kills of a bot by the player; 0 none
    double idle_step_after = 0.5;   // s without input after which the world steps on its own; 0 never
    std::string input_log;          // file receiving every input datagram in hex, one per line
    std::string datagram_log;       // file receiving every datagram with its time and round
    int answer_every = 1;           // answer only every k-th join datagram; the others go unheard
    bool stop_with_parent = false;  // stop when the process that started it ends
};

// At most this many bots: with the player's car the arena holds 16 cars.
inline constexpr int MAX_BOTS = 15;

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The options of `arguments` (the program name left out). Throws UsageError naming the first
// argument that is unknown, lacks its value or has a value out of range.
Options parse_options(std::span<const std::string> arguments);

// One line per option, for the program's --help and its usage errors.
std::string usage_text();

}  // namespace TestServer
