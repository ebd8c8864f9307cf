// Draws the de-esser's logo into a 394 x 96 RGBA image and writes it as PNG
// together with a C++ source that embeds the PNG bytes: a voice wave whose
// sharp top is pressed down by a band, in the window's accent colours.
//
//   sibbet_logo <out.png> <out.cpp>

#include "tools/artwork/EmbeddedPng.h"

#include <cmath>

namespace
{
constexpr int logoWidth = 394;
constexpr int logoHeight = 96;

juce::Image drawLogo()
{
    juce::Image image (juce::Image::ARGB, logoWidth, logoHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    const juce::Colour accent (0xff7ed4e6), pale (0xffe6fbff), deep (0xff497b85);
    const float mid = logoHeight * 0.5f;

    // The wave: a slow swell with a fast ripple on top that grows to the
    // right, then is tamed inside the band.
    const float bandStart = 236.0f, bandEnd = 330.0f;
    juce::Path wave;
    for (int x = 8; x <= logoWidth - 8; ++x)
    {
        const float t = (float)x / (float)logoWidth;
        const float swell = std::sin (t * juce::MathConstants<float>::twoPi * 1.5f) * 22.0f;
        float ripple = std::sin ((float)x * 0.55f) * (4.0f + 22.0f * t);
        if ((float)x > bandStart && (float)x < bandEnd)
            ripple *= 0.25f;
        const float y = mid - swell * 0.6f - ripple;
        if (x == 8)
            wave.startNewSubPath ((float)x, y);
        else
            wave.lineTo ((float)x, y);
    }

    g.setColour (deep.withAlpha (0.55f));
    g.fillRoundedRectangle (bandStart, 6.0f, bandEnd - bandStart, (float)logoHeight - 12.0f, 10.0f);
    g.setColour (accent.withAlpha (0.9f));
    g.drawRoundedRectangle (bandStart + 1.5f, 7.5f, bandEnd - bandStart - 3.0f, (float)logoHeight - 15.0f, 9.0f, 3.0f);

    g.setColour (accent.withAlpha (0.35f));
    g.strokePath (wave, juce::PathStrokeType (14.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setGradientFill (juce::ColourGradient (accent, 0.0f, 0.0f, pale, (float)logoWidth, 0.0f, false));
    g.strokePath (wave, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    return talvane::tools::writeEmbeddedPng (drawLogo(), argc, argv, "sibbet_logo", "sibbet::ui::detail", "logoPng");
}
