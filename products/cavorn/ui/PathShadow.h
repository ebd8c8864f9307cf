#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace cavorn::ui
{
// A path's drop shadow as juce::DropShadow::drawForPath draws it, the same
// pixels: the path filled into a mask, blurred by its 2 * radius passes of
// the three-tap average (each rounded as JUCE rounds it), and blended in the
// shadow's colour. The passes run over many pixels at once, where JUCE's
// walk one pixel after another along each row and down each column.
class PathShadow
{
public:
    void draw (juce::Graphics&, const juce::DropShadow&, const juce::Path&);

    // The blur alone, in place: each row and then each column `passes` times.
    void blur (juce::Image::BitmapData& mask, int passes);

private:
    std::vector<juce::uint16> front, back; // a block of rows or columns, as 16-bit values
};
} // namespace cavorn::ui
