/*
 * Drives a SpaceCard bound to a real processor's parameter tree and checks what it displays.
 * setSpace decides which page is open and whether the CAVORN tab is offered, showPage switches
 * pages within that limit, and the tests read the outcome from the child components. Knobs are
 * addressed by position, so their order in the card is part of what is tested.
 */
#include "products/cavorn/ui/SpaceCard.h"
#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "tests/support/FindComponent.h"

#include <gtest/gtest.h>

using cavorn::ui::SpaceCard;

namespace
{
struct CardFixture : ::testing::Test
{
    // Declared before the card, which is built on its apvts; members are destroyed in reverse
    // order, so the processor outlives the card.
    CavornReverbAudioProcessor processor;
    SpaceCard card{ processor.apvts };

    juce::Button& tab (const char* text) { return *talvane::test::findButton (card, text); }

    // Reads each knob's own visible flag, which JUCE keeps even while the card is not on screen,
    // so no window is needed.
    std::vector<bool> visibleKnobs()
    {
        std::vector<bool> v;
        for (auto& k : card.knobs)
            v.push_back (k->isVisible());
        return v;
    }
};
} // namespace

TEST_F (CardFixture, PagesFollowTheSpace)
{
    const std::vector<bool> texture{ true, true, true, true, false, false, false };
    const std::vector<bool> cavorn{ false, false, false, false, true, true, true };

    EXPECT_EQ (visibleKnobs(), texture);
    EXPECT_FALSE (tab ("CAVORN").isVisible());
    EXPECT_FALSE (card.intervalSelector->isVisible());

    // Entering this space also opens its page, without a call to showPage.
    card.setSpace (7);
    EXPECT_EQ (visibleKnobs(), cavorn);
    EXPECT_TRUE (card.intervalSelector->isVisible());
    EXPECT_TRUE (tab ("CAVORN").getToggleState());

    card.showPage (SpaceCard::Page::texture);
    EXPECT_EQ (visibleKnobs(), texture);
    EXPECT_TRUE (tab ("CAVORN").isVisible());

    card.setSpace (3);
    EXPECT_FALSE (tab ("CAVORN").isVisible());
    card.showPage (SpaceCard::Page::cavorn); // offered only in CAVORN
    EXPECT_EQ (visibleKnobs(), texture);

    // Values beyond the spaces are clamped to the nearest: 9 shows CAVORN, -2 HALL.
    card.setSpace (9);
    EXPECT_EQ (visibleKnobs(), cavorn);
    EXPECT_TRUE (tab ("CAVORN").isVisible());
    card.setSpace (-2);
    EXPECT_EQ (visibleKnobs(), texture);
    EXPECT_FALSE (tab ("CAVORN").isVisible());
}

TEST_F (CardFixture, NonlinStoresTheModulationKnobs)
{
    card.setSpace (6);
    // Positions 1 and 2 are modRate and modDepth.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (card.knobs[(size_t)i]->isStored(), i == 1 || i == 2) << i;
    EXPECT_EQ (card.knobs[2]->getEntry()->getTooltip(), "NONLIN has no tank modulation. The value is retained.");
    card.setSpace (0);
    EXPECT_FALSE (card.knobs[1]->isStored());
    EXPECT_FALSE (card.knobs[2]->isStored());
}

TEST_F (CardFixture, KnobsAndSelector)
{
    const char* ids[] = { "diffusion", "modRate", "modDepth", "earlyLate", "cavornBloom", "cavornDecay", "cavornTone" };
    const char* captions[] = { "DIFFUSION",  "MOD RATE",    "DEPTH",     "EARLY / LATE",
                               "REGEN SEND", "REGEN DECAY", "REGEN TONE" };
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (card.knobs[(size_t)i]->getName(), ids[i]);
        EXPECT_EQ (card.knobs[(size_t)i]->getCaption(), captions[i]);
        EXPECT_FALSE (card.knobs[(size_t)i]->isUtility());
    }
    EXPECT_EQ (card.knobs[6]->getUnit(), "");
    EXPECT_EQ (card.intervalSelector->getName(), "INTERVAL");
    EXPECT_EQ (card.intervalSelector->getTitle(), "Selector");
    EXPECT_EQ (card.intervalSelector->getDescription(), "+8, +5, +8+5, -8, DET");
}

TEST_F (CardFixture, LayoutAt316Pixels)
{
    card.setBounds (0, 0, 316, 160);
    EXPECT_EQ (tab ("TEXTURE").getWidth(), 80);
    EXPECT_EQ (tab ("CAVORN").getWidth(), 62);
    EXPECT_EQ (card.intervalSelector->getWidth(), 146);
    // Knobs sit 75 px apart, 69 wide plus a 6 px gap. The fourth ends at 236 + 69 = 305, which
    // leaves 11 px on the right, equal to the left margin.
    const int xs[] = { 11, 86, 161, 236 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (card.knobs[(size_t)i]->getX(), xs[i]);
        EXPECT_EQ (card.knobs[(size_t)i]->getWidth(), 69);
        EXPECT_EQ (card.knobs[(size_t)i]->getY(), 30);
    }
}

TEST_F (CardFixture, SettlingGuardsAgainstReentry)
{
    int calls = 0;
    // settleOthers runs this callback with its guard up: the nested call returns false without
    // invoking the callback again, hence calls stays at 1, and the slider refuses interaction
    // until the outer call has returned.
    card.beforeInteraction = [&] (cavorn::ui::ExactKnob*)
    {
        ++calls;
        EXPECT_FALSE (card.settleOthers (nullptr)); // re-entry is refused
        EXPECT_FALSE (card.knobs[0]->getSlider().mayInteract());
        return true;
    };
    EXPECT_TRUE (card.settleOthers (card.knobs[0].get()));
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (card.knobs[0]->getSlider().mayInteract());
}
