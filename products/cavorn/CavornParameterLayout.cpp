/*
 * Builds the list of host parameters for the processor's parameter tree. createLayout adds them
 * one after another through three small helpers, one each for float, choice and toggle parameters,
 * and the float ranges come from linearRange or centredRange. IDs come from CavornIds.h and choice
 * texts from CavornNames.h. The order, ranges and defaults are also written in the entry table of
 * CavornParameters.h, so a change here needs the same change there.
 */
#include "products/cavorn/CavornIds.h"
#include "products/cavorn/CavornNames.h"
#include "products/cavorn/CavornReverbAudioProcessor.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

juce::NormalisableRange<float> linearRange (float start, float end, float interval)
{
    // A skew of 1 keeps the normalised value proportional to the plain one, and values snap to
    // multiples of the interval counted from start.
    return { start, end, interval, 1.0f };
}

// Continuous range whose centre value sits at normalised 0.5.
juce::NormalisableRange<float> centredRange (float start, float end, float centre)
{
    juce::NormalisableRange<float> range (start, end, 0.0f);
    // The centre must lie strictly between start and end. JUCE derives the skew as log 0.5 / log
    // ((centre - start) / (end - start)): for 0.1 to 60 with centre 2 that is about 0.2, which
    // gives the short times half of the control's travel.
    range.setSkewForCentre (centre);
    return range;
}

void addFloat (Layout& layout, const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range,
               float defaultValue, const juce::String& label)
{
    auto attributes = juce::AudioParameterFloatAttributes();
    if (label.isNotEmpty())
        attributes = attributes.withLabel (label);

    // The 1 is JUCE's version hint for the parameter, not part of the ID string.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ id, 1 }, name, range, defaultValue,
                                                             attributes));
}

void addChoice (Layout& layout, const juce::String& id, const juce::String& name, const juce::StringArray& choices)
{
    // The default is index 0, so the first text in each list is what a new instance starts with.
    // The number of choices also sets the normalised steps: among eight spaces index 1 is 1/7, and
    // a ninth would make it 1/8 and shift recorded automation.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ id, 1 }, name, choices, 0));
}

void addBool (Layout& layout, const juce::String& id, const juce::String& name)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ id, 1 }, name, false));
}
} // namespace

// The order below is the host's parameter index: never reorder.
juce::AudioProcessorValueTreeState::ParameterLayout CavornReverbAudioProcessor::createLayout()
{
    namespace ids = cavorn::ids;
    Layout layout;

    addChoice (layout, ids::space, "Space", cavorn::spaceNames);
    addFloat (layout, ids::decay, "Decay", centredRange (0.1f, 60.0f, 2.0f), 2.0f, "s");
    addFloat (layout, ids::size, "Size", linearRange (50.0f, 200.0f, 1.0f), 100.0f, "%");
    addFloat (layout, ids::predelay, "Predelay", centredRange (0.0f, 500.0f, 60.0f), 20.0f, "ms");
    addChoice (layout, ids::predelaySync, "Predelay Sync", cavorn::syncNames);
    addFloat (layout, ids::bloom, "Bloom", linearRange (0.0f, 100.0f, 0.1f), 50.0f, "%");
    addFloat (layout, ids::diffusion, "Diffusion", linearRange (0.0f, 100.0f, 0.1f), 75.0f, "%");
    addFloat (layout, ids::modRate, "Mod Rate", centredRange (0.1f, 5.0f, 0.6f), 0.6f, "Hz");
    addFloat (layout, ids::modDepth, "Mod Depth", linearRange (0.0f, 100.0f, 0.1f), 35.0f, "%");
    addFloat (layout, ids::earlyLate, "Early/Late", linearRange (0.0f, 100.0f, 0.1f), 65.0f, "%");
    addChoice (layout, ids::era, "Era", cavorn::eraNames);

    // With six bands these take host indices 11 to 16, so a different band count would move freeze
    // and everything after it. The centre of 1 puts the neutral ratio at the middle of the
    // control, with 0.25 and 4 at its ends.
    for (int i = 0; i < cavorn::numDecayBands; ++i)
        addFloat (layout, ids::decayBand (i), cavorn::decayBandNames[i], centredRange (0.25f, 4.0f, 1.0f), 1.0f, "x");

    addBool (layout, ids::freeze, "Freeze");
    addFloat (layout, ids::lowCut, "Low Cut", centredRange (20.0f, 1000.0f, 150.0f), 20.0f, "Hz");
    addFloat (layout, ids::highCut, "High Cut", centredRange (1000.0f, 20000.0f, 6000.0f), 20000.0f, "Hz");
    addFloat (layout, ids::loTone, "Lo Tone", linearRange (-12.0f, 12.0f, 0.1f), 0.0f, "dB");
    addFloat (layout, ids::hiTone, "Hi Tone", linearRange (-12.0f, 12.0f, 0.1f), 0.0f, "dB");
    addFloat (layout, ids::duckAmount, "Duck", linearRange (0.0f, 100.0f, 0.1f), 0.0f, "%");
    addFloat (layout, ids::duckAttack, "Duck Attack", centredRange (1.0f, 100.0f, 10.0f), 10.0f, "ms");
    addFloat (layout, ids::duckRelease, "Duck Release", centredRange (20.0f, 2000.0f, 400.0f), 400.0f, "ms");
    addFloat (layout, ids::cavornBloom, "Cavorn Bloom", linearRange (0.0f, 100.0f, 0.1f), 25.0f, "%");
    addChoice (layout, ids::cavornInterval, "Interval", cavorn::intervalNames);
    addFloat (layout, ids::cavornDecay, "Cavorn Decay", linearRange (0.0f, 100.0f, 0.1f), 40.0f, "%");
    // This amount has no unit, so the empty label makes addFloat leave the attributes at their
    // defaults.
    addFloat (layout, ids::cavornTone, "Cavorn Tone", linearRange (-100.0f, 100.0f, 0.5f), 0.0f, {});
    addFloat (layout, ids::width, "Width", linearRange (0.0f, 200.0f, 0.5f), 100.0f, "%");
    addFloat (layout, ids::mix, "Mix", linearRange (0.0f, 100.0f, 0.1f), 25.0f, "%");
    addFloat (layout, ids::outTrim, "Output", linearRange (-24.0f, 24.0f, 0.1f), 0.0f, "dB");
    addBool (layout, ids::bypass, "Bypass");

    return layout;
}
