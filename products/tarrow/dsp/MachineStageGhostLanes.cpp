// Both engines' ghost machines, all four channels, in the lanes of one
// register: each lane runs processGhost's operations in their order, so each
// gives the scalar bits.

#include "products/tarrow/dsp/MachineStage.h"

#include "shared/dsp/core/FastMathLanes.h"

#include <emmintrin.h>

namespace skerrow
{
// A namespace of its own: the unity build shares the anonymous one with the other machine files.
namespace ghostlanes
{
using talvane::dsp::lanes::Lanes;
using talvane::dsp::lanes::splat;
typedef double Doubles __attribute__ ((vector_size (16)));
typedef unsigned int LaneBits __attribute__ ((vector_size (16)));

// Xorshift::bipolar in four lanes. The state as a signed integer times 2^-31, rounded to float once, is the
// integer rounded to float times 2^-31: both round the same value, and the power of two scales exactly.
inline Lanes bipolar (LaneBits& state) noexcept
{
    LaneBits s = state;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    state = s;
    return (Lanes)_mm_cvtepi32_ps ((__m128i)s) * (1.0f / 2147483648.0f);
}

// Which lanes hold 0 < x < limit, x widened to double as the scalar test compares it.
inline int hits (Lanes x, Doubles limitLow, Doubles limitHigh) noexcept
{
    const int positive = _mm_movemask_ps ((__m128)(x > 0.0f));
    const __m128 wide = (__m128)x;
    const __m128d low = _mm_cvtps_pd (wide), high = _mm_cvtps_pd (_mm_movehl_ps (wide, wide));
    const int below = _mm_movemask_pd (_mm_cmplt_pd (low, (__m128d)limitLow)) |
                      (_mm_movemask_pd (_mm_cmplt_pd (high, (__m128d)limitHigh)) << 2);
    return positive & below;
}
} // namespace ghostlanes

bool MachineStage::addGhostNoiseTwoPairs (MachineStage* const* m, float* const* y, int n) noexcept
{
    using namespace ghostlanes;
    // addGhostNoise of all four in lanes, each lane drawing its random numbers in its own order; the rare
    // crackle impulse takes its extra draw lane by lane. The four must agree on which noises are on.
    const bool hissOn = m[0]->noise && m[0]->hissLevel > 0.0f, crackleOn = m[0]->noise && m[0]->crackleDensity > 0.0;
    for (int c = 1; c < 4; ++c)
        if (hissOn != (m[c]->noise && m[c]->hissLevel > 0.0f) ||
            crackleOn != (m[c]->noise && m[c]->crackleDensity > 0.0))
            return false;
    if (!hissOn && !crackleOn)
        return false;

    const auto lanes = [m] (auto member) {
        return Lanes{ m[0]->*member, m[1]->*member, m[2]->*member, m[3]->*member };
    };
    LaneBits rng{ m[0]->random.state, m[1]->random.state, m[2]->random.state, m[3]->random.state };
    Lanes hs = lanes (&MachineStage::hissState), cs = lanes (&MachineStage::crackleState);
    const Lanes hl = lanes (&MachineStage::hissLevel), boost = lanes (&MachineStage::feedbackBoost),
                hissGlide = lanes (&MachineStage::k6000), crackleGlide = lanes (&MachineStage::k2000);
    const Doubles densityLow{ 2.0 * m[0]->crackleDensity, 2.0 * m[1]->crackleDensity },
        densityHigh{ 2.0 * m[2]->crackleDensity, 2.0 * m[3]->crackleDensity };
    float* const y0 = y[0];
    float* const y1 = y[1];
    float* const y2 = y[2];
    float* const y3 = y[3];
    for (int i = 0; i < n; ++i)
    {
        Lanes h = splat (0.0f);
        if (hissOn)
        {
            hs += (bipolar (rng) - hs) * hissGlide;
            h = hs * hl * boost;
        }
        Lanes v = Lanes{ y0[i], y1[i], y2[i], y3[i] } + h;
        if (crackleOn)
        {
            const Lanes x = bipolar (rng);
            const int hit = hits (x, densityLow, densityHigh);
            Lanes impulse = splat (0.0f);
            if (__builtin_expect (hit != 0, 0))
                for (int c = 0; c < 4; ++c)
                    if (hit & (1 << c))
                    {
                        Xorshift draw{ rng[c] };
                        impulse[c] = draw.bipolar() * 0.15f;
                        rng[c] = draw.state;
                    }
            cs += (impulse - cs) * crackleGlide;
            v += cs;
        }
        y0[i] = v[0];
        y1[i] = v[1];
        y2[i] = v[2];
        y3[i] = v[3];
    }
    for (int c = 0; c < 4; ++c)
    {
        m[c]->random.state = rng[c];
        m[c]->hissState = hs[c];
        m[c]->crackleState = cs[c];
    }
    return true;
}
} // namespace skerrow
