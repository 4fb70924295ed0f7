// The fuzzers' seed corpus: one valid datagram of every kind. These tests check that every seed
// decodes, and that the files committed under fuzz/corpus, which the fuzzers start from, decode
// and are the current seeds; with KORVANE_FUZZ_CORPUS set to the fuzz/corpus folder the first
// test also writes the seeds there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/held_baselines.h"
#include "proto/decode_server.h"
#include "proto/message.h"
#include "proto/snapshot_decoder.h"
#include "sample_messages.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A seed's name becomes its file name <name>.bin, and committed files are matched back to seeds by
// that stem.
struct Seed {
    std::string name;
    Bytes bytes;
};

// Builds one tag byte followed by the JSON text copied byte for byte.
Bytes json_datagram(uint8_t tag, const std::string& body) {
    Bytes out(body.size() + 1);
    out[0] = tag;
    std::copy(body.begin(), body.end(), out.begin() + 1);
    return out;
}

// decode_server also accepts a full snapshot, so its corpus holds one alongside the four JSON
// kinds.
std::vector<Seed> decode_server_seeds() {
    return {
        {"welcome", json_datagram(Proto::TAG_WELCOME, ProtoTest::sample_welcome_json())},
        {"reject", json_datagram(Proto::TAG_REJECT, ProtoTest::sample_reject_json())},
        {"roster", json_datagram(Proto::TAG_ROSTER, ProtoTest::sample_roster_json())},
        {"stats", json_datagram(Proto::TAG_STATS, ProtoTest::sample_stats_json())},
        {"snapshot_full", ProtoTest::sample_snapshot(500).encode()},
    };
}

std::vector<Seed> delta_decoder_seeds() {
    const auto held = FuzzSetup::held_baselines();
    ProtoTest::SnapshotWriter delta;
    delta.tick = 4;
    delta.ack = 2;
    // The delta is coded against the first held baseline, which every decoder in the tests below
    // is loaded with.
    delta.baseline = held.front().first;
    std::vector<Proto::PackedCar> moved = held.front().second;
    // Each car moves 5 in x and loses health equal to its id, so every kept car differs from its
    // baseline.
    for (Proto::PackedCar& car : moved) {
        car.x = static_cast<int16_t>(car.x + 5);
        car.health = static_cast<uint16_t>(car.health - car.id);
    }
    // The delta is coded with exactly 12 cars, against the baseline's own unresized list.
    moved.resize(12);
    delta.add_delta_cars(moved, held.front().second);
    delta.flags = {{0x04, 255, 10, 10, 255}};
    delta.scores = {{1, 1}};
    delta.mines = {{1, 0x81, 3, 50, 60}};

    // Starts from the full snapshot of tick 3 and keeps its flags, scores, mines, rockets and
    // crates. It then replaces the cars with delta records against the last held baseline.
    ProtoTest::SnapshotWriter late = ProtoTest::sample_snapshot(3);
    late.baseline = held.back().first;
    late.cars.clear();
    late.add_delta_cars(held.back().second, held.back().second);  // every car unchanged: mask 0

    return {
        {"snapshot_full", ProtoTest::sample_snapshot(500).encode()},
        {"snapshot_delta", delta.encode()},
        {"snapshot_delta_unchanged", late.encode()},
    };
}

void write_seeds(const std::filesystem::path& folder, const std::vector<Seed>& seeds) {
    std::filesystem::create_directories(folder);
    for (const Seed& seed : seeds) {
        // trunc overwrites a seed of the same name on every run. Files for names no longer
        // produced stay in place and make the second test's comparison fail.
        std::ofstream out(folder / (seed.name + ".bin"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                  static_cast<std::streamsize>(seed.bytes.size()));
    }
}

TEST(SeedCorpus, EverySeedDecodes) {
    for (const Seed& seed : decode_server_seeds())
        EXPECT_NO_THROW(Proto::decode_server(seed.bytes)) << seed.name;

    for (const Seed& seed : delta_decoder_seeds()) {
        // Each seed gets a fresh decoder loaded with every held baseline, so each seed decodes
        // from the same table regardless of order.
        Proto::DeltaDecoder decoder;
        for (auto& [id, cars] : FuzzSetup::held_baselines()) decoder.keep_baseline(id, cars);
        std::optional<Proto::DeltaDecoder::Decoded> decoded;
        EXPECT_NO_THROW(decoded = decoder.decode(seed.bytes)) << seed.name;
        // An empty result, as for an unknown baseline id, counts as a failure just like an
        // exception.
        EXPECT_TRUE(decoded.has_value()) << seed.name;
    }

    // Seeds are written only when the variable is set, into one subfolder per fuzzer named as the
    // fuzzer.
    if (const char* folder = std::getenv("KORVANE_FUZZ_CORPUS")) {
        write_seeds(std::filesystem::path(folder) / "fuzz_decode_server", decode_server_seeds());
        write_seeds(std::filesystem::path(folder) / "fuzz_delta_decoder", delta_decoder_seeds());
    }
}

Bytes read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The committed corpus of one fuzzer, by seed name.
std::map<std::string, Bytes> committed_corpus(const std::string& fuzzer) {
    std::map<std::string, Bytes> out;
    // KORVANE_SOURCE_DIR must be defined at compile time as the source tree. directory_iterator
    // throws if the fuzzer's folder is absent.
    const std::filesystem::path folder = std::filesystem::path(KORVANE_SOURCE_DIR) / "fuzz" / "corpus" / fuzzer;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".bin") out[entry.path().stem().string()] = read_file(entry.path());
    return out;
}

std::map<std::string, Bytes> by_name(const std::vector<Seed>& seeds) {
    std::map<std::string, Bytes> out;
    for (const Seed& seed : seeds) out[seed.name] = seed.bytes;
    return out;
}

TEST(SeedCorpus, CommittedFilesDecodeAndAreTheCurrentSeeds) {
    const std::map<std::string, Bytes> server = committed_corpus("fuzz_decode_server");
    for (const auto& [name, bytes] : server) EXPECT_NO_THROW(Proto::decode_server(bytes)) << name;
    // Map equality needs the same names and identical bytes, so a missing, extra or outdated
    // committed file fails.
    EXPECT_EQ(server, by_name(decode_server_seeds()));

    const std::map<std::string, Bytes> delta = committed_corpus("fuzz_delta_decoder");
    for (const auto& [name, bytes] : delta) {
        Proto::DeltaDecoder decoder;
        for (auto& [id, cars] : FuzzSetup::held_baselines()) decoder.keep_baseline(id, cars);
        std::optional<Proto::DeltaDecoder::Decoded> decoded;
        EXPECT_NO_THROW(decoded = decoder.decode(bytes)) << name;
        EXPECT_TRUE(decoded.has_value()) << name;
    }
    EXPECT_EQ(delta, by_name(delta_decoder_seeds()));
}

}  // namespace
