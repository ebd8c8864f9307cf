#pragma once

#include <juce_core/juce_core.h>

namespace talvane::updates
{
// The request.
inline constexpr const char* kAcceptHeader = "Accept: application/json";
inline constexpr int kConnectionTimeoutMs = 5000;
inline constexpr int kMaxRedirects = 2;
inline constexpr int kDeadlineMs = 12000;
inline constexpr int kBodyLimitBytes = 16384;
inline constexpr int kReadPieceBytes = 1024;

// The platform word sent as "platform"; it also picks the reply's
// "<word>Version" member and the "<word>" member of "download".
inline constexpr const char* kPlatformWord = "linux";

// The gate and the back-off.
inline constexpr juce::int64 kCheckIntervalMs = 86400000;
inline constexpr juce::int64 kBackoffBaseMs = 60000;
inline constexpr int kBackoffMaxDoublings = 9;
inline constexpr juce::int64 kBackoffMaxMs = 21600000;
inline constexpr int kMaxFailureCount = 16;
} // namespace talvane::updates
