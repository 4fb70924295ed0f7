#pragma once

// Runs some decoding and describes how it ended, so that tables of cases can compare one
// string: "ok", "JsonError: <text>", or "plain: <text>" for any other exception (the 64-bit rule,
// the dispatch failures, "Invalid Int32: ...").

#include <exception>
#include <string>
#include <string_view>

#include "proto/byte_reader.h"
#include "proto/json_error.h"

namespace ProtoTest {

template <typename F>
std::string outcome(F&& run) {
    try {
        run();
        return "ok";
    } catch (const Proto::JsonError& e) {
        return "JsonError: " + e.text();
    } catch (const Proto::EndOfFileError& e) {
        return std::string("EndOfFileError: ") + e.what();
    } catch (const Proto::NilAssertionError& e) {
        return std::string("NilAssertionError: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("plain: ") + e.what();
    }
}

inline std::string json_error(std::string_view text) { return "JsonError: " + std::string(text); }

}  // namespace ProtoTest
