// One frame's protocol work in a busy arena (16 cars, 20 mines, 20 rockets, 10 crates, 40 walls,
// 6 ramps): a poll that decodes and applies two delta-coded snapshots and replays the 10 inputs
// the server has not yet acknowledged after each, then the interpolated view. "frame_share" is
// the part of a 60 Hz frame (16.7 ms) it takes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "proto/client_session.h"
#include "proto/decode_server.h"
#include "proto/welcome.h"
#include "tests/proto/sample_messages.h"
#include "tests/proto/session_fixture.h"

namespace {

constexpr int kPendingInputs = 10;
constexpr int64_t kFrameNanos = 16'666'667;

void set_u32(Proto::Datagram& d, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A delta snapshot of the sample arena for `tick` against `tick - 1`, acknowledging no input so
// every poll replays all of them. Its cars are the same whatever the tick: what the delta sends
// is what changed between two sample ticks, and the baseline already holds the rest.
Proto::Datagram delta_snapshot(const Proto::Datagram& pattern, uint32_t tick) {
    Proto::Datagram d = pattern;
    set_u32(d, 1, tick);
    set_u32(d, 5, 0);
    set_u32(d, 9, tick - 1);
    return d;
}

void BM_SessionFrame(benchmark::State& state) {
    const std::string text = ProtoTest::sample_welcome_json();
    auto message = Proto::decode_server(ProtoTest::json_datagram(Proto::TAG_WELCOME, text));
    const auto& welcome = dynamic_cast<const Proto::Welcome&>(*message);

    auto time = std::make_shared<Proto::TimeSpan>(Proto::TimeSpan{100, 0});
    ProtoTest::ScriptedTransport transport;
    Proto::ClientSession session(welcome, transport, std::make_unique<ProtoTest::ManualClock>(time));

    uint32_t tick = 1000;
    auto full = ProtoTest::sample_snapshot(tick).encode();
    set_u32(full, 5, 0);
    transport.inbox.push_back(full);
    session.poll();
    for (int i = 0; i < kPendingInputs; ++i)
        session.send_input(session.car_id, 1.0, 0.3, false, false, false, false, i == 0, 0.5);
    transport.sent.clear();
    const Proto::Datagram pattern =
        ProtoTest::sample_snapshot(1001, 1000, ProtoTest::sample_cars(1000)).encode();

    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        transport.inbox.push_back(delta_snapshot(pattern, ++tick));
        transport.inbox.push_back(delta_snapshot(pattern, ++tick));
        session.poll();
        Sim::GameState view = session.render_state(Proto::INTERP_DELAY);
        benchmark::DoNotOptimize(view);
        *time = Proto::TimeSpan::from_nanos(time->seconds * 1'000'000'000 + time->nanos + kFrameNanos);
    }
    if (session.pending_inputs.size() != kPendingInputs || session.authoritative.tick != tick)
        state.SkipWithError("the snapshots were not applied as planned");
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    state.counters["frame_share"] = elapsed.count() / static_cast<double>(state.iterations()) * 60.0;
}
BENCHMARK(BM_SessionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
