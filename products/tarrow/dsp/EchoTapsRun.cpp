// The taps of a run of samples planned first, then read a slot at a time over
// stretches of the run: each sample's sums keep process's order and bits.

#include "products/tarrow/dsp/EchoTaps.h"

#include <algorithm>

namespace skerrow
{
namespace tapsrun
{
// Where a slot a sample leaves unused reads: inside every stretch's limits, its value weighted away.
constexpr double kIdleRead = 2.0 * EchoTaps::runLength;
} // namespace tapsrun

void EchoTaps::planRun (int lineSize, const double* m, Run& run, double* nearestLoop, double* farthestOut,
                        int n) noexcept
{
    run.slots = 0;
    run.reverseRuns = 0;
    SamplePlan p;
    for (int i = 0; i < n; ++i)
    {
        plan (lineSize, m[i], p);
        run.reads[i] = p.reads;
        run.outputs[i] = p.outputs;
        run.reversing[i] = p.reversing;
        run.slots = std::max (run.slots, p.reads);
        double nearest = tapsrun::kIdleRead, farthest = 0.0;
        for (int s = 0; s < p.reads; ++s)
        {
            run.loopAt[s][i] = p.loopAt[s];
            run.out1At[s][i] = p.outputs ? p.out1At[s] : tapsrun::kIdleRead;
            run.out2At[s][i] = p.outputs ? p.out2At[s] : tapsrun::kIdleRead;
            run.gain[s][i] = p.gain[s];
            nearest = std::min (nearest, run.loopAt[s][i]);
            farthest = std::max ({ farthest, run.out1At[s][i], run.out2At[s][i] });
        }
        for (int g = 0; g < 2; ++g)
        {
            run.reverseAt[g][i] = p.reversing ? p.reverseAt[g] : tapsrun::kIdleRead;
            run.reverseGain[g][i] = p.reversing ? p.reverseGain[g] : 0.0;
            farthest = std::max (farthest, run.reverseAt[g][i]);
        }
        run.fadeOut[i] = p.fadeOut;
        run.fadeIn[i] = p.fadeIn;
        run.reverseRuns += p.reversing ? 1 : 0;
        nearestLoop[i] = nearest;
        farthestOut[i] = farthest;
    }

    // The slots a sample leaves unused, up to the run's widest sample.
    for (int i = 0; i < n; ++i)
        for (int s = run.reads[i]; s < run.slots; ++s)
        {
            run.loopAt[s][i] = run.out1At[s][i] = run.out2At[s][i] = tapsrun::kIdleRead;
            run.gain[s][i] = 0.0f;
        }
}

void EchoTaps::Run::readLoop (const talvane::dsp::DelayLine& line, int at, int written, int start, int end,
                              float* loop) const noexcept
{
    const int n = end - start;
    float read[runLength];
    std::fill (loop + start, loop + end, 0.0f);
    for (int s = 0; s < slots; ++s)
    {
        line.readLagrangeRun (at, written, loopAt[s] + start, read, n);
        for (int i = start; i < end; ++i)
            loop[i] = s < reads[i] ? loop[i] + gain[s][i] * read[i - start] : loop[i];
    }
}

void EchoTaps::Run::readOutputs (const talvane::dsp::DelayLine& line, int at, int written, int start, int end,
                                 float* out1, float* out2) const noexcept
{
    const int n = end - start;
    float read[runLength];
    std::fill (out1 + start, out1 + end, 0.0f);
    std::fill (out2 + start, out2 + end, 0.0f);
    const bool anyOutputs = std::any_of (outputs + start, outputs + end, [] (bool b) { return b; });
    for (int s = 0; s < slots && anyOutputs; ++s)
    {
        line.readLagrangeRun (at, written, out1At[s] + start, read, n);
        for (int i = start; i < end; ++i)
            out1[i] = s < reads[i] && outputs[i] ? out1[i] + gain[s][i] * read[i - start] : out1[i];
        line.readLagrangeRun (at, written, out2At[s] + start, read, n);
        for (int i = start; i < end; ++i)
            out2[i] = s < reads[i] && outputs[i] ? out2[i] + gain[s][i] * read[i - start] : out2[i];
    }

    if (reverseRuns == 0)
        return;
    float grain[2][runLength];
    for (int g = 0; g < 2; ++g)
        line.readLagrangeRun (at, written, reverseAt[g] + start, grain[g], n);
    for (int i = start; i < end; ++i)
        if (reversing[i])
        {
            double reversed = 0.0;
            for (int g = 0; g < 2; ++g)
                reversed += reverseGain[g][i] * grain[g][i - start];
            out1[i] = out1[i] * fadeOut[i] + (float)reversed * fadeIn[i];
            out2[i] = out2[i] * fadeOut[i];
        }
}
} // namespace skerrow
