#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cfloat>
#include <cmath>

namespace talvane::test
{
// Every parameter but bypass at its lower or upper end, alternating with the
// block number and the parameter's index.
inline void setExtremes (juce::AudioProcessor& p, int block)
{
    for (auto* parameter : p.getParameters())
    {
        if (parameter == p.getBypassParameter())
            continue;
        const bool high = ((block + parameter->getParameterIndex()) % 2) == 0;
        parameter->setValueNotifyingHost (high ? 1.0f : 0.0f);
    }
}

// No NaN, infinity or denormal anywhere in the buffer.
inline bool finiteAndNormal (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const float v = b.getSample (c, i);
            if (!std::isfinite (v) || (v != 0.0f && std::abs (v) < FLT_MIN))
                return false;
        }
    return true;
}
} // namespace talvane::test
