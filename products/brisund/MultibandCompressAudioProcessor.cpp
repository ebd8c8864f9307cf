/*
 * Connects the host's callbacks to the six-band engine: each processed block takes a fresh set of
 * parameter values and hands it over with the audio. Latency travels the other way: prepareToPlay
 * reports it at once, and later changes arrive as a flag that the message thread's poll passes to
 * the host. Listening to the band parameters feeds link-all, so the listeners live exactly as long
 * as the processor.
 */
#include "products/brisund/MultibandCompressAudioProcessor.h"

#include "products/brisund/ProductIdentity.h"
#include "products/brisund/ui/MultibandCompressAudioProcessorEditor.h"

using brisund::BandMember;
using brisund::Param;

namespace
{
// Often enough that a host hears of a lookahead change within a frame or two.
constexpr int kLatencyPollMs = 30;

// A mono input bus feeds both processed channels.
void duplicateMonoInput (const juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    // The bus layout is tested as well as the buffer, because with mono in and stereo out the
    // buffer has two channels but only channel 0 carries input.
    if (processor.getTotalNumInputChannels() == 1 && buffer.getNumChannels() >= 2 && buffer.getNumSamples() > 0)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}
} // namespace

MultibandCompressAudioProcessor::MultibandCompressAudioProcessor()
    : talvane::ProductProcessor ({ brisund::productIdentity, brisund::parameterTable(),
                                   BusesProperties()
                                       .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                   true })
{
    // Band parameters only, 6 x 13 = 78 registrations; the globals have no counterpart on other
    // bands to follow.
    for (int band = 0; band < brisund::numBands; ++band)
        for (int member = 0; member < brisund::numBandMembers; ++member)
            parameters.addParameterListener (brisund::paramId (brisund::bandParam (band, BandMember (member))), this);

    // Gives the first linked edit a true starting point: from the default -18 dB, a move to -20 dB
    // is an offset of -2 dB.
    captureLinkThresholds();
    latencyPoll.start (kLatencyPollMs);
}

MultibandCompressAudioProcessor::~MultibandCompressAudioProcessor()
{
    // The engine is declared after latencyPoll and so is destroyed before it; stopping here keeps
    // a poll from reaching a destroyed engine.
    latencyPoll.stop();
    for (int band = 0; band < brisund::numBands; ++band)
        for (int member = 0; member < brisund::numBandMembers; ++member)
            parameters.removeParameterListener (brisund::paramId (brisund::bandParam (band, BandMember (member))),
                                                this);
}

void MultibandCompressAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);

    // The latency of the values as they are now, so a restored lookahead is
    // reported before the first block rather than one block late.
    const int latency = engine.getLatencySamples (readParameters());
    engine.setLatency (latency);
    // The value is reported directly below, so a flag left from earlier would only make the poll
    // report again.
    engine.latencyChanged.store (false);
    setLatencySamples (latency);
}

void MultibandCompressAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Decaying envelopes and filter tails would otherwise sink into denormal numbers, which are
    // slow on many processors.
    juce::ScopedNoDenormals noDenormals;
    duplicateMonoInput (*this, buffer);
    engine.process (buffer, readParameters());
}

void MultibandCompressAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    duplicateMonoInput (*this, buffer);
    engine.processBypassed (buffer);
}

// Values are loaded one by one, so an edit on another thread can fall between two reads; the
// engine then works on this copy for the whole block.
brisund::EngineParams MultibandCompressAudioProcessor::readParameters() const noexcept
{
    const auto value = [this] (Param p) { return values.loadFinite (p); };
    const auto on = [&value] (Param p) { return value (p) > 0.5f; };

    brisund::EngineParams p;
    p.inputDrive = value (Param::inputDrive);
    // Any index other than 1 falls back to detector only.
    p.inputDriveMode = (int)value (Param::inputDriveMode) == 1 ? brisund::InputDriveMode::audiblePreSat
                                                               : brisund::InputDriveMode::detectorOnly;
    p.oversampling = (int)value (Param::oversampling);
    p.driveCompensation = on (Param::driveCompensation);
    p.lowLatency = on (Param::lowLatency);
    p.outputDrive = value (Param::outputDrive);
    p.mix = value (Param::mix);
    p.outputTrimDb = value (Param::outputTrim);
    p.lookaheadMs = value (Param::lookahead);
    for (int i = 0; i < brisund::numCrossovers; ++i)
        p.crossoverHz[i] = value (brisund::crossoverParam (i));
    // Relaxed is enough: the number stands alone and no other data is published through it.
    p.dspVersion = dspVersion.load (std::memory_order_relaxed);

    for (int b = 0; b < brisund::numBands; ++b)
    {
        const auto member = [b] (BandMember m) { return brisund::bandParam (b, m); };
        auto& band = p.bands[b];
        band.threshold = value (member (BandMember::thresh));
        band.ratio = value (member (BandMember::ratio));
        band.knee = value (member (BandMember::knee));
        band.attack = value (member (BandMember::attack));
        band.release = value (member (BandMember::release));
        band.makeup = value (member (BandMember::makeup));
        band.range = value (member (BandMember::range));
        // The mode choice has two entries, so index 1 (Up) passes the same 0.5 test as a switch.
        band.upward = on (member (BandMember::mode));
        band.detector = (int)value (member (BandMember::detector));
        band.detectorHighPassHz = value (member (BandMember::detHpfHz));
        band.on = on (member (BandMember::on));
        band.solo = on (member (BandMember::solo));
        band.mute = on (member (BandMember::mute));
    }
    return p;
}

void MultibandCompressAudioProcessor::reportLatencyChange()
{
    // Clears the flag before reading the latency. A change flagged in between sets it again and is
    // reported by the next poll; clearing afterwards could lose it.
    if (engine.latencyChanged.exchange (false))
        setLatencySamples (engine.reportedLatency.load());
}

juce::AudioProcessorEditor* MultibandCompressAudioProcessor::createEditor()
{
    return new MultibandCompressAudioProcessorEditor (*this);
}
