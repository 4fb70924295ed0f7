/*
 * Builds JsonError texts: at() puts a position after a message, and within() adds a context line
 * to an existing failure, so each enclosing record's line lands after the inner ones.
 */
#include "proto/json_error.h"

namespace Proto {

namespace {

void append_position(std::string& out, JsonPosition where) {
    out += " at line ";
    out += std::to_string(where.line);
    out += ", column ";
    out += std::to_string(where.column);
}

}  // namespace

JsonError JsonError::at(std::string_view message, JsonPosition where) {
    std::string text(message);
    append_position(text, where);
    return JsonError(text);
}

JsonError JsonError::within(std::string_view record, std::string_view key,
                            JsonPosition where) const {
    // Starts from text_ rather than what(), so a NUL inside the earlier text and everything after
    // it carry over.
    std::string text = text_;
    text += "\n  parsing ";
    text += record;
    if (!key.empty()) {
        text += '#';
        text += key;
    }
    append_position(text, where);
    return JsonError(text);
}

}  // namespace Proto
