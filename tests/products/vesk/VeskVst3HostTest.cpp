/*
 * Drives the built plug-in through a host object and judges it from outside, by its audio, its
 * saved state and its heap use. The tests obtain a prepared instance from load, bring its
 * parameters to a known state and then feed it MIDI and audio buffers block by block. Session data
 * travels as XML: a saved state is edited, restored into a second instance and saved again for
 * comparison. Heap use is judged by the address of each recorded caller, which fileHolding traces
 * to the loaded binary it lies in, so allocations by the test program can be told from others.
 */
#include "tests/host/PluginHost.h"
#include "tests/products/vesk/VeskSignals.h"
#include "tests/support/CountingAllocator.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <dlfcn.h>

// The built VST3 as a host plays it: pitch, a session with an embedded sample
// and a tuning, a held chord at every rate and block size with every
// parameter at its extremes and every effect on, and a block process that
// never touches the heap with the rack and all 64 voices sounding.

using talvane::test::PluginHost;

using vesk::test::crossingFrequency;

namespace
{
juce::File bundle()
{
    return talvane::test::bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR));
}

// Reports a failed load with EXPECT and returns null, because gtest's ASSERT macros cannot be used
// in a function that returns a value. Callers must check the pointer before using it. The block
// size given here is the largest one the caller will send to processBlock.
std::unique_ptr<juce::AudioPluginInstance> load (PluginHost& host, double rate, int block)
{
    juce::String error;
    auto plugin = host.load (bundle(), rate, block, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin != nullptr)
        plugin->prepareToPlay (rate, block);
    return plugin;
}

// A new instance plays the factory sound "Slow Pour"; these checks start from
// every parameter at its default instead (its routes then have no depth).
void startFromDefaults (juce::AudioPluginInstance& plugin)
{
    // Parameters already at their default are skipped, so the host is notified only of real
    // changes.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getValue() != parameter->getDefaultValue())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
}

bool clean (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Subnormal numbers fail as well as NaN and infinity: a non-zero value below FLT_MIN,
            // about 1.18e-38, is rejected. Exact zero passes, so a silent buffer returns true and
            // a test that needs sound must check for it separately.
            const float v = buffer.getSample (c, i);
            if (!std::isfinite (v) || (v != 0.0f && std::abs (v) < FLT_MIN))
                return false;
        }
    return true;
}

const char* const kEffectSwitches[] = { "EQ On",      "Compressor On", "Saturation On", "Chorus On", "Phaser On",
                                        "Flanger On", "Delay On",      "Reverb On",     "Utility On" };

void switchEveryEffectOn (juce::AudioPluginInstance& plugin)
{
    // A failed ASSERT returns from this helper only, so the calling test carries on with the
    // failure recorded and the remaining switches untouched.
    for (const auto* name : kEffectSwitches)
        ASSERT_TRUE (talvane::test::setParameter (plugin, name, 1.0f)) << name;
}

// A second of a 440 Hz sine as 24-bit FLAC, in standard Base64.
juce::String flacSineText (std::int64_t& bytes)
{
    juce::MemoryBlock block;
    {
        // The writer takes ownership of the stream, hence the raw new. The inner scope matters:
        // destroying the writer finishes the FLAC data and deletes the stream, which trims the
        // block to the bytes written. Reading the block before that point would give an incomplete
        // file and a wrong size.
        auto* stream = new juce::MemoryOutputStream (block, false);
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream, 48000.0, 1, 24, {}, 0));
        juce::AudioBuffer<float> sine (1, 48000);
        for (int i = 0; i < 48000; ++i)
            sine.setSample (0, i, 0.5f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 48000.0));
        writer->writeFromAudioSampleBuffer (sine, 0, 48000);
    }
    bytes = (std::int64_t)block.getSize();
    return juce::Base64::toBase64 (block.getData(), block.getSize());
}

// Returns the base address at which the binary containing the address is loaded, not a file name.
// Two addresses belong to the same program or shared library when their results are equal. A null
// address, or one that dladdr cannot place, gives null.
const void* fileHolding (const void* address)
{
    Dl_info info{};
    return address != nullptr && dladdr (address, &info) != 0 ? info.dli_fbase : nullptr;
}
} // namespace

TEST (VeskVst3Host, NoteA4OnAnAnalogSineSoundsAt440Hz)
{
    PluginHost host;
    auto plugin = load (host, 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    startFromDefaults (*plugin);
    // Values are normalised from 0 to 1, so a choice is picked by its position in the range. Both
    // drift settings go to zero because the pitch check below leaves no room for detuning.
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Osc 1 Engine", 0.5f)); // "Analog"
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Osc 1 Shape", 0.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Drift", 0.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Drift Variance", 0.0f));

    juce::AudioBuffer<float> all (2, 48000), block (2, 512);
    // Only whole blocks are rendered: 48000 / 512 gives 93 of them, which fill 47616 samples. The
    // remaining 384 samples of the buffer are never written, so the measurement below stops at
    // 47616.
    for (int start = 0; start + 512 <= 48000; start += 512)
    {
        juce::MidiBuffer midi;
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8)100), 0);
        block.clear();
        plugin->processBlock (block, midi);
        all.copyFrom (0, start, block, 0, 0, 512);
    }
    // Measuring starts at sample 4800, 0.1 s in, to leave out the start of the note. The tolerance
    // is tight: one cent at 440 Hz is about 0.25 Hz, so 0.1 Hz is less than half a cent. The
    // magnitude check that follows covers the next 0.1 s and rules out a near-silent result.
    EXPECT_NEAR (crossingFrequency (all.getReadPointer (0), 4800, 47616, 48000.0), 440.0, 0.1);
    EXPECT_GT (all.getMagnitude (0, 4800, 4800), 0.1f);
    plugin->releaseResources();
}

// A session holding an embedded sample (a 440 Hz sine, root 69) and a
// five-note scale: restored, it plays key 65 an octave above key 60 of the
// scale (523.25 Hz) from the sample, and saves the same sample and scale back.
TEST (VeskVst3Host, ASessionKeepsItsEmbeddedSampleAndTuning)
{
    // Five equal steps of 240 cents, closed by the 2/1 octave. Key 65 lies five degrees above key
    // 60 and so lands on 2/1. In ordinary twelve-note tuning the same key would sound at about
    // 349.23 Hz, so the pitch check fails if the scale is not applied.
    const juce::String scale = "Five steps\n5\n240.0\n480.0\n720.0\n960.0\n2/1\n";
    PluginHost host;
    auto first = load (host, 48000.0, 512);
    ASSERT_NE (first, nullptr);
    startFromDefaults (*first);
    // The first instance serves only to supply a valid state at default values; the sample and the
    // tuning are added to its XML, and a second instance restores the result.
    const auto blank = talvane::test::saveState (*first);
    auto xml = talvane::test::pluginStateXml (blank);
    ASSERT_NE (xml, nullptr);

    std::int64_t bytes = 0;
    const auto text = flacSineText (bytes);
    auto* sample = xml->createNewChildElement ("SAMPLES")->createNewChildElement ("SAMPLE");
    sample->setAttribute ("slot", 1);
    sample->setAttribute ("name", "sine.flac");
    sample->setAttribute ("path", "");
    sample->setAttribute ("root", 69);
    sample->setAttribute ("loopStart", 0);
    sample->setAttribute ("loopEnd", 0);
    sample->setAttribute ("gain", 1.0);
    auto* embedded = sample->createNewChildElement ("EMBEDDED");
    embedded->setAttribute ("format", "flac");
    embedded->setAttribute ("bytes", juce::String (bytes));
    embedded->addTextElement (text);
    auto* tuning = xml->createNewChildElement ("TUNING");
    tuning->setAttribute ("sclName", "five.scl");
    tuning->setAttribute ("kbmName", "");
    tuning->createNewChildElement ("SCL")->addTextElement (scale);
    const auto session = talvane::test::withPluginState (blank, *xml);
    ASSERT_GT (session.getSize(), 0u);

    auto plugin = load (host, 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    talvane::test::restoreState (*plugin, session);
    // These are set after the restore because the session was built from default values, and a
    // restore that follows them could put those back.
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Osc 1 Engine", 1.0f)); // "Sample"
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Drift", 0.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Drift Variance", 0.0f));

    juce::AudioBuffer<float> all (2, 24064), block (2, 512);
    for (int start = 0; start + 512 <= all.getNumSamples(); start += 512)
    {
        juce::MidiBuffer midi;
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 65, (juce::uint8)100), 0);
        block.clear();
        plugin->processBlock (block, midi);
        all.copyFrom (0, start, block, 0, 0, 512);
    }
    // The root of 69 means that the 440 Hz sine is read about 1.19 times faster to reach 523.25
    // Hz. At that speed its 48000 samples last some 40000 output samples, well beyond the 24064
    // rendered, so the measurement never runs past the end of the sample.
    EXPECT_NEAR (crossingFrequency (all.getReadPointer (0), 4800, 24000, 48000.0), 2.0 * 261.6255653, 0.5);

    auto again = talvane::test::pluginStateXml (talvane::test::saveState (*plugin));
    ASSERT_NE (again, nullptr);
    const auto* savedSample = again->getChildByName ("SAMPLES");
    ASSERT_NE (savedSample, nullptr);
    const auto* savedEmbedded = savedSample->getChildElement (0)->getChildByName ("EMBEDDED");
    ASSERT_NE (savedEmbedded, nullptr);
    // The text is compared character by character, so the saved FLAC data must be the same bytes
    // that went in; a fresh encoding that merely sounds the same would not be enough if its bytes
    // differed.
    EXPECT_EQ (savedEmbedded->getAllSubText(), text);
    EXPECT_EQ (savedEmbedded->getStringAttribute ("bytes"), juce::String (bytes));
    EXPECT_EQ (again->getChildByName ("TUNING")->getChildByName ("SCL")->getAllSubText(), scale);
    plugin->releaseResources();
    first->releaseResources();
}

// Every parameter at its top, its bottom and random points, with the nine
// effects on and a chord of eight notes held, at each rate and through block
// sizes from 1 to 4096.
TEST (VeskVst3Host, AHeldChordStaysFiniteAtExtremesFrom22kTo192k)
{
    constexpr int kBlockSizes[] = { 1, 3, 17, 64, 480, 1024, 4096 };
    PluginHost host;
    for (double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        auto plugin = load (host, rate, 4096);
        ASSERT_NE (plugin, nullptr);
        auto& parameters = plugin->getParameters();
        // Seeding from the rate makes the random setting repeatable from run to run, yet different
        // for each rate.
        juce::Random random ((juce::int64)rate);
        juce::AudioBuffer<float> buffer (2, 4096);

        for (int setting = 0; setting < 3; ++setting)
        {
            for (int i = 0; i < std::min (381, parameters.size()); ++i)
                parameters[i]->setValueNotifyingHost (setting == 0 ? 1.0f : setting == 1 ? 0.0f : random.nextFloat());
            // Must follow the loop above: the setting that puts parameters at 0 also turns the
            // effect switches off, and the random one leaves them at any value.
            switchEveryEffectOn (*plugin);

            bool chordOn = false;
            for (int blockSize : kBlockSizes)
            {
                // At least four blocks, or 50 ms if that is longer. At 22050 Hz, blocks of 1 run
                // for 1102 samples, while blocks of 4096 run for 16384.
                const int total = std::max (blockSize * 4, (int)(rate * 0.05));
                for (int done = 0; done < total; done += blockSize)
                {
                    juce::MidiBuffer midi;
                    // The chord is sent once per setting, in the first block, and held through the
                    // later block sizes. Its keys run from 40 to 75 in fourths, alternating
                    // between channels 1 and 2, which is why both channels get an all-notes-off at
                    // the end.
                    if (!chordOn)
                        for (int n = 0; n < 8; ++n)
                            midi.addEvent (juce::MidiMessage::noteOn (1 + n % 2, 40 + 5 * n, (juce::uint8)110), 0);
                    chordOn = true;
                    // A view on the first blockSize samples of the shared buffer; it refers to
                    // that memory and does not copy it.
                    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, blockSize);
                    view.clear();
                    plugin->processBlock (view, midi);
                    ASSERT_TRUE (clean (view)) << "rate " << rate << ", setting " << setting << ", block " << blockSize;
                }
            }
            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            off.addEvent (juce::MidiMessage::allNotesOff (2), 0);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 64);
            plugin->processBlock (view, off);
        }
        plugin->releaseResources();
    }
}

TEST (VeskVst3Host, TheRackAndSixtyFourVoicesNeverAllocateInTheBlockProcess)
{
    {
        talvane::test::ScopedAllocationCounter probe;
        // The volatile pointer keeps the compiler from removing the new and delete pair. The
        // expected count of 1 also shows that the delete is not counted.
        int* volatile p = new int (1);
        delete p;
        ASSERT_EQ (probe.count(), 1) << "the counting allocator is not in place";
    }

    PluginHost host;
    auto plugin = load (host, 48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    // The module's own allocations reach the counter (its state writer
    // allocates), or a count of none below would prove nothing.
    const void* module = nullptr;
    // RTLD_NOLOAD yields a handle only if the host has already loaded this module, and never loads
    // a second one. The handle is needed just long enough to find the address of an exported
    // function; dlclose then gives back the reference taken here, and the host's own keeps the
    // module loaded.
    if (void* handle =
            dlopen (bundle().getChildFile ("Contents/x86_64-linux/Vesk Synthesizer.so").getFullPathName().toRawUTF8(),
                    RTLD_NOW | RTLD_NOLOAD))
    {
        module = fileHolding (dlsym (handle, "GetPluginFactory"));
        dlclose (handle);
    }
    ASSERT_NE (module, nullptr) << "the plug-in module is not loaded";
    {
        talvane::test::ScopedAllocationCounter counter;
        talvane::test::saveState (*plugin);
        bool fromModule = false;
        // The count can exceed the number of callers recorded, so the loop stops at whichever is
        // smaller.
        for (int i = 0; i < std::min (counter.count(), talvane::test::ScopedAllocationCounter::kRecordedCallers); ++i)
            fromModule = fromModule || fileHolding (counter.caller (i)) == module;
        ASSERT_TRUE (fromModule) << "the plug-in module's operator new is not the counting one";
    }

    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Voices", 1.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Osc 2 On", 1.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Osc 1 Unison", 0.5f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Filter 2 On", 1.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Filter 2 Model", 1.0f)); // Glass
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Clipper", 1.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Bass Mono", 0.5f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Voice Drive", 1.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Delay Diffuse", 0.7f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Reverb Shimmer", 0.5f));
    switchEveryEffectOn (*plugin);

    // An address inside this test marks the test program itself. Allocations called from that
    // binary are left out below, while callers in the plug-in, or in any other library, count
    // against it.
    const void* testProgram = fileHolding (reinterpret_cast<const void*> (&fileHolding));
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    int allocations = 0;
    int sounding = 0;
    for (int block = 0; block < 200; ++block)
    {
        midi.clear();
        // Eight notes in each of the first eight blocks give 64 different keys, 24 to 87, and no
        // note-off follows.
        if (block < 8)
            for (int n = 0; n < 8; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 24 + block * 8 + n, (juce::uint8)100), n * 7);
        // The sustain pedal goes down late in the run, so a controller event is handled under the
        // counter too.
        if (block == 150)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 3);
        // Block lengths vary between 1 and 512: block 0 has 1 sample, block 1 has 38 and block 14
        // has 7.
        const int n = 1 + (block * 37) % 512;
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        // Created after the MIDI and the view are ready, so that it spans the block process and
        // not the test's own preparation.
        talvane::test::ScopedAllocationCounter counter;
        plugin->processBlock (view, midi);
        for (int i = 0; i < std::min (counter.count(), talvane::test::ScopedAllocationCounter::kRecordedCallers); ++i)
            if (fileHolding (counter.caller (i)) != testProgram)
                ++allocations;
        // A flag rather than a count: it stays 1 once a block has non-zero output. This form of
        // getMagnitude takes a start and a length and looks at both channels.
        sounding = std::max (sounding, view.getMagnitude (0, n) > 0.0f ? 1 : 0);
    }
    EXPECT_EQ (allocations, 0) << "allocations in the plug-in's block process";
    EXPECT_EQ (sounding, 1);
    plugin->releaseResources();
}
