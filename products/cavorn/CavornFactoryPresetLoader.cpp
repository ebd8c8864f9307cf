/*
 * Loads a factory preset by writing its row's values to the parameters one by one. The output trim
 * and bypass are left as the user set them, and keepMix leaves the mix alone too. An index outside
 * the table changes nothing.
 */
#include "products/cavorn/CavornIds.h"
#include "products/cavorn/CavornNames.h"
#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "products/cavorn/FactoryPresets.h"

// Each value goes through the parameter tree one at a time, so the host,
// the editor and the engine see ordinary parameter changes in this order.
void CavornReverbAudioProcessor::applyFactoryPreset (int index, bool keepMix)
{
    if (index < 0 || index >= cavorn::numFactoryPresets)
        return;

    const auto& row = cavorn::kFactoryPresets[index];

    const auto set = [this] (const juce::String& id, float value)
    {
        if (auto* parameter = apvts.getParameter (id))
        {
            // The host call takes a normalised 0..1 value, so the plain value is first snapped to
            // a legal step and then converted through the parameter's own range. A choice is
            // passed as its index: the last of eight spaces, 7, becomes 1.0.
            const auto& range = parameter->getNormalisableRange();
            parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
        }
    };

    namespace ids = cavorn::ids;
    set (ids::space, (float)row.space);
    set (ids::decay, row.decay);
    set (ids::size, row.size);
    set (ids::predelay, row.predelay);
    // Sync is switched off whatever the preset, so that its predelay in milliseconds is not left
    // under a synced setting.
    set (ids::predelaySync, 0.0f);
    set (ids::bloom, row.bloom);
    set (ids::diffusion, row.diffusion);
    set (ids::modRate, row.modRate);
    set (ids::modDepth, row.modDepth);
    set (ids::earlyLate, row.earlyLate);
    set (ids::era, (float)row.era);
    for (int i = 0; i < cavorn::numDecayBands; ++i)
        set (ids::decayBand (i), row.decayBand[i]);
    set (ids::freeze, 0.0f);
    set (ids::lowCut, row.lowCut);
    set (ids::highCut, row.highCut);
    set (ids::loTone, row.loTone);
    set (ids::hiTone, row.hiTone);
    set (ids::duckAmount, row.duckAmount);
    set (ids::duckAttack, row.duckAttack);
    set (ids::duckRelease, row.duckRelease);
    set (ids::cavornBloom, row.cavornBloom);
    set (ids::cavornInterval, (float)row.cavornInterval);
    set (ids::cavornDecay, row.cavornDecay);
    set (ids::cavornTone, row.cavornTone);
    set (ids::width, row.width);
    if (!keepMix)
        set (ids::mix, row.mix);
}
