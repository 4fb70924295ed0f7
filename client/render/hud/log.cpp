/*
 * Keeps the on-screen log to its four newest lines, each starting at age 0.
 */
#include "client/render/renderer.h"

namespace Client {

void Renderer::log(FeedLine segments) {
    log_entries.push_back(LogEntry{std::move(segments), 0.0f});
    while (log_entries.size() > 4) log_entries.erase(log_entries.begin());
}

}  // namespace Client
