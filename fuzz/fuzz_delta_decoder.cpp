// Decodes the input as a snapshot datagram against a decoder that holds a few baselines, then,
// as the session does, records the result as a baseline and decodes the input once more against
// the grown table.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include "fuzz/held_baselines.h"
#include "proto/snapshot_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Proto::DeltaDecoder decoder;
    for (auto& [id, cars] : FuzzSetup::held_baselines()) decoder.keep_baseline(id, cars);
    const std::span<const uint8_t> datagram(data, size);
    try {
        for (int pass = 0; pass < 2; ++pass) {
            auto decoded = decoder.decode(datagram);
            if (!decoded) break;
            decoder.keep_baseline(static_cast<uint32_t>(decoded->snapshot.tick),
                                  std::move(decoded->cars));
        }
    } catch (const std::exception&) {
        // Refusing bad input is the expected outcome.
    }
    return 0;
}
