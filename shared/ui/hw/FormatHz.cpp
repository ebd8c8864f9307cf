#include "shared/ui/hw/FormatHz.h"

#include <cmath>

namespace talvane::hw
{
juce::String formatHz (float hz)
{
    const float tenths = hz * 10.0f;
    const float p = std::round (tenths); // halves away from zero
    if (p < 1000.0f)
        return juce::String (p / 10.0f, 1);
    return juce::String ((long long)std::nearbyint ((double)hz)); // the default rounding mode: halves to even
}
} // namespace talvane::hw
