/*
 * Turns a disk file or a FLAC block from the saved state into a checked SampleData. Both entry
 * points make their own cheap checks, wrap the bytes in a stream and meet in decodeSampleStream,
 * whose decode sniffs the container, picks a reader, tests the header's values, reads the frames
 * and only then looks at pitch and loop metadata. The stream changes hands by unique_ptr along
 * that path, and the first failed check ends it with one sentence. No state is kept between calls.
 */
#include "products/vesk/engine/SampleImport.h"

#include "products/vesk/engine/WideWavReader.h"
#include "shared/platform/Platform.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <vector>

namespace vesk
{
namespace
{
bool headerIs (const char* bytes, const char* id) noexcept
{
    return std::memcmp (bytes, id, 4) == 0;
}

std::unique_ptr<juce::AudioFormatReader> makeReader (SampleKind kind, std::unique_ptr<juce::InputStream> stream)
{
    // WideWavReader comes first for the WAV streams it claims; when it finds one invalid the
    // import ends as unreadable, with no second try by JUCE's own reader.
    if (kind == SampleKind::Wav && WideWavReader::isNeededFor (*stream))
    {
        auto wide = std::make_unique<WideWavReader> (stream.release());
        return wide->isValid() ? std::move (wide) : nullptr;
    }

    std::unique_ptr<juce::AudioFormat> format;
    if (kind == SampleKind::Wav)
        format = std::make_unique<juce::WavAudioFormat>();
    else if (kind == SampleKind::Aiff)
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::FlacAudioFormat>();
    // The reader takes the stream, and deletes it itself when it cannot open it.
    return std::unique_ptr<juce::AudioFormatReader> (format->createReaderFor (stream.release(), true));
}

bool acceptedDepth (SampleKind kind, const juce::AudioFormatReader& reader) noexcept
{
    const auto bits = reader.bitsPerSample;
    if (kind == SampleKind::Flac)
        return bits >= 4 && bits <= 32;
    if (bits == 8 || bits == 16 || bits == 24 || bits == 32)
        return true;
    return kind == SampleKind::Wav && bits == 64 && reader.usesFloatingPointData;
}

SampleLoadResult decode (std::unique_ptr<juce::InputStream> stream, bool detectRoot)
{
    using namespace sampleMessages;
    if (stream == nullptr)
        return SampleLoadResult::failure (cannotOpen);
    // The cast to unsigned turns a negative length, JUCE's way of saying unknown, into a huge one,
    // so that is refused too.
    if ((juce::uint64)stream->getTotalLength() > (juce::uint64)maxSampleFileBytes)
        return SampleLoadResult::failure (tooLarge);

    const auto kind = sniffAudioFormat (*stream);
    if (kind == SampleKind::None)
        return SampleLoadResult::failure (wrongFormat);

    auto reader = makeReader (kind, std::move (stream));
    if (reader == nullptr)
        return SampleLoadResult::failure (unreadable);

    const auto channels = (int)reader->numChannels;
    if (channels < 1 || channels > 8)
        return SampleLoadResult::failure (badChannels);
    const double rate = reader->sampleRate;
    if (!std::isfinite (rate) || rate < 8000.0 || rate > 384000.0)
        return SampleLoadResult::failure (badRate);
    if (reader->lengthInSamples < 16)
        return SampleLoadResult::failure (tooShort);
    if (!acceptedDepth (kind, *reader))
        return SampleLoadResult::failure (badDepth);

    // Longer audio is cut, not refused: at 48 kHz the cap of 2,097,152 frames gives the note
    // "Loaded the first 43.7 s".
    const int frames = (int)std::min<juce::int64> (reader->lengthInSamples, SampleData::maxFrames);
    const int kept = std::min (channels, 2);
    juce::StringArray notes;
    if (reader->lengthInSamples > SampleData::maxFrames)
        notes.add ("Loaded the first " + juce::String (SampleData::maxFrames / rate, 1) + " s");
    if (channels >= 3)
        notes.add ("used channels 1-2 of " + juce::String (channels));

    auto sample = std::make_unique<SampleData>();
    sample->audio.setSize (kept, frames);
    sample->audio.clear();
    if (!reader->read (sample->audio.getArrayOfWritePointers(), kept, 0, frames))
        return SampleLoadResult::failure (incomplete);

    float largest = 0.0f;
    for (int c = 0; c < kept; ++c)
    {
        const float* x = sample->audio.getReadPointer (c);
        for (int i = 0; i < frames; ++i)
        {
            // Tested before the maximum, since std::max (largest, NaN) would keep largest and let
            // a NaN through.
            if (!std::isfinite (x[i]))
                return SampleLoadResult::failure (nonFinite);
            largest = std::max (largest, std::abs (x[i]));
        }
    }
    if (largest > 64.0f)
        return SampleLoadResult::failure (levelOutOfRange);

    sample->sampleRate = rate;

    SampleLoadResult result;
    const auto& metadata = reader->metadataValues;
    // A key stored in the file wins over detection; the -1 fallback lies outside 0..127, so an
    // absent or malformed value falls through to it.
    const int unityNote = readMetadataInt (metadata, "MidiUnityNote", -1);
    if (unityNote >= 0 && unityNote <= 127)
    {
        sample->setRootNote (unityNote);
        result.rootFromFile = true;
    }
    else if (detectRoot)
    {
        const int key = detectRootKey (sample->audio.getReadPointer (0), frames, rate);
        if (key >= 0)
        {
            sample->setRootNote (key);
            result.rootDetected = true;
        }
    }

    if (readMetadataInt (metadata, "NumSampleLoops", 0) >= 1)
    {
        const int s = readMetadataInt (metadata, "Loop0Start", -1);
        const int e = readMetadataInt (metadata, "Loop0End", -1);
        // The file's end frame is inclusive; loopEnd is one past it.
        if (s >= 1 && e > s + 16 && e < frames - 3)
        {
            // With 1000 frames, e may reach 996, which makes loopEnd 997 = frames - 3, the highest
            // end the oscillator accepts. A loop outside these bounds is dropped, and the sample
            // still loads with 0/0.
            sample->loopStart = s;
            sample->loopEnd = e + 1;
        }
    }

    result.sample = std::move (sample);
    result.detail = notes.joinIntoString (" / ");
    return result;
}
} // namespace

SampleLoadResult SampleLoadResult::failure (const juce::String& text)
{
    SampleLoadResult result;
    result.message = text;
    return result;
}

SampleKind sniffAudioFormat (juce::InputStream& stream)
{
    const auto position = stream.getPosition();
    char header[12] = {};
    const int got = stream.read (header, 12);
    // Restored before the length test, so short streams are put back too; loadEmbeddedSample
    // relies on this, as decode sniffs the same stream again.
    stream.setPosition (position);
    if (got < 12)
        return SampleKind::None;
    if ((headerIs (header, "RIFF") || headerIs (header, "RF64") || headerIs (header, "BW64")) &&
        headerIs (header + 8, "WAVE"))
        return SampleKind::Wav;
    if (headerIs (header, "FORM") && (headerIs (header + 8, "AIFF") || headerIs (header + 8, "AIFC")))
        return SampleKind::Aiff;
    if (headerIs (header, "fLaC"))
        return SampleKind::Flac;
    return SampleKind::None;
}

SampleLoadResult decodeSampleStream (std::unique_ptr<juce::InputStream> stream, bool detectRoot)
{
    try
    {
        return decode (std::move (stream), detectRoot);
    }
    catch (...)
    {
        return SampleLoadResult::failure (sampleMessages::resourceLimits);
    }
}

SampleLoadResult loadSampleFile (const juce::File& file)
{
    using namespace sampleMessages;
    try
    {
        if (file.getFullPathName().isEmpty() || !file.exists())
            return SampleLoadResult::failure (notFound);
        // Folders, devices and pipes: reading a pipe or a device could block or never end.
        if (!talvane::platform::isRegularFile (file))
            return SampleLoadResult::failure (notRegular);
        if (file.getSize() > maxSampleFileBytes)
            return SampleLoadResult::failure (tooLarge);

        auto stream = std::make_unique<juce::FileInputStream> (file);
        // An empty pointer carries the open failure on: decode answers it with cannotOpen.
        if (!stream->openedOk())
            stream.reset();
        return decodeSampleStream (std::move (stream), true);
    }
    catch (...)
    {
        return SampleLoadResult::failure (resourceLimits);
    }
}

SampleLoadResult loadEmbeddedSample (const juce::MemoryBlock& block)
{
    using namespace sampleMessages;
    if (block.getSize() < 12 || block.getSize() > (size_t)maxEmbeddedSampleBytes)
        return SampleLoadResult::failure (embeddedOutOfBounds);

    // The stream keeps its own copy (true), so the reader does not depend on the caller's block.
    auto stream = std::make_unique<juce::MemoryInputStream> (block, true);
    if (sniffAudioFormat (*stream) != SampleKind::Flac)
        return SampleLoadResult::failure (embeddedNotFlac);
    return decodeSampleStream (std::move (stream), false);
}

int readMetadataInt (const juce::StringPairArray& metadata, const juce::String& key, int fallback)
{
    const auto text = metadata.getValue (key, {}).trim();
    // Nine digits stay below the int limit of 2,147,483,647, and since a minus sign is no digit,
    // negative values give the fallback.
    if (text.isEmpty() || text.length() > 9 || !text.containsOnly ("0123456789"))
        return fallback;
    return text.getIntValue();
}

int detectRootKey (const float* x, int frames, double sampleRate)
{
    // Looks at the first 0.2 s, at most 16384 frames: 9600 at 48 kHz. Fewer than 512 count as no
    // pitch.
    const int n = std::min ({ (int)(0.2 * sampleRate), frames, 16384 });
    if (n < 512)
        return -1;
    // Lags cover pitches from 1000 Hz down to 40 Hz, at 48 kHz 48 to 1200 frames, and stop at half
    // the window so that enough frames overlap.
    const int minLag = std::max (2, (int)(sampleRate / 1000.0));
    const int maxLag = std::min (n / 2, (int)(sampleRate / 40.0));
    if (!(maxLag > minLag + 2))
        return -1;

    // One extra lag is scored at each end, so the peak test below can read both neighbours of
    // minLag and maxLag.
    std::vector<double> r ((size_t)maxLag + 2, 0.0);
    for (int j = minLag - 1; j <= maxLag + 1 && j < n; ++j)
    {
        double p = 0.0, q = 0.0, s = 0.0;
        for (int i = 0; i < n - j; ++i)
        {
            p += (double)x[i + j] * x[i];
            q += (double)x[i + j] * x[i + j];
            s += (double)x[i] * x[i];
        }
        // Dividing by the energy of both stretches makes the score independent of level, 1 for a
        // perfect repeat; the small term keeps silence at 0 instead of 0/0.
        const double value = p / (std::sqrt (s * q) + 1.0e-12);
        r[(size_t)j] = std::isfinite (value) ? value : 0.0;
    }

    double best = 0.0;
    for (int j = minLag; j <= maxLag; ++j)
        best = std::max (best, r[(size_t)j]);
    if (best <= 0.5)
        return -1;

    for (int i = minLag; i <= maxLag; ++i)
    {
        const double here = r[(size_t)i];
        // Multiples of the period score about as well, so the shortest lag that is a local peak
        // within 3% of the best is taken: a 440 Hz tone at 48 kHz peaks near 109, 218 and 327, and
        // 109 wins.
        if (here < 0.97 * best || here < r[(size_t)i - 1] || here < r[(size_t)i + 1])
            continue;

        // Only the first candidate counts.
        const double d = r[(size_t)i - 1] - 2.0 * here + r[(size_t)i + 1];
        // A parabola through the three scores places the peak between whole lags, at most half a
        // lag away; a nearly flat top keeps the whole lag.
        const double offset =
            std::abs (d) > 1.0e-12 ? juce::jlimit (-0.5, 0.5, (r[(size_t)i - 1] - r[(size_t)i + 1]) * 0.5 / d) : 0.0;
        const double f = sampleRate / (i + offset);
        if (!std::isfinite (f) || f <= 0.0)
            return -1;
        const double key = std::round (12.0 * std::log2 (f / 440.0) + 69.0);
        return juce::jlimit (0, 127, (int)key);
    }
    return -1;
}
} // namespace vesk
