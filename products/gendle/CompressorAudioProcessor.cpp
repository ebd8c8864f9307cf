/*
 * Connects the compressor engine to the host's plugin calls. For a block of audio, processBlock
 * takes a snapshot of the parameters through currentSettings, splits the host's buffer into main
 * and sidechain channels and passes them to the engine, which prepareToPlay must have prepared
 * with the sample rate and block size. The other methods answer the host about layouts, bypass and
 * the editor, or set up the user preset adapter.
 */
#include "products/gendle/CompressorAudioProcessor.h"

#include "products/gendle/ProductIdentity.h"
#include "products/gendle/ui/CompressorAudioProcessorEditor.h"

using gendle::Param;

CompressorAudioProcessor::CompressorAudioProcessor()
    : talvane::ProductProcessor ({ gendle::productIdentity, gendle::parameterTable(),
                                   BusesProperties()
                                       .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                       .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false) })
{
    // Put into the live tree so that an instance which has loaded nothing saves the current
    // version; readState takes a lower or absent number for a legacy state.
    parameters.state.setProperty ("stateVersion", stateVersion, nullptr);
    bypassParameter = parameters.getParameter (gendle::paramId (Param::bypass));
}

CompressorAudioProcessor::~CompressorAudioProcessor() = default;

void CompressorAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    engine.prepare (sampleRate, samplesPerBlock);
}

CompressorEngine::Settings CompressorAudioProcessor::currentSettings() const noexcept
{
    // The engine works from this copy, so a control moved during a block is heard from the next
    // one. Choices are cut to their index (mode 2 is Tube), and switches count as on above 0.5.
    const auto value = [this] (Param p) { return values.loadFinite (p); };
    const auto on = [&value] (Param p) { return value (p) > 0.5f; };

    CompressorEngine::Settings s;
    s.mode = (int)value (Param::mode);
    s.input = value (Param::input);
    s.threshold = value (Param::threshold);
    s.fetRatio = (int)value (Param::fetRatio);
    s.ratio = value (Param::ratio);
    s.peakReduction = value (Param::peakReduction);
    s.attack = value (Param::attack);
    s.release = value (Param::release);
    s.autoRelease = on (Param::autoRelease);
    s.knee = value (Param::knee);
    s.mix = value (Param::mix);
    s.output = value (Param::output);
    s.autoGain = on (Param::autoGain);
    s.scHpf = value (Param::scHpf);
    s.extSc = on (Param::extSc);
    s.scListen = on (Param::scListen);
    s.link = value (Param::link);
    s.bypass = on (Param::bypass);
    s.legacyState = legacyState.load (std::memory_order_relaxed);
    return s;
}

void CompressorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Decaying signals end in denormal numbers, which are slow to compute with; they are flushed
    // to zero until the block is done.
    juce::ScopedNoDenormals noDenormals;
    const auto settings = currentSettings();

    // This refers to the host's own channels without copying them, so what the engine writes to
    // main is the plugin's output.
    auto main = getBusBuffer (buffer, true, 0);
    if (buffer.hasBeenCleared())
        main.clear(); // keeps the host's silence mark for the engine's dry copy

    // A disabled or channel-less sidechain leaves detection internal.
    if (settings.extSc && getBusCount (true) >= 2)
    {
        const auto sidechain = getBusBuffer (buffer, true, 1);
        if (sidechain.getNumChannels() > 0)
        {
            engine.process (main, &sidechain, settings);
            return;
        }
    }
    engine.process (main, nullptr, settings);
}

juce::AudioProcessorParameter* CompressorAudioProcessor::getBypassParameter() const
{
    return bypassParameter;
}

juce::AudioProcessorEditor* CompressorAudioProcessor::createEditor()
{
    return new CompressorAudioProcessorEditor (*this);
}

bool CompressorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    // Main input and output share channels in processBlock, so their sets must match: mono to mono
    // and stereo to stereo pass, mono to stereo is refused.
    if (in != out || (in != juce::AudioChannelSet::mono() && in != juce::AudioChannelSet::stereo()))
        return false;

    // The sidechain's width is independent of the main bus: mono beside a stereo main is accepted,
    // and so is a disabled one. A layout with a single input bus has nothing to check here.
    if (layouts.inputBuses.size() >= 2)
    {
        const auto sidechain = layouts.getChannelSet (true, 1);
        if (!sidechain.isDisabled() && sidechain != juce::AudioChannelSet::mono() &&
            sidechain != juce::AudioChannelSet::stereo())
            return false;
    }
    return true;
}

talvane::presets::Adapter CompressorAudioProcessor::makeUserPresetAdapter()
{
    auto adapter = userPresetAdapter();
    // Bypass is named as excluded from user presets, whereas a factory program resets it with the
    // rest.
    adapter.excludedIds = { "bypass" };
    return adapter;
}
