/*
 * Links the parameter table to the engine: it expands the table, finds the parameter and ID for an
 * EQ band, and turns a snapshot into channel and bus settings. Percentages become fractions, and
 * EQ, push, width or space with its switch off is passed on as zero.
 */
#include "products/fennock/FennockParameters.h"

#include <algorithm>

namespace fennock
{
const talvane::params::ParameterTable& params::parameterTable()
{
    static const talvane::params::ParameterTable expanded (table::kEntries);
    return expanded;
}

Param eqParam (int band)
{
    // Needs the four EQ entries to stand together in band order in the enum: band 2 gives eqLow +
    // 2, eqHighMid.
    return Param ((int)Param::eqLow + std::clamp (band, 0, numEqBands - 1));
}

juce::String eqParameterId (int band)
{
    static const char* const words[] = { "low", "lowmid", "highmid", "air" };
    return juce::String ("eq_") + words[std::clamp (band, 0, numEqBands - 1)];
}

dsp::ChannelSettings channelSettings (const ParameterSnapshot& p) noexcept
{
    dsp::ChannelSettings s;
    s.tone = p[Param::tone] / 100.0f;
    s.trimDb = p[Param::trim];
    s.comp = p[Param::comp] / 100.0f;
    s.mute = p.on (Param::mute);
    return s;
}

dsp::BusSettings busSettings (const ParameterSnapshot& p) noexcept
{
    dsp::BusSettings s;
    // The range runs to 200 %, so this reaches 2.0.
    s.allsat = p[Param::allsat] / 100.0f;
    const bool eqOn = p.on (Param::eqOn);
    for (int band = 0; band < numEqBands; ++band)
        s.eqDb[(size_t)band] = eqOn ? p[eqParam (band)] : 0.0f;
    s.push = p.on (Param::pushOn) ? p[Param::push] / 100.0f : 0.0f;
    s.flood = p.on (Param::flood);
    s.width = p.on (Param::widthOn) ? p[Param::width] / 100.0f : 0.0f;
    s.space = p.on (Param::spaceOn) ? p[Param::space] / 100.0f : 0.0f;
    s.mix = p[Param::mix] / 100.0f;
    s.outDb = p[Param::busout];
    return s;
}
} // namespace fennock
