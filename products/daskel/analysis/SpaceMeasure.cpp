/*
 * Estimates from a mono signal how much tail follows a sound, how long it takes to fade, and how
 * often quick onsets occur. measureSpace turns the signal into levels of 10 ms frames, finds
 * places where a sustained sound drops sharply, and compares the energy after each drop with that
 * before it. Medians over these endings go into the profile, and countOnsets then runs over the
 * raw samples.
 */
#include "products/daskel/analysis/StopRequested.h"
#include "products/daskel/analysis/VoiceMeasure.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace daskel::analysis
{
namespace
{
// Median as the element at count / 2 of the ascending list.
double medianOf (std::vector<double> values)
{
    // The list must not be empty, which is checked before both calls. Of an even count the upper
    // middle is taken: 1 2 3 4 gives 3.
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

// Counts fast high-frequency onsets: a fast envelope of the first difference
// above three times its slow average arms one event.
bool countOnsets (const float* x, int n, double fs, const StopCheck& stop, Profile& p)
{
    float lp = 0.0f, fast = 0.0f, slow = 0.0f;
    bool armed = false;
    int events = 0;
    for (int i = 0; i < n; ++i)
    {
        if (stopRequested (i, stop))
            return false;
        const float d = std::abs (x[i] - lp);
        fast = d > fast ? 0.01f * d + 0.99f * fast : 0.9995f * fast;
        slow = slow + (fast - slow) * 0.0001f;
        // armed stays set while the envelope is above both limits, so one long burst counts once.
        if (fast <= 3.0f * slow || fast <= 0.0001f)
            armed = false;
        else if (!armed)
        {
            ++events;
            armed = true;
        }
        lp = 0.85f * lp + 0.15f * x[i];
    }
    p.sibTransientRate = (float)(events / (n / fs));
    return true;
}
} // namespace

void measureSpace (const float* m, int n, double fs, Profile& p, const StopCheck& stop)
{
    if (!(fs > 0.0) || n <= 0)
        return;
    const int msBlock = std::max (1, (int)std::lround (fs * 0.001));
    const int wholeBlocks = n / msBlock;
    for (int b = 0; b < wholeBlocks; b += 4096)
        if (stop && stop())
            return;
    if (wholeBlocks < 1000)
        return;

    const int frame = std::max (1, (int)std::lround (fs * 0.01));
    const int count = n / frame;
    std::vector<double> e ((size_t)count);
    for (int f = 0; f < count; ++f)
    {
        double sum = 0.0;
        for (int i = f * frame; i < (f + 1) * frame; ++i)
            sum += (double)m[i] * m[i];
        // The small term keeps digital silence at -200 dB instead of minus infinity.
        e[(size_t)f] = 10.0 * std::log10 (sum / frame + 1.0e-20);
    }

    if (count > 100)
    {
        const double loudest = *std::max_element (e.begin(), e.end());
        auto sorted = e;
        std::sort (sorted.begin(), sorted.end());
        // The quietest 5 percent mark the background level: of 200 frames, the 11th lowest.
        const double floor = sorted[(size_t)(count / 20)];
        const auto E = [&] (int k) { return e[(size_t)k]; };
        const auto drop = [&] (int i) { return E (i - 3) - E (i + 2); };

        std::vector<double> ratios, decays;
        int previousEnd = -1000;
        // The range keeps the fixed offsets below inside e: best is at least 30 and is read 30
        // frames back, and at most count - 6 and is read 3 frames on.
        for (int i = 30; count >= 36 && i <= count - 6; ++i)
        {
            const double a = E (i - 3);
            if (drop (i) < 6.0 || a < loudest - 25.0 || i - previousEnd < 50)
                continue;
            // At least 24 of the 30 frames before the drop must lie within 15 dB of its starting
            // level, so short clicks do not count.
            int sustained = 0;
            for (int k = std::max (0, i - 33); k <= i - 4; ++k)
                if (E (k) > a - 15.0)
                    ++sustained;
            if (sustained < 24)
                continue;

            int best = i;
            for (int k = i + 1; k < std::min (i + 5, count - 5); ++k)
                if (drop (k) > drop (best))
                    best = k;
            previousEnd = best;
            const int phraseEnd = best - 3;

            int t = best;
            // Skips the steep first fall, for at most 120 ms, so that the fit starts on the slower
            // tail.
            while (t < best + 12 && t + 3 < count && E (t) - E (t + 3) >= 3.0)
                ++t;
            double runningMin = E (t);
            int u = t;
            while (u + 1 < count)
            {
                // The tail ends after 1.5 s, near the floor, or when the level climbs again by
                // more than 6 dB, as at a new sound.
                if (u >= t + 150 || E (u + 1) < floor + 6.0 || E (u + 1) > runningMin + 6.0)
                    break;
                runningMin = std::min (runningMin, E (u + 1));
                ++u;
            }

            double wet = 0.0, dry = 1.0e-20;
            const double floorPower = std::pow (10.0, floor / 10.0);
            for (int k = best + 3; k <= std::max (best + 3, u); ++k)
                wet += std::max (0.0, std::pow (10.0, E (k) / 10.0) - floorPower);
            for (int k = best - 30; k <= phraseEnd - 1; ++k)
                dry += std::pow (10.0, E (k) / 10.0);
            ratios.push_back (10.0 * std::log10 ((wet + 1.0e-20) / dry));

            if (u - t > 9 && E (t) - runningMin >= 8.0)
            {
                double st = 0.0, se = 0.0, ste = 0.0, stt = 0.0;
                const int points = u - t + 1;
                for (int k = t; k <= u; ++k)
                {
                    const double time = (k - t) * 0.01;
                    st += time;
                    se += E (k);
                    ste += time * E (k);
                    stt += time * time;
                }
                // Least-squares slope in dB per second; -40 gives a 60 dB decay time of 1.5 s.
                const double slope = (points * ste - st * se) / std::max (points * stt - st * st, 1.0e-12);
                if (slope < -1.0)
                    decays.push_back (std::clamp (-60.0 / slope, 0.05, 6.0));
            }
        }

        if (!ratios.empty())
        {
            // Maps a median ratio of -30 dB to 0 and -5 dB to 1, so -20 dB gives 0.4.
            p.wetRatio = (float)std::clamp ((medianOf (ratios) + 30.0) / 25.0, 0.0, 1.0);
            p.decayEstimateS = decays.empty() ? 0.0f : (float)medianOf (decays);
            // Each ending adds 0.125: five give 0.625, six reach the cap of 0.7.
            p.spaceConfidence = (float)std::clamp (0.125 * (double)ratios.size(), 0.0, 0.7);
        }
    }

    countOnsets (m, n, fs, stop, p);
}
} // namespace daskel::analysis
