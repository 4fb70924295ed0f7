#pragma once

// A line of the on-screen log: coloured pieces of text drawn left to right.

#include <raylib.h>

#include <string>
#include <vector>

namespace Client {

struct FeedSegment {
    std::string text;
    Color colour;
};

using FeedLine = std::vector<FeedSegment>;

}  // namespace Client
