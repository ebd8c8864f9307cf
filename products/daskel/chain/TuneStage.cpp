/*
 * Delays the voice through one ring per channel and crossfades between a short and a long tap when
 * the path changes. prepare sizes the rings, and process leaves the audio untouched until it has
 * run.
 */
#include "products/daskel/chain/TuneStage.h"

#include <cmath>

namespace daskel
{
void TuneStage::prepare (double fs, int channelCount)
{
    sampleRate = fs;
    channels = dsp::clampChannels (channelCount);
    const double rate = fs > 0.0 ? fs : 48000.0;
    latency = (int)std::ceil (rate / 80.0);

    // The smallest power of two above latency + 4.
    int size = 1;
    // At 48 kHz the latency is 600, giving 1024. With a power of two, & mask also wraps the
    // negative tap indices.
    while (size <= latency + 4)
        size *= 2;
    for (auto& ring : rings)
        ring.assign ((size_t)size, 0.0f);
    mask = size - 1;
    writeIndex = 0;
    pathFade.prepare (rate);

    lastEstimate = {};
    correctionSemitones = 0.0;
}

void TuneStage::process (float* const* channelData, int numSamples) noexcept
{
    if (rings[0].empty())
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const float w = pathFade.advance (naturalPathIn());
        for (int c = 0; c < channels; ++c)
        {
            auto& ring = rings[(size_t)c];
            ring[(size_t)writeIndex] = channelData[c][i];
            const float shortTap = ring[(size_t)((writeIndex - classicDelay) & mask)];
            const float longTap = ring[(size_t)((writeIndex - latency) & mask)];
            channelData[c][i] = dsp::SwitchFade::mix (shortTap, longTap, w);
        }
        // Advances only after every channel is written, keeping them aligned.
        writeIndex = (writeIndex + 1) & mask;
    }
}
} // namespace daskel
