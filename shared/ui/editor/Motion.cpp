#include "shared/ui/editor/Motion.h"

#include <algorithm>

namespace vantor4::glass
{
float easeMotion (float t) noexcept
{
    t = std::clamp (t, 0.0f, 1.0f);

    // Exactly four Newton steps on X(u) = t, no safeguard: the curve's slope
    // never reaches 0 on 0..1, so the fixed count is enough for drawing.
    float u = t;
    for (int i = 0; i < 4; ++i)
    {
        const float x = ((0.58f * u - 0.06f) * u + 0.48f) * u;
        const float slope = (1.74f * u - 0.12f) * u + 0.48f;
        u = u - (x - t) / slope;
    }

    u = std::clamp (u, 0.0f, 1.0f);
    const float rest = 1.0f - u;
    return 1.0f - rest * rest * rest;
}
} // namespace vantor4::glass
