#include "products/vesk/ui/glass/GlassWindow.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

// The glass window: its lens square at both ends of the window's widths, the
// short window hiding the lens, and the flags it only records.

namespace vesk::ui::glass
{
namespace glass_test
{
using GlassFixture = controls_test::ControlsFixture;
} // namespace glass_test

using glass_test::GlassFixture;

TEST_F (GlassFixture, TheWindowCentresItsLensAndHidesItWhenShort)
{
    GlassWindow window (*processor);
    face.addAndMakeVisible (window);
    window.setBounds (24, 104, 608, 608);
    EXPECT_EQ (window.getLens().getBounds(), juce::Rectangle<int> (40, 40, 528, 528));
    EXPECT_TRUE (window.getLens().isVisible());
    bool self = true, children = false;
    window.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
    EXPECT_FALSE (window.isOpaque());

    face.setSize (1920, 1290);
    window.setBounds (36, 156, 912, 912);
    EXPECT_EQ (window.getLens().getBounds(), juce::Rectangle<int> (60, 60, 792, 792));

    window.setPage (4, true);
    EXPECT_EQ (window.getPageIndex(), 4);
    EXPECT_TRUE (window.isShort());
    EXPECT_FALSE (window.getLens().isVisible());
    EXPECT_FALSE (window.advance (16.7f));
    window.setPage (2, false);
    EXPECT_TRUE (window.getLens().isVisible());

    window.setLibraryOpen (true);
    EXPECT_TRUE (window.isLibraryOpen());
    window.setLibraryOpen (false);
    EXPECT_FALSE (window.isLibraryOpen());

    juce::Component view;
    window.mountGlassView (&view);
    EXPECT_EQ (view.getParentComponent(), &window.getLens());
    window.mountGlassView (nullptr);
    EXPECT_EQ (view.getParentComponent(), nullptr);
}
} // namespace vesk::ui::glass
