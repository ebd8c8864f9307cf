/*
 * Reads WAVE files in RIFF, RF64 or BW64 containers, including those with 64-bit float samples.
 * One chunk walk serves both the cheap check of whether this reader is needed and the constructor,
 * which copies the header fields into the reader. Sample reads then seek straight to a frame, load
 * raw bytes in blocks and convert them to the 32-bit slots that JUCE expects. Frames that the
 * stream can't deliver come out as silence.
 */
#include "products/vesk/engine/WideWavReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace vesk
{
namespace
{
constexpr juce::uint32 fourCC (const char* id) noexcept
{
    // The first character goes in the lowest byte, matching the little-endian readInt used for the
    // chunk ids.
    return (juce::uint32) (juce::uint8)id[0] | ((juce::uint32) (juce::uint8)id[1] << 8) |
           ((juce::uint32) (juce::uint8)id[2] << 16) | ((juce::uint32) (juce::uint8)id[3] << 24);
}

constexpr juce::uint32 kRiff = fourCC ("RIFF"), kRf64 = fourCC ("RF64"), kBw64 = fourCC ("BW64"),
                       kWave = fourCC ("WAVE"), kDs64 = fourCC ("ds64"), kFmt = fourCC ("fmt "),
                       kData = fourCC ("data"), kSmpl = fourCC ("smpl");
constexpr int kExtensible = 0xFFFE;

// The fields of a WAVE header this reader needs.
struct WaveHeader
{
    juce::uint32 container = 0;
    int formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
    double rate = 0.0;
    juce::int64 dataStart = 0, dataLength = 0;
};

// Walks the chunks from the stream's position; the sampler chunk is handed to
// `onSampler` with its length. Stops at the stream's end.
template <typename OnSampler> bool readWaveHeader (juce::InputStream& in, WaveHeader& h, OnSampler&& onSampler)
{
    h.container = (juce::uint32)in.readInt();
    if (h.container != kRiff && h.container != kRf64 && h.container != kBw64)
        return false;
    in.readInt(); // size; the ds64 chunk gives it for RF64 and BW64
    if ((juce::uint32)in.readInt() != kWave)
        return false;

    // -1 means that no ds64 chunk has been seen. The chunk has to come before the data chunk,
    // because its size is applied while the data header is handled.
    juce::int64 ds64Data = -1;
    const juce::int64 total = in.getTotalLength();
    // At least 8 bytes must remain for an id and a length. A negative total means the stream
    // doesn't know its length, and then only isExhausted ends the walk.
    while (!in.isExhausted() && (total < 0 || in.getPosition() + 8 <= total))
    {
        const auto id = (juce::uint32)in.readInt();
        juce::int64 length = (juce::int64) (juce::uint32)in.readInt();
        const juce::int64 start = in.getPosition();

        if (id == kDs64 && length >= 24)
        {
            in.readInt64(); // riff size
            ds64Data = in.readInt64();
        }
        else if (id == kFmt && length >= 16)
        {
            // The 16-bit reads are signed, so the cast keeps values such as 0xFFFE positive for
            // the comparison below.
            h.formatTag = (juce::uint16)in.readShort();
            h.channels = (juce::uint16)in.readShort();
            h.rate = (double)(juce::uint32)in.readInt();
            in.readInt(); // bytes per second
            h.blockAlign = (juce::uint16)in.readShort();
            h.bits = (juce::uint16)in.readShort();
            if (h.formatTag == kExtensible && length >= 40)
            {
                in.skipNextBytes (8);                       // size, valid bits, channel mask
                h.formatTag = (juce::uint16)in.readShort(); // first two bytes of the subformat GUID
            }
        }
        else if (id == kData)
        {
            // In the large containers a 32-bit size of all ones says that the real size is in
            // ds64.
            if (length == 0xFFFFFFFFll && ds64Data >= 0)
                length = ds64Data;
            h.dataStart = start;
            h.dataLength = length;
        }
        else if (id == kSmpl)
        {
            onSampler (length);
        }

        // Comes after the data fields are stored, so a cut-off recording is still accepted.
        // Subtracting from the total avoids the overflow that start + length could cause.
        if (total >= 0 && length > total - start)
            break; // a chunk running past the end (often data, cut short): nothing follows it
        if (length > std::numeric_limits<juce::int64>::max() - 1 - start)
            break; // a size no stream can hold
        // Seeks from the chunk's start, so it doesn't matter how much a branch above has read.
        // Chunks are padded to even sizes: a length of 5 moves on by 6.
        if (!in.setPosition (start + length + (length & 1)))
            break;
    }
    // The data can never start at 0, as headers precede it, so 0 stands for no data chunk. A
    // missing format chunk is left for the caller to notice through the channel count.
    return h.dataStart > 0;
}

inline juce::int32 readLittle (const juce::uint8* p, int bytes) noexcept
{
    // Left-justified to 32 bits, as JUCE hands fixed-point samples over.
    juce::uint32 v = 0;
    const int used = std::min (bytes, 4);
    for (int b = 0; b < used; ++b)
        v |= (juce::uint32)p[bytes - used + b] << (8 * (4 - used + b));
    return (juce::int32)v;
}
} // namespace

// The base class takes ownership of the stream. Sampler metadata is set during the walk, so it may
// be present even when the header is then rejected.
WideWavReader::WideWavReader (juce::InputStream* stream) : juce::AudioFormatReader (stream, "WAV file")
{
    WaveHeader header;
    const bool ok = readWaveHeader (*input, header, [this] (juce::int64 length) { readSamplerChunk (length); });
    if (!ok || header.channels < 1 || header.blockAlign < 1 || header.rate <= 0.0)
        return;

    sampleRate = header.rate;
    numChannels = (unsigned int)header.channels;
    bitsPerSample = (unsigned int)header.bits;
    formatTag = header.formatTag;
    usesFloatingPointData = formatTag == 3;
    frameBytes = header.blockAlign;
    dataStart = header.dataStart;
    lengthInSamples = header.dataLength / frameBytes;
    const juce::int64 total = input->getTotalLength();
    // Trusts the smaller of the declared size and the bytes present, in whole frames: 1000 bytes
    // at 6 per frame make 166.
    if (total >= 0)
        lengthInSamples = std::min (lengthInSamples, std::max<juce::int64> (0, total - dataStart) / frameBytes);
}

// Puts the stream back where it was, so another reader can start from the same place. RF64 alone
// isn't enough for a yes; the samples must also be 64 bits wide.
bool WideWavReader::isNeededFor (juce::InputStream& stream)
{
    const auto position = stream.getPosition();
    WaveHeader header;
    const bool read = readWaveHeader (stream, header, [] (juce::int64) {});
    stream.setPosition (position);
    return read && (header.container == kBw64 || header.bits == 64);
}

void WideWavReader::readSamplerChunk (juce::int64 length)
{
    // The fixed part is 36 bytes, and each loop adds 24. Only the first loop is read, and only if
    // the chunk is long enough to hold it.
    if (length < 36)
        return;
    input->skipNextBytes (12); // manufacturer, product, sample period
    const auto unityNote = (juce::uint32)input->readInt();
    input->skipNextBytes (12); // pitch fraction, SMPTE format and offset
    const auto loops = (juce::uint32)input->readInt();
    input->readInt(); // sampler data
    metadataValues.set ("MidiUnityNote", juce::String (unityNote));
    metadataValues.set ("NumSampleLoops", juce::String (loops));
    if (loops >= 1 && length >= 36 + 24)
    {
        input->skipNextBytes (8); // identifier, type
        metadataValues.set ("Loop0Start", juce::String ((juce::uint32)input->readInt()));
        metadataValues.set ("Loop0End", juce::String ((juce::uint32)input->readInt()));
    }
}

bool WideWavReader::readSamples (int* const* dest, int numDest, int offset, juce::int64 startFrame, int frames)
{
    if (!isValid())
        return false;

    const int bytes = (int)bitsPerSample / 8;
    // Rejects sample widths that aren't whole bytes and frames too small for their channels, which
    // would make the copy below run past a frame. 24-bit stereo needs at least 6 bytes per frame.
    const bool validLayout = (bitsPerSample % 8) == 0 && bytes >= 1 && bytes * (int)numChannels <= frameBytes &&
                             (formatTag == 1 || (formatTag == 3 && (bytes == 4 || bytes == 8)));
    if (!validLayout)
        return false;

    constexpr int chunkFrames = 8192;
    // Memory is bounded by 8192 frames however long the request is, but it is allocated on each
    // call.
    std::vector<juce::uint8> raw ((size_t)chunkFrames * (size_t)frameBytes);
    int done = 0;
    while (done < frames)
    {
        const juce::int64 at = startFrame + done;
        const int wanted = std::min (chunkFrames, frames - done);
        // Past the end this is 0, so nothing is read and the block is filled with zeros.
        const int available = (int)juce::jlimit<juce::int64> (0, wanted, lengthInSamples - at);
        int got = 0;
        if (available > 0 && input->setPosition (dataStart + at * frameBytes))
            got = std::max (0, input->read (raw.data(), available * frameBytes)) / frameBytes;

        for (int c = 0; c < numDest; ++c)
        {
            if (dest[c] == nullptr)
                continue;
            int* out = dest[c] + offset + done;
            if (c >= (int)numChannels)
            {
                // Destinations beyond the file's channels are silenced, so no stale samples remain
                // in them.
                std::fill (out, out + wanted, 0);
                continue;
            }
            for (int i = 0; i < wanted; ++i)
            {
                if (i >= got)
                {
                    out[i] = 0;
                    continue;
                }
                // Little-endian data read on a little-endian machine.
                const juce::uint8* p = raw.data() + (size_t)i * (size_t)frameBytes + (size_t)c * (size_t)bytes;
                if (formatTag == 3)
                {
                    float f;
                    if (bytes == 8)
                    {
                        double d;
                        std::memcpy (&d, p, 8);
                        f = (float)d;
                    }
                    else
                    {
                        std::memcpy (&f, p, 4);
                    }
                    // The float's bits are copied unchanged into the int slot, as
                    // usesFloatingPointData tells the caller to read them. Doubles have been
                    // narrowed to float by now.
                    std::memcpy (out + i, &f, sizeof (float));
                }
                else if (bytes == 1)
                {
                    // Flipping the top bit moves the midpoint 0x80 to 0, and 0xFF becomes
                    // 0x7F000000.
                    out[i] = (int)((juce::uint32) (p[0] ^ 0x80u) << 24); // 8-bit WAVE is unsigned
                }
                else
                {
                    out[i] = readLittle (p, bytes);
                }
            }
        }
        // Advances by the frames wanted, not those read, so a short read can't stall the loop and
        // the call still returns true.
        done += wanted;
    }
    return true;
}
} // namespace vesk
