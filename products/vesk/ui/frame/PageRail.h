#pragma once

#include "products/vesk/ui/frame/PagePlate.h"

#include <array>
#include <functional>

class VeskAudioProcessor;

namespace vesk::ui::frame
{
// The band under the header with the eight page tabs: the selected one
// underlined, the hovered one brighter, each with a tooltip summarising its
// page's settings. The editor chooses the page and writes `selected`.
class PageRail : public juce::Component, public juce::TooltipClient
{
public:
    explicit PageRail (VeskAudioProcessor& processor);

    std::function<void (PageId)> onPageChosen;
    int selected = 0;
    int hovered = -1;

    // The tab words by page.
    static const juce::String& tabWord (int page);

    // Recomputes the eight stored summaries.
    void refresh();
    const juce::String& storedSummary (int page) const { return summaries[(size_t)page]; }

    // One line about a page's current settings; empty for a page out of range.
    static juce::String summaryFor (int page, VeskAudioProcessor& processor);

    // Tab i's rectangle in the pixels of a rail `railWidth` wide.
    static juce::Rectangle<int> tabBounds (int tab, int railWidth);
    // The tab under a point of the rail, -1 for none.
    int tabAt (juce::Point<int> point) const;

    juce::String getTooltip() override;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    VeskAudioProcessor& processor;
    std::array<juce::String, (size_t)pageCount> summaries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageRail)
};
} // namespace vesk::ui::frame
