/*
 * Turns a recording into detector settings: the history runs in blocks through a fresh detector,
 * and percentiles over its ess-like frame records give the result.
 */
#include "products/sibbet/dsp/LearnFit.h"

#include <algorithm>

namespace sibbet::engine
{
float percentile (std::vector<float> values, float x)
{
    if (values.empty())
        return 0.0f;
    const int last = (int)values.size() - 1;
    // Truncation takes the lower neighbour: 40 values at x = 0.9 give 35.1, so sorted element 35.
    const int position = (int)std::clamp ((float)last * x, 0.0f, (float)last);
    std::nth_element (values.begin(), values.begin() + position, values.end());
    return values[(size_t)position];
}

std::optional<LearnResult> learnFromFrames (const std::vector<FrameRecord>& frames)
{
    std::vector<float> centroids, overs, excess;
    for (const auto& f : frames)
        if (f.essScore >= 0.6f)
        {
            centroids.push_back (f.centroidHz);
            overs.push_back (f.overDb);
            excess.push_back (std::max (0.0f, f.bandLevelDb - f.voiceHoldDb + 2.0f));
        }
    if (centroids.size() < 40)
        return std::nullopt;

    LearnResult result;
    result.bandLoHz = std::clamp (0.71f * percentile (centroids, 0.1f), 1000.0f, 16000.0f);
    // The upper edge stays above the lower even for equal centroids. Percentiles of 5000 and 6000
    // Hz give a lower edge of 3550 and an upper of max (4970, 8460) = 8460 Hz.
    result.bandHiHz = std::max (std::min (1.4f * result.bandLoHz, 20000.0f),
                                std::min (1.41f * percentile (centroids, 0.9f), 20000.0f));
    result.refCalDb = percentile (overs, 0.5f) - 6.0f;
    const float m = percentile (excess, 0.5f);
    // A median excess of 4 dB gives 75 %. The limits take over below 2 dB and above 10 dB; the 0.5
    // dB case also prevents division by zero.
    result.amount = m <= 0.5f ? 100.0f : std::clamp (300.0f / m, 30.0f, 150.0f);
    return result;
}

std::optional<LearnResult> learnFromHistory (const std::vector<float>& history, double sampleRate)
{
    DetectorChain detector;
    detector.prepare (sampleRate, true);
    DetectorParams p;
    p.bandLoHz = 2000.0f;
    p.bandHiHz = 14000.0f;
    detector.setParams (p);
    detector.setBand (p.bandLoHz, p.bandHiHz);

    for (size_t offset = 0; offset < history.size(); offset += 1024)
        detector.process (history.data() + offset, (int)std::min<size_t> (1024, history.size() - offset));

    return learnFromFrames (detector.frameRecords());
}
} // namespace sibbet::engine
