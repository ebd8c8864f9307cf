#pragma once

#include "products/vesk/ui/layout/FaceLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vesk::ui::frame
{
// The plate's pages, in tab order.
enum class PageId
{
    Play = 0,
    Voice,
    Source,
    Filter,
    Drive,
    Effects,
    Output,
    Motion
};

inline constexpr int pageCount = 8;

// Base of the eight pages the plate shows one at a time. The editor owns the
// pages; the frame lays the shown one out at its `glassBounds`.
class PagePlate : public juce::Component
{
public:
    // Set by the editor; a page calls it whenever `glassView` changes.
    std::function<void()> onGlassChanged;

    virtual bool wantsShortWindow() const { return false; }
    virtual bool fillsPlate() const { return false; }

    // True for a page that paints nothing of its own (the chassis shows
    // between its children).
    virtual bool paintsNothing() const { return false; }

    // The page's bounds in design pixels: the panel row widened by 8 to the
    // left and up, 8 to the right and 12 down, (640, 96, 624, 396).
    virtual juce::Rectangle<int> glassBounds (const layout::Face& face) const;

    // Re-reads the processor's values into the page's controls.
    virtual void refresh() {}

    // Told just before the page is made invisible.
    virtual void pageHidden() {}

    // Advances the page's animations; true when it needs repainting.
    virtual bool advance (float elapsedMs);

    // Jumps the page's animations to their targets.
    virtual void settle() {}

    // The keys-are-sounding glow.
    virtual void setGlow (bool) {}

    // The page's own display for the glass window instead of its lens, or null.
    virtual juce::Component* glassView() { return nullptr; }
};

// Base of the plate's glass window that holds the lens.
class WindowSlot : public juce::Component
{
public:
    // Stores the page and the window's height, repaints, shows the lens
    // unless short, and lays itself out again.
    virtual void setPage (int pageIndex, bool shortWindow) = 0;

    // Advances the lens while it shows; true when it needs repainting.
    virtual bool advance (float elapsedMs) = 0;

    virtual void repaintGlass() = 0;

    // Whether the library overlay covers the window (recorded only).
    virtual void setLibraryOpen (bool open) = 0;

    virtual void settle() = 0;
};
} // namespace vesk::ui::frame
