#include "products/sibbet/SibbetAudioProcessor.h"
#include "products/sibbet/ui/SibbetAudioProcessorEditor.h"

// The output stage of one piece of a block: the engine over the piece in
// 48-sample chunks, then output gain, level-matched bypass and the listen
// modes against the delay-aligned dry copy, and the scopes and history.

using sibbet::Listen;

void SibbetAudioProcessor::processPiece (juce::AudioBuffer<float>& buffer, int offset, int m, int listen,
                                         int dryDelayLength, bool hostBufferClear) noexcept
{
    const int channels = std::min (buffer.getNumChannels(), 2);

    if (hostBufferClear)
    {
        if (!dryCopyClear)
            dryCopy.clear();
        dryCopyClear = true;
    }
    else
    {
        for (int c = 0; c < channels; ++c)
            dryCopy.copyFrom (c, 0, buffer, c, offset, m);
        dryCopyClear = false;
    }

    const bool wantsRemoved = listen == (int)Listen::removed;
    float* removed[2] = { removedParts.getWritePointer (0), removedParts.getWritePointer (1) };
    if (wantsRemoved)
        removedClear = false;
    else if (!removedClear)
    {
        removedParts.clear();
        removedClear = true;
    }

    float* io[2] = { buffer.getWritePointer (0) + offset,
                     channels > 1 ? buffer.getWritePointer (1) + offset : buffer.getWritePointer (0) + offset };
    for (int chunk = 0; chunk < m; chunk += sibbet::engine::SibbetEngine::chunkSize)
        engine.process (io, channels, chunk, std::min (sibbet::engine::SibbetEngine::chunkSize, m - chunk),
                        wantsRemoved ? removed : nullptr);

    for (int j = 0; j < m; ++j)
        monoScratch[(size_t)j] = 0.5f * (io[0][j] + io[channels > 1 ? 1 : 0][j]);
    wetScope.push (monoScratch.data(), m);

    // dryDelayIndex + j wrapped to the delay's length, kept as it moves rather than divided per sample.
    int delayAt = dryDelayLength >= 1 ? dryDelayIndex % dryDelayLength : 0;
    // Powers summed per channel, so the two sums do not wait on each other sample by sample.
    double wetPower[2] = {}, dryPower[2] = {};
    for (int j = 0; j < m; ++j)
    {
        const float h = outputGain.getNextValue();
        const float i = bypassMix.getNextValue();
        const float k = levelMatchGain.getNextValue();
        float drySum = 0.0f;

        for (int c = 0; c < channels; ++c)
        {
            const auto source = (size_t)std::min (c, 1);
            float d = dryCopy.getSample ((int)source, j);
            if (dryDelayLength >= 1)
                std::swap (d, dryDelay[source][(size_t)delayAt]);

            const float x = io[c][j];
            wetPower[source] += (double)(h * x) * (h * x);
            dryPower[source] += (double)d * d;
            drySum += d;

            float y = 0.0f;
            switch (listen)
            {
            case (int)Listen::band:
                y = listenLowPassHi[source].processSample (0, listenHighPassLo[source].processSample (0, d));
                break;
            case (int)Listen::voice:
                y = listenHighPassHi[source].processSample (0, d) + listenLowPassLo[source].processSample (0, d);
                break;
            case (int)Listen::removed:
                // Dry minus de-essed; on the Live band split the removed part
                // cancels the split's phase shift, leaving exactly what was cut.
                y = h * (d + removed[c][j] - x);
                break;
            default:
                y = d * k * (1.0f - i) + i * x * h;
                break;
            }
            io[c][j] = y;
        }
        monoScratch[(size_t)j] = drySum / (float)channels;
        delayAt = delayAt + 1 == dryDelayLength ? 0 : delayAt + 1;
    }

    blockWetPower += wetPower[0] + wetPower[1];
    blockDryPower += dryPower[0] + dryPower[1];
    if (dryDelayLength >= 1)
        dryDelayIndex = (dryDelayIndex + m) % dryDelayLength;

    dryScope.push (monoScratch.data(), m);
    for (int j = 0; j < m; ++j)
        dryHistory.push (monoScratch[(size_t)j]);
    dryHistory.publish();
}

//==============================================================================
double SibbetAudioProcessor::getTailLengthSeconds() const
{
    return tailSeconds;
}

juce::AudioProcessorParameter* SibbetAudioProcessor::getBypassParameter() const
{
    return parameters.getParameter (sibbet::paramId (sibbet::Param::bypass));
}

juce::AudioProcessorEditor* SibbetAudioProcessor::createEditor()
{
    return new SibbetAudioProcessorEditor (*this);
}

void SibbetAudioProcessor::setCurrentProgram (int) {}
