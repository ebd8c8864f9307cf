/*
 * Checks the rules the editor parses, formats, tints and lays out by, without opening a window or
 * a processor. The tests call functions, or a plain backdrop object, with fixed inputs and compare
 * the results with worked numbers, often from a table whose row labels the failure. No state
 * passes from one test to the next.
 */
#include "products/brisund/ui/BackdropCache.h"
#include "products/brisund/ui/BandTexts.h"
#include "products/brisund/ui/CrossoverValueEntry.h"
#include "products/brisund/ui/EditorLayout.h"
#include "products/brisund/ui/MbLookAndFeel.h"
#include "shared/ui/TrimTrailingZeros.h"

#include <gtest/gtest.h>

using namespace mbcui;

TEST (CrossoverValueEntry, TypedFrequenciesAndTheWindowLeftByTheNeighbours)
{
    const std::array<float, 5> crossovers = { 120.0f, 350.0f, 1000.0f, 3500.0f, 10000.0f };
    const auto window = [&] (int i) { return crossoverWindow (crossovers, i); };

    // A crossover stays between 1.05 times its lower neighbour and 0.95 times its upper one. The
    // first and last have a neighbour on one side only, so 20 Hz and 20 kHz close their windows.
    EXPECT_FLOAT_EQ (window (0).low, 20.0f);
    EXPECT_FLOAT_EQ (window (0).high, 332.0f); // 0.95 x 350, rounded down
    EXPECT_FLOAT_EQ (window (1).low, 126.0f);  // 1.05 x 120
    EXPECT_FLOAT_EQ (window (1).high, 950.0f);
    EXPECT_FLOAT_EQ (window (4).low, 3675.0f);
    EXPECT_FLOAT_EQ (window (4).high, 20000.0f);

    struct Case
    {
        const char* text;
        int crossover;
        std::optional<float> expected;
    };
    // Text outside 20 Hz to 20 kHz is refused (15, 25000), but a frequency within it that misses
    // the neighbours' window is pulled to the nearer edge: 990 becomes 950 and 100 becomes 126.
    // Letter case, outer spaces and a missing unit do not matter, while anything after the unit
    // refuses the whole text.
    const Case cases[] = {
        { "2k", 2, 2000.0f },       { "2 kHz", 2, 2000.0f },   { "2KHZ", 2, 2000.0f },        { "2000", 2, 2000.0f },
        { "2000 hz", 2, 2000.0f },  { " 1.5k ", 2, 1500.0f },  { "900", 1, 900.0f },          { "990", 1, 950.0f },
        { "100", 1, 126.0f },       { "15", 0, std::nullopt }, { "25000", 4, std::nullopt },  { "20", 0, 20.0f },
        { "abc", 2, std::nullopt }, { "", 2, std::nullopt },   { "2 kHz!", 2, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (crossoverFromText (c.text, window (c.crossover)), c.expected) << c.text;

    // Crossovers out of order leave an empty window: every text is refused.
    const std::array<float, 5> crossed = { 700.0f, 900.0f, 600.0f, 3500.0f, 10000.0f };
    // Index 1 would have to be at least 1.05 x 700 = 735 Hz and at most 0.95 x 600 = 570 Hz.
    EXPECT_TRUE (crossoverWindow (crossed, 1).isEmpty());
    EXPECT_EQ (crossoverFromText ("500", crossoverWindow (crossed, 1)), std::nullopt);

    // The entry text stays in Hz above 1000, unlike formatFrequency, and shows a decimal only when
    // there is a fraction.
    EXPECT_EQ (crossoverEntryText (1000.0f), "1000 Hz");
    EXPECT_EQ (crossoverEntryText (126.0f), "126 Hz");
    EXPECT_EQ (crossoverEntryText (12345.5f), "12345.5 Hz");
}

TEST (BandTexts, ParsersAndFormatters)
{
    using namespace bandtexts;
    struct ParseCase
    {
        std::optional<float> (*parse) (const juce::String&);
        const char* text;
        std::optional<float> expected;
    };
    // A bare number is read as milliseconds, hertz or percent, depending on the parser. Percent is
    // not capped here: 150 gives 1.5. OFF and MAX stand for 0 and 60 and must be the whole word,
    // so "maximum" is refused.
    const ParseCase parses[] = {
        { parseMilliseconds, "0.5 s", 500.0f },
        { parseMilliseconds, "12 ms", 12.0f },
        { parseMilliseconds, "40", 40.0f },
        { parseMilliseconds, "1.2S", 1200.0f },
        { parseMilliseconds, "fast", std::nullopt },
        { parseFilterFrequency, "2k", 2000.0f },
        { parseFilterFrequency, "0.2 kHz", 200.0f },
        { parseFilterFrequency, "OFF", 0.0f },
        { parseFilterFrequency, " off ", 0.0f },
        { parseFilterFrequency, "120 Hz", 120.0f },
        { parseFilterFrequency, "120", 120.0f },
        { parseRange, "Max", 60.0f },
        { parseRange, "24 dB", 24.0f },
        { parseRange, "maximum", std::nullopt },
        { parsePercent, "50 %", 0.5f },
        { parsePercent, "150", 1.5f },
        { parseLookahead, "Off", 0.0f },
        { parseLookahead, "2.5 ms", 2.5f },
    };
    for (const auto& c : parses)
    {
        const auto got = c.parse (c.text);
        // Stops before either optional is read while empty. When both are empty the refusal was
        // expected and there is no value to compare.
        ASSERT_EQ (got.has_value(), c.expected.has_value()) << c.text;
        if (got.has_value())
        {
            EXPECT_FLOAT_EQ (*got, *c.expected) << c.text;
        }
    }

    struct TextCase
    {
        juce::String (*format) (double);
        double value;
        const char* text;
    };
    // Values close to an end already read as the word: 59.99995 is MAX, 0.99 Hz and 0.04 ms are
    // OFF. detHpfText drops the fraction (120.7 reads 120 Hz), whereas mixText rounds (1.256 reads
    // 126 %).
    const TextCase texts[] = {
        { ratioText, 4.0, "4.00:1" },    { ratioText, 1.5, "1.50:1" },     { releaseText, 120.4, "120 ms" },
        { rangeText, 60.0, "MAX" },      { rangeText, 59.99995, "MAX" },   { rangeText, 24.0, "24.0 dB" },
        { detHpfText, 0.0, "OFF" },      { detHpfText, 0.99, "OFF" },      { detHpfText, 120.7, "120 Hz" },
        { percentText, 0.25, "25.0 %" }, { mixText, 1.0, "100 %" },        { mixText, 1.256, "126 %" },
        { lookaheadText, 0.04, "OFF" },  { lookaheadText, 2.5, "2.5 ms" },
    };
    for (const auto& c : texts)
        EXPECT_EQ (c.format (c.value), juce::String (c.text)) << c.text;

    // The readout shows the slider's text without needless zeros: 4.00:1 reads 4:1.
    EXPECT_EQ (vantor4::ui::trimTrailingZeros (ratioText (4.0)), "4:1");
    EXPECT_DOUBLE_EQ (ratioValue ("4.5:1"), 4.5);
    EXPECT_DOUBLE_EQ (ratioValue ("3"), 3.0);
    // The way back from text to slider value: the words give the ends of the range, and a
    // percentage comes back as a fraction.
    EXPECT_DOUBLE_EQ (maxOrNumber (" MAX "), 60.0);
    EXPECT_DOUBLE_EQ (offOrNumber ("off"), 0.0);
    EXPECT_DOUBLE_EQ (percentValue ("50"), 0.5);

    EXPECT_EQ (formatFrequency (10000.0f), "10.00 kHz");
    EXPECT_EQ (formatFrequency (1000.0f), "1.00 kHz");
    EXPECT_EQ (formatFrequency (350.0f), "350 Hz");
}

TEST (BandTexts, StatusLines)
{
    using namespace bandtexts;
    BandStatus s;
    // The band index counts from zero, the text from one.
    s.band = 1;
    s.lowHz = 120.0f;
    s.highHz = 350.0f;
    s.soloExcluded = true;
    EXPECT_EQ (bandStatusText (s), "BAND 2   120 Hz - 350 Hz   SOLO EXCLUDED");
    s.on = false;
    EXPECT_EQ (bandStatusText (s), "BAND 2   120 Hz - 350 Hz   SOLO EXCLUDED / COMP OFF");
    // MUTED takes the place of SOLO EXCLUDED when both hold, and COMP OFF is added after either.
    s.muted = true;
    EXPECT_EQ (bandStatusText (s), "BAND 2   120 Hz - 350 Hz   MUTED / COMP OFF");
    s.muted = s.soloExcluded = false;
    EXPECT_EQ (bandStatusText (s), "BAND 2   120 Hz - 350 Hz   COMP OFF");

    BandStatus top;
    top.band = 5;
    top.lowHz = 10000.0f;
    // highHz was left at its default, which reads as 20 kHz. With no mute, solo exclusion or
    // switched-off compressor to report, the line names the direction, chosen by `up`.
    EXPECT_EQ (bandStatusText (top), "BAND 6   10.00 kHz - 20.00 kHz   DOWNWARD");
    top.up = true;
    EXPECT_EQ (bandStatusText (top), "BAND 6   10.00 kHz - 20.00 kHz   UPWARD LIFT");

    // What the second flag adds depends on the first: OS OFF: LOW LATENCY when it is set, OS +
    // INPUT COMP STORED when it is not.
    EXPECT_EQ (driveStatusText (true, true), "AUDIBLE PRE-SAT  /  OS OFF: LOW LATENCY");
    EXPECT_EQ (driveStatusText (true, false), "AUDIBLE PRE-SAT  /  OUT EXCITER AUTO-MATCHED");
    EXPECT_EQ (driveStatusText (false, true), "DETECTOR DRIVE  /  OS + INPUT COMP STORED");

    // Every input but the edges changes the key.
    BandStatus a, b;
    b.lowLatency = true;
    EXPECT_NE (a.key(), b.key());
    // Drops the lowLatency change, so that only the band differs from `a`.
    b = a;
    b.band = 3;
    // The low three bits carry the band index, room enough for 0 to 5.
    EXPECT_EQ (b.key() & 7, 3);
}

TEST (MbLookAndFeel, PanelTintPullsWarmColoursTowardRed)
{
    const auto hsv = [] (float degrees, float s) { return juce::Colour::fromHSV (degrees / 360.0f, s, 1.0f, 1.0f); };
    // Three colours come back unchanged: a red with a hue near 9 degrees, a blue at 200, and
    // white, which has no saturation to tint.
    EXPECT_EQ (MbLookAndFeel::panelTint (juce::Colour (0xffff4a2b)), juce::Colour (0xffff4a2b));
    EXPECT_EQ (MbLookAndFeel::panelTint (hsv (200.0f, 0.8f)), hsv (200.0f, 0.8f));
    EXPECT_EQ (MbLookAndFeel::panelTint (hsv (60.0f, 0.0f)), hsv (60.0f, 0.0f));

    struct Warm
    {
        float hue, saturation, expectedHue, expectedSaturation;
    };
    // At full weight the hue drops by 9.5 degrees, 60 to 50.5; at weight 0.5 it drops by 4.75, so
    // 36 gives 31.25 and 85 gives 80.25. Saturation 0.5 rises to 0.58, while 1.0 has no room to
    // rise.
    const Warm warm[] = {
        { 60.0f, 1.0f, 50.5f, 1.0f },         // pure yellow
        { 60.0f, 0.5f, 50.5f, 0.58f },        // half-saturated yellow
        { 36.0f, 1.0f, 36.0f - 4.75f, 1.0f }, // weight 0.5 on the rising edge
        { 85.0f, 1.0f, 85.0f - 4.75f, 1.0f }, // weight 0.5 on the falling edge
    };
    for (const auto& w : warm)
    {
        float h, s, b;
        MbLookAndFeel::panelTint (hsv (w.hue, w.saturation).withAlpha (0.5f)).getHSB (h, s, b);
        // Colours hold 8 bits a channel, so hue and saturation come back slightly off and need a
        // tolerance.
        EXPECT_NEAR (h * 360.0f, w.expectedHue, 0.6f) << w.hue;
        EXPECT_NEAR (s, w.expectedSaturation, 0.01f) << w.hue;
        EXPECT_NEAR (b, 1.0f, 0.01f);
    }
    // An alpha of 0.5 is stored as 0x80, and the tint must pass it through.
    EXPECT_EQ (MbLookAndFeel::panelTint (hsv (60.0f, 1.0f).withAlpha (0.5f)).getAlpha(), 0x80);
}

TEST (EditorLayout, NumbersAtTheDesignSizeAndBothLimits)
{
    const auto l = computeEditorLayout (1120, 800);
    // `c` is the scale against the 1120 by 800 design size.
    EXPECT_DOUBLE_EQ (l.c, 1.0);
    EXPECT_EQ (l.header.getHeight(), 46);
    // The four rows fill the height exactly: 46 + 572 + 134 + 48 = 800.
    EXPECT_EQ (l.display, juce::Rectangle<int> (0, 46, 1120, 572));
    EXPECT_EQ (l.driveStrip.getHeight(), 134);
    EXPECT_EQ (l.footer, juce::Rectangle<int> (0, 752, 1120, 48));
    EXPECT_EQ (l.bandBar, juce::Rectangle<int> (14, 458, 1092, 152));
    // This is the band bar grown by 26 on every side, so it starts outside the window at -12 and
    // reaches 18 below the display's bottom edge at 618.
    EXPECT_EQ (l.floatingBar, juce::Rectangle<int> (-12, 432, 1144, 204));
    EXPECT_EQ (l.inMeter, juce::Rectangle<int> (8, 54, 36, 384));
    EXPECT_EQ (l.outMeter, juce::Rectangle<int> (1076, 54, 36, 384));
    EXPECT_EQ (l.displayLeftMargin, 52);
    // Measured up from 618, the margin ends at 452, 6 above the top of the band bar.
    EXPECT_EQ (l.displayBottomMargin, 166);

    // Header, from the right: options slot 30, LINK ALL 86, REDO and UNDO 62, COPY 60, B and A 38, presets 165.
    EXPECT_EQ (l.options, juce::Rectangle<int> (1074, 11, 30, 24));
    EXPECT_EQ (l.linkAll, juce::Rectangle<int> (980, 9, 86, 28));
    EXPECT_EQ (l.redo, juce::Rectangle<int> (908, 9, 62, 28));
    EXPECT_EQ (l.undo, juce::Rectangle<int> (840, 9, 62, 28));
    EXPECT_EQ (l.copy, juce::Rectangle<int> (766, 9, 60, 28));
    EXPECT_EQ (l.slotB, juce::Rectangle<int> (722, 9, 38, 28));
    EXPECT_EQ (l.slotA, juce::Rectangle<int> (680, 9, 38, 28));
    EXPECT_EQ (l.presetBox, juce::Rectangle<int> (501, 9, 165, 28));

    // Footer and drive strip.
    EXPECT_EQ (l.output, juce::Rectangle<int> (924, 757, 180, 38));
    EXPECT_EQ (l.mix, juce::Rectangle<int> (734, 757, 180, 38));
    EXPECT_EQ (l.lookahead, juce::Rectangle<int> (16, 757, 240, 38));
    // Takes what is left between lookahead, ending at 256, and mix, starting at 734, with 26 kept
    // clear on both sides.
    EXPECT_EQ (l.footerMiddle, juce::Rectangle<int> (282, 757, 426, 38));
    EXPECT_EQ (l.inDrive, juce::Rectangle<int> (16, 644, 146, 101));
    EXPECT_EQ (l.driveMode, juce::Rectangle<int> (178, 670, 172, 48));
    EXPECT_EQ (l.outExciter, juce::Rectangle<int> (958, 644, 146, 101));
    EXPECT_EQ (l.flow, juce::Rectangle<int> (594, 644, 338, 101));

    const auto bar = computeBandBarLayout (l.bandBar, l.c);
    EXPECT_EQ (bar.knobs[0].getWidth(), 112);
    // Eight knobs take 896 of the 902 available, and the spare 6 is split, so the first starts at
    // 37.
    EXPECT_EQ (bar.knobs[0].getX(), 34 + (902 - 8 * 112) / 2);
    EXPECT_EQ (bar.mute, juce::Rectangle<int> (1028, 466, 58, 20));
    EXPECT_EQ (bar.status, juce::Rectangle<int> (34, 465, 847, 22));
    EXPECT_EQ (bar.detect.getWidth(), 65);

    const auto small = computeEditorLayout (924, 660);
    // 924/1120 and 660/800 both give 0.825. Heights are rounded to whole pixels: 46 x 0.825 =
    // 37.95 gives 38. The knob scale is rounded to two decimals, 0.83.
    EXPECT_DOUBLE_EQ (small.c, 0.825);
    EXPECT_EQ (small.header.getHeight(), 38);
    EXPECT_EQ (small.footer.getHeight(), 40);
    EXPECT_EQ (small.driveStrip.getHeight(), 111);
    EXPECT_FLOAT_EQ (small.knobScale, 0.83f);

    const auto large = computeEditorLayout (1680, 1200);
    // 1680/1120 would be 1.5, but the scale stops at 1.35.
    EXPECT_DOUBLE_EQ (large.c, 1.35);
    EXPECT_EQ (large.header.getHeight(), 62);
    EXPECT_EQ (large.bandBar.getHeight(), 205);
    EXPECT_FLOAT_EQ (large.knobScale, 1.35f);

    // A narrow window gives the leftmost header pieces no width instead of overlapping.
    const auto narrow = computeEditorLayout (300, 800);
    EXPECT_EQ (narrow.presetBox.getWidth(), 0);
    EXPECT_GE (narrow.slotA.getX(), narrow.headerInner.getX());
}

TEST (BackdropCache, RendersOnlyWithASizeAndReusesItsImages)
{
    BackdropCache cache;
    cache.setBaseColour (juce::Colour (0x80050608));
    // The base colour is made opaque: alpha 0x80 becomes 0xff.
    EXPECT_EQ (cache.baseColour, juce::Colour (0xff050608));
    cache.currentTint = juce::Colour (0xff43a6e0);
    cache.hasTint = true;
    cache.renderAll();
    EXPECT_FALSE (cache.currentImage.isValid()) << "no size, no image";

    cache.width = 64;
    cache.height = 48;
    cache.renderAll();
    ASSERT_TRUE (cache.currentImage.isValid());
    EXPECT_EQ (cache.currentImage.getFormat(), juce::Image::RGB);
    EXPECT_FALSE (cache.previousImage.isValid()) << "no crossfade runs";
    // The address is only compared, never read through: the same address after the next render
    // shows that the image was drawn over, not allocated again.
    const auto* pixels = juce::Image::BitmapData (cache.currentImage, juce::Image::BitmapData::readOnly).data;

    cache.currentTint = juce::Colour (0xffe5533a);
    cache.renderAll();
    EXPECT_EQ (juce::Image::BitmapData (cache.currentImage, juce::Image::BitmapData::readOnly).data, pixels);

    // During a crossfade the previous image is rendered too.
    cache.crossfadeMs = 280.0f;
    cache.renderAll();
    EXPECT_TRUE (cache.isCrossfading());
    EXPECT_TRUE (cache.previousImage.isValid());
}

// Kept in the window image's format, an opaque backdrop is copied rather than blended.
TEST (BackdropCache, KeepsAnOpaqueBackdropInTheFormatAsked)
{
    BackdropCache cache;
    cache.opaqueFormat = juce::Image::ARGB;
    cache.width = 40;
    cache.height = 30;
    // Format and size have to be set first, because this call renders the image; no renderAll()
    // follows.
    cache.setBaseColour (juce::Colour (0xff050608));
    ASSERT_EQ (cache.currentImage.getFormat(), juce::Image::ARGB);
    for (int y = 0; y < cache.height; ++y)
        for (int x = 0; x < cache.width; ++x)
            ASSERT_EQ (cache.currentImage.getPixelAt (x, y).getAlpha(), 0xff) << x << ", " << y;
}
