// Draws the maker's mark, "Talvane Audio", into a 394 x 96 RGBA image and
// writes it as PNG together with a C++ source that embeds the PNG bytes.
//
//   talvane_brandmark <out.png> <out.cpp>

#include "tools/artwork/EmbeddedPng.h"

namespace
{
constexpr int markWidth = 394;
constexpr int markHeight = 96;

juce::Image drawMark()
{
    juce::Image image (juce::Image::ARGB, markWidth, markHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    // Emblem: a ring with a bar through it, the letter T of the maker's name.
    const juce::Rectangle<float> emblem (8.0f, 12.0f, 72.0f, 72.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2f5f8), emblem.getX(), emblem.getY(),
                                             juce::Colour (0xff9aa3ae), emblem.getX(), emblem.getBottom(), false));
    g.drawEllipse (emblem.reduced (3.0f), 5.0f);
    g.fillRoundedRectangle (emblem.getX() + 20.0f, emblem.getY() + 22.0f, 32.0f, 7.0f, 3.0f);
    g.fillRoundedRectangle (emblem.getCentreX() - 3.5f, emblem.getY() + 22.0f, 7.0f, 32.0f, 3.0f);

    g.setColour (juce::Colour (0xfff2f5f8));
    g.setFont (juce::Font (46.0f, juce::Font::bold).withExtraKerningFactor (0.02f));
    g.drawText ("Talvane", juce::Rectangle<int> (96, 6, 292, 56), juce::Justification::bottomLeft, false);

    g.setColour (juce::Colour (0xffc4cad3));
    g.setFont (juce::Font (22.0f, juce::Font::plain).withExtraKerningFactor (0.32f));
    g.drawText ("AUDIO", juce::Rectangle<int> (98, 60, 290, 28), juce::Justification::topLeft, false);

    return image;
}

} // namespace

int main (int argc, char** argv)
{
    return talvane::tools::writeEmbeddedPng (drawMark(), argc, argv, "talvane_brandmark", "vantor4::glass::detail",
                                             "brandMarkPng");
}
