/*
 * Turns a function of channel and frame into an audio file on disk for a test to import. The
 * writers return the File they were given, so a call can stand directly as an argument or in a
 * table of cases. Sample values are floats with 1.0 as full scale; the hand-built integer forms
 * round and clamp them to the bit depth themselves. Root note and loop travel in two ways: as the
 * metadata strings that JUCE's WAV writer understands, or as a smpl chunk that the hand-built wave
 * writes on its own.
 */
#pragma once

#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <FLAC/stream_encoder.h>

#include <cmath>
#include <functional>
#include <vector>

// Audio files made by the tests themselves: through JUCE's writers where
// they can, by hand for the forms they cannot write (64-bit samples, BW64,
// 12-bit FLAC).
namespace vesk::test
{
using SampleFunction = std::function<float (int channel, int frame)>;

inline SampleFunction silence()
{
    return [] (int, int) { return 0.0f; };
}

// The channel is ignored, so all channels carry the same wave, starting at phase 0. The captures
// are copies, so the function can outlive this call.
inline SampleFunction sineAt (double hz, double rate, float amplitude = 0.5f)
{
    return [=] (int, int i)
    { return amplitude * (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate); };
}

// A file written by one of JUCE's writers (bits 32 means float for WAV).
inline juce::File writeWithJuce (const juce::File& file, juce::AudioFormat& format, int channels, double rate,
                                 int frames, int bits, const SampleFunction& sample,
                                 const juce::StringPairArray& metadata = {})
{
    // A JUCE FileOutputStream continues at the end of an existing file, so old content has to go
    // first.
    file.deleteFile();
    // Filled one channel after the other, while HandWave asks frame by frame; a function with
    // state, such as a random generator, gives different audio in the two.
    juce::AudioBuffer<float> audio (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, sample (c, i));
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned int)channels, bits, metadata, 0));
    // createWriterFor takes over the stream only when it succeeds. With a null writer the
    // unique_ptr still owns the stream, and the file is left without audio.
    if (writer != nullptr)
    {
        // The writer now deletes the stream; without this release it would be deleted twice.
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, frames);
    }
    // The writer's destructor completes the header and closes the file on return, before the
    // caller can open it.
    return file;
}

inline juce::File writeWav (const juce::File& file, int channels, double rate, int frames, int bits,
                            const SampleFunction& sample, const juce::StringPairArray& metadata = {})
{
    juce::WavAudioFormat wav;
    return writeWithJuce (file, wav, channels, rate, frames, bits, sample, metadata);
}

// A WAVE file built byte by byte: container "RIFF", "RF64" or "BW64" (the
// latter two with a ds64 chunk and 0xFFFFFFFF sizes), format tag 1 (PCM) or
// 3 (float), any bit depth. Samples are written as given (floats as 32 or
// 64-bit floats, integers scaled to the depth).
struct HandWave
{
    // Exactly four characters are written, and anything other than "RIFF" is laid out in the wide
    // form.
    const char* container = "RIFF";
    int formatTag = 1;
    int channels = 1;
    double rate = 48000.0;
    int bits = 16;
    int frames = 100;
    SampleFunction sample = silence();
    int unityNote = -1; // smpl chunk when 0 or more
    // Written only together with a unityNote of 0 or more, and only when loopStart is 0 or more.
    int loopStart = -1, loopEnd = -1;

    juce::File write (const juce::File& file) const
    {
        const bool wide = std::string (container) != "RIFF";
        const int bytes = bits / 8;
        const std::int64_t dataSize = (std::int64_t)frames * channels * bytes;
        // JUCE's stream writes its integers and floats in little-endian order on any host, as WAVE
        // requires.
        juce::MemoryOutputStream out;
        out.write (container, 4);
        out.writeInt (wide ? -1 : 0); // patched below for RIFF
        out.write ("WAVE", 4);
        if (wide)
        {
            out.write ("ds64", 4);
            // 28 bytes follow: three 64-bit values (RIFF size, data size, frame count) and a
            // 32-bit table length of 0.
            out.writeInt (28);
            out.writeInt64 (0);
            out.writeInt64 (dataSize);
            out.writeInt64 (frames);
            out.writeInt (0);
        }
        out.write ("fmt ", 4);
        out.writeInt (16);
        out.writeShort ((short)formatTag);
        out.writeShort ((short)channels);
        out.writeInt ((int)rate);
        out.writeInt ((int)rate * channels * bytes);
        out.writeShort ((short)(channels * bytes));
        out.writeShort ((short)bits);
        if (unityNote >= 0)
        {
            out.write ("smpl", 4);
            // Nine 32-bit fields make 36 bytes, and a loop adds six more, 24 bytes: 60 in all with
            // a loop.
            out.writeInt (36 + (loopStart >= 0 ? 24 : 0));
            out.writeInt (0);
            out.writeInt (0);
            out.writeInt (0);
            out.writeInt (unityNote);
            out.writeInt (0);
            out.writeInt (0);
            out.writeInt (0);
            out.writeInt (loopStart >= 0 ? 1 : 0);
            out.writeInt (0);
            if (loopStart >= 0)
            {
                out.writeInt (0);
                out.writeInt (0);
                out.writeInt (loopStart);
                // The end goes in as given; in a smpl chunk it names the last frame that is
                // played, not the one after it.
                out.writeInt (loopEnd);
                out.writeInt (0);
                out.writeInt (0);
            }
        }
        out.write ("data", 4);
        out.writeInt (wide ? -1 : (int)dataSize);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
            {
                const float v = sample (c, i);
                if (formatTag == 3 && bits == 64)
                    out.writeDouble ((double)v);
                else if (formatTag == 3)
                    out.writeFloat (v);
                else
                {
                    // At 16 bits 0.5 becomes 16384, and 1.0 becomes 32768, which the limit below
                    // brings to 32767.
                    const double scaled = std::round ((double)v * std::ldexp (1.0, bits - 1));
                    const auto value = (std::int64_t)juce::jlimit (-std::ldexp (1.0, bits - 1),
                                                                   std::ldexp (1.0, bits - 1) - 1.0, scaled);
                    // Low byte first, so 24-bit samples take three bytes without padding.
                    for (int b = 0; b < bytes; ++b)
                        out.writeByte ((char)((value >> (8 * b)) & 0xFF));
                }
            }
        juce::MemoryBlock block = out.getMemoryBlock();
        if (!wide)
        {
            // The size leaves out the container name and the size field itself. The default 100
            // frames make 44 + 200 = 244 bytes, so 236 is stored.
            const auto size = (juce::uint32) (block.getSize() - 8);
            block.copyFrom (&size, 4, 4);
        }
        file.replaceWithData (block.getData(), block.getSize());
        return file;
    }
};

// A FLAC file at any depth libFLAC writes (JUCE's writer offers only 16 and 24).
inline juce::File writeFlacBits (const juce::File& file, int bits, int frames, double rate,
                                 const SampleFunction& sample)
{
    file.deleteFile();
    auto* encoder = FLAC__stream_encoder_new();
    // libFLAC accepts these settings only before the encoder is initialised, so they must stay
    // ahead of init_file.
    FLAC__stream_encoder_set_channels (encoder, 1);
    FLAC__stream_encoder_set_bits_per_sample (encoder, (unsigned)bits);
    FLAC__stream_encoder_set_sample_rate (encoder, (unsigned)rate);
    FLAC__stream_encoder_set_compression_level (encoder, 0);
    FLAC__stream_encoder_init_file (encoder, file.getFullPathName().toRawUTF8(), nullptr, nullptr);
    std::vector<FLAC__int32> values ((size_t)frames);
    // For 12 bits this is 2048, giving the range -2048 to 2047; a sample of 0.25 becomes 512.
    const double full = std::ldexp (1.0, bits - 1);
    for (int i = 0; i < frames; ++i)
        values[(size_t)i] = (FLAC__int32)juce::jlimit (-full, full - 1.0, std::round (sample (0, i) * full));
    FLAC__stream_encoder_process_interleaved (encoder, values.data(), (unsigned)frames);
    // Writes out the last block and completes the header; the encoder may only be deleted after
    // that if the file is to be whole.
    FLAC__stream_encoder_finish (encoder);
    FLAC__stream_encoder_delete (encoder);
    return file;
}

// Loop positions are frame numbers, and the end is the last frame inside the loop. Without a start
// the count is "0" and no loop keys are set.
inline juce::StringPairArray samplerMetadata (int unityNote, int loopStart = -1, int loopEnd = -1)
{
    juce::StringPairArray m;
    m.set ("MidiUnityNote", juce::String (unityNote));
    m.set ("NumSampleLoops", loopStart >= 0 ? "1" : "0");
    if (loopStart >= 0)
    {
        m.set ("Loop0Start", juce::String (loopStart));
        m.set ("Loop0End", juce::String (loopEnd));
    }
    return m;
}
} // namespace vesk::test
