#include "products/marrish/dsp/DetectFilter.h"

#include <cmath>

namespace marrish::dsp
{
namespace
{
// The two section Qs of a fourth-order Butterworth.
constexpr float kFirstQ = 0.5411961f;
constexpr float kSecondQ = 1.30656296f;
} // namespace

void DetectFilter::design (float cutoffHz, bool force) noexcept
{
    if (!force && std::abs (cutoffHz - lastCutoff) < 0.01f)
        return;

    lastCutoff = cutoffHz;
    talvane::dsp::designLowPass (first, sampleRate, cutoffHz, kFirstQ);
    talvane::dsp::designLowPass (second, sampleRate, cutoffHz, kSecondQ);
}
} // namespace marrish::dsp
