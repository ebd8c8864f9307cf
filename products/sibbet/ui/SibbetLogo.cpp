/*
 * Decodes the embedded logo and works out where the header draws it.
 */
#include "products/sibbet/ui/SibbetLogo.h"

#include "shared/ui/editor/BrandMark.h"

#include <cmath>
#include <cstddef>

namespace sibbet::ui
{
namespace detail
{
// Generated at build time by the logo generator.
extern const unsigned char* const logoPng;
extern const std::size_t logoPngSize;
} // namespace detail

const juce::Image& logoImage()
{
    // Decoded on the first call and kept; C++ makes this initialisation run once even with several
    // threads.
    static const juce::Image logo = vantor4::glass::decodeEmbeddedImage (detail::logoPng, detail::logoPngSize);
    return logo;
}

juce::Rectangle<float> logoPlacement (float s, juce::Rectangle<float> inner)
{
    const auto& logo = logoImage();
    const float boxWidth = 40.0f * s, boxHeight = inner.getHeight();
    // Written as "not greater than" so that NaN sizes are refused too.
    if (logo.isNull() || !(boxWidth > 0.0f) || !(boxHeight > 0.0f))
        return {};
    // The smaller ratio fits both sides. A 394 x 96 logo at s = 1 in a height of 24 gives min
    // (0.102, 0.25), so about 40 x 9.7, placed 7.1 below the top.
    const float k = std::min (boxWidth / (float)logo.getWidth(), boxHeight / (float)logo.getHeight());
    const float w = (float)logo.getWidth() * k, h = (float)logo.getHeight() * k;
    return { (float)std::lround (14.0f * s), inner.getY() + (boxHeight - h) / 2.0f, w, h };
}
} // namespace sibbet::ui
