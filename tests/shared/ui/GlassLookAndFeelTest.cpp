/*
 * Pins the look's colours, sizes and fonts, then its drawing. The first tests compare tables and
 * geometry with fixed numbers. The knob tests look inside the image cache, whose entries depend on
 * size, scale and accent, to see what is reused, replaced or evicted. The last tests render
 * controls and bodies into images and compare pixels, chiefly to show that a disabled control is
 * faded once as a whole and not stroke by stroke.
 */
#include "shared/ui/GlassLookAndFeel.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/KnobGeometry.h"
#include "shared/ui/Palette.h"

#include <gtest/gtest.h>

using namespace vantor4::glass;

namespace
{
// Makes the cache and its use counter public, so that the tests can look at entries without asking
// for an image, which would itself count as a use.
struct PeekLookAndFeel : GlassLookAndFeel
{
    using GlassLookAndFeel::knobCache;
    using GlassLookAndFeel::knobUseCounter;

    // Returns null when no entry has the size. The pointer refers into the cache, so do not keep
    // it across a call that may change the cache.
    const KnobCacheEntry* entryOfSize (int size) const
    {
        for (const auto& e : knobCache)
            if (e.size == size)
                return &e;
        return nullptr;
    }
};
} // namespace

TEST (GlassLookAndFeel, ColourTableByJuceId)
{
    GlassLookAndFeel lnf;
    const juce::uint32 transparent = 0;
    struct Case
    {
        int id;
        juce::uint32 argb;
    };
    // An `argb` of 0 stands for a fully transparent colour. The other rows refer to the palette,
    // so this table checks which colour goes where, while the literal values are pinned in the
    // next test.
    const Case cases[] = {
        { 0x1005700, palette::window.getARGB() },
        { 0x1000281, palette::textSoft.getARGB() },
        { 0x1000284, palette::text.getARGB() },
        { 0x1001500, transparent },
        { 0x1001700, transparent },
        { 0x1001400, palette::text.getARGB() },
        { 0x1000200, palette::surface.getARGB() },
        { 0x1000205, transparent },
        { 0x1000206, transparent },
        { 0x1000201, palette::text.getARGB() },
        { 0x1000b00, palette::surface.getARGB() },
        { 0x1000c00, transparent },
        { 0x1000a00, palette::textSoft.getARGB() },
        { 0x1000e00, palette::textMuted.getARGB() },
        { 0x1000700, palette::surface.getARGB() },
        { 0x1000600, palette::textSoft.getARGB() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lnf.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;
}

TEST (GlassLookAndFeel, PaletteValues)
{
    // Other tests compare against these constants by name and would follow a changed palette
    // without failing; the literals here catch such a change.
    EXPECT_EQ (palette::window.getARGB(), 0xff050608u);
    EXPECT_EQ (palette::panel.getARGB(), 0xff14161cu);
    EXPECT_EQ (palette::surface.getARGB(), 0xff1b1f26u);
    EXPECT_EQ (palette::face.getARGB(), 0xff242933u);
    EXPECT_EQ (palette::rim.getARGB(), 0xff272c35u);
    EXPECT_EQ (palette::line.getARGB(), 0xff4e555fu);
    EXPECT_EQ (palette::textMuted.getARGB(), 0xff79818cu);
    EXPECT_EQ (palette::textSoft.getARGB(), 0xffc4cad3u);
    EXPECT_EQ (palette::text.getARGB(), 0xfff2f5f8u);
    EXPECT_EQ (palette::ink.getARGB(), 0xff0b0d11u);
    EXPECT_EQ (palette::meter.getARGB(), 0xff86d4f2u);
    EXPECT_EQ (palette::meterDeep.getARGB(), 0xff23384fu);
    EXPECT_EQ (palette::meterLight.getARGB(), 0xffc6d6e4u);
}

TEST (GlassLookAndFeel, AccentDerivedColours)
{
    GlassLookAndFeel lnf;
    EXPECT_EQ (lnf.accent.getARGB(), 0xffff4a2bu);
    EXPECT_EQ (lnf.accentLight.getARGB(), 0xffff7861u);
    // The alpha byte e6 is 230 of 255, about 0.9. It stays when the accent changes below and only
    // the colour part follows.
    EXPECT_EQ (lnf.findColour (0x1000900).getARGB(), 0xe6ff4a2bu);

    // `setAccent` has to write the dependent entries of the colour table again, because
    // `findColour` returns stored colours. The second argument is taken over as `accentLight`
    // unchanged.
    lnf.setAccent (juce::Colour (0xff3366cc), juce::Colour (0xff88aaee));
    EXPECT_EQ (lnf.accentLight.getARGB(), 0xff88aaeeu);
    EXPECT_EQ (lnf.findColour (0x1000900).getARGB(), 0xe63366ccu); // popup highlighted background
    EXPECT_EQ (lnf.findColour (0x1000800).getARGB(), palette::ink.getARGB());
    EXPECT_EQ (lnf.findColour (0x1000202).getARGB(), 0x593366ccu); // text editor highlight
    EXPECT_EQ (lnf.findColour (0x1000204).getARGB(), 0xff3366ccu); // caret
}

TEST (GlassLookAndFeel, JuceColourArithmeticAsUsed)
{
    // The look relies on JUCE's own rounding of alpha fractions.
    EXPECT_EQ (juce::Colours::white.withAlpha (0.3f).getAlpha(), 76);
    // 0.1 * 255 = 25.5 gives 26, while 0.3 * 255 = 76.5 above gives 76: ties go to the even
    // number. Plain rounding up would be one off in the second case. 0.22 * 255 = 56.1 gives 56,
    // or 0x38.
    EXPECT_EQ (juce::Colours::white.withAlpha (0.1f).getAlpha(), 26);
    EXPECT_EQ (juce::Colours::black.withAlpha (0.22f).getAlpha(), 0x38);
}

TEST (GlassLookAndFeel, RotaryGeometry)
{
    // The smaller side less 6 at each edge gives 60 - 12 = 48. The ring radius is 24 - 4.5 = 19.5
    // and the body radius 0.66 of that, 12.87. Twice 12.87 is 25.74, which becomes a whole body
    // size of 26. Across the width, (88 - 48) / 2 = 20 pixels are left on each side within the
    // margin.
    const auto g = rotaryGeometry (0, 0, 100, 60);
    EXPECT_FLOAT_EQ (g.diameter, 48.0f);
    EXPECT_FLOAT_EQ (g.ringRadius, 19.5f);
    EXPECT_NEAR (g.bodyRadius, 12.87f, 1e-4f);
    EXPECT_EQ (g.bodySize, 26);
    EXPECT_FALSE (g.hasTicks);
    EXPECT_FLOAT_EQ (g.left, 6.0f + 20.0f);
    EXPECT_FLOAT_EQ (g.centreY, 30.0f);

    const auto big = rotaryGeometry (10, 20, 120, 120);
    EXPECT_FLOAT_EQ (big.centreX, 70.0f);
    EXPECT_FLOAT_EQ (big.centreY, 80.0f);
    EXPECT_TRUE (big.hasTicks); // t = 49.5, u = 32.67

    EXPECT_EQ (rotaryGeometry (0, 0, 8, 8).bodySize, 10); // never below 10

    EXPECT_FALSE (rotaryHasValueArc (0.0f));
    // A value arc this short is left out; the limit lies above 0.004 and no higher than 0.005.
    EXPECT_FALSE (rotaryHasValueArc (0.004f));
    EXPECT_TRUE (rotaryHasValueArc (0.005f));

    // Angle 0 points straight up, as in JUCE's rotary sliders, so the point lies one radius above
    // the centre: 50 - 10 = 40.
    const auto top = pointOnCircle (50, 50, 10, 0.0f);
    EXPECT_FLOAT_EQ (top.x, 50.0f);
    EXPECT_FLOAT_EQ (top.y, 40.0f);
}

TEST (GlassLookAndFeel, LinearThumbSizes)
{
    struct Case
    {
        float cross;
        int thumb;
    };
    // The thumb grows with the space across the track but does not shrink below 12, even where
    // only 4 pixels are available.
    for (const auto& c : { Case{ 30, 20 }, Case{ 14, 12 }, Case{ 20, 16 }, Case{ 4, 12 } })
        EXPECT_EQ (linearThumbSize (c.cross), c.thumb) << c.cross;

    // 4 pixels are left free at each end, 200 - 8 = 192, and the 5 pixel track is centred: (30 -
    // 5) / 2 = 12.5.
    const auto track = linearTrack (0, 0, 200, 30, false);
    EXPECT_EQ (track, juce::Rectangle<float> (4.0f, 12.5f, 192.0f, 5.0f));
    // A vertical track 10 high would keep only 2 pixels after both margins; the result is held at
    // 8.
    EXPECT_EQ (linearTrack (0, 0, 30, 10, true).getHeight(), 8.0f);
}

TEST (GlassLookAndFeel, ValueFontHeightFollowsTightProperty)
{
    juce::Slider slider;
    EXPECT_EQ (GlassLookAndFeel::valueFontHeight (slider), 13.5f);
    // The look finds this property by its name on each slider, so the string must match exactly
    // wherever it is set.
    slider.getProperties().set ("v4TightValue", true);
    EXPECT_EQ (GlassLookAndFeel::valueFontHeight (slider), 10.5f);
}

TEST (GlassLookAndFeel, FontsAndStyles)
{
    GlassLookAndFeel lnf;
    EXPECT_EQ (makeFont (13, false).getTypefaceStyle(), "Regular");
    EXPECT_EQ (makeFont (13, true).getTypefaceStyle(), "Bold");
    // Bold must be a style of the same typeface, not a fallback to another font.
    EXPECT_EQ (makeFont (13, true).getTypefaceName(), makeFont (13, false).getTypefaceName());
    EXPECT_FLOAT_EQ (makeKernedFont (10.5f, 0.08f, true).getExtraKerningFactor(), 0.08f);

    juce::TextButton button;
    juce::ComboBox box;
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 30).getHeight(), 10.5f);
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 30).getExtraKerningFactor(), 0.08f);
    EXPECT_FLOAT_EQ (lnf.getComboBoxFont (box).getExtraKerningFactor(), 0.06f);
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 13.0f);
}

TEST (GlassLookAndFeel, KnobCacheEvictsLeastRecentlyUsed)
{
    PeekLookAndFeel lnf;
    // Sizes 10 to 33 are 24 entries, which fill the cache without evicting anything.
    for (int size = 10; size < 34; ++size)
        lnf.knobImage (size, 1.0f);

    // Touch the oldest so the second oldest becomes least recently used.
    const auto* pixels10 = lnf.knobImage (10, 1.0f).getPixelData();
    const auto counterBefore = lnf.knobUseCounter;
    // Equal pixel data pointers mean the same image, not just an equal one. A hit still advances
    // the use counter, and that is what keeps the entry recent.
    EXPECT_EQ (lnf.knobImage (10, 1.0f).getPixelData(), pixels10); // cached, not redrawn
    EXPECT_EQ (lnf.knobUseCounter, counterBefore + 1);

    // With 10 and 12 both touched, size 11 is now the oldest and must be the one that goes.
    const auto* pixels12 = lnf.knobImage (12, 1.0f).getPixelData();
    lnf.knobImage (34, 1.0f); // the 25th size

    EXPECT_EQ (lnf.entryOfSize (11), nullptr);
    ASSERT_NE (lnf.entryOfSize (34), nullptr);
    EXPECT_EQ (lnf.knobImage (10, 1.0f).getPixelData(), pixels10);
    EXPECT_EQ (lnf.knobImage (12, 1.0f).getPixelData(), pixels12);

    // A size already present is refilled in place for a new scale, never duplicated.
    lnf.knobImage (20, 2.0f);
    int count20 = 0;
    for (const auto& e : lnf.knobCache)
        count20 += e.size == 20 ? 1 : 0;
    EXPECT_EQ (count20, 1);
    // The image has a margin for what lies outside the body: ceil (0.3 * 20) = 6 on each side, so
    // 32 logical pixels, or 64 at scale 2.
    EXPECT_EQ (lnf.entryOfSize (20)->image.getWidth(), (int)std::ceil ((20 + 2 * std::ceil (0.3f * 20)) * 2.0f));
}

TEST (GlassLookAndFeel, KnobCacheKeyedByQuantisedAccent)
{
    PeekLookAndFeel lnf;
    lnf.setAccent (juce::Colour::fromHSV (0.5f, 0.8f, 0.9f, 1.0f), juce::Colours::white);
    const auto* first = lnf.knobImage (30, 1.0f).getPixelData();

    // Hue is keyed in steps of 1/48. 0.5 * 48 = 24 and 0.51 * 48 = 24.48 share a key, so the image
    // is reused although the accent differs slightly.
    lnf.setAccent (juce::Colour::fromHSV (0.5f + 0.01f, 0.8f, 0.9f, 1.0f), juce::Colours::white); // < 1/48
    EXPECT_EQ (lnf.knobImage (30, 1.0f).getPixelData(), first);

    // 0.53 * 48 = 25.44 belongs to the next step, so the knob is drawn again.
    lnf.setAccent (juce::Colour::fromHSV (0.5f + 0.03f, 0.8f, 0.9f, 1.0f), juce::Colours::white); // > 1/48
    EXPECT_NE (lnf.knobImage (30, 1.0f).getPixelData(), first);
    // The entry stores the quantised colour, not the exact accent; comparing with the exact one
    // would miss on small changes.
    EXPECT_EQ (lnf.entryOfSize (30)->accentKey, knobKeyColour (lnf.accent).getARGB());
}

namespace
{
// Paints the component over the window colour, so that half-transparent pixels come out mixed with
// a known background.
juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (palette::window);
    c.paintEntireComponent (g, true);
    return image;
}

// Expected pixel of a 0.38 layer of the enabled drawing over the background.
bool matchesOneLayer (juce::Colour enabled, juce::Colour disabled, juce::Colour background, int tolerance)
{
    // For a background of 5 and a stroke of 255, one layer gives 5 + 0.38 * 250 = 100. Two
    // overlapping strokes faded one by one would give about 159, so a double fade shows up
    // clearly. The tolerance only has to absorb rounding to 8 bits.
    const auto mix = [] (int bg, int fg) { return bg + 0.38 * (fg - bg); };
    return std::abs (mix (background.getRed(), enabled.getRed()) - disabled.getRed()) <= tolerance &&
           std::abs (mix (background.getGreen(), enabled.getGreen()) - disabled.getGreen()) <= tolerance &&
           std::abs (mix (background.getBlue(), enabled.getBlue()) - disabled.getBlue()) <= tolerance;
}

// Renders the component enabled and disabled and compares the whole image, not just the probes.
// The component needs its size, value and look set beforehand, and is left disabled.
void expectDisabledIsOneLayer (juce::Component& c, std::initializer_list<juce::Point<int>> overlapProbes)
{
    c.setEnabled (true);
    const auto on = render (c);
    c.setEnabled (false);
    const auto off = render (c);

    // A bare background pixel passes the comparison whatever the fading does. The probes make sure
    // that the places where strokes overlap were really drawn.
    for (auto p : overlapProbes)
    {
        const auto enabled = on.getPixelAt (p.x, p.y);
        // The probe must sit on drawn strokes, far from the background.
        EXPECT_GT (std::abs (enabled.getBrightness() - palette::window.getBrightness()), 0.15f) << p.toString();
    }

    int mismatches = 0;
    for (int y = 0; y < on.getHeight(); ++y)
        for (int x = 0; x < on.getWidth(); ++x)
            if (!matchesOneLayer (on.getPixelAt (x, y), off.getPixelAt (x, y), palette::window, 3))
                ++mismatches;
    EXPECT_EQ (mismatches, 0);
}
} // namespace

TEST (GlassLookAndFeel, DisabledRotaryIsOneLayerAtOpacity038)
{
    GlassLookAndFeel lnf;
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lnf);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5);
    knob.setBounds (0, 0, 120, 120);

    // Value 0.5 points straight up: the dot, its glow, both value arcs and
    // the track overlap at the top of the ring.
    const auto g = rotaryGeometry (0, 0, 120, 120);
    // The centre is 60, 60 and the ring radius 49.5, so the dot lies at 60 - 49.5 = 10.5, cut to
    // pixel row 10.
    const int dotX = (int)g.centreX, dotY = (int)(g.centreY - g.ringRadius);
    expectDisabledIsOneLayer (knob, { { dotX, dotY }, { dotX - 1, dotY }, { dotX, dotY + 1 } });
    // The slider does not own the look, so the link is cut before either of them goes out of
    // scope.
    knob.setLookAndFeel (nullptr);
}

TEST (GlassLookAndFeel, DisabledLinearSliderAndButtonAreOneLayer)
{
    GlassLookAndFeel lnf;
    juce::Slider fader (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    fader.setLookAndFeel (&lnf);
    fader.setRange (0.0, 1.0);
    // Half of the range puts the thumb at x = 100, under the probes below.
    fader.setValue (0.5);
    fader.setBounds (0, 0, 200, 30);
    // The thumb body sits over the fill and its glow.
    expectDisabledIsOneLayer (fader, { { 100, 15 }, { 96, 15 } });
    fader.setLookAndFeel (nullptr);

    juce::TextButton button; // no caption: the background alone
    button.setLookAndFeel (&lnf);
    // Switched on, the button gets its lit body, which stands out from the dark window by more
    // than the probes require.
    button.setToggleState (true, juce::dontSendNotification);
    button.setBounds (0, 0, 120, 36);
    expectDisabledIsOneLayer (button, { { 60, 10 }, { 60, 30 } });
    button.setLookAndFeel (nullptr);
}

TEST (GlassBodies, DrawImageAtScaleCoversLogicalSize)
{
    juce::Image source (juce::Image::ARGB, 200, 100, false, juce::SoftwareImageType());
    source.clear (source.getBounds(), juce::Colours::red);

    juce::Image canvas (juce::Image::ARGB, 150, 80, true, juce::SoftwareImageType());
    {
        juce::Graphics g (canvas);
        // 200 by 100 pixels at scale 2 cover 100 by 50 logical pixels. So (99, 49) is the last one
        // painted, and x = 100 and y = 50 are the first ones left clear.
        drawImageAtScale (g, source, 2.0f);
        drawImageAtScale (g, juce::Image(), 2.0f); // a null image draws nothing
    }
    EXPECT_EQ (canvas.getPixelAt (0, 0).getARGB(), 0xffff0000u);
    EXPECT_EQ (canvas.getPixelAt (99, 49).getARGB(), 0xffff0000u);
    EXPECT_EQ (canvas.getPixelAt (100, 20).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (20, 50).getAlpha(), 0);
}

TEST (GlassBodies, PressedUnlitBodyIgnoresHighlight)
{
    const auto paint = [] (bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, 80, 40, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        paintGlassButton (g, { 4.0f, 4.0f, 72.0f, 28.0f }, 40.0f, highlighted, down);
        return image;
    };
    // Stops at the first differing pixel. Both images come from `paint` and have the same size, so
    // the bounds of `a` serve for `b` too.
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    // While the body is pressed, hovering must make no difference; the next line shows that it
    // does when the body is not pressed.
    EXPECT_TRUE (same (paint (true, true), paint (false, true)));
    EXPECT_FALSE (same (paint (true, false), paint (false, false)));
    // No drop shadow under a pressed body.
    EXPECT_EQ (paint (false, true).getPixelAt (40, 33).getAlpha(), 0);
    // The body spans y = 4 to 32, so row 33 lies just below it and can only be touched by the
    // shadow.
    EXPECT_GT (paint (false, false).getPixelAt (40, 33).getAlpha(), 0);
}
