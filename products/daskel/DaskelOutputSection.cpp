/*
 * Finishes each processed stretch of audio in place, then turns the block's results into display
 * values. The unprocessed input is read from dryBuffer at index 0, the processed signal from
 * buffer at offset. outputSection advances the glide, delay, matching and bypass state sample by
 * sample and leaves behind the last wetAmount and the running blockSumOfSquares. endOfBlock reads
 * both, so it has to run after the block's output is written.
 */
#include "products/daskel/DaskelAudioProcessor.h"

#include <cmath>

// After the stages: the capture feed, the per-sample output section (glide,
// latency-compensated dry path, gain match, bypass blend, loudness meter,
// output gain) and what the block publishes for the editor.

namespace
{
// Flat at both ends, so fades start and stop without a corner: 0.25 gives about 0.15.
inline float raisedCosine (float x) noexcept
{
    return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * x);
}

inline float towards (float value, bool up, float step) noexcept
{
    return up ? std::min (1.0f, value + step) : std::max (0.0f, value - step);
}
} // namespace

// Clears signal history only: the bypass ramps, the glide state and dryCurrent keep their values,
// so a bypassed plugin stays bypassed.
void DaskelAudioProcessor::resetOutputSection()
{
    for (auto& line : dryDelay)
        std::fill (line.begin(), line.end(), 0.0f);
    dryWrite = 0;
    dryFadeLeft = 0;
    dryPrevious = std::max (0, dryCurrent);
    dryEnergy = wetEnergy = 0.0;
    matchCount = 0;
    matchGain = 1.0f;
    loudnessMeter.reset();
    inputGain.setCurrentAndTargetValue (inputGain.getTargetValue());
    outputGain.setCurrentAndTargetValue (outputGain.getTargetValue());
    hopRemainder = 0;
    hopCompression = hopDeEss = 0.0f;
    lastNote = lastCorrected = 0.0f;
    lastVoiced = false;
    smoothedMeanSquare = 0.0f;
}

// Averages up to two channels per side to mono and stores both sides at the same ring index, which
// keeps them paired. The input side is dryBuffer without the dry path's delay.
void DaskelAudioProcessor::feedCapture (const juce::AudioBuffer<float>& buffer, int offset, int length)
{
    auto& capture = voiceCapture;
    if (!capture.isCapturing() || length < 1)
        return;

    const int inputs = juce::jlimit (1, 2, getTotalNumInputChannels());
    const int outputs = juce::jlimit (1, std::min (2, buffer.getNumChannels()), getTotalNumOutputChannels());
    int written = 0;
    {
        // The granted space comes as two runs when it wraps the ring's end, and written counts on
        // across both. Closing the inner braces destroys scope, which hands the samples to the
        // reader.
        const auto scope = capture.fifo.write (length);
        const auto fill = [&] (int start, int size)
        {
            for (int k = 0; k < size; ++k, ++written)
            {
                float in = 0.0f, out = 0.0f;
                for (int c = 0; c < inputs; ++c)
                    in += dryBuffer.getSample (c, written);
                for (int c = 0; c < outputs; ++c)
                    out += buffer.getSample (c, offset + written);
                capture.inputRing[(size_t)(start + k)] = in / (float)inputs;
                capture.outputRing[(size_t)(start + k)] = out / (float)outputs;
            }
        };
        fill (scope.startIndex1, scope.blockSize1);
        fill (scope.startIndex2, scope.blockSize2);
    }
    // The end is dropped: 64 samples with room for 40 store the first 40 and count 24.
    if (written < length)
        capture.droppedSamples.fetch_add (length - written);
}

// Order matters in the loop: wet power is taken before the blend overwrites buffer, loudness after
// the blend but before output gain. Channels beyond the first two get output gain but no dry
// blend.
void DaskelAudioProcessor::outputSection (juce::AudioBuffer<float>& buffer, int offset, int length)
{
    const int outputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    const int pair = std::min (2, outputs);
    auto& glide = fence;

    for (int i = 0; i < length; ++i)
    {
        // State 1 rises and waits at 1, 2 counts down the hold, 3 falls and returns to 0. With
        // holdSamples at 3, three samples count down, the fourth switches state and the fifth
        // starts the fall. A negative holdSamples keeps holding.
        if (glide.glideState == 1)
        {
            glide.glideAmount = std::min (1.0f, glide.glideAmount + glide.glideStep);
        }
        else if (glide.glideState == 2)
        {
            if (glide.holdSamples >= 1)
                --glide.holdSamples;
            else if (glide.holdSamples == 0)
                glide.glideState = 3;
        }
        else if (glide.glideState == 3)
        {
            glide.glideAmount = std::max (0.0f, glide.glideAmount - glide.glideStep);
            if (glide.glideAmount <= 0.0f)
                glide.glideState = 0;
        }

        float f = 1.0f;
        // A changed dry delay fades between taps: when dryFadeLeft equals dryFadeLength f is 0,
        // all old tap, and f is 1 once the count runs out.
        if (dryFadeLeft > 0)
        {
            f = raisedCosine (1.0f - (float)dryFadeLeft / (float)dryFadeLength);
            --dryFadeLeft;
        }
        float dry[2] = { 0.0f, 0.0f };
        for (int c = 0; c < pair; ++c)
        {
            auto& line = dryDelay[(size_t)c];
            line[(size_t)dryWrite] = dryBuffer.getSample (c, i);
            // Adding dryLength keeps the index from going negative: length 1000, delay 100 and
            // dryWrite 30 read slot 930. The delay has to stay below dryLength, as an equal value
            // would read the sample just written.
            float d = line[(size_t)((dryLength - dryCurrent + dryWrite) % dryLength)];
            if (f < 1.0f)
                d = (1.0f - f) * line[(size_t)((dryLength - dryPrevious + dryWrite) % dryLength)] + f * d;
            dry[c] = d;
        }
        dryWrite = dryWrite + 1 == dryLength ? 0 : dryWrite + 1;

        double dryPower = 0.0, wetPower = 0.0;
        for (int c = 0; c < pair; ++c)
        {
            const double wet = buffer.getSample (c, offset + i);
            dryPower += (double)dry[c] * dry[c];
            wetPower += wet * wet;
        }
        // Near silence freezes both averages and the match, so pauses don't drag the gain around.
        if (std::max (dryPower, wetPower) > 1.0e-6)
        {
            dryEnergy += matchCoefficient * (dryPower - dryEnergy);
            wetEnergy += matchCoefficient * (wetPower - wetEnergy);
            matchCount = std::min (matchCount + 1, matchLength);
            const float ratio =
                juce::jlimit (0.25f, 4.0f, (float)std::sqrt ((wetEnergy + 1.0e-12) / (dryEnergy + 1.0e-12)));
            // Eases in from unity while matchCount fills, so early, unsettled averages count for
            // little: a ratio of 2 at half of matchLength gives 1.5.
            matchGain = 1.0f + ((float)matchCount / (float)matchLength) * (ratio - 1.0f);
        }

        bypassRamp = towards (bypassRamp, bypassOn, rampStep);
        matchedBypassRamp = towards (matchedBypassRamp, matchedBypassOn, rampStep);

        const float x = std::max ({ bypassRamp, matchedBypassRamp, glide.glideAmount });
        const float b = raisedCosine (x);
        wetAmount = 1.0f - b;
        if (b > 0.0f)
        {
            // The level match applies when the glide or the matched bypass leads; plain bypass,
            // ties included, passes dry at unity.
            const float h = std::max (glide.glideAmount, matchedBypassRamp) > bypassRamp ? matchGain : 1.0f;
            for (int c = 0; c < pair; ++c)
            {
                float* out = buffer.getWritePointer (c, offset + i);
                *out = (1.0f - b) * *out + b * h * dry[c];
            }
        }

        loudnessMeter.addSample (buffer.getSample (0, offset + i), pair > 1 ? buffer.getSample (1, offset + i) : 0.0f,
                                 pair);

        const float g = outputGain.getNextValue();
        for (int c = 0; c < outputs; ++c)
        {
            float* out = buffer.getWritePointer (c, offset + i);
            *out = sanitise (*out * g);
            blockSumOfSquares += (double)*out * *out;
        }
    }
}

void DaskelAudioProcessor::endOfBlock (int n)
{
    const double rate = chain.sampleRate > 0.0 ? chain.sampleRate : 48000.0;
    const float w = wetAmount;
    wetAmountPublished.store (w, std::memory_order_relaxed);

    const int outputs = std::max (1, getTotalNumOutputChannels());
    const double q = blockSumOfSquares / std::max (1, outputs * n);
    // The weight follows the block length, giving a 0.3 s time constant: 480 samples at 48 kHz
    // move the value about 3.3 % of the way.
    smoothedMeanSquare += (float)((1.0 - std::exp (-n / (0.3 * rate))) * (q - smoothedMeanSquare));
    if (!std::isfinite (smoothedMeanSquare))
        smoothedMeanSquare = 0.0f;

    const auto& tune = chain.tune;
    const float pitch = tune.lastEstimate.frequency;
    const bool voiced = tune.lastEstimate.voiced && pitch > 0.0f;
    const float correction = (float)(100.0 * tune.correctionSemitones) * w;
    const float comp1 = chain.compressors.params[0].on ? w * chain.compressors.gainReductionDb[0] : 0.0f;
    const float comp2 = chain.compressors.params[1].on ? w * chain.compressors.gainReductionDb[1] : 0.0f;
    const float compression = comp1 + comp2;
    const float g = chain.tone.deEssGain;
    const float deEss = w * (g > 0.0f ? std::max (-60.0f, 20.0f * std::log10 (g)) : -60.0f);

    // Reductions count as negative dB, so the minimum keeps the deepest one when several blocks
    // pass between trace points.
    hopCompression = std::min (hopCompression, compression);
    hopDeEss = std::min (hopDeEss, deEss);

    // Leftover samples carry over: with hopLength 256, a remainder of 100 and n of 512 make 612,
    // so two points and 100 left. Points above the feed's capacity are dropped.
    const int total = hopRemainder + n;
    const int k = std::min (total / hopLength, daskel::ui::TraceFeed::capacity);
    hopRemainder = total % hopLength;
    if (k >= 1)
    {
        // MIDI note scale: 440 Hz is 69, 880 Hz is 81.
        const float note = voiced ? 12.0f * std::log2 (pitch / 440.0f) + 69.0f : 0.0f;
        const float corrected = voiced ? note + correction / 100.0f : 0.0f;
        // The 0 stored for an unvoiced reading would draw a false slide, so both ends must be
        // voiced. With k of 2, t is 0.5 then 1 and the last point lands on the new note.
        const bool glideNotes = voiced && lastVoiced;
        daskel::ui::TracePoint point;
        point.compressionDb = hopCompression;
        point.deEssDb = hopDeEss;
        point.voiced = voiced ? 1 : 0;
        point.doublerOn = chain.doubler.params.enabled && w >= 0.5f ? 1 : 0;
        for (int j = 1; j <= k; ++j)
        {
            const float t = (float)j / (float)k;
            point.pitchNote = glideNotes ? lastNote + (note - lastNote) * t : note;
            point.correctedNote = glideNotes ? lastCorrected + (corrected - lastCorrected) * t : corrected;
            traceFeed.push (point);
        }
        lastNote = note;
        lastCorrected = corrected;
        lastVoiced = voiced;
        hopCompression = hopDeEss = 0.0f;
    }

    using Feed = daskel::ui::TraceFeed;
    auto& feed = traceFeed;
    const auto& tone = chain.tone;
    Feed::store (feed.pointsPerSecond, (float)(rate / hopLength));
    Feed::store (feed.pitchHz, pitch);
    Feed::store (feed.correctionCents, correction);
    Feed::store (feed.loudnessLufs, loudnessMeter.loudness());
    Feed::store (feed.riderGainDb, w * chain.level.riderGainDb);
    Feed::store (feed.compressionDb, compression);
    Feed::store (feed.deEssDb, deEss);
    // Gains fade towards 1, not 0: a gateGain of 0.2 at w 0.5 reports 0.6.
    Feed::store (feed.gateGain, w * (chain.input.gateGain - 1.0f) + 1.0f);
    Feed::store (feed.breathGain, w * (chain.input.breathGain - 1.0f) + 1.0f);
    feed.voiced.store (voiced ? 1u : 0u, std::memory_order_relaxed);
    Feed::store (feed.doublerLevel, w * chain.doubler.activity);
    Feed::store (feed.spaceLevel, w * chain.space.activity);

    const float level =
        smoothedMeanSquare > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (std::sqrt (smoothedMeanSquare))) : -100.0f;
    // Maps -50 dB to 0 and -20 dB to 1, so -35 dB gives 0.5.
    const float heat = juce::jlimit (0.0f, 1.0f, (level + 50.0f) / 30.0f);
    Feed::store (feed.saturationHeat, chain.colour.params.satOn ? saturationDrive * heat * w : 0.0f);

    float lowest = 0.0f;
    for (size_t band = 0; band < tone.deHarshCutDb.size(); ++band)
    {
        lowest = std::min (lowest, tone.deHarshCutDb[band]);
        Feed::store (feed.deHarshBandDb[band], tone.params.deHarshOn ? w * tone.deHarshCutDb[band] : 0.0f);
    }
    Feed::store (feed.deHarshDb, tone.params.deHarshOn ? w * lowest : 0.0f);
    Feed::store (feed.comp1Db, comp1);
    Feed::store (feed.comp2Db, comp2);
}
