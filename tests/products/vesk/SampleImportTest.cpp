/*
 * Checks how audio files and embedded blocks become sample data, or a sentence saying why they do
 * not. Each test builds its input with the fixtures, loads it, and reads the result: a null sample
 * with a message on failure, or a sample with an optional detail when only part of the file was
 * used. Limits are tested from both sides, with the refused value in the first test and the
 * accepted neighbour in the second, so a changed limit has to be changed in both. Root note and
 * loop have their own tests, because a file can state them, state them badly or leave them out.
 */
#include "products/vesk/engine/SampleImport.h"
#include "tests/products/vesk/SampleFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sys/stat.h>

using namespace vesk::test;
namespace messages = vesk::sampleMessages;

namespace
{
// The size is passed separately because the headers contain zero bytes, where a string length
// would stop.
juce::File bytesFile (const juce::File& file, const void* data, size_t size)
{
    file.replaceWithData (data, size);
    return file;
}

// The writer helper needs a file, so the block takes a detour over the disk; its bytes are read
// before the folder goes out of scope.
juce::MemoryBlock flacBlock (int frames, const SampleFunction& sample, int channels = 1)
{
    talvane::test::TempFolder folder;
    juce::FlacAudioFormat flac;
    const auto file = writeWithJuce (folder / "block.flac", flac, channels, 48000.0, frames, 24, sample);
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace

// Every sentence the import can give, each from a file made to give it.
TEST (VeskSampleImport, EachFailureGivesItsSentence)
{
    talvane::test::TempFolder folder;

    HandWave tooManyChannels;
    tooManyChannels.channels = 9;
    HandWave lowRate;
    lowRate.rate = 4000.0;
    HandWave fifteen;
    // One frame fewer than the 16 that the next test loads.
    fifteen.frames = 15;
    HandWave sixtyFourBitInt;
    // The format tag stays 1, so these are 64-bit integers; 64-bit floats are accepted.
    sixtyFourBitInt.bits = 64;
    HandWave twelveBitWav;
    twelveBitWav.bits = 12; // a whole two bytes per sample, but twelve bits
    twelveBitWav.frames = 100;
    HandWave adpcmBw64;
    adpcmBw64.container = "BW64";
    // Neither PCM nor float. In this container the importer answers that the file is incomplete,
    // not that its depth is wrong.
    adpcmBw64.formatTag = 2;
    HandWave withNaN;
    withNaN.formatTag = 3;
    withNaN.bits = 32;
    // A single bad value in the middle of silence, so a look at the first frames alone would miss
    // it.
    withNaN.sample = [] (int, int i) { return i == 40 ? std::numeric_limits<float>::quiet_NaN() : 0.0f; };
    HandWave tooLoud;
    tooLoud.formatTag = 3;
    tooLoud.bits = 32;
    // Just above 64.0, the largest level that loads.
    tooLoud.sample = [] (int, int i) { return i == 40 ? 64.5f : 0.0f; };

    const auto fifo = folder / "pipe";
    // Opening a pipe for reading waits until somebody writes to it, so the importer has to test
    // for a regular file before it opens one; otherwise this case would hang.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto huge = folder / "huge.wav";
    huge.create();
    // One byte more than 512 MiB. The file has a length but hardly any content on disk, so the
    // case costs neither space nor time.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), 536870913); // sparse

    const struct
    {
        // All files are written while the table is being built. The first header has 11 bytes, one
        // short of container name, size and form type together; "twelve.wav" has all three but no
        // chunks, so its format is recognised and the failure comes later, as unreadable.
        juce::File file;
        const char* message;
    } cases[] = {
        { juce::File(), messages::notFound },
        { folder / "absent.wav", messages::notFound },
        { folder.get(), messages::notRegular },
        { juce::File ("/dev/null"), messages::notRegular },
        { fifo, messages::notRegular },
        { huge, messages::tooLarge },
        { bytesFile (folder / "eleven.wav", "RIFF\0\0\0\0WAV", 11), messages::wrongFormat },
        { bytesFile (folder / "avi.wav", "RIFF\0\0\0\0AVI ", 12), messages::wrongFormat },
        { bytesFile (folder / "form.aif", "FORM\0\0\0\08SVX", 12), messages::wrongFormat },
        { bytesFile (folder / "twelve.wav", "RIFF\x04\0\0\0WAVE", 12), messages::unreadable },
        { tooManyChannels.write (folder / "nine.wav"), messages::badChannels },
        { lowRate.write (folder / "low.wav"), messages::badRate },
        { fifteen.write (folder / "fifteen.wav"), messages::tooShort },
        { sixtyFourBitInt.write (folder / "int64.wav"), messages::badDepth },
        { twelveBitWav.write (folder / "twelve-bit.wav"), messages::badDepth },
        { adpcmBw64.write (folder / "adpcm.wav"), messages::incomplete },
        { withNaN.write (folder / "nan.wav"), messages::nonFinite },
        { tooLoud.write (folder / "loud.wav"), messages::levelOutOfRange },
    };
    for (const auto& c : cases)
    {
        const auto result = vesk::loadSampleFile (c.file);
        EXPECT_EQ (result.message, c.message) << c.file.getFullPathName();
        // A failure leaves nothing half done: no sample and no detail, only the message.
        EXPECT_EQ (result.sample, nullptr);
        EXPECT_TRUE (result.detail.isEmpty());
    }

    // A missing stream is an ordinary failure with its own sentence, not something the caller must
    // rule out first.
    EXPECT_EQ (vesk::decodeSampleStream (nullptr, true).message, messages::cannotOpen);

    const struct
    {
        // 16777217 is one byte over 16 MiB. The third block is within bounds and starts like a
        // WAVE file, which is importable from disk but not as an embedded block.
        juce::MemoryBlock block;
        const char* message;
    } embedded[] = {
        { juce::MemoryBlock (11, true), messages::embeddedOutOfBounds },
        { juce::MemoryBlock (16777217, true), messages::embeddedOutOfBounds },
        { juce::MemoryBlock ("RIFF\x04\0\0\0WAVE", 12), messages::embeddedNotFlac },
    };
    for (const auto& c : embedded)
        EXPECT_EQ (vesk::loadEmbeddedSample (c.block).message, c.message) << c.block.getSize();
}

TEST (VeskSampleImport, TheContainerDecidesTheFormatAndTheLimitsHold)
{
    talvane::test::TempFolder folder;
    juce::FlacAudioFormat flac;
    const auto tone = sineAt (440.0, 48000.0, 0.25f);

    // A FLAC file named .wav imports as FLAC, a WAV named .flac as WAV.
    for (const auto& file : { writeWithJuce (folder / "flac.wav", flac, 1, 48000.0, 4800, 16, tone),
                              writeWav (folder / "wav.flac", 1, 48000.0, 4800, 16, tone) })
    {
        const auto r = vesk::loadSampleFile (file);
        ASSERT_NE (r.sample, nullptr) << r.message;
        EXPECT_EQ (r.sample->numFrames(), 4800);
        // A 16-bit step is about 0.00003, so this tolerance covers rounding but not a wrong
        // channel, scale or frame.
        EXPECT_NEAR (r.sample->audio.getSample (0, 100), tone (0, 100), 1.0e-4f);
    }

    // Exactly 16 frames; 64.0 exactly.
    HandWave sixteen;
    sixteen.frames = 16;
    EXPECT_NE (vesk::loadSampleFile (sixteen.write (folder / "16.wav")).sample, nullptr);
    HandWave loudest;
    loudest.formatTag = 3;
    loudest.bits = 32;
    // Negative on purpose: the limit applies to the magnitude, and 64 itself is still allowed.
    loudest.sample = [] (int, int i) { return i == 3 ? -64.0f : 0.0f; };
    EXPECT_NE (vesk::loadSampleFile (loudest.write (folder / "64.wav")).sample, nullptr);

    // Five channels: the first two, as stereo.
    const auto five = vesk::loadSampleFile (
        writeWav (folder / "five.wav", 5, 48000.0, 1000, 24, [] (int c, int) { return 0.1f * (float)(c + 1); }));
    ASSERT_NE (five.sample, nullptr);
    EXPECT_EQ (five.sample->numChannels(), 2);
    // Channel c holds 0.1 × (c + 1), so 0.1 and 0.2 prove that the first two were taken as they
    // are, not mixed with the others.
    EXPECT_NEAR (five.sample->audio.getSample (0, 10), 0.1f, 1.0e-5f);
    EXPECT_NEAR (five.sample->audio.getSample (1, 10), 0.2f, 1.0e-5f);
    EXPECT_EQ (five.detail, "used channels 1-2 of 5");

    // Sixty seconds: the first 2,097,152 frames.
    const auto minute = vesk::loadSampleFile (writeWav (folder / "minute.wav", 1, 48000.0, 48000 * 60, 16, silence()));
    ASSERT_NE (minute.sample, nullptr);
    // A minute has 2,880,000 frames; the 2,097,152 that are kept last 43.69 s at 48 kHz, shown as
    // 43.7.
    EXPECT_EQ (minute.sample->numFrames(), 2097152);
    EXPECT_EQ (minute.detail, "Loaded the first 43.7 s");
    const auto minute3 =
        vesk::loadSampleFile (writeWav (folder / "minute3.wav", 3, 48000.0, 48000 * 60, 16, silence()));
    // Both notes apply here, and the one about length comes first.
    EXPECT_EQ (minute3.detail, "Loaded the first 43.7 s / used channels 1-2 of 3");

    // The forms JUCE 7's reader refuses, through the reader of our own.
    HandWave doubles;
    doubles.formatTag = 3;
    doubles.bits = 64;
    doubles.channels = 2;
    doubles.frames = 2000;
    // The channels differ, so swapped or wrongly interleaved channels would show below.
    doubles.sample = [] (int c, int i) { return c == 0 ? 0.001f * (float)(i % 100) : -0.5f; };
    HandWave bw64;
    bw64.container = "BW64";
    bw64.bits = 24;
    bw64.frames = 2000;
    bw64.sample = [] (int, int i) { return 0.25f * (float)std::sin (i * 0.01); };
    // A copy in which only the container changes, so a failure here points to the wide header and
    // not to the sample format.
    HandWave bw64Doubles = doubles;
    bw64Doubles.container = "BW64";
    for (const auto& [form, file] :
         { std::pair<const char*, juce::File>{ "64-bit float", doubles.write (folder / "f64.wav") },
           { "BW64", bw64.write (folder / "bw64.wav") },
           { "BW64 64-bit float", bw64Doubles.write (folder / "bw64f64.wav") } })
    {
        const auto r = vesk::loadSampleFile (file);
        ASSERT_NE (r.sample, nullptr) << form << ": " << r.message;
        EXPECT_EQ (r.sample->numFrames(), 2000) << form;
    }
    const auto f64 = vesk::loadSampleFile (folder / "f64.wav");
    // Equality is exact because a float widened to a double and narrowed again keeps its value.
    EXPECT_EQ (f64.sample->audio.getSample (0, 57), doubles.sample (0, 57));
    EXPECT_EQ (f64.sample->audio.getSample (1, 57), -0.5f);
    const auto b24 = vesk::loadSampleFile (folder / "bw64.wav");
    // Frame 150 has the angle 150 × 0.01 = 1.5. A 24-bit step is about 0.00000012, well inside the
    // tolerance.
    EXPECT_NEAR (b24.sample->audio.getSample (0, 150), 0.25f * (float)std::sin (1.5), 1.0e-6f);

    // FLAC takes any depth from 4 to 32 bits.
    const auto twelve = vesk::loadSampleFile (writeFlacBits (folder / "twelve.flac", 12, 3000, 48000.0, tone));
    ASSERT_NE (twelve.sample, nullptr) << twelve.message;
    // One 12-bit step is 1/2048, about 0.0005, so the tolerance has to be wider than for the
    // 16-bit files.
    EXPECT_NEAR (twelve.sample->audio.getSample (0, 100), tone (0, 100), 1.0e-3f);
    EXPECT_EQ (twelve.sample->sampleRate, 48000.0);

    // An embedded block of exactly 16 MiB decodes.
    auto block = flacBlock (4800, tone);
    // The rest is filled with zeros behind the FLAC stream, so decoding must also cope with bytes
    // after the last audio frame.
    block.setSize (16777216, true);
    EXPECT_NE (vesk::loadEmbeddedSample (block).sample, nullptr);
}

// A ds64 chunk giving a data size larger than any file: the frames that are
// there load.
TEST (VeskSampleImport, AWideDataSizePastAnyFileReadsWhatIsThere)
{
    talvane::test::TempFolder folder;
    HandWave wave;
    wave.container = "BW64";
    wave.frames = 2000;
    wave.sample = sineAt (440.0, 48000.0, 0.25f);
    const auto file = wave.write (folder / "claims.wav");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // The largest 64-bit value: adding even a chunk's offset to it would overflow, so it has to be
    // limited by the real file length first. The swap keeps the field little-endian on any host.
    const auto claimed = juce::ByteOrder::swapIfBigEndian (std::numeric_limits<juce::int64>::max());
    // Offset 28 is the 12-byte file header, 8 bytes of chunk name and size, and the 8-byte RIFF
    // size.
    bytes.copyFrom (&claimed, 28, sizeof (claimed)); // the ds64 chunk's data size
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto r = vesk::loadSampleFile (file);
    ASSERT_NE (r.sample, nullptr) << r.message;
    EXPECT_EQ (r.sample->numFrames(), 2000);
    EXPECT_NEAR (r.sample->audio.getSample (0, 100), wave.sample (0, 100), 1.0e-4f);
}

TEST (VeskSampleImport, RootKeyFromTheFileOrFromTheAudio)
{
    talvane::test::TempFolder folder;
    const auto a220 = sineAt (220.0, 48000.0);

    const auto detected = vesk::loadSampleFile (writeWav (folder / "a220.wav", 1, 48000.0, 48000, 24, a220));
    ASSERT_NE (detected.sample, nullptr);
    // 440 Hz is note 69, so 220 Hz, an octave lower, is 57.
    EXPECT_EQ (detected.sample->rootNote, 57);
    EXPECT_TRUE (detected.rootDetected);
    EXPECT_FALSE (detected.rootFromFile);
    // So narrow a tolerance fits the exact frequency of note 57 rather than a raw estimate from
    // the audio.
    EXPECT_NEAR (detected.sample->rootFrequency, 220.0, 1.0e-9);

    const auto quiet = vesk::loadSampleFile (writeWav (folder / "silence.wav", 1, 48000.0, 48000, 16, silence()));
    // Without a pitch to find, the note falls back to 60 and neither flag is set.
    EXPECT_EQ (quiet.sample->rootNote, 60);
    EXPECT_FALSE (quiet.rootDetected || quiet.rootFromFile);

    const auto tagged =
        vesk::loadSampleFile (writeWav (folder / "tagged.wav", 1, 48000.0, 48000, 24, a220, samplerMetadata (72)));
    // The audio is still the 220 Hz tone, which would give 57; the note in the file wins and
    // detection is not reported.
    EXPECT_EQ (tagged.sample->rootNote, 72);
    EXPECT_TRUE (tagged.rootFromFile);
    EXPECT_FALSE (tagged.rootDetected);

    // An embedded block never detects.
    const auto embedded = vesk::loadEmbeddedSample (flacBlock (48000, a220));
    // The same tone gave 57 as a file, so 60 here is the default and not a measurement.
    EXPECT_EQ (embedded.sample->rootNote, 60);
    EXPECT_FALSE (embedded.rootDetected);

    // Values that are not 0..127 are ignored, and the file then detects.
    const struct
    {
        // This function only parses: 128 passes although it is no MIDI note, and the range is
        // checked by the import. Signs, stray letters, empty text and ten digits give the fallback
        // of -1, while nine digits and surrounding blanks are accepted.
        const char* value;
        int expected;
    } values[] = { { "72", 72 },        { " 64 ", 64 }, { "-5", -1 },   { "1x", -1 },
                   { "+3", -1 },        { "", -1 },     { "128", 128 }, { "123456789", 123456789 },
                   { "1234567890", -1 } };
    for (const auto& v : values)
    {
        juce::StringPairArray m;
        m.set ("MidiUnityNote", v.value);
        EXPECT_EQ (vesk::readMetadataInt (m, "MidiUnityNote", -1), v.expected) << v.value;
    }
    HandWave outOfRange;
    outOfRange.frames = 48000;
    outOfRange.bits = 24;
    outOfRange.sample = a220;
    // Parses as a number but is outside 0 to 127, so the import must go on to detection and find
    // 57 again.
    outOfRange.unityNote = 128;
    const auto redetected = vesk::loadSampleFile (outOfRange.write (folder / "128.wav"));
    EXPECT_EQ (redetected.sample->rootNote, 57);
    EXPECT_TRUE (redetected.rootDetected);
}

TEST (VeskSampleImport, TheFirstLoopIsTakenWhenItIsUsable)
{
    talvane::test::TempFolder folder;
    const struct
    {
        // The file names the last frame of the loop, the sample the frame after it, so 5000
        // becomes 5001. A start of 0 is refused. 100 to 116 holds 17 frames and is too short,
        // while 18 are enough. Of 48000 frames the loop may end at 47997 but not at 47998. A
        // refused loop is stored as 0 and 0.
        int start, end;
        int loopStart, loopEnd;
    } cases[] = { { 100, 5000, 100, 5001 }, { 0, 5000, 0, 0 },    { 100, 116, 0, 0 },
                  { 100, 117, 100, 118 },   { 100, 47997, 0, 0 }, { 100, 47996, 100, 47997 } };
    for (const auto& c : cases)
    {
        const auto r = vesk::loadSampleFile (writeWav (folder / "loop.wav", 1, 48000.0, 48000, 16, sineAt (220, 48000),
                                                       samplerMetadata (60, c.start, c.end)));
        ASSERT_NE (r.sample, nullptr);
        EXPECT_EQ (r.sample->loopStart, c.loopStart) << c.start << "-" << c.end;
        EXPECT_EQ (r.sample->loopEnd, c.loopEnd) << c.start << "-" << c.end;
    }

    // AIFF keeps its loops as marker identifiers: none reach the sample.
    juce::AiffAudioFormat aiff;
    juce::StringPairArray m;
    m.set ("MidiUnityNote", "62");
    m.set ("NumSampleLoops", "2");
    m.set ("Loop0Type", "1");
    // These are marker numbers, not frame positions; taken as positions they would give a loop
    // from frame 1 to 2.
    m.set ("Loop0StartIdentifier", "1");
    m.set ("Loop0EndIdentifier", "2");
    const auto fromAiff =
        vesk::loadSampleFile (writeWithJuce (folder / "loop.aif", aiff, 1, 48000.0, 48000, 16, sineAt (220, 48000), m));
    ASSERT_NE (fromAiff.sample, nullptr);
    EXPECT_EQ (fromAiff.sample->loopStart, 0);
    EXPECT_EQ (fromAiff.sample->loopEnd, 0);
}
