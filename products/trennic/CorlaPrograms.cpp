#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/FactoryPresets.h"

using corla::BandMember;

namespace
{
// Writes a real value the way a host edit would, without a gesture.
void write (juce::AudioProcessorValueTreeState& tree, int band, BandMember member, float value)
{
    if (auto* parameter = tree.getParameter (corla::paramId (corla::bandParam (band, member))))
    {
        const auto& range = parameter->getNormalisableRange();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    }
}
} // namespace

void CorlaAudioProcessor::applyFactoryPreset (juce::AudioProcessorValueTreeState& tree, int index)
{
    const auto& presets = corla::factoryPresets();
    if (index < 0 || index >= (int)presets.size())
        return;

    // Every band inactive, static, stereo and with the default dynamics;
    // frequency, gain, Q, shape, slope and the on switch keep their values.
    for (int band = 0; band < corla::numBands; ++band)
    {
        write (tree, band, BandMember::active, 0.0f);
        write (tree, band, BandMember::dyn, 0.0f);
        write (tree, band, BandMember::dynSource, 0.0f);
        write (tree, band, BandMember::channel, 0.0f);
        write (tree, band, BandMember::dynThresh, -24.0f);
        write (tree, band, BandMember::dynRange, 0.0f);
        write (tree, band, BandMember::dynAttack, 10.0f);
        write (tree, band, BandMember::dynRelease, 120.0f);
    }

    const auto& bands = presets[(size_t)index].bands;
    const int written = std::min ((int)bands.size(), corla::numBands);
    for (int band = 0; band < written; ++band)
    {
        const auto& b = bands[(size_t)band];
        write (tree, band, BandMember::freq, b.frequency);
        write (tree, band, BandMember::gain, b.gainDb);
        write (tree, band, BandMember::q, b.q);
        write (tree, band, BandMember::type, (float)b.shape);
        write (tree, band, BandMember::slope, (float)b.slope);
        write (tree, band, BandMember::channel, (float)b.placement);
        write (tree, band, BandMember::on, 1.0f);
        write (tree, band, BandMember::active, 1.0f);
    }

    for (const auto& d : corla::presetDynamics())
        if (d.presetIndex == index && d.bandIndex >= 0 && d.bandIndex < written)
        {
            write (tree, d.bandIndex, BandMember::dyn, 1.0f);
            write (tree, d.bandIndex, BandMember::dynThresh, d.threshold);
            write (tree, d.bandIndex, BandMember::dynRange, d.range);
            write (tree, d.bandIndex, BandMember::dynAttack, d.attack);
            write (tree, d.bandIndex, BandMember::dynRelease, d.release);
        }

    // The writes reach the tree now and leave no undo step behind, as a
    // user preset and a slot switch do (cleared under the tree's lock).
    tree.replaceState (tree.copyState());
}
