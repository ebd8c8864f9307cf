#pragma once

#include "products/vesk/ui/frame/HeaderBar.h"
#include "products/vesk/ui/frame/KeyBed.h"
#include "products/vesk/ui/frame/MacroRow.h"
#include "products/vesk/ui/frame/OctaveCheek.h"
#include "products/vesk/ui/frame/OutCheek.h"
#include "products/vesk/ui/frame/PagePlate.h"
#include "products/vesk/ui/frame/PageRail.h"
#include "products/vesk/ui/frame/Sill.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "shared/ui/KeptImageMemory.h"
#include "shared/ui/KeptOpaquePicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VeskAudioProcessor;

namespace vesk::ui
{
class TuningTag;
class VeskKeyboard;
namespace library
{
class LibraryView;
}
} // namespace vesk::ui

namespace vesk::ui::frame
{
// The face inside the editor: header, rail, plate and performance strip of
// the 1280 x 860 design. It owns the fixed parts, lays out the plate's
// occupants (the glass window, the shown page, the library overlay) that the
// editor owns, and paints the chassis behind every see-through child from a
// cache rendered once per size and pixel scale.
class VeskFrame : public juce::Component, public chassis::ChassisSource
{
public:
    VeskFrame (VeskAudioProcessor& processor, VeskKeyboard& keyboard, TuningTag& tuningTag);
    ~VeskFrame() override;

    HeaderBar header;
    PageRail rail;
    Sill sill;
    MacroRow macroRow;
    KeyBed keyBed;
    OctaveCheek octaveCheek;
    OutCheek outCheek;

    // Written by the editor; the frame only reads them.
    WindowSlot* windowSlot = nullptr;
    PagePlate* currentPage = nullptr;
    library::LibraryView* libraryView = nullptr;
    bool libraryOpen = false;
    int currentPageIndex = 0;

    // Places and shows or hides the glass window, the sill and the macro row;
    // bounds for the library overlay and the current page.
    void layoutPlate();

    void paint (juce::Graphics& g) override;
    void paintChassis (juce::Graphics& g) override;
    // The cache's rebuild and the component's place in the frame, while only
    // the glass window or a page that paints nothing lies between and no earlier
    // child reaches behind it, and the cache is opaque there at one pixel per point.
    juce::uint64 keyBehind (const juce::Component& component) const override;
    void resized() override;

    float getScale() const noexcept { return scale; }

    // The chassis cache as last rendered (tests: its size and rebuild count).
    const juce::Image& chassisImage() const noexcept { return chassisCache; }
    const vantor4::glass::KeptOpaquePicture& keptChassis() const noexcept { return chassisKept; }
    int chassisRebuilds() const noexcept { return rebuilds; }

    // Renders the cache for the frame's size at a pixel scale unless it is current.
    void updateChassisCache (float pixelScale);
    // What the cache holds, drawn for the size it was last rendered at.
    void drawChassis (juce::Graphics& g);

private:
    // setPixels: the plain fill is written into the target's pixels where that gives the same.
    void drawChassis (juce::Graphics& g, bool setPixels);

    float scale = 1.0f;
    juce::Image chassisCache;
    vantor4::glass::KeptImageMemory chassisMemory; // the cache's pixels, kept across sizes
    vantor4::glass::KeptOpaquePicture chassisKept; // copied where opaque, in the target's format
    int cacheWidth = 0, cacheHeight = 0;
    float cachePixelScale = 0.0f;
    int rebuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskFrame)
};
} // namespace vesk::ui::frame
