/*
 * Hosts the lens and passes the frame's calls on to it. setPage hides the lens in a short window,
 * and advance then returns false without running the lens's analysis.
 */
#include "products/vesk/ui/glass/GlassWindow.h"

#include <cmath>

namespace vesk::ui::glass
{
GlassWindow::GlassWindow (VeskAudioProcessor& processor) : lens (processor)
{
    setName ("Glass");
    setOpaque (false);
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (lens);
}

GlassWindow::~GlassWindow() = default;

void GlassWindow::setPage (int index, bool isShort)
{
    pageIndex = index;
    shortWindow = isShort;
    repaint();
    lens.setVisible (!isShort);
    resized();
}

bool GlassWindow::advance (float elapsedMs)
{
    return lens.isVisible() && lens.advance (elapsedMs);
}

void GlassWindow::repaintGlass()
{
    lens.repaint();
}

void GlassWindow::setLibraryOpen (bool open)
{
    libraryOpen = open;
}

void GlassWindow::settle()
{
    lens.settle();
}

juce::Rectangle<int> GlassWindow::lensBounds (juce::Rectangle<int> window, int parentWidth)
{
    // A parent width of 1000 gives 412.5, which rounds to 412 because nearbyint takes ties to the
    // even number by default. resized passes 1280 when there is no parent, giving 528.
    const int d = (int)std::nearbyint ((float)parentWidth / 1280.0f * 528.0f);
    return { (window.getWidth() - d) / 2, (window.getHeight() - d) / 2, d, d };
}

void GlassWindow::resized()
{
    const auto* parent = getParentComponent();
    lens.setBounds (lensBounds (getLocalBounds(), parent != nullptr ? parent->getWidth() : 1280));
}
} // namespace vesk::ui::glass
