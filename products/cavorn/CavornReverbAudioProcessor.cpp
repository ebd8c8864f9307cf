#include "products/cavorn/CavornReverbAudioProcessor.h"

#include "products/cavorn/CavornIds.h"
#include "products/cavorn/CavornNames.h"
#include "products/cavorn/FactoryPresets.h"
#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"

#include <algorithm>

CavornReverbAudioProcessor::CavornReverbAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createLayout())
{
    // A missing band parameter is a layout fault the tests catch; the entry
    // point must still never see an exception, so it falls back to ratio 1.
    for (int i = 0; i < cavorn::numDecayBands; ++i)
    {
        auto* value = apvts.getRawParameterValue (cavorn::ids::decayBand (i));
        jassert (value != nullptr);
        decayBandValues[(size_t)i] = value != nullptr ? value : &missingBandValue;
    }

    raw.space = &rawValue (cavorn::ids::space);
    raw.decay = &rawValue (cavorn::ids::decay);
    raw.size = &rawValue (cavorn::ids::size);
    raw.predelay = &rawValue (cavorn::ids::predelay);
    raw.predelaySync = &rawValue (cavorn::ids::predelaySync);
    raw.bloom = &rawValue (cavorn::ids::bloom);
    raw.diffusion = &rawValue (cavorn::ids::diffusion);
    raw.modRate = &rawValue (cavorn::ids::modRate);
    raw.modDepth = &rawValue (cavorn::ids::modDepth);
    raw.earlyLate = &rawValue (cavorn::ids::earlyLate);
    raw.era = &rawValue (cavorn::ids::era);
    raw.freeze = &rawValue (cavorn::ids::freeze);
    raw.lowCut = &rawValue (cavorn::ids::lowCut);
    raw.highCut = &rawValue (cavorn::ids::highCut);
    raw.loTone = &rawValue (cavorn::ids::loTone);
    raw.hiTone = &rawValue (cavorn::ids::hiTone);
    raw.duckAmount = &rawValue (cavorn::ids::duckAmount);
    raw.duckAttack = &rawValue (cavorn::ids::duckAttack);
    raw.duckRelease = &rawValue (cavorn::ids::duckRelease);
    raw.cavornBloom = &rawValue (cavorn::ids::cavornBloom);
    raw.cavornInterval = &rawValue (cavorn::ids::cavornInterval);
    raw.cavornDecay = &rawValue (cavorn::ids::cavornDecay);
    raw.cavornTone = &rawValue (cavorn::ids::cavornTone);
    raw.width = &rawValue (cavorn::ids::width);
    raw.mix = &rawValue (cavorn::ids::mix);
    raw.outTrim = &rawValue (cavorn::ids::outTrim);
    raw.bypass = &rawValue (cavorn::ids::bypass);

    slotA = apvts.copyState();
    slotB = slotA.createCopy();
}

CavornReverbAudioProcessor::~CavornReverbAudioProcessor() = default;

std::atomic<float>& CavornReverbAudioProcessor::rawValue (const juce::String& id)
{
    auto* value = apvts.getRawParameterValue (id);
    jassert (value != nullptr);
    return value != nullptr ? *value : missingValue;
}

const juce::String CavornReverbAudioProcessor::getName() const
{
    return "Cavorn Reverb";
}

void CavornReverbAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate.store (sampleRate);
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);
}

void CavornReverbAudioProcessor::releaseResources() {}

void CavornReverbAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (getTotalNumInputChannels() == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());

    const auto load = [] (const std::atomic<float>* v) { return v->load (std::memory_order_relaxed); };

    cavorn::dsp::ReverbParams p;
    p.space = (int)load (raw.space);
    p.decay = load (raw.decay);
    p.size = load (raw.size);
    p.predelay = load (raw.predelay);
    p.predelaySync = (int)load (raw.predelaySync);
    p.bloom = load (raw.bloom);
    p.diffusion = load (raw.diffusion);
    p.modRate = load (raw.modRate);
    p.modDepth = load (raw.modDepth);
    p.earlyLate = load (raw.earlyLate);
    p.era = (int)load (raw.era);
    for (size_t i = 0; i < decayBandValues.size(); ++i)
        p.decayBand[i] = load (decayBandValues[i]);
    p.freeze = load (raw.freeze) > 0.5f;
    p.lowCut = load (raw.lowCut);
    p.highCut = load (raw.highCut);
    p.loTone = load (raw.loTone);
    p.hiTone = load (raw.hiTone);
    p.duckAmount = load (raw.duckAmount);
    p.duckAttack = load (raw.duckAttack);
    p.duckRelease = load (raw.duckRelease);
    p.cavornBloom = load (raw.cavornBloom);
    p.cavornInterval = (int)load (raw.cavornInterval);
    p.cavornDecay = load (raw.cavornDecay);
    p.cavornTone = load (raw.cavornTone);
    p.width = load (raw.width);
    p.mix = load (raw.mix);
    p.outTrim = load (raw.outTrim);
    p.bypass = load (raw.bypass) > 0.5f;

    double bpm = 0.0;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto tempo = position->getBpm())
                bpm = *tempo;

    p.hostBpm = bpm;
    lastHostBpm.store (bpm, std::memory_order_relaxed);

    engine.process (buffer, p);
}

double CavornReverbAudioProcessor::getTailLengthSeconds() const
{
    float ratio = 1.0f;
    for (const auto* band : decayBandValues)
        ratio = std::max (ratio, band->load());

    const float product = ratio * raw.decay->load(); // single precision on purpose
    return std::min ((double)product + 0.5, 120.0);
}

bool CavornReverbAudioProcessor::acceptsMidi() const
{
    return false;
}

bool CavornReverbAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorParameter* CavornReverbAudioProcessor::getBypassParameter() const
{
    return apvts.getParameter (cavorn::ids::bypass);
}

juce::AudioProcessorEditor* CavornReverbAudioProcessor::createEditor()
{
    return new CavornReverbAudioProcessorEditor (*this);
}

bool CavornReverbAudioProcessor::hasEditor() const
{
    return true;
}

bool CavornReverbAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto monoOrStereo = [] (const juce::AudioChannelSet& set)
    { return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo(); };

    if (!monoOrStereo (out) || !monoOrStereo (in))
        return false;

    return in.size() <= out.size();
}

//==============================================================================
int CavornReverbAudioProcessor::getNumPrograms()
{
    return numPrograms;
}

int CavornReverbAudioProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void CavornReverbAudioProcessor::setCurrentProgram (int index)
{
    if (index == currentProgram.load() || index < 0 || index >= numPrograms)
        return;

    currentProgram.store (index);
    sharedName.selectFactory (index);

    if (index > 0)
        applyFactoryPreset (index - 1, mixLock.load());
}

const juce::String CavornReverbAudioProcessor::getProgramName (int index)
{
    if (index < 1 || index > cavorn::numFactoryPresets)
        return "Default";

    return cavorn::kFactoryPresets[index - 1].name;
}

void CavornReverbAudioProcessor::changeProgramName (int, const juce::String&) {}
