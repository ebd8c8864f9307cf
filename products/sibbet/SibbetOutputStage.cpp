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

    double wetPower[2] = {}, dryPower[2] = {};
    mixPiece (io, channels, m, listen, dryDelayLength, removed, wetPower, dryPower);

    blockWetPower += wetPower[0] + wetPower[1];
    blockDryPower += dryPower[0] + dryPower[1];
    if (dryDelayLength >= 1)
        dryDelayIndex = (dryDelayIndex + m) % dryDelayLength;

    dryScope.push (monoScratch.data(), m);
    dryHistory.push (monoScratch.data(), m);
    dryHistory.publish();
}

// In runs of up to 256 samples: the run's three gains stepped first, then each channel on its own, pass by pass:
// its dry samples, its power sums (per channel, in sample order), the dry mono mix (gathered in monoScratch as
// 0 + left + right) and the output.
void SibbetAudioProcessor::mixPiece (float* const* io, int channels, int m, int listen, int dryDelayLength,
                                     float* const* removed, double* wetPower, double* dryPower) noexcept
{
    constexpr int run = 256;
    std::array<float, run> gainH, gainI, gainK, delayed;
    // dryDelayIndex + j wrapped to the delay's length, kept as it moves rather than divided per sample.
    int delayStart = dryDelayLength >= 1 ? dryDelayIndex % dryDelayLength : 0;
    for (int from = 0; from < m; from += run)
    {
        const int count = std::min (run, m - from);
        // Stepped on local copies, which stay in registers while the run's gains are stored.
        for (auto [gain, steps] : { std::pair{ &outputGain, gainH.data() }, std::pair{ &bypassMix, gainI.data() },
                                    std::pair{ &levelMatchGain, gainK.data() } })
        {
            if (!gain->isSmoothing())
            {
                std::fill (steps, steps + count, gain->getTargetValue());
                continue;
            }
            auto stepping = *gain;
            for (int j = 0; j < count; ++j)
                steps[j] = stepping.getNextValue();
            *gain = stepping;
        }

        int delayAt = delayStart;
        for (int c = 0; c < channels; ++c)
        {
            const auto source = (size_t)std::min (c, 1);
            float* out = io[c] + from;
            float* mono = monoScratch.data() + from;

            // The dry samples, through the delay when there is one.
            const float* d = dryCopy.getReadPointer ((int)source) + from;
            delayAt = delayStart;
            if (dryDelayLength >= 1)
            {
                float* delay = dryDelay[source].data();
                for (int j = 0; j < count; ++j)
                {
                    delayed[(size_t)j] = d[j];
                    std::swap (delayed[(size_t)j], delay[delayAt]);
                    delayAt = delayAt + 1 == dryDelayLength ? 0 : delayAt + 1;
                }
                d = delayed.data();
            }

            double wet = wetPower[source], dryTotal = dryPower[source];
            for (int j = 0; j < count; ++j)
            {
                const float hx = gainH[(size_t)j] * out[j];
                wet += (double)hx * hx;
                dryTotal += (double)d[j] * d[j];
            }
            wetPower[source] = wet;
            dryPower[source] = dryTotal;

            if (c == 0)
                for (int j = 0; j < count; ++j)
                    mono[j] = 0.0f + d[j];
            else
                for (int j = 0; j < count; ++j)
                    mono[j] += d[j];

            switch (listen)
            {
            case (int)Listen::band:
                for (int j = 0; j < count; ++j)
                    out[j] =
                        listenLowPassHi[source].processSample (0, listenHighPassLo[source].processSample (0, d[j]));
                break;
            case (int)Listen::voice:
                for (int j = 0; j < count; ++j)
                    out[j] = listenHighPassHi[source].processSample (0, d[j]) +
                             listenLowPassLo[source].processSample (0, d[j]);
                break;
            case (int)Listen::removed:
            {
                // Dry minus de-essed; on the Live band split the removed part
                // cancels the split's phase shift, leaving exactly what was cut.
                const float* removedPart = removed[c] + from;
                for (int j = 0; j < count; ++j)
                    out[j] = gainH[(size_t)j] * (d[j] + removedPart[j] - out[j]);
                break;
            }
            default:
                for (int j = 0; j < count; ++j)
                {
                    const float i = gainI[(size_t)j];
                    out[j] = d[j] * gainK[(size_t)j] * (1.0f - i) + i * out[j] * gainH[(size_t)j];
                }
                break;
            }
        }
        delayStart = delayAt;

        for (int j = 0; j < count; ++j)
            monoScratch[(size_t)(from + j)] /= (float)channels;
    }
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
