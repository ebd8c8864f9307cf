#include "products/vesk/ui/pages/EffectsPage.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

// The Effects page beside its EQ in the glass, painted at 1280 and 1920
// wide into vesk-effects-snapshots/ beside the test (placeholders for art).

namespace vesk::ui::pages
{
namespace effects_snapshot_test
{
// The EQ fills the glass square's lens: the square less 40 design pixels all round.
const juce::Rectangle<int> kEqDesign{ 64, 144, 528, 528 };

juce::Image paintAt (controls_test::Face& face, EffectsPage& page, int width)
{
    const float s = (float)width / 1280.0f;
    face.setSize (width, juce::roundToInt (860.0f * s));
    page.setBounds (layout::toLocal (page.glassBounds (layout::face()), juce::Point<int>(), s));
    page.getEq().setBounds (layout::toLocal (kEqDesign, juce::Point<int>(), s));
    page.settle();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    return face.createComponentSnapshot (face.getLocalBounds(), true, 1.0f);
}
} // namespace effects_snapshot_test

using EffectsSnapshots = controls_test::ControlsFixture;

TEST_F (EffectsSnapshots, PageAndEqArePaintedAtBothWidths)
{
    set ("fxEqOn", 1.0f);
    set ("eqLowGain", 6.0f);
    set ("eqMidGain", -7.5f);
    set ("eqMidFreq", 1400.0f);
    set ("eqHighGain", 3.0f);
    set ("eqTilt", 0.2f);

    EffectsPage page (*processor);
    face.addAndMakeVisible (page);
    face.addAndMakeVisible (page.getEq());
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("vesk-effects-snapshots");
    folder.createDirectory();

    for (const int width : { 1280, 1920 })
    {
        auto& eq = page.getEq();
        // The Mid point selected, so its readout shows.
        eq.setBounds (layout::toLocal (effects_snapshot_test::kEqDesign, juce::Point<int>(), width / 1280.0f));
        const auto at = eq.pointPosition (glass::GlassEq::mid);
        eq.mouseDown (controls_test::press (eq, at));
        eq.mouseUp (controls_test::release (eq, at, at));

        for (int effect = 0; effect < EffectsPage::effectCount; ++effect)
        {
            // Chosen by a click on its word.
            auto& words = page.getEffectWords();
            words.mouseDown (controls_test::press (words, words.cell (effect).getCentre()));
            ASSERT_EQ (page.getSelected(), effect);
            const auto image = effects_snapshot_test::paintAt (face, page, width);
            const auto file =
                folder.getChildFile ("effects-" + juce::String (effect) + "-" + juce::String (width) + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

            // The curve passes a column of the glass just right of the Low point.
            const float s = (float)width / 1280.0f;
            const auto low = eq.pointPosition (glass::GlassEq::low) + eq.getPosition().toFloat();
            bool lit = false;
            for (int dy = -40; dy <= 40; ++dy)
                lit = lit || image.getPixelAt (juce::roundToInt (low.x + 30.0f * s), juce::roundToInt (low.y) + dy)
                                     .getBrightness() > 0.5f;
            EXPECT_TRUE (lit) << width;
        }
    }
}
} // namespace vesk::ui::pages
