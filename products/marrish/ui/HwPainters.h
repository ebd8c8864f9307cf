#pragma once

#include "shared/ui/hw/DrawImageFrame.h"
#include "shared/ui/hw/FaceplatePainters.h"
#include "shared/ui/hw/FormatHz.h"
#include "shared/ui/hw/KeyboardFocusComponent.h"

// The faceplate's drawing vocabulary and the focus rule, shared with the
// other hardware-look editors, under the names the Marrish controls use.
namespace marrish::hw
{
using talvane::hw::drawEngravedText;
using talvane::hw::drawInsetWell;
using talvane::hw::drawPillSlot;
using talvane::hw::drawPlateTexture;
using talvane::hw::drawRaisedEdges;
using talvane::hw::drawScrew;
using talvane::hw::drawSeam;
using talvane::hw::drawSidePanel;
using talvane::hw::formatHz;

template <typename Base> using KeyboardFocusComponent = talvane::hw::KeyboardFocusComponent<Base>;

inline const juce::Colour focusGrey (0xffd6d3cc);

// The centre of a component of this size, in whole pixels.
inline juce::Point<float> integerCentre (int width, int height)
{
    return { (float)(width / 2), (float)(height / 2) };
}
} // namespace marrish::hw
