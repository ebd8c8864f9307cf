/*
 * Connects the reverb engine to the host through the shared product shell. The constructor gives
 * the shell the parameter table and a stereo bus pair, and prepareToPlay readies the engine before
 * audio runs. Each block then gathers the current values and host tempo into one set for the
 * engine. Sample rate and tempo also go into atomics, so the editor can read them from its own
 * thread.
 */
#include "products/cavorn/CavornReverbAudioProcessor.h"

#include "products/cavorn/ProductIdentity.h"
#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"

#include <algorithm>

using cavorn::Param;

CavornReverbAudioProcessor::CavornReverbAudioProcessor()
    : talvane::ProductProcessor ({ cavorn::productIdentity, cavorn::parameterTable(),
                                   BusesProperties()
                                       .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true) })
{
}

CavornReverbAudioProcessor::~CavornReverbAudioProcessor() = default;

void CavornReverbAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate.store (sampleRate);
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);
}

void CavornReverbAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // A mono input reaches channel 0, so it is copied to channel 1 to give the engine the same
    // signal on both sides.
    if (getTotalNumInputChannels() == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());

    cavorn::dsp::ReverbParams p;
    values.fill (p);
    p.hostBpm = hostTempo();
    lastHostBpm.store (p.hostBpm, std::memory_order_relaxed);

    engine.process (buffer, p);
}

double CavornReverbAudioProcessor::getTailLengthSeconds() const
{
    // Starting from 1 means bands below 1 do not shorten the reported tail. A decay of 5 with a
    // largest band of 1.3 gives 5 * 1.3 + 0.5 = 7 seconds.
    float ratio = 1.0f;
    for (int band = 0; band < cavorn::numDecayBands; ++band)
        ratio = std::max (ratio, values.load (cavorn::decayBandParam (band)));

    const float product = ratio * values.load (Param::decay); // single precision on purpose
    return std::min ((double)product + 0.5, 120.0);
}

juce::AudioProcessorParameter* CavornReverbAudioProcessor::getBypassParameter() const
{
    return parameters.getParameter (cavorn::paramId (Param::bypass));
}

juce::AudioProcessorEditor* CavornReverbAudioProcessor::createEditor()
{
    return new CavornReverbAudioProcessorEditor (*this);
}
