#pragma once

#include "products/vesk/engine/SampleData.h"

#include <juce_core/juce_core.h>

#include <memory>

// Turning a user's audio file, or a FLAC block from the saved state, into a
// SampleData. Every failure is one English sentence in the result; nothing
// throws to the caller. Message thread (or any thread: no shared state).
namespace vesk
{
// The sentences, in the order the import tests for them.
namespace sampleMessages
{
inline constexpr const char* notFound = "The file was not found.";
inline constexpr const char* notRegular = "That is not a regular audio file.";
inline constexpr const char* tooLarge = "The file is larger than 512 MB.";
inline constexpr const char* embeddedOutOfBounds = "The embedded sample is out of bounds.";
inline constexpr const char* embeddedNotFlac = "The embedded sample is not FLAC.";
inline constexpr const char* cannotOpen = "The file could not be opened.";
inline constexpr const char* wrongFormat = "Use a WAV, AIFF or FLAC file.";
inline constexpr const char* unreadable = "The audio file could not be read.";
inline constexpr const char* badChannels = "Use audio with 1 to 8 channels.";
inline constexpr const char* badRate = "Use audio at 8 kHz to 384 kHz.";
inline constexpr const char* tooShort = "The audio file is empty or too short.";
inline constexpr const char* badDepth = "Use 8, 16, 24 or 32-bit audio.";
inline constexpr const char* incomplete = "The audio file could not be read completely.";
inline constexpr const char* nonFinite = "The audio contains non-finite samples.";
inline constexpr const char* levelOutOfRange = "The audio level is out of range.";
inline constexpr const char* resourceLimits = "The audio file exceeded safe resource limits.";
} // namespace sampleMessages

enum class SampleKind
{
    None = 0,
    Wav = 1,
    Aiff = 2,
    Flac = 3
};

struct SampleLoadResult
{
    std::unique_ptr<SampleData> sample; // none on failure
    juce::String message;               // empty on success
    juce::String detail;                // notes on a successful import
    bool rootFromFile = false;
    bool rootDetected = false;

    static SampleLoadResult failure (const juce::String& message);
};

constexpr std::int64_t maxSampleFileBytes = 536870912;    // 512 MiB
constexpr std::int64_t maxEmbeddedSampleBytes = 16777216; // 16 MiB

// Import from disk, with root-key detection.
SampleLoadResult loadSampleFile (const juce::File& file);

// Import of a FLAC block from the saved state, without root-key detection.
SampleLoadResult loadEmbeddedSample (const juce::MemoryBlock& block);

// The container by its first 12 bytes; the stream position is left as it was.
SampleKind sniffAudioFormat (juce::InputStream& stream);

// The decoder behind both entry points; takes the stream (possibly none).
SampleLoadResult decodeSampleStream (std::unique_ptr<juce::InputStream> stream, bool detectRootKey);

// A metadata value of up to 9 digits (blanks around it allowed), else the fallback.
int readMetadataInt (const juce::StringPairArray& metadata, const juce::String& key, int fallback);

// The MIDI key of the pitch found by autocorrelation of the first channel,
// or -1 when there is none.
int detectRootKey (const float* samples, int frames, double sampleRate);
} // namespace vesk
