/*
 * Turns rows of the stored number table into analysis profiles, for the factory chains and for the
 * voice they were built on. Every request passes through storedTargetRecord and then
 * targetProfile, so a bad index becomes a zeroed record and ends as a default profile.
 */
#include "products/daskel/presets/FactoryTargets.h"

#include "products/daskel/presets/FactoryChains.h"
#include "products/daskel/presets/FactoryTargetTable.h"

#include <cmath>

namespace daskel::presets
{
namespace
{
// The voice's row follows directly after the last chain's, so adding a chain shifts it.
constexpr int kBuiltOnRecord = numFactoryChains;
}

TargetRecord storedTargetRecord (int index)
{
    TargetRecord record{};
    if (index >= 0 && index <= kBuiltOnRecord)
        for (size_t i = 0; i < record.size(); ++i)
            record[i] = kTargetTable[index][i];
    return record;
}

analysis::Profile targetProfile (const TargetRecord& record)
{
    analysis::Profile p;
    // Summing magnitudes keeps positive and negative dB values from cancelling out and making a
    // filled record look empty.
    double sum = 0.0;
    for (float v : record)
        sum += std::abs ((double)v);
    if (sum < 0.001)
        return p;

    for (int b = 0; b < analysis::Profile::numBands; ++b)
        p.tonalDb[(size_t)b] = record[(size_t)b];
    p.density = record[40];
    p.stVarianceLu = record[41];
    p.crestDb = record[42];
    p.sibilanceRatioDb = record[43];
    p.wetRatio = record[44];
    p.decayEstimateS = record[45];
    p.spaceConfidence = record[46];
    p.tuneStyle = (int)record[47]; // drops the fraction: 1.9 is 1
    p.refLoudnessLufs = record[48];
    p.version = 2;
    p.source = 0;
    p.confidence = 0.85f;
    return p;
}

analysis::Profile factoryTargetProfile (int chainIndex)
{
    // Stricter than storedTargetRecord, which also accepts the voice's row; that row has no chain
    // name to look up.
    if (chainIndex < 0 || chainIndex >= numFactoryChains)
        return {};
    auto p = targetProfile (storedTargetRecord (chainIndex));
    if (p.isPresent())
        p.presetTarget = juce::String::fromUTF8 (factoryChains()[(size_t)chainIndex].name).substring (0, 64);
    return p;
}

const analysis::Profile& builtOnVoiceProfile()
{
    static const analysis::Profile voice = targetProfile (storedTargetRecord (kBuiltOnRecord));
    return voice;
}
} // namespace daskel::presets
