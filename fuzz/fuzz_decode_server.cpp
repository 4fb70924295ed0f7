// Any byte string is a possible datagram: decode_server must either return a message or throw
// one of its failures, never crash, hang or touch memory outside the datagram.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include "proto/decode_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    try {
        Proto::decode_server(std::span<const uint8_t>(data, size));
    } catch (const std::exception&) {
        // Refusing bad input is the expected outcome.
    }
    return 0;
}
