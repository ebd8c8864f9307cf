#pragma once

#include <string>

namespace talvane::presets
{
// Result codes of every preset operation; the values are fixed.
enum StatusCode : int
{
    ok = 0,
    invalidName = 1,
    noFolder = 2,
    writeFailed = 3,
    readFailed = 4,
    missing = 5,
    notInStore = 6,
    tooLarge = 7,
    damaged = 8,
    wrongProduct = 9,
    newerVersion = 10,
    nameTaken = 11,
    notOnMessageThread = 13
};

// Code 0 with an empty message, or a failure code with a sentence for the user.
struct Status
{
    int code = ok;
    std::string message;

    bool isOk() const noexcept { return code == ok; }

    static Status success() { return {}; }
    static Status failure (int c, std::string text) { return { c, std::move (text) }; }
};
} // namespace talvane::presets
