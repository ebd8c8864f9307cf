/*
 * Turns host and on-screen keyboard MIDI into the synthesizer's stereo output and publishes level
 * and waveform data for the editor. In a block, host events are copied into the bridge's buffer,
 * keyboard events are drained into it, the engine renders, and finishBlock applies the gain and
 * fills the peak and the analysis ring. The audio thread writes the ring without locks;
 * analysisClaimPos and analysisWritePos let copyAnalysisWindow notice a block that began during
 * its copy. The constructor binds the parameter pointers that prepareToPlay and processBlock then
 * read, so binding has to come first.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"

#include "products/vesk/ProductIdentity.h"
#include "products/vesk/library/FactoryBank.h"
#include "products/vesk/ui/art/ArtLocator.h"

#include <cmath>

VeskAudioProcessor::VeskAudioProcessor()
    : talvane::ProductProcessor ({ vesk::productIdentity, vesk::parameterTable(),
                                   BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                   true })
{
    // readAnalysis does not check how much has been written, so unwritten slots must already read
    // as silence.
    for (auto& sample : analysisRing)
        sample.store (0.0f, std::memory_order_relaxed);
    outputGain.setCurrentAndTargetValue (0.0f);

    // The pointer is kept so that the audio thread can read the gain without looking the ID up by
    // string.
    outGainValue = parameters.getRawParameterValue ("outGain");
    jassert (outGainValue != nullptr);
    const auto missing = engine.bindParameters ([this] (const juce::String& id) -> vesk::ParamRef
                                                { return parameters.getRawParameterValue (id); });
    jassert (missing.isEmpty());
    juce::ignoreUnused (missing);
    publishRoutes();
    publishFxOrder();

    resolveArtworkFolder();
}

// The editor's artwork location is found (and the search logged) here, once
// per process, when the first instance is created rather than when a window
// first opens. An empty result changes nothing in the processor.
void VeskAudioProcessor::resolveArtworkFolder()
{
    juce::ignoreUnused (vesk::ui::art::artworkFolder());
}

VeskAudioProcessor::~VeskAudioProcessor() = default;

void VeskAudioProcessor::applyDefaultSound()
{
    if (const auto* preset = vesk::FactoryBank::findFactoryPreset ("Slow Pour"))
        loadPatch (*preset, {});
    else
        resetToInit();
    storeSlot (false);
    storeSlot (true);
    // Last, so that whatever loading the patch recorded is dropped and the default sound cannot be
    // undone.
    clearEditHistory();
}

bool VeskAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.outputBuses.size() > 0 && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

float VeskAudioProcessor::outputGainFor (float decibels) noexcept
{
    // For example -6 dB gives about 0.501 and 0 dB gives 1. A NaN fails the comparison and also
    // yields 0.
    return decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}

void VeskAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    auto& midi = keyboardBridge.midi;
    midi.ensureSize (6152); // keeps a larger reservation as it is
    midi.clear();

    // Sets a 20 ms ramp, 960 steps at 48 kHz. The next line then places the gain at the
    // parameter's value, so playback starts without a fade.
    outputGain.reset (sampleRate, 0.02);
    outputGain.setCurrentAndTargetValue (outputGainFor (outGainValue->load()));
}

void VeskAudioProcessor::updateHostTempo() noexcept
{
    // When the host gives no play head, position or tempo, or one outside 20 to 999, the previous
    // tempo stays in use.
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                if (*bpm >= 20.0 && *bpm <= 999.0)
                    hostTempo = *bpm;
}

void VeskAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    auto& midi = keyboardBridge.midi;
    midi.clear();
    for (const auto event : midiMessages)
    {
        // Events are forwarded whatever their kind; the test below only chooses which are also
        // recorded as notes for the keyboard.
        midi.addEvent (event.data, event.numBytes, event.samplePosition);
        const int status = event.numBytes > 0 ? event.data[0] : 0;
        if (status >= 0x80 && status <= 0x9F && event.numBytes >= 3)
        {
            vesk::KeyboardBridge::NoteRecord record;
            // The low four bits hold channel 0 to 15, recorded as 1 to 16. Bytes 0x93, 60, 100
            // become channel 4, note 60, velocity 100, on.
            record.channel = (std::uint8_t) ((status & 0x0F) + 1);
            record.note = event.data[1];
            record.velocity = event.data[2];
            // A note-on with velocity 0 counts as a release, as MIDI defines it.
            record.on = (status & 0xF0) == 0x90 && event.data[2] != 0 ? 1 : 0;
            keyboardBridge.pushHostNote (record);
        }
    }
    keyboardBridge.drainKeyboardInto (midi);

    updateHostTempo();
    engine.renderBlock (buffer, midi, hostTempo, isNonRealtime());

    finishBlock (buffer);
}

void VeskAudioProcessor::finishBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    outputGain.setTargetValue (outputGainFor (outGainValue->load (std::memory_order_relaxed)));
    const int numChannels = buffer.getNumChannels();
    const int n = buffer.getNumSamples();
    float* const* channels = buffer.getArrayOfWritePointers();
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // Taken once per frame, outside the channel loop, so that both channels get the same gain
        // and the ramp keeps its length.
        const float gain = outputGain.getNextValue();
        for (int c = 0; c < numChannels; ++c)
        {
            float y = channels[c][i] * gain;
            // Replaced before the peak and the ring are fed, so one bad sample reaches neither the
            // meter nor the display.
            if (!std::isfinite (y))
                y = 0.0f;
            channels[c][i] = y;
            peak = std::max (peak, std::abs (y));
        }
    }
    // A peak of 0.5 reads about -6.02 dB. Silence is handled apart because the logarithm of 0 is
    // minus infinity.
    outputPeakDb.store (peak > 0.0f ? std::max (20.0f * std::log10 (peak), -100.0f) : -100.0f,
                        std::memory_order_relaxed);

    if (numChannels > 0)
    {
        const float* left = buffer.getReadPointer (0);
        // With one channel both pointers are the same, so the average below equals that channel.
        const float* right = buffer.getReadPointer (numChannels > 1 ? 1 : 0);
        auto position = analysisWritePos.load (std::memory_order_relaxed);
        // The claim goes ahead of the samples: a reader that saw any of them
        // also sees the claim move (copyAnalysisWindow).
        analysisClaimPos.store (position + (std::uint64_t)n, std::memory_order_relaxed);
        // Keeps the claim store ahead of the sample stores; it pairs with the acquire fence in
        // copyAnalysisWindow.
        std::atomic_thread_fence (std::memory_order_release);
        for (int i = 0; i < n; ++i, ++position)
            analysisRing[(size_t)(position % analysisRingSize)].store ((left[i] + right[i]) * 0.5f,
                                                                       std::memory_order_relaxed);
        // The count grows without wrapping to the ring size; the modulo picks the slot, so frame
        // 4100 lands in slot 4. The release store makes the samples visible to a reader that
        // acquires this count.
        analysisWritePos.store (position, std::memory_order_release);
    }
}

void VeskAudioProcessor::readAnalysis (float* destination, int count) const noexcept
{
    const auto end = analysisWritePos.load (std::memory_order_relaxed);
    count = std::min (count, analysisRingSize);
    for (int i = 0; i < count; ++i)
    {
        // The ring size is added before the subtraction so the unsigned value cannot wrap early
        // on: with 100 frames written and 512 asked for, reading starts at slot 3684, still zero.
        // A block written meanwhile can mix into the result.
        const auto position = end + (std::uint64_t)analysisRingSize - (std::uint64_t)count + (std::uint64_t)i;
        destination[i] = analysisRing[(size_t)(position % analysisRingSize)].load (std::memory_order_relaxed);
    }
}

bool VeskAudioProcessor::copyAnalysisWindow (float* destination) const noexcept
{
    const auto end = analysisWritePos.load (std::memory_order_acquire);
    if (end < (std::uint64_t)analysisRingSize)
        return false;
    // The slot at end is the next to be overwritten and so holds the oldest sample: with 5000
    // frames written, reading starts at slot 904 and finishes at slot 903.
    for (int i = 0; i < analysisRingSize; ++i)
        destination[i] =
            analysisRing[(size_t)((end + (std::uint64_t)i) % analysisRingSize)].load (std::memory_order_relaxed);
    // Stops the claim from being read before the samples. If a block of 512 began after end was
    // read as 5000, the claim is 5512 and the copy is refused.
    std::atomic_thread_fence (std::memory_order_acquire);
    return analysisClaimPos.load (std::memory_order_relaxed) == end;
}

juce::AudioProcessorEditor* VeskAudioProcessor::createEditor()
{
    return vesk::makeEditor (*this);
}

juce::AudioProcessor* vesk::createProcessor()
{
    auto* processor = new VeskAudioProcessor();
    // Done here and not in the constructor, so a processor constructed directly does not have this
    // sound.
    processor->applyDefaultSound();
    return processor;
}
