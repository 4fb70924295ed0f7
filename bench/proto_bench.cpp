// Reading a typical welcome and decoding typical snapshots, with nlohmann-json parsing the same
// welcome text as the reference point for the JSON reader.

#include <benchmark/benchmark.h>

#ifdef KORVANE_HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "proto/json_reader.h"
#include "proto/snapshot_decoder.h"
#include "proto/welcome.h"
#include "tests/proto/sample_messages.h"

namespace {

// Each iteration builds a fresh reader over the same welcome text, so the time covers both reading
// the JSON and filling the Welcome, and bytes per second come from the text's length.
void BM_ReadWelcome(benchmark::State& state) {
    const std::string text = ProtoTest::sample_welcome_json();
    for (auto _ : state) {
        Proto::JsonReader reader(text);
        Proto::Welcome welcome = Proto::Welcome::from_json(reader);
        benchmark::DoNotOptimize(welcome);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadWelcome);

#ifdef KORVANE_HAVE_NLOHMANN_JSON
// Built only when nlohmann-json is available. It parses the same text into a generic document and
// builds no Welcome, which makes it the reference point for the reader.
void BM_NlohmannParseWelcome(benchmark::State& state) {
    const std::string text = ProtoTest::sample_welcome_json();
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParseWelcome);
#endif

void BM_DecodeFullSnapshot(benchmark::State& state) {
    // The datagram is encoded once, before the loop, so only decoding is timed.
    const std::vector<uint8_t> datagram = ProtoTest::sample_snapshot(1000).encode();
    // This decoder is const and keeps no baseline, so every iteration decodes the same datagram
    // from the same decoder state.
    const Proto::DeltaDecoder decoder;
    for (auto _ : state) {
        auto decoded = decoder.decode(datagram);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * datagram.size()));
}
BENCHMARK(BM_DecodeFullSnapshot);

void BM_DecodeDeltaSnapshot(benchmark::State& state) {
    const std::vector<Proto::PackedCar> base = ProtoTest::sample_cars(999);
    const std::vector<uint8_t> datagram = ProtoTest::sample_snapshot(1000, 999, base).encode();
    Proto::DeltaDecoder decoder;
    // Kept before the loop, so each decode finds baseline 999 with the same cars the delta
    // datagram was built from.
    decoder.keep_baseline(999, base);
    for (auto _ : state) {
        auto decoded = decoder.decode(datagram);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * datagram.size()));
}
BENCHMARK(BM_DecodeDeltaSnapshot);

}  // namespace
