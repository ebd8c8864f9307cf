/*
 * Exercises an ExactKnob wired to a real processor's parameters. A test builds a knob through the
 * fixture, changes its state (stored, capped, resized) and reads the outcome back from the slider,
 * the text entry, the caption or the raw parameter. The layout tests pin exact pixel rectangles,
 * so a change of margins or row heights must be matched here.
 */
#include "products/cavorn/ui/ExactKnob.h"
#include "products/cavorn/CavornReverbAudioProcessor.h"

#include <gtest/gtest.h>

using cavorn::ui::ExactKnob;

namespace
{
// GoogleTest builds a new fixture for each test, so a value set in one never reaches another. The
// processor is a member and so outlives the knobs, which are locals of the test bodies.
struct KnobFixture : ::testing::Test
{
    CavornReverbAudioProcessor processor;

    std::unique_ptr<ExactKnob> make (const char* id, const char* unit, bool utility = false)
    {
        // The id doubles as the caption, which is why the stored-state test expects "bloom".
        auto knob = std::make_unique<ExactKnob> (processor.apvts, id, id, 0.0, vantor4::ui::FeelSpec(), utility);
        knob->configureValue (unit, "tip");
        return knob;
    }

    void set (const char* id, float v)
    {
        auto* p = processor.apvts.getParameter (id);
        // The host call takes a normalised 0 to 1 value, so the plain one is converted first. The
        // id must name an existing parameter.
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }
};
} // namespace

TEST_F (KnobFixture, StoredStateDisablesInputAndExplains)
{
    auto knob = make ("bloom", " %");
    knob->setBounds (0, 0, 120, 140);
    knob->setStored (true, "Because.");
    EXPECT_TRUE (knob->isStored());
    EXPECT_FALSE (knob->getSlider().isEnabled());
    EXPECT_FALSE (knob->getEntry()->isEnabled());
    EXPECT_FALSE (knob->getSlider().canInteract());
    EXPECT_EQ (knob->getDescription(), "Because.");
    EXPECT_EQ (knob->getEntry()->getTooltip(), "Because.");
    EXPECT_EQ (knob->fittedCaption().text, "bloom / STORED");

    // Leaving the stored state must bring back the tooltip given to configureValue, not leave the
    // explanation behind.
    knob->setStored (false, {});
    EXPECT_TRUE (knob->getSlider().isEnabled());
    EXPECT_EQ (knob->getEntry()->getTooltip(), "tip");
    EXPECT_EQ (knob->fittedCaption().text, "bloom");
}

TEST_F (KnobFixture, NarrowStoredCaptionDropsTheBlanksThenTheKerning)
{
    auto knob = make ("duckRelease", " ms");
    knob->setCaption ("REL");
    knob->setStored (true, "x");

    // Widths as this machine's fonts measure them.
    const auto wide = knob->captionFont (0.075f).getStringWidthFloat ("REL / STORED");
    const auto tight = knob->captionFont (0.075f).getStringWidthFloat ("REL/STORED");
    const auto flat = knob->captionFont (0.0f).getStringWidthFloat ("REL/STORED");
    // The widths below only tell the three caption forms apart if these are strictly ordered, so
    // the test stops here otherwise.
    ASSERT_LT (flat, tight);
    ASSERT_LT (tight, wide);

    knob->setBounds (0, 0, (int)std::ceil (wide) + 8, 140);
    EXPECT_EQ (knob->fittedCaption().text, "REL / STORED");

    // The caption loses 4 pixels of the knob's width. If tight is 70.3, this width is 76 and
    // leaves 72, enough for the kerned text; the next one is 73 and leaves 69, too little.
    knob->setBounds (0, 0, (int)std::ceil (tight) + 4 + 1, 140);
    EXPECT_EQ (knob->fittedCaption().text, "REL/STORED");
    EXPECT_FLOAT_EQ (knob->fittedCaption().kerning, 0.075f);

    knob->setBounds (0, 0, (int)std::floor (tight) + 4 - 1, 140);
    EXPECT_EQ (knob->fittedCaption().text, "REL/STORED");
    EXPECT_FLOAT_EQ (knob->fittedCaption().kerning, 0.0f);
}

TEST_F (KnobFixture, ValueCapLimitsTravelTextAndEntry)
{
    auto knob = make ("decay", " s");
    set ("decay", 5.0f);
    knob->setValueCap (1.2);
    EXPECT_DOUBLE_EQ (knob->getSlider().getMaximum(), 1.2);
    // Travel is skewed: 0.4 sits at the middle, where an even scale from 0.1 to 1.2 would have
    // 0.65.
    EXPECT_NEAR (knob->getSlider().valueToProportionOfLength (0.4), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ (knob->getSlider().getValue(), 1.2);
    // The cap holds back only what the slider shows; the parameter keeps its 5 s.
    EXPECT_NEAR (processor.apvts.getRawParameterValue ("decay")->load(), 5.0f, 1e-4f);

    // Typing above the cap is refused, below it accepted.
    auto* entry = knob->getEntry();
    entry->beginEditing();
    entry->getEditor().setText ("2", false);
    EXPECT_FALSE (entry->commitText());
    EXPECT_TRUE (entry->isErrorShown());
    EXPECT_EQ (entry->getDescription(), "Invalid value. Enter 0.1 s to 1.2 s");
    entry->getEditor().setText ("1.1", false);
    EXPECT_TRUE (entry->commitText());
    EXPECT_NEAR (processor.apvts.getRawParameterValue ("decay")->load(), 1.1f, 1e-4f);

    set ("decay", 5.0f);
    // A cap of 0 lifts the limit, and the slider returns to the parameter's 5 s.
    knob->setValueCap (0.0);
    EXPECT_DOUBLE_EQ (knob->getSlider().getMaximum(), 60.0);
    EXPECT_NEAR (knob->getSlider().getValue(), 5.0, 1e-4);
}

// Nothing is asserted: the test passes if each call returns without a crash when the id matches no
// parameter.
TEST_F (KnobFixture, MissingParameterSurvivesLayoutStoredStateAndCap)
{
    auto knob = make ("noSuchParameter", " %");
    knob->setBounds (0, 0, 100, 120);
    knob->setStored (true, "x");
    knob->setValueCap (1.0);
    knob->settle();
}

// Caption (17) and entry (26) stack to 43 pixels, centred on a height of 30, so the caption starts
// above the knob at -6 and the entry ends at 37.
TEST_F (KnobFixture, UtilityLayout)
{
    auto knob = make ("mix", " %", true);
    EXPECT_TRUE ((bool)knob->getSlider().getProperties()["cavornUtility"]);
    knob->setBounds (0, 0, 150, 30);
    EXPECT_EQ (knob->getSlider().getBounds(), juce::Rectangle<int> (2, 0, 30, 30));
    EXPECT_EQ (knob->getCaptionArea(), juce::Rectangle<int> (34, -6, 114, 17));
    EXPECT_EQ (knob->getEntry()->getBounds(), juce::Rectangle<int> (34, 11, 114, 26));
}

// The slider gets what the two rows leave: 134 - 17 - 26 = 91. The entry is 96 wide and centred:
// (122 - 96) / 2 = 13.
TEST_F (KnobFixture, StackedLayout)
{
    auto knob = make ("size", " %");
    knob->setBounds (0, 0, 122, 134);
    EXPECT_EQ (knob->getCaptionArea(), juce::Rectangle<int> (2, 0, 118, 17));
    EXPECT_EQ (knob->getEntry()->getBounds(), juce::Rectangle<int> (13, 108, 96, 26));
    EXPECT_EQ (knob->getSlider().getBounds(), juce::Rectangle<int> (2, 17, 118, 91));
}
