#include "shared/ui/editor/Reveal.h"

#include "shared/ui/editor/Motion.h"

#include <algorithm>

namespace vantor4::glass
{
float Reveal::progress() const
{
    if (state == shown)
        return 1.0f;
    if (state == hidden)
        return 0.0f;

    // The group's progress starts after 30 % of its run and lasts at least 520 ms.
    const float total = std::max (520.0f, (float)(count - 1) * staggerMs + durationMs);
    const float lead = 0.3f * total;
    return easeMotion ((elapsedMs - lead) / std::max (1.0f, total - lead));
}

float Reveal::itemOffset (int index, float& itemProgress) const
{
    if (state == shown)
    {
        itemProgress = 1.0f;
        return 0.0f;
    }
    if (state == hidden)
    {
        itemProgress = 0.0f;
        return travel;
    }

    const float start = (float)std::min (index, count - 1) * staggerMs;
    itemProgress = easeMotion ((elapsedMs - start) / std::max (1.0f, durationMs));
    return (1.0f - itemProgress) * travel;
}
} // namespace vantor4::glass
