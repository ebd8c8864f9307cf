/*
 * Drives the processor in-process, without a plugin host, and checks what it answers and what it
 * leaves behind after a block. Some tests call finishBlock directly with known samples to look at
 * the output stage alone; others go through processBlock to follow tempo and notes. Results are
 * read from the processor's published values, its analysis ring and its keyboard bridge. Tests
 * that render audio call prepareToPlay first, and each test builds its own processor so no state
 * carries over.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Reports a tempo and leaves the other position fields unset. The processor is given its address,
// so it has to stay alive for as long as it is installed.
struct FixedTempo : juce::AudioPlayHead
{
    double bpm = 120.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
};

// lowestVelocity is both input and output: the caller sets a starting value such as 127 and it can
// only go down. JUCE's isNoteOn is false for a note-on with velocity 0, so such events are not
// counted.
int countNoteOns (const juce::MidiBuffer& midi, int* lowestVelocity = nullptr)
{
    int count = 0;
    for (const auto event : midi)
        if (event.getMessage().isNoteOn())
        {
            ++count;
            if (lowestVelocity != nullptr)
                *lowestVelocity = std::min (*lowestVelocity, (int)event.getMessage().getVelocity());
        }
    return count;
}
} // namespace

TEST (VeskProcessor, HostFacingAnswers)
{
    VeskAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Vesk Synthesizer");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.1);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.supportsMPE());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    // An index beyond the single program still gets the name.
    EXPECT_EQ (processor.getProgramName (5), "Default");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);

    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));
    layout.outputBuses.clear();
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));

    // Inputs a host offers are not looked at.
    juce::AudioProcessor::BusesLayout withInput;
    withInput.inputBuses.add (juce::AudioChannelSet::mono());
    withInput.outputBuses.add (juce::AudioChannelSet::stereo());
    // Asked directly, because checkBusesLayoutSupported first compares bus counts with the
    // processor's own and would refuse the extra input bus before this rule is reached.
    EXPECT_TRUE (processor.isBusesLayoutSupported (withInput));
}

TEST (VeskProcessor, ANaNInOneChannelBecomesZeroAndTheRestIsKept)
{
    VeskAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, 0.25f);
        buffer.setSample (1, i, 0.5f);
    }
    // The two bad samples sit in different channels and at different positions, so the checks
    // below can show that the other channel at index 7 and the next sample in the same channel
    // keep their values.
    buffer.setSample (1, 7, std::nanf (""));
    buffer.setSample (0, 9, INFINITY);
    processor.finishBlock (buffer);

    EXPECT_EQ (buffer.getSample (1, 7), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 9), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 7), 0.25f);
    EXPECT_EQ (buffer.getSample (1, 8), 0.5f);
    // The peak follows the louder channel: 0.5 is about -6.02 dB. The infinity must be gone before
    // the peak is taken, or it would show here.
    EXPECT_NEAR (processor.outputPeakDb.load(), 20.0f * std::log10 (0.5f), 1.0e-4f);

    float newest[2];
    processor.readAnalysis (newest, 2);
    // The ring holds the mean of the two channels, (0.25 + 0.5) / 2 = 0.375. The write position
    // advances once per frame, so 64 stereo frames give 64, not 128.
    EXPECT_FLOAT_EQ (newest[1], 0.375f);
    EXPECT_EQ (processor.analysisWritePos.load(), 64u);
}

TEST (VeskProcessor, AMonoBufferFeedsTheRingUnchanged)
{
    VeskAudioProcessor processor;
    processor.prepareToPlay (48000.0, 16);
    juce::AudioBuffer<float> buffer (1, 16);
    for (int i = 0; i < 16; ++i)
        buffer.setSample (0, i, 0.01f * (float)i);
    processor.finishBlock (buffer);

    float newest[16];
    // The ramp gives each sample its own value, so this also fixes the order: readAnalysis returns
    // the oldest of the requested samples first.
    processor.readAnalysis (newest, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ (newest[i], 0.01f * (float)i);
}

TEST (VeskProcessor, SilenceReadsMinus100AndAnOutputGainScales)
{
    VeskAudioProcessor processor;
    auto* gain = processor.parameters.getParameter ("outGain");
    gain->setValueNotifyingHost (gain->convertTo0to1 (-6.0f));
    processor.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    processor.finishBlock (buffer);
    // Silence has no finite level in decibels, so the meter reads a floor of -100 instead of minus
    // infinity.
    EXPECT_EQ (processor.outputPeakDb.load(), -100.0f);

    for (int i = 0; i < 64; ++i)
        buffer.setSample (0, i, 1.0f);
    processor.finishBlock (buffer);
    // -6 dB is a factor of about 0.501. The last sample of the block is the one compared.
    EXPECT_NEAR (buffer.getSample (0, 63), std::pow (10.0f, -6.0f / 20.0f), 1.0e-5f);
    // The bottom of the range is a true mute: the plain formula would give 10^(-100/20) = 0.00001
    // rather than 0.
    EXPECT_EQ (VeskAudioProcessor::outputGainFor (-100.0f), 0.0f);
}

TEST (VeskProcessor, HostTempoIsTakenWithin20To999)
{
    struct Case
    {
        double offered, kept;
    };
    // Both limits are inclusive. A tempo outside them is not clamped to the nearest limit: 19.9
    // and 1000 both leave the 120 default in place.
    const Case cases[] = { { 19.9, 120.0 }, { 20.0, 20.0 }, { 999.0, 999.0 }, { 1000.0, 120.0 }, { 97.5, 97.5 } };
    for (const auto& c : cases)
    {
        // A new processor for each case keeps a tempo accepted earlier from being mistaken for the
        // default.
        VeskAudioProcessor processor;
        FixedTempo head;
        head.bpm = c.offered;
        processor.setPlayHead (&head);
        processor.prepareToPlay (48000.0, 32);
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.getHostTempo(), c.kept) << c.offered;
        // The play head is declared after the processor and so is destroyed first; detaching it
        // keeps the processor from holding a dangling pointer.
        processor.setPlayHead (nullptr);
    }
}

TEST (VeskProcessor, SixHundredKeyboardNotesGive511AndNoneCarriesVelocityZero)
{
    VeskAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    // All 600 notes are queued before any block runs, so 89 of them do not come through. The first
    // has velocity 0.001, which scales to about 0.13 of 127 and would round to 0, a note-off in
    // MIDI. The lowest velocity of 1 below shows that this note was kept and raised.
    for (int i = 0; i < 600; ++i)
        processor.keyboardState.noteOn (1, i % 128, i == 0 ? 0.001f : 0.8f);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer host;
    processor.processBlock (buffer, host);
    int lowest = 127;
    EXPECT_EQ (countNoteOns (processor.keyboardBridge.midi, &lowest), 511);
    EXPECT_EQ (lowest, 1);
    EXPECT_TRUE (host.isEmpty()); // the host's buffer is left as it came
}

TEST (VeskProcessor, AHostNoteIsShownOnTheKeyboardAndNotPlayedTwice)
{
    VeskAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer host;
    host.addEvent (juce::MidiMessage::noteOn (3, 64, (juce::uint8)100), 5);
    host.addEvent (juce::MidiMessage::noteOn (3, 67, (juce::uint8)100), 6);
    host.addEvent (juce::MidiMessage::noteOn (3, 67, (juce::uint8)0), 7); // shown as a note-off
    processor.processBlock (buffer, host);
    // All three events wait here, including the velocity-0 one, until showHostNotes passes them to
    // the keyboard state.
    EXPECT_EQ (processor.keyboardBridge.pendingHostNotes(), 3);

    processor.keyboardBridge.showHostNotes();
    EXPECT_TRUE (processor.keyboardState.isNoteOn (3, 64));
    EXPECT_FALSE (processor.keyboardState.isNoteOn (3, 67));
    // Changing the keyboard state normally queues a note for playing. Notes that came from the
    // host must not enter that queue, or the next block would sound them a second time.
    EXPECT_EQ (processor.keyboardBridge.pendingKeyboardNotes(), 0);

    juce::MidiBuffer none;
    processor.processBlock (buffer, none);
    EXPECT_EQ (countNoteOns (processor.keyboardBridge.midi), 0);
}

TEST (VeskProcessor, StateRoundTripsUnderItsRoot)
{
    VeskAudioProcessor source;
    auto* cutoff = source.parameters.getParameter ("flt1Cutoff");
    cutoff->setValueNotifyingHost (cutoff->convertTo0to1 (700.0f));
    juce::MemoryBlock blob;
    source.getStateInformation (blob);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int)blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VESK");
    EXPECT_EQ (xml->getIntAttribute ("stateVersion"), 4);

    VeskAudioProcessor target;
    target.setStateInformation (blob.getData(), (int)blob.getSize());
    // The raw value is in the parameter's own units, not 0 to 1. The tolerance allows for rounding
    // on the way through the normalised form.
    EXPECT_NEAR (target.parameters.getRawParameterValue ("flt1Cutoff")->load(), 700.0f, 0.1f);

    // A foreign blob changes nothing.
    juce::MemoryBlock foreign;
    // The blob is well formed and differs in its root tag, so it is the tag that gets it refused.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OTHER"), foreign);
    target.setStateInformation (foreign.getData(), (int)foreign.getSize());
    EXPECT_NEAR (target.parameters.getRawParameterValue ("flt1Cutoff")->load(), 700.0f, 0.1f);
}

TEST (VeskProcessor, ANewInstanceHasAnEmptyUndoHistory)
{
    // createProcessor hands over a raw pointer, which the unique_ptr owns; the cast pointer below
    // is a view of the same object. Setting up the parameters must not leave a step the user could
    // undo.
    std::unique_ptr<juce::AudioProcessor> processor (vesk::createProcessor());
    auto* vesk = dynamic_cast<VeskAudioProcessor*> (processor.get());
    ASSERT_NE (vesk, nullptr);
    EXPECT_FALSE (vesk->undoManager.canUndo());
}
