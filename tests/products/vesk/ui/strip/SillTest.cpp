#include "tests/products/vesk/ui/strip/StripFixture.h"

// The sill's slots and its cached voice values.

namespace vesk::ui::strip_test
{
TEST_F (StripFixture, SillSlotDefaultsAndReplacement)
{
    auto& sill = strip.sill;
    // Defaults at 1x, relative to the sill's origin (640, 488).
    const juce::Rectangle<int> defaults[] = {
        { 648, 504, 192, 47 },  { 856, 504, 144, 48 }, { 1016, 506, 112, 28 },
        { 1140, 504, 116, 54 }, { 1204, 540, 52, 12 },
    };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (frame::Sill::defaultSlot (i), defaults[i]) << i;
        EXPECT_EQ (sill.slotBounds (i), defaults[i].translated (-640, -488)) << i;
    }

    // An empty design rectangle places the control at the slot's default.
    sill.setSlot (1, std::make_unique<juce::Component>(), {});
    EXPECT_EQ (sill.slotControl (1)->getBounds(), defaults[1].translated (-640, -488));

    // Replacing deletes the old control and leaves one child for the slot.
    juce::Component::SafePointer<juce::Component> old (sill.slotControl (1));
    sill.setSlot (1, std::make_unique<juce::Component>(), { 860, 500, 20, 20 });
    EXPECT_EQ (old.getComponent(), nullptr);
    EXPECT_EQ (sill.getNumChildComponents(), 1);
    EXPECT_EQ (sill.slotControl (1)->getBounds(), juce::Rectangle<int> (220, 12, 20, 20));
}

TEST_F (StripFixture, SillRefreshRepaintsOnlyOnAChange)
{
    auto& sill = strip.sill;
    set ("glideTime", 0.18f);
    sill.refresh();
    talvane::test::RepaintCounter counter (sill);
    const int shown = counter.repaints;
    sill.refresh();
    EXPECT_EQ (counter.repaints, shown);
    set ("glideTime", 0.20f); // the text alone changes
    sill.refresh();
    EXPECT_EQ (counter.repaints, shown + 1);
    set ("monoClean", 1.0f);
    sill.refresh();
    EXPECT_EQ (counter.repaints, shown + 2);
}

TEST_F (StripFixture, SmallestWindowGivesEverySlotControlAPixel)
{
    strip.controls.install();
    face.setSize (1120, 752);
    strip.layOut (face);
    for (int i = 0; i < 5; ++i)
    {
        auto* control = strip.sill.slotControl (i);
        ASSERT_NE (control, nullptr);
        EXPECT_GE (control->getWidth(), 1) << i;
        EXPECT_GE (control->getHeight(), 1) << i;
    }
    EXPECT_FLOAT_EQ (strip.sill.getScale(), 0.875f);
    // Each control at its own layout bounds, mapped from the sill's origin at 0.875.
    EXPECT_EQ (strip.sill.slotControl (3)->getBounds(),
               layout::toLocal (strip.controls.glideKnob->layoutBounds, juce::Point<int> (640, 488), 0.875f));
}
} // namespace vesk::ui::strip_test
