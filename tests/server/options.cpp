/*
 * Turns command-line words into Options by looking each word up first among the flags, which take
 * no value, and then among the value options. A value option's setter parses and range-checks the
 * word that follows it. Both tables are function-local statics, built on first use. Each failure
 * throws a UsageError naming the option and the accepted range. A repeated option overwrites the
 * earlier one.
 */
#include "tests/server/options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace TestServer {

namespace {

// to_chars without a format gives the shortest text that reads back as the same double, so a bound
// such as 0.1 shows in a message as "0.1".
std::string shortest(double v) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

// The whole text must parse: from_chars stops at the first character it cannot use, so comparing
// ptr with end refuses "1.5s". from_chars also refuses a leading '+' or whitespace.
double number_of(const std::string& option, const std::string& text, double low, double high) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "nan" parses, and for NaN both range comparisons are false, so isfinite is what refuses it.
    // "inf" is refused by the same test.
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < low || value > high)
        throw UsageError(option + ": expected a number from " + shortest(low) + " to " +
                         shortest(high) + ", got \"" + text + "\"");
    return value;
}

// A stop limit: 0 (none) or at least 0.1 s.
double limit_of(const std::string& option, const std::string& text) {
    const double value = number_of(option, text, 0, 3600);
    // "0.05" lies within 0 to 3600 but is neither 0 nor at least 0.1, so it is refused here, while
    // "0" passes and means no limit.
    if (value != 0.0 && value < 0.1)
        throw UsageError(option + ": expected 0 (no limit) or a number from 0.1 to 3600, got \"" +
                         text + "\"");
    return value;
}

int integer_of(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Uses the same whole-text rule as number_of: "2.5" stops at '.' and is refused, and a number
    // beyond int's range makes from_chars report result_out_of_range.
    if (ec != std::errc() || ptr != end || value < low || value > high)
        throw UsageError(option + ": expected a whole number from " + std::to_string(low) +
                         " to " + std::to_string(high) + ", got \"" + text + "\"");
    return value;
}

using ValueSetter = std::function<void(Options&, const std::string& option, const std::string&)>;
using FlagSetter = std::function<void(Options&)>;

// Each setter gets the option's own name so the helpers can put it in their messages. --reject,
// --input-log and --datagram-log store any text unchecked.
const std::map<std::string, ValueSetter>& value_options() {
    // The ranges here are the only checks made. For example, --winner 3 is accepted even with
    // --teams 2, because the two are never compared.
    static const std::map<std::string, ValueSetter> table{
        {"--port", [](Options& o, const std::string& n, const std::string& v) { o.port = integer_of(n, v, 0, 65535); }},
        {"--lifetime", [](Options& o, const std::string& n, const std::string& v) { o.lifetime = limit_of(n, v); }},
        {"--idle-exit", [](Options& o, const std::string& n, const std::string& v) { o.idle_exit = limit_of(n, v); }},
        {"--reject", [](Options& o, const std::string&, const std::string& v) { o.reject = v; }},
        {"--new-round-after", [](Options& o, const std::string& n, const std::string& v) { o.new_round_after = number_of(n, v, 0, 3600); }},
        {"--round-over-for", [](Options& o, const std::string& n, const std::string& v) { o.round_over_for = number_of(n, v, 0, 3600); }},
        {"--winner", [](Options& o, const std::string& n, const std::string& v) { o.winner = integer_of(n, v, 0, 3); }},
        {"--drop-every", [](Options& o, const std::string& n, const std::string& v) { o.drop_every = integer_of(n, v, 0, 1000000); }},
        {"--bots", [](Options& o, const std::string& n, const std::string& v) { o.bots = integer_of(n, v, 0, MAX_BOTS); }},
        {"--bot-ahead", [](Options& o, const std::string& n, const std::string& v) { o.bot_ahead = number_of(n, v, 0, 1400); }},
        {"--teams", [](Options& o, const std::string& n, const std::string& v) { o.teams = integer_of(n, v, 2, 4); }},
        {"--crate-every", [](Options& o, const std::string& n, const std::string& v) { o.crate_every = number_of(n, v, 0, 3600); }},
        {"--kill-every", [](Options& o, const std::string& n, const std::string& v) { o.kill_every = number_of(n, v, 0, 3600); }},
        {"--idle-step-after", [](Options& o, const std::string& n, const std::string& v) { o.idle_step_after = number_of(n, v, 0, 3600); }},
        {"--input-log", [](Options& o, const std::string&, const std::string& v) { o.input_log = v; }},
        {"--datagram-log", [](Options& o, const std::string&, const std::string& v) { o.datagram_log = v; }},
        {"--answer-every", [](Options& o, const std::string& n, const std::string& v) { o.answer_every = integer_of(n, v, 1, 1000000); }},
    };
    return table;
}

// Flags only ever set their field to true, so repeating one changes nothing and none can be turned
// off again.
const std::map<std::string, FlagSetter>& flag_options() {
    static const std::map<std::string, FlagSetter> table{
        {"--exit-on-leave", [](Options& o) { o.exit_on_leave = true; }},
        {"--silent", [](Options& o) { o.silent = true; }},
        {"--swap-pairs", [](Options& o) { o.swap_pairs = true; }},
        {"--bots-still", [](Options& o) { o.bots_still = true; }},
        {"--stop-with-parent", [](Options& o) { o.stop_with_parent = true; }},
    };
    return table;
}

}  // namespace

// A value option consumes the next word whatever it looks like, so "--reject --silent" sets the
// reason to "--silent".
Options parse_options(std::span<const std::string> arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (auto flag = flag_options().find(name); flag != flag_options().end()) {
            flag->second(options);
            continue;
        }
        auto setter = value_options().find(name);
        if (setter == value_options().end()) throw UsageError("unknown option \"" + name + "\"");
        // An option given as the last word is refused here instead of reading past the end:
        // {"--teams"} gives "--teams: missing value".
        if (i + 1 >= arguments.size()) throw UsageError(name + ": missing value");
        setter->second(options, name, arguments[++i]);
    }
    return options;
}

// The ranges in this text are kept by hand and must agree with the tables above, as --bots 0 to 15
// agrees with MAX_BOTS.
std::string usage_text() {
    return "usage: korvane_test_server [options]\n"
           "  --port N             UDP port on 127.0.0.1 (0: any free port; default 0)\n"
           "  --lifetime S         stop after S seconds, 0 never (default 120)\n"
           "  --idle-exit S        stop after S seconds without a client datagram, 0 never\n"
           "                       (default 15)\n"
           "  --exit-on-leave      stop when the client leaves\n"
           "  --reject REASON      refuse every join with REASON\n"
           "  --silent             never answer\n"
           "  --new-round-after S  end the round S seconds after each welcome, then start the next\n"
           "  --round-over-for S   keep an ended round over for S seconds before the next one\n"
           "                       (default 0)\n"
           "  --winner T           announce team T (0 to 3) as the winner of an ended round\n"
           "                       (default: the team leading in captures, else a draw)\n"
           "  --drop-every K       lose every K-th snapshot\n"
           "  --swap-pairs         send snapshots in swapped pairs\n"
           "  --bots N             bot cars, 0 to 15 (default 2)\n"
           "  --bots-still         bots stay where they start\n"
           "  --bot-ahead D        park bot 1 D units east of the player, facing it, never driven;\n"
           "                       0 to 1400, 0 off (default 0)\n"
           "  --teams N            teams, 2 to 4 (default 2)\n"
           "  --crate-every S      seconds of play between crate drops, 0 none (default 2)\n"
           "  --kill-every S       every S seconds of play the player's car kills the first bot\n"
           "                       in play (it is wrecked, credited to the player), 0 never\n"
           "                       (default 0)\n"
           "  --idle-step-after S  step the world alone after S seconds without input, 0 never\n"
           "                       (default 0.5)\n"
           "  --input-log FILE     write every received input datagram to FILE in hex\n"
           "  --datagram-log FILE  write every received datagram to FILE, one line each:\n"
           "                       milliseconds since the start, round (0: no client), hex\n"
           "  --answer-every K     answer only every K-th join datagram (default 1)\n"
           "  --stop-with-parent   stop when the process that started the server ends\n"
           "The first line on standard output is \"port N\".\n";
}

}  // namespace TestServer
