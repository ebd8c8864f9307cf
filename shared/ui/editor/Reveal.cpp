/*
 * Turns one elapsed time into eased progress for a group and for its items, which start staggerMs
 * apart and take durationMs each. advance moves the clock and the state; the other methods read
 * them.
 */
#include "shared/ui/editor/Reveal.h"

#include "shared/ui/editor/Motion.h"

#include <algorithm>

namespace vantor4::glass
{
float Reveal::totalMs() const
{
    // With the defaults, 4 items need 3 * 40 + 280 = 400 ms and get 520; 10 items need 640.
    return std::max (520.0f, (float)(count - 1) * staggerMs + durationMs);
}

float Reveal::progress() const
{
    if (state == shown)
        return 1.0f;
    if (state == hidden)
        return 0.0f;

    // The group's progress starts after 30 % of its run.
    const float total = totalMs();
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

    // In a group of 3, index 5 starts at 80 ms like index 2. Before its start the time is
    // negative, which easeMotion clamps to 0.
    const float start = (float)std::min (index, count - 1) * staggerMs;
    itemProgress = easeMotion ((elapsedMs - start) / std::max (1.0f, durationMs));
    return (1.0f - itemProgress) * travel;
}

float Reveal::itemProgress (int index) const
{
    float p = 0.0f;
    itemOffset (index, p);
    return p;
}

bool Reveal::advance (float dtMs)
{
    if (state == shown)
        return false;

    if (state == hidden)
    {
        // elapsedMs is left as it is, so whoever sets hidden for a new run also has to zero it.
        state = running;
        return true;
    }

    elapsedMs += std::max (dtMs, 0.0f);
    if (elapsedMs >= totalMs())
        state = shown;
    return true;
}

void applyReveal (juce::Component& component, const Reveal& reveal, int index, bool withOffset)
{
    float p = 0.0f;
    const float offset = reveal.itemOffset (index, p);
    component.setAlpha ((float)juce::jlimit (0, 255, juce::roundToInt (p * 255.0f)) / 255.0f);
    if (withOffset)
        component.setTransform (offset <= 0.01f ? juce::AffineTransform()
                                                : juce::AffineTransform::translation (0.0f, offset));
}
} // namespace vantor4::glass
