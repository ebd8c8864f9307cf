/*
 * Builds both sRGB tables on the first call and returns the same constant instance afterwards.
 */
#include "products/vesk/ui/art/LightTables.h"

#include <cmath>

namespace vesk::ui::art
{
const LightTables& lightTables()
{
    static const LightTables tables = []
    {
        LightTables t;
        for (int i = 0; i < 256; ++i)
        {
            const double c = i / 255.0;
            t.toLinear[(size_t)i] = (float)(c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4));
        }
        for (int j = 0; j < 4096; ++j)
        {
            const double v = j / 4095.0;
            const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow (v, 1.0 / 2.4) - 0.055;
            // Rounds to the nearest byte: j = 1 gives s of about 0.00316, times 255 is 0.80, which
            // is stored as 1.
            t.toSrgb[(size_t)j] = (juce::uint8)juce::jlimit (0, 255, (int)std::lround (s * 255.0));
        }
        return t;
    }();
    return tables;
}
} // namespace vesk::ui::art
