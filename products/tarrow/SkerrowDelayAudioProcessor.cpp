/*
 * Connects the host to the delay core: for each block it turns the current parameter values and
 * the host's transport into plain settings structs, passes them to the core and lets it process
 * the audio in place. Parameter values are used in their own units, with percentages scaled to
 * fractions and choices rounded to indexes on the way. The core and the mono scratch buffer are
 * sized in prepareToPlay, which has to run before any block. The rest answers the host's questions
 * about layout, tail and bypass, and sets rules for presets.
 */
#include "products/tarrow/SkerrowDelayAudioProcessor.h"

#include "products/tarrow/ui/SkerrowDelayAudioProcessorEditor.h"

#include "products/tarrow/ProductIdentity.h"

#include <cmath>

using skerrow::EngineParam;
using skerrow::Param;

SkerrowDelayAudioProcessor::SkerrowDelayAudioProcessor()
    : talvane::ProductProcessor ({ tarrow::productIdentity, skerrow::parameterTable(),
                                   BusesProperties()
                                       .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                   true })
{
    // Collects each default in parameter units, in the order of the parameter list. readParameter
    // indexes the result by Param, so that order must match the enum; a skipped parameter would
    // shift all later defaults, which the size assertion below catches in debug builds.
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            // The stored default is normalised, and convertFrom0to1 expects its argument within 0
            // to 1, hence the clamp first.
            const float normalised = juce::jlimit (0.0f, 1.0f, ranged->getDefaultValue());
            parameterDefaults.push_back (range.snapToLegalValue (range.convertFrom0to1 (normalised)));
        }
    jassert ((int)parameterDefaults.size() == skerrow::numParameters);
    bypassParameter = parameters.getParameter (skerrow::paramId (Param::bypass));
}

SkerrowDelayAudioProcessor::~SkerrowDelayAudioProcessor() = default;

void SkerrowDelayAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    core.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    // At least 16 samples, so processMono has a chunk to work with even if the host announces a
    // block size of 0. The old contents are dropped, and the last argument keeps the existing
    // memory when it is already large enough.
    monoScratch.setSize (1, std::max (16, maximumExpectedSamplesPerBlock), false, false, true);
}

// The single gate for parameter values on their way to the core: a NaN or infinity is replaced by
// the parameter's default, or by 0 for an index without one, so it can't get into the delay's
// feedback.
float SkerrowDelayAudioProcessor::readParameter (Param p) const noexcept
{
    const float value = values.load (p);
    if (std::isfinite (value))
        return value;
    const auto index = (size_t)p;
    return index < parameterDefaults.size() ? parameterDefaults[index] : 0.0f;
}

skerrow::EngineSettings SkerrowDelayAudioProcessor::readEngineSettings (int engine) const noexcept
{
    const auto read = [this, engine] (EngineParam p) { return readParameter (skerrow::engineParam (engine, p)); };
    // Rounds instead of truncating, so a choice that arrives as 1.9999 becomes 2 and not 1.
    const auto index = [&read] (EngineParam p) { return (int)std::lround (read (p)); };

    skerrow::EngineSettings s;
    s.on = read (EngineParam::on) > 0.5f;
    s.sync = read (EngineParam::sync) > 0.5f;
    s.timeMs = read (EngineParam::time);
    s.division = index (EngineParam::division);
    s.timeMode = index (EngineParam::timeMode);
    // Percentages become fractions here and in the lines below, so 35 turns into 0.35 and a pan of
    // -60 into -0.6. Times, frequencies, pitch and level keep their units.
    s.feedback = read (EngineParam::feedback) * 0.01f;
    s.character = index (EngineParam::character);
    s.age = read (EngineParam::age) * 0.01f;
    s.noise = read (EngineParam::noise) > 0.5f;
    s.filterType = index (EngineParam::filterType);
    s.filterFreq = read (EngineParam::filterFreq);
    s.filterRes = read (EngineParam::filterRes) * 0.01f;
    s.drive = read (EngineParam::drive) * 0.01f;
    s.diffuse = read (EngineParam::diffuse) * 0.01f;
    s.pitch = read (EngineParam::pitch);
    s.pitchMode = index (EngineParam::pitchMode);
    s.depth = read (EngineParam::depth) * 0.01f;
    s.pan = read (EngineParam::pan) * 0.01f;
    s.width = read (EngineParam::width) * 0.01f;
    s.level = read (EngineParam::level);
    s.reverse = read (EngineParam::reverse) > 0.5f;
    return s;
}

// Not const, since it also remembers the host's tempo for later blocks. JUCE only guarantees the
// play head during processBlock, so this has to be called from there.
skerrow::GlobalSettings SkerrowDelayAudioProcessor::readGlobalSettings() noexcept
{
    skerrow::GlobalSettings g;
    g.routing = (int)std::lround (readParameter (Param::routing));
    g.swing = readParameter (Param::swing);
    g.nudge = readParameter (Param::nudge);
    g.duckAmount = readParameter (Param::duckAmount) * 0.01f;
    g.duckAttack = readParameter (Param::duckAttack);
    g.duckRelease = readParameter (Param::duckRelease);
    g.freeze = readParameter (Param::freeze) > 0.5f;
    g.mix = readParameter (Param::mix) * 0.01f;
    g.killDry = readParameter (Param::killDry) > 0.5f;
    g.outTrim = readParameter (Param::outTrim);
    g.globalWidth = readParameter (Param::globalWidth) * 0.01f;
    g.bypass = readParameter (Param::bypass) > 0.5f;

    // A host without a tempo leaves the last one in place (120 until one arrives).
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
        {
            // The tempo is optional in JUCE's position info, so it is tested before use. The clamp
            // keeps the tempo above zero: a reported 0 becomes 20.
            if (const auto tempo = position->getBpm(); tempo.hasValue() && std::isfinite (*tempo))
                lastHostBpm = juce::jlimit (20.0, 999.0, *tempo);
            // Without a play head or a position this isn't reached, and playing keeps the value
            // the struct starts with.
            g.playing = position->getIsPlaying();
        }
    g.bpm = lastHostBpm;
    g.modernDsp = dspRevision.load (std::memory_order_relaxed) >= 1;
    g.monoInput = getTotalNumInputChannels() < 2;
    return g;
}

void SkerrowDelayAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Decaying feedback runs into denormal numbers, which are slow on many processors; they are
    // flushed to zero until this method returns.
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    if (n == 0)
        return;

    // With a mono input and a stereo output the second channel holds no input, only whatever the
    // host left in it, so the first is copied over before the core reads both.
    if (getTotalNumInputChannels() == 1 && buffer.getNumChannels() >= 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, n);
    for (int c = 2; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, n);

    // One snapshot per block, taken before processing: a parameter moved during the block takes
    // effect in the next. Index 0 is engine a and index 1 is engine b.
    const auto global = readGlobalSettings();
    const auto b = readEngineSettings (1);
    const auto a = readEngineSettings (0);
    core.setParameters (a, b, global);

    if (buffer.getNumChannels() >= 2)
        core.process (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
    else if (buffer.getNumChannels() == 1)
        processMono (buffer.getWritePointer (0), n);
}

// Both engine inputs get the mono signal; the result is the average of the two sides.
void SkerrowDelayAudioProcessor::processMono (float* samples, int numSamples) noexcept
{
    auto* right = monoScratch.getWritePointer (0);
    const int chunk = monoScratch.getNumSamples();
    // Works in pieces no longer than the scratch buffer, so a host block above the announced size
    // doesn't overrun it. With 512 prepared, 1200 samples run as 512, 512 and 176.
    for (int offset = 0; offset < numSamples; offset += chunk)
    {
        const int n = std::min (chunk, numSamples - offset);
        auto* left = samples + offset;
        // The copy must come before process, which overwrites both sides in place.
        std::copy (left, left + n, right);
        core.process (left, right, n);
        for (int i = 0; i < n; ++i)
            left[i] = (left[i] + right[i]) * 0.5f;
    }
}

double SkerrowDelayAudioProcessor::getTailLengthSeconds() const
{
    // A fixed figure, whatever the time and feedback settings are.
    return 10.0;
}

// Returning a parameter tells JUCE that the processor handles bypass itself, so processBlock keeps
// being called and the core receives the state as a setting.
juce::AudioProcessorParameter* SkerrowDelayAudioProcessor::getBypassParameter() const
{
    return bypassParameter;
}

juce::AudioProcessorEditor* SkerrowDelayAudioProcessor::createEditor()
{
    return new SkerrowDelayAudioProcessorEditor (*this);
}

// Input and output are checked separately, so mono to stereo and stereo to mono are accepted too.
// A disabled main bus is neither and is refused.
bool SkerrowDelayAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto monoOrStereo = [] (const juce::AudioChannelSet& set)
    { return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo(); };

    return monoOrStereo (layouts.getMainInputChannelSet()) && monoOrStereo (layouts.getMainOutputChannelSet());
}

// Moves on/off parameters that hold an in-between value to the nearer end, so 0.3 becomes 0 and
// 0.5 becomes 1. Those already at an end aren't written, and setValue changes the rest without
// notifying the host.
void SkerrowDelayAudioProcessor::snapBooleanParameters()
{
    for (auto* parameter : getParameters())
        if (parameter->isBoolean())
        {
            const float value = parameter->getValue();
            if (value != 0.0f && value != 1.0f)
                parameter->setValue (value >= 0.5f ? 1.0f : 0.0f);
        }
}

// Only the mix can be held, and only while the mix lock is on; the index is a position in the
// Param order.
bool SkerrowDelayAudioProcessor::keepsCurrentValue (int index) const
{
    return index == (int)Param::mix && values.load (Param::mixLock) > 0.5f;
}

talvane::presets::Adapter SkerrowDelayAudioProcessor::makeUserPresetAdapter()
{
    auto adapter = userPresetAdapter();
    // These are added to whatever ids the base adapter already excludes. The mix isn't among them,
    // as its lock is decided at run time in keepsCurrentValue.
    for (const auto p : { Param::bypass, Param::mixLock, Param::killDry })
        adapter.excludedIds.push_back (skerrow::paramId (p).toStdString());
    return adapter;
}
