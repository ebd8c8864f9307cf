// JUCE's FLAC reader as the module library compiles it. Its fault is a left
// shift of negative samples, undefined behaviour which only the sanitized build
// (scripts/test.sh --sanitize) reports; the plain build checks the values.

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace flac_reader_test
{
// Negative and positive full-scale 16-bit values read back exactly.
TEST (JuceFlacReader, NegativeSamplesReadBackExactly)
{
    const int values[] = { -32768, -32767, -215, -1, 0, 1, 215, 32767 };
    constexpr int frames = 64;
    int written[frames] = {};
    for (int i = 0; i < frames; ++i)
        written[i] = values[i % 8] * 65536; // left-justified to 32 bits, as JUCE's readers and writers take them
    const int* writtenChannels[] = { written, nullptr };

    juce::FlacAudioFormat flac;
    juce::MemoryBlock bytes;
    {
        auto* stream = new juce::MemoryOutputStream (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream, 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->write (writtenChannels, frames));
    }

    std::unique_ptr<juce::AudioFormatReader> reader (
        flac.createReaderFor (new juce::MemoryInputStream (bytes, false), true));
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->lengthInSamples, frames);
    int decoded[frames] = {};
    int* channels[] = { decoded };
    ASSERT_TRUE (reader->read (channels, 1, 0, frames, false));
    for (int i = 0; i < frames; ++i)
        EXPECT_EQ (decoded[i], written[i]) << i;
}
} // namespace flac_reader_test
