/*
 * Reads the non-parameter properties of the state tree and hands the resulting settings to the
 * engine. The tree is the source: the publish methods read it afresh, so it has to be edited
 * before they are called. An absent or unusable property gives a default, so a bare tree is a
 * valid patch. The reset strips these properties, then runs the same publish methods so that tree
 * and engine agree.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"

#include <cstdlib>

// Properties of the parameter tree that are not parameters, turned into
// engine settings: the legacy switches, the rack order and the tables.

namespace
{
const juce::Identifier kFxOrder{ "fxOrder" };
const juce::Identifier kModRoutesTree{ "MODROUTES" };
const char* const kLegacySwitches[] = { "satMixLegacy", "engineLegacy", "chordGlideLegacy", "engine10Legacy" };
const char* const kTableProperties[] = { "osc1Table", "osc2Table", "osc3Table" };
constexpr const char* kInitTable = "Init Saw";
} // namespace

void VeskAudioProcessor::publishLegacyFlags()
{
    const auto& state = parameters.state;
    const auto flag = [&state] (const char* name) { return (bool)state.getProperty (name, false); };
    engine.satMixLegacy.store (flag (kLegacySwitches[0]));
    engine.engineLegacy.store (flag (kLegacySwitches[1]));
    engine.chordGlideLegacy.store (flag (kLegacySwitches[2]));
    // Exchange returns the previous value, so the tables are reapplied here on a change of the
    // switch and not on each publish.
    const bool engine10 = flag (kLegacySwitches[3]);
    // The table choice depends on this switch.
    if (engine.engine10Legacy.exchange (engine10) != engine10)
        applyOscillatorTables();
}

void VeskAudioProcessor::publishFxOrder()
{
    // Starting from the identity order means an absent, short, long or invalid list leaves the
    // effects in index order. The initializer has to grow with numEffects, since missing entries
    // would become repeated zeros.
    int order[vesk::numEffects] = { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
    const auto text = parameters.state.getProperty (kFxOrder).toString();
    if (text.isNotEmpty())
    {
        juce::StringArray tokens;
        tokens.addTokens (text, ",", {});
        if (tokens.size() == vesk::numEffects)
        {
            // Parsed apart from the fallback, so a list that fails halfway leaves the identity
            // order whole.
            int parsed[vesk::numEffects];
            bool taken[vesk::numEffects] = {};
            bool valid = true;
            for (int i = 0; i < vesk::numEffects && valid; ++i)
            {
                // As C's atol: leading blanks skipped, reading stops at the first non-digit.
                const long value = std::atol (tokens[i].toRawUTF8());
                // The range test must come before the lookup in taken, which value indexes.
                // Refusing repeats makes an accepted list a permutation: "8,7,6,5,4,3,2,1,0"
                // reverses the rack, while "0,1,1,3,4,5,6,7,8" fails at its third entry.
                valid = value >= 0 && value < vesk::numEffects && !taken[value];
                if (valid)
                {
                    taken[value] = true;
                    parsed[i] = (int)value;
                }
            }
            if (valid)
                std::copy (parsed, parsed + vesk::numEffects, order);
        }
    }
    for (int i = 0; i < vesk::numEffects; ++i)
        engine.effectOrder[(size_t)i].store (order[i]);
}

void VeskAudioProcessor::applyOscillatorTables()
{
    for (int oscillator = 1; oscillator <= vesk::numOscillators; ++oscillator)
    {
        const auto name = parameters.state.getProperty (kTableProperties[oscillator - 1]).toString();
        engine.setOscillatorTable (oscillator, name.isEmpty() ? juce::String (kInitTable) : name);
    }
}

// Leaves macro names, patch name and pack alone; loadPatch and resetToInit settle those
// afterwards.
void VeskAudioProcessor::resetPatchState()
{
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());

    auto& state = parameters.state;
    state.removeChild (state.getChildWithName (kModRoutesTree), nullptr);
    state.removeProperty (kFxOrder, nullptr);
    for (const auto* name : kLegacySwitches)
        state.removeProperty (name, nullptr);
    for (const auto* name : kTableProperties)
        state.removeProperty (name, nullptr);

    publishLegacyFlags();
    publishRoutes();
    publishFxOrder();
    // Runs even when publishLegacyFlags saw no change in its switch, because the table names may
    // have differed.
    for (int oscillator = 1; oscillator <= vesk::numOscillators; ++oscillator)
        engine.setOscillatorTable (oscillator, kInitTable);
}
