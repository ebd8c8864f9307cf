#pragma once

#include "products/vesk/ui/frame/PagePlate.h"
#include "products/vesk/ui/glass/LensView.h"

namespace vesk::ui::glass
{
// The round glass window at the left of the plate on every page but Play:
// a lens, in which the editor mounts the current page's glass view. Not
// opaque; only its children take clicks.
class GlassWindow : public frame::WindowSlot
{
public:
    explicit GlassWindow (VeskAudioProcessor& processor);
    ~GlassWindow() override;

    void setPage (int pageIndex, bool shortWindow) override;
    bool advance (float elapsedMs) override;
    void repaintGlass() override;
    void setLibraryOpen (bool open) override;
    void settle() override;

    // Mounts a page's glass view in the lens (null removes it).
    void mountGlassView (juce::Component* view) { lens.mountGlassView (view); }

    LensView& getLens() noexcept { return lens; }
    int getPageIndex() const noexcept { return pageIndex; }
    bool isShort() const noexcept { return shortWindow; }
    bool isLibraryOpen() const noexcept { return libraryOpen; }

    // The lens's square in the window: side round(parent width / 1280 x 528), centred.
    static juce::Rectangle<int> lensBounds (juce::Rectangle<int> window, int parentWidth);

    void resized() override;

private:
    LensView lens;
    int pageIndex = 0;
    bool shortWindow = false;
    bool libraryOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassWindow)
};
} // namespace vesk::ui::glass
