#include "ContourTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using contourtest::Field;
using contourtest::sine;

namespace
{
juce::PixelARGB pixel (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
}

// Column whose frequency range holds f.
int columnOf (float f)
{
    return juce::roundToInt (111.0f * std::log (f / 30.0f) / std::log (600.0f));
}
} // namespace

TEST (LightFieldLight, ColumnsAndBinTables)
{
    EXPECT_NEAR (LightField::columnFrequency (0), 30.0f, 1e-3f);
    EXPECT_NEAR (LightField::columnFrequency (111), 18000.0f, 0.05f);

    int low[112], high[112];

    // 44.1 kHz: the lowest column reads bin 1 only, the highest ends at bin 835.
    LightField::computeBins (44100.0, low, high);
    EXPECT_EQ (low[0], 1);
    EXPECT_EQ (high[0], 1);
    EXPECT_EQ (high[111], 835);
    for (int i = 0; i < 112; ++i)
    {
        EXPECT_LE (low[i], high[i]);
        EXPECT_GE (low[i], 1);
        EXPECT_LE (high[i], 1023);
        if (i > 0)
            EXPECT_GE (low[i], high[i - 1] - 1);
    }

    // 192 kHz: the lowest columns all read bin 1.
    LightField::computeBins (192000.0, low, high);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (low[i], 1) << i;
        EXPECT_EQ (high[i], 1) << i;
    }
}

TEST (LightFieldLight, BinsFollowThePreparedRate)
{
    Field f;
    auto& v = *f.view;
    f.engine.sampleRate = 44100.0;
    v.pollScope();
    EXPECT_EQ (v.analysisRate, 44100.0);
    EXPECT_EQ (v.binHigh[111], 835);

    f.engine.sampleRate = 44100.5; // within 1 Hz: kept
    v.pollScope();
    EXPECT_EQ (v.analysisRate, 44100.0);

    f.engine.sampleRate = 96000.0;
    v.pollScope();
    EXPECT_EQ (v.analysisRate, 96000.0);
    EXPECT_EQ (v.binHigh[111], (int)(18000.0 * 2048.0 / 96000.0));
}

TEST (LightFieldLight, AttackReleaseFallAndBlur)
{
    Field f;
    auto& v = *f.view;
    const int c = columnOf (1000.0f);
    const auto block = sine (1000.0, 48000.0, 0.001f, 2048);

    f.engine.push (block);
    v.pollScope();
    const float first = v.levels[(size_t)c];
    ASSERT_GT (first, 0.05f);
    ASSERT_LT (first, 0.55f); // attack moves 55 % of the way to a target below 1

    f.engine.push (block); // the same window again: the same target
    v.pollScope();
    const float second = v.levels[(size_t)c];
    EXPECT_NEAR (second, first + 0.55f * (first / 0.55f - first), 1e-5f);

    // A -60 dBFS tone at 1 kHz sits in the middle of the scale; 30 Hz stays dark.
    for (int i = 0; i < 30; ++i)
    {
        f.engine.push (block);
        v.pollScope();
    }
    EXPECT_GT (v.levels[(size_t)c], 0.4f);
    EXPECT_LT (v.levels[(size_t)c], 0.8f);
    EXPECT_LT (v.levels[0], 0.01f);

    // Silence in the window: release moves 12 % toward 0.
    const float before = v.levels[(size_t)c];
    f.engine.push (std::vector<float> (2048, 0.0f));
    v.pollScope();
    EXPECT_NEAR (v.levels[(size_t)c], 0.88f * before, 1e-5f);

    // No samples at all: 6 % fall.
    const auto held = v.levels;
    v.pollScope();
    for (int i = 0; i < 112; ++i)
        EXPECT_NEAR (v.levels[(size_t)i], 0.94f * held[(size_t)i], 1e-6f);

    // Blur: 1/4, 1/2, 1/4 with the ends repeated.
    for (int i = 0; i < 112; ++i)
    {
        const float expected = 0.25f * v.levels[(size_t)juce::jmax (i - 1, 0)] + 0.5f * v.levels[(size_t)i] +
                               0.25f * v.levels[(size_t)juce::jmin (i + 1, 111)];
        EXPECT_NEAR (v.smoothedLevels[(size_t)i], expected, 1e-6f);
    }
}

// A tone lights its own column most, its level on the same scale at every
// frequency (the tilt aside), and columns a few away stay far below it.
TEST (LightFieldLight, AToneLightsItsOwnColumn)
{
    for (const float frequency : { 700.0f, 1000.0f, 3000.0f, 9000.0f })
    {
        SCOPED_TRACE (frequency);
        Field f;
        auto& v = *f.view;
        for (int i = 0; i < 20; ++i)
        {
            f.engine.push (sine (frequency, 48000.0, 0.01f, 2048));
            v.pollScope();
        }
        const int c = columnOf (frequency);
        const auto loudest = std::max_element (v.levels.begin(), v.levels.end()) - v.levels.begin();
        EXPECT_NEAR ((int)loudest, c, 1);
        EXPECT_GT (v.levels[(size_t)c], 0.5f);
        for (const int away : { -6, 6 })
            EXPECT_LT (v.levels[(size_t)(c + away)], 0.5f * v.levels[(size_t)c]) << away;
    }
}

TEST (LightFieldLight, ABurstIsConsumedWholeAndOnlyTheNewest2048AreAnalysed)
{
    Field a, b;
    auto noise = std::vector<float> (5000);
    juce::Random rng (7);
    for (auto& s : noise)
        s = rng.nextFloat() * 2.0f - 1.0f;
    const auto tail = sine (3000.0, 48000.0, 0.01f, 2048);

    auto burst = noise;
    burst.insert (burst.end(), tail.begin(), tail.end());
    a.engine.push (burst);
    a.view->pollScope();
    EXPECT_TRUE (a.engine.scope.empty());

    b.engine.push (tail);
    b.view->pollScope();

    for (int i = 0; i < 112; ++i)
        EXPECT_NEAR (a.view->levels[(size_t)i], b.view->levels[(size_t)i], 1e-6f) << i;
}

TEST (LightFieldLight, PaletteIsOneColumnWithoutTheCavornLookAndShiftsWithIt)
{
    Field f;
    auto& v = *f.view;
    v.palette = cavorn::ui::spacePalette (cavorn::Space::cavorn);
    v.cavornLook = false;
    v.rebuildPalette();

    EXPECT_EQ (v.lightPalette[0].getAlpha(), 0);
    EXPECT_EQ (v.lightPalette[255].getAlpha(), 242);
    EXPECT_NEAR (v.lightPalette[0].getBrightness(), 0.1f, 0.01f);
    for (int col = 1; col < 112; ++col)
        for (int i = 0; i < 256; i += 17)
            ASSERT_EQ (v.lightPalette[(size_t)(col * 256 + i)], v.lightPalette[(size_t)i]);
    EXPECT_TRUE (v.paletteKey.built);

    v.cavornLook = true;
    v.rebuildPalette();
    // The top columns take the third colour's hue (violet), the low ones keep the primary's.
    const auto tertiaryHue = cavorn::ui::spacePalette (cavorn::Space::cavorn).tertiary.getHue();
    const auto primaryHue = cavorn::ui::spacePalette (cavorn::Space::cavorn).primary.getHue();
    EXPECT_NEAR (v.lightPalette[(size_t)(111 * 256 + 180)].getHue(), tertiaryHue, 0.02f);
    EXPECT_NEAR (v.lightPalette[(size_t)(0 * 256 + 100)].getHue(), primaryHue, 0.02f);
    EXPECT_EQ (v.lightPalette[(size_t)(111 * 256 + 255)].getAlpha(), 242);
    EXPECT_EQ (v.lightPalette[(size_t)(111 * 256 + 0)].getAlpha(), 0);
}

TEST (LightFieldLight, ColourRules)
{
    // Hue goes the short way round.
    const auto red = juce::Colour::fromHSV (0.95f, 1.0f, 1.0f, 1.0f);
    const auto orange = juce::Colour::fromHSV (0.05f, 1.0f, 1.0f, 1.0f);
    EXPECT_NEAR (LightField::mixColours (red, orange, 0.5f).getHue(), 0.0f, 0.01f);

    // A grey takes the other colour's hue; alpha moves linearly.
    const auto grey = juce::Colour (0x80808080);
    const auto mixed = LightField::mixColours (grey, juce::Colour (0xff0000ff), 0.5f);
    EXPECT_NEAR (mixed.getHue(), juce::Colour (0xff0000ff).getHue(), 0.01f);
    EXPECT_EQ (mixed.getAlpha(), 192);

    // Lighten by k: 255 - (255 - v) * k, truncated.
    const auto light = LightField::lighten (juce::Colour (0x40102030), 0.5f);
    EXPECT_EQ (light.getRed(), 135);
    EXPECT_EQ (light.getGreen(), 143);
    EXPECT_EQ (light.getBlue(), 151);
    EXPECT_EQ (light.getAlpha(), 0x40);

    EXPECT_EQ (LightField::atAlpha (juce::Colour (0xff112233), 0.5f).getAlpha(), 128);
    EXPECT_EQ (LightField::atAlpha (juce::Colour (0xff112233), 1.7f).getAlpha(), 255);
    EXPECT_EQ (LightField::atAlpha (juce::Colour (0xff112233), -1.0f).getAlpha(), 0);
}

TEST (LightFieldLight, ScrollMovesUpFadesAndWritesTheNewestRowPremultiplied)
{
    Field f;
    auto& v = *f.view;
    v.rebuildPalette();

    v.smoothedLevels.fill (0.0f);
    v.smoothedLevels[10] = 1.0f;
    v.smoothedLevels[20] = 0.35f;
    v.smoothedLevels[30] = 0.5f;
    v.scrollLight();

    EXPECT_EQ (pixel (v.lightImage, 0, 167).getAlpha(), 0);
    EXPECT_EQ (pixel (v.lightImage, 0, 167).getRed(), 0);

    for (int col : { 10, 20, 30 })
    {
        const float lv = v.smoothedLevels[(size_t)col];
        const auto p = v.lightPalette[(size_t)(col * 256 + (int)(lv * 255.0f + 0.5f))];
        const float a = std::pow (lv, 1.1f);
        int alpha = p.getAlpha();
        if (a > (float)alpha / 255.0f)
            alpha = (int)std::lround (juce::jmin (a, 0.95f) * 255.0f);
        const auto px = pixel (v.lightImage, col, 167);
        EXPECT_EQ (px.getAlpha(), alpha) << col;
        EXPECT_EQ (px.getRed(), (p.getRed() * alpha + 127) / 256) << col;
        EXPECT_EQ (px.getBlue(), (p.getBlue() * alpha + 127) / 256) << col;
    }
    // Level 1 uses the top entry; level 0.35 is raised above its entry's alpha (76) by v^1.1.
    EXPECT_EQ (pixel (v.lightImage, 10, 167).getAlpha(), 242);
    EXPECT_EQ (v.lightPalette[(size_t)(20 * 256 + 89)].getAlpha(), 76);
    EXPECT_EQ (pixel (v.lightImage, 20, 167).getAlpha(), 80);

    const auto newest = pixel (v.lightImage, 10, 167);
    v.smoothedLevels.fill (0.0f);
    v.scrollLight();
    const auto moved = pixel (v.lightImage, 10, 166);
    EXPECT_EQ (moved.getAlpha(), (int)(newest.getAlpha() * 0.945f));
    EXPECT_EQ (moved.getRed(), (int)(newest.getRed() * 0.945f));
    EXPECT_EQ (pixel (v.lightImage, 10, 167).getAlpha(), 0);
}

// Every column's newest pixel is its palette entry at its level, raised to
// v^1.1 where that is more, and premultiplied: levels of every size (and
// past either end) in the plain and the Cavorn look, whose columns differ.
TEST (LightFieldLight, EveryColumnsNewestPixelIsItsPaletteEntryPremultiplied)
{
    Field f;
    auto& v = *f.view;
    for (const bool cavornLook : { false, true })
    {
        v.palette = cavorn::ui::spacePalette (cavornLook ? cavorn::Space::cavorn : cavorn::Space::hall);
        v.cavornLook = cavornLook;
        v.rebuildPalette();
        juce::Random random (cavornLook ? 5 : 3);
        for (int round = 0; round < 3; ++round)
        {
            for (size_t col = 0; col < v.smoothedLevels.size(); ++col)
                v.smoothedLevels[col] = col % 37 == 0 ? -0.2f : col % 41 == 0 ? 1.3f : random.nextFloat();
            v.scrollLight();

            int wrong = 0;
            for (int col = 0; col < LightField::numColumns; ++col)
            {
                const float lv = juce::jlimit (0.0f, 1.0f, v.smoothedLevels[(size_t)col]);
                const auto p = v.lightPalette[(size_t)(col * 256 + (int)(lv * 255.0f + 0.5f))];
                const float a = std::pow (lv, 1.1f);
                int alpha = p.getAlpha();
                if (a > (float)alpha / 255.0f)
                    alpha = (int)std::lround (juce::jmin (a, 0.95f) * 255.0f);
                const auto premultiplied = [alpha] (int c) {
                    return alpha == 0 ? 0 : alpha == 255 ? c : (c * alpha + 127) / 256;
                };
                const auto px = pixel (v.lightImage, col, LightField::lightRows - 1);
                wrong += px.getAlpha() != alpha || px.getRed() != premultiplied (p.getRed()) ||
                                 px.getGreen() != premultiplied (p.getGreen()) ||
                                 px.getBlue() != premultiplied (p.getBlue())
                             ? 1
                             : 0;
            }
            EXPECT_EQ (wrong, 0) << (cavornLook ? "Cavorn look, round " : "plain look, round ") << round;
        }
    }
}

// Every channel of every pixel moves up a row and fades as (uint8) (v * 0.945f),
// and the first row left with light is found, whatever lies above it.
TEST (LightFieldLight, AScrollFadesEveryByteOfTheRowBelow)
{
    Field f;
    auto& v = *f.view;
    v.rebuildPalette();
    v.smoothedLevels.fill (0.0f);
    for (const int dark : { -1, 40, 165 }) // the last row left dark
    {
        contourtest::fillLightAtRandom (v, 4 + dark);
        if (dark >= 0)
        {
            // Rows up to dark + 1 dark but for a pixel of level 1 there, which fades to nothing.
            juce::Image::BitmapData data (v.lightImage, juce::Image::BitmapData::readWrite);
            for (int y = 0; y <= dark + 1; ++y)
                for (int x = 0; x < LightField::numColumns; ++x)
                    reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y))->setARGB (0, 0, 0, 0);
            reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (7, dark + 1))->setARGB (1, 1, 0, 0);
        }
        const auto before = v.lightImage.createCopy();
        v.scrollLight();

        int wrong = 0;
        for (int y = 0; y < LightField::lightRows - 1; ++y)
            for (int x = 0; x < LightField::numColumns; ++x)
            {
                const auto was = pixel (before, x, y + 1), now = pixel (v.lightImage, x, y);
                const auto fade = [] (juce::uint8 b) { return (int)(juce::uint8) ((float)b * 0.945f); };
                wrong += now.getAlpha() != fade (was.getAlpha()) || now.getRed() != fade (was.getRed()) ||
                                 now.getGreen() != fade (was.getGreen()) || now.getBlue() != fade (was.getBlue())
                             ? 1
                             : 0;
            }
        EXPECT_EQ (wrong, 0) << dark;
        EXPECT_EQ (v.firstLitRow, dark + 1) << dark;
    }
}

// A scroll that starts at the first lit row (rows above it clear) moves
// and fades the light as a scroll of every row does.
TEST (LightFieldLight, AScrollFromTheFirstLitRowIsAWholeScroll)
{
    Field f;
    auto& v = *f.view;
    v.rebuildPalette();
    v.smoothedLevels.fill (0.0f);
    for (const int first : { 0, 1, 40, 166, 167 })
    {
        contourtest::fillLightAtRandom (v, 9 + first);
        {
            juce::Image::BitmapData data (v.lightImage, juce::Image::BitmapData::readWrite);
            for (int y = 0; y < first; ++y)
                for (int x = 0; x < LightField::numColumns; ++x)
                    reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y))->setARGB (0, 0, 0, 0);
        }
        v.firstLitRow = first;
        const auto before = v.lightImage.createCopy();
        v.scrollLight();

        int wrong = 0, expectedFirst = LightField::lightRows;
        const auto fade = [] (juce::uint8 b) { return (int)(juce::uint8) ((float)b * 0.945f); };
        for (int y = 0; y < LightField::lightRows - 1; ++y)
            for (int x = 0; x < LightField::numColumns; ++x)
            {
                const auto was = pixel (before, x, y + 1), now = pixel (v.lightImage, x, y);
                const int a = fade (was.getAlpha()), r = fade (was.getRed()), g = fade (was.getGreen()),
                          b = fade (was.getBlue());
                if ((a | r | g | b) != 0)
                    expectedFirst = std::min (expectedFirst, y);
                wrong += now.getAlpha() != a || now.getRed() != r || now.getGreen() != g || now.getBlue() != b ? 1 : 0;
            }
        EXPECT_EQ (wrong, 0) << first;
        EXPECT_EQ (v.firstLitRow, expectedFirst) << first;
    }
}

TEST (LightFieldLight, FreezeAboveNinetyPercentStopsTheScroll)
{
    Field f;
    auto& v = *f.view;
    v.rebuildPalette();
    v.smoothedLevels.fill (1.0f);
    v.scrollLight();
    const auto image = v.lightImage.createCopy();

    v.freezeAmount = 0.95f;
    v.smoothedLevels.fill (0.0f);
    v.scrollLight();
    EXPECT_EQ (pixel (v.lightImage, 50, 167).getAlpha(), 242); // picture kept
    EXPECT_EQ (pixel (v.lightImage, 50, 166).getAlpha(), 0);

    v.freezeAmount = 0.9f; // not above 0.9: scrolls again and fades
    v.scrollLight();
    EXPECT_EQ (pixel (v.lightImage, 50, 166).getAlpha(), (int)(242 * 0.945f));
    juce::ignoreUnused (image);

    // Through the frame step: the engine's freeze amount is what counts.
    v.smoothedLevels.fill (1.0f);
    f.engine.freeze = 0.95f;
    f.engine.push (sine (500.0, 48000.0, 0.5f, 2048));
    const auto before = pixel (v.lightImage, 50, 166).getAlpha();
    v.advanceFrame();
    EXPECT_FLOAT_EQ (v.freezeAmount, 0.95f);
    EXPECT_EQ (pixel (v.lightImage, 50, 166).getAlpha(), before);
}

TEST (LightFieldLight, TheLightStopsAfter200QuietFramesAndRestartsWithSound)
{
    Field f;
    auto& v = *f.view;
    v.advanceFrame();

    auto markAndStep = [&]
    {
        {
            juce::Image::BitmapData data (v.lightImage, juce::Image::BitmapData::readWrite);
            reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (5, 100))->setARGB (255, 255, 255, 255);
        }
        v.firstLitRow = std::min (v.firstLitRow, 100);
        v.advanceFrame();
        return pixel (v.lightImage, 5, 100).getAlpha() == 255; // true: did not scroll
    };

    // Silence from the start: frames 1..199 scroll, from the 200th quiet frame on nothing moves.
    while (v.quietFrames < 198)
        v.advanceFrame();
    EXPECT_FALSE (markAndStep()); // the 199th quiet frame still scrolls
    EXPECT_TRUE (markAndStep());  // 200th: stopped
    EXPECT_TRUE (markAndStep());

    // Sound returns: the light moves again at once.
    f.engine.push (sine (1000.0, 48000.0, 0.1f, 2048));
    EXPECT_FALSE (markAndStep());
    EXPECT_EQ (v.quietFrames, 0);

    // Bypassed: no scrolling either.
    f.processor.set ("bypass", 1.0f);
    f.engine.push (sine (1000.0, 48000.0, 0.1f, 2048));
    EXPECT_TRUE (markAndStep());
}

TEST (LightFieldLight, ReducedEffectsEmptiesTheLightAndStopsTheAnalysis)
{
    Field f;
    auto& v = *f.view;
    f.engine.push (sine (1000.0, 48000.0, 0.1f, 4096));
    v.advanceFrame();
    v.advanceFrame();
    ASSERT_GT (v.levels[(size_t)columnOf (1000.0f)], 0.0f);

    v.setReducedEffects (true);
    EXPECT_EQ (v.quietFrames, 232);
    for (int i = 0; i < 112; ++i)
    {
        EXPECT_EQ (v.levels[(size_t)i], 0.0f);
        EXPECT_EQ (v.smoothedLevels[(size_t)i], 0.0f);
    }
    for (int y = 0; y < 168; y += 7)
        for (int x = 0; x < 112; x += 5)
            ASSERT_EQ (pixel (v.lightImage, x, y).getAlpha(), 0);

    f.engine.push (sine (1000.0, 48000.0, 0.1f, 2048));
    v.advanceFrame();
    EXPECT_EQ (f.engine.scope.size(), 2048u); // not read
    EXPECT_EQ (v.levels[(size_t)columnOf (1000.0f)], 0.0f);

    v.setReducedEffects (false);
    v.advanceFrame();
    EXPECT_TRUE (f.engine.scope.empty());
    EXPECT_GT (v.levels[(size_t)columnOf (1000.0f)], 0.0f);
}

TEST (LightFieldLight, FrameStepReadsTheEngineAndPacesRepaints)
{
    Field f;
    auto& v = *f.view;
    f.engine.duckDb = 12.0f;
    f.engine.freeze = 0.4f;
    f.processor.set ("mix", 40.0f);
    f.processor.set ("decay", 5.0f);
    v.advanceFrame();

    EXPECT_FLOAT_EQ (v.duckDepth, 0.5f);
    EXPECT_FLOAT_EQ (v.freezeAmount, 0.4f);
    EXPECT_NEAR (v.mixPercent, 40.0f, 1e-4f);
    EXPECT_NEAR (v.decaySeconds, 5.0f, 1e-4f);

    f.engine.duckDb = 48.0f;
    v.advanceFrame();
    EXPECT_FLOAT_EQ (v.duckDepth, 1.0f);

    f.engine.duckDb = std::numeric_limits<float>::quiet_NaN();
    v.advanceFrame();
    EXPECT_FLOAT_EQ (v.duckDepth, 0.0f);

    // Quiet and idle: the idle count saturates one above its limit and the
    // slow counter wraps every 120 frames.
    v.setReducedEffects (true);
    for (int i = 0; i < 20; ++i)
        v.advanceFrame();
    EXPECT_EQ (v.idleFrames, 7);
    const int slow = v.slowFrameCount;
    v.advanceFrame();
    EXPECT_EQ (v.slowFrameCount, (slow + 1) % 120);

    // A value change restarts the fast repaints.
    f.processor.set ("mix", 60.0f);
    v.advanceFrame();
    EXPECT_EQ (v.idleFrames, 1);
    EXPECT_EQ (v.slowFrameCount, 0);
}

// The light stretched row by row over the plot is the picture the renderer
// draws stretching it at medium quality, at sizes that divide the light
// evenly and not, and only the rows asked for are touched.
TEST (LightFieldLight, TheStretchedLightIsTheRenderersStretch)
{
    Field f;
    auto& v = *f.view;
    contourtest::fillLightAtRandom (v, 3);
    for (const auto size : { juce::Point<int> (1650, 1008), juce::Point<int> (333, 97), juce::Point<int> (112, 168) })
    {
        juce::Image expected (juce::Image::ARGB, size.x, size.y, true, juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            g.drawImage (v.lightImage, expected.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        }
        const auto& stretched = v.stretchLight (size, { 0, size.y });
        ASSERT_EQ (stretched.getBounds(), expected.getBounds());
        int worst = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
            {
                const auto a = pixel (stretched, x, y), b = pixel (expected, x, y);
                for (const auto& [p, q] :
                     { std::pair (a.getAlpha(), b.getAlpha()), std::pair (a.getRed(), b.getRed()),
                       std::pair (a.getGreen(), b.getGreen()), std::pair (a.getBlue(), b.getBlue()) })
                    worst = std::max (worst, std::abs ((int)p - (int)q));
            }
        EXPECT_LE (worst, 2) << size.x << " x " << size.y;
    }

    // Rows outside the range keep what they held; the rows inside show the light as it is now.
    const auto size = juce::Point<int> (200, 300);
    v.stretchLight (size, { 0, 300 });
    const auto before = v.stretchLight (size, { 0, 300 }).createCopy();
    v.lightImage.clear (v.lightImage.getBounds());
    const auto& after = v.stretchLight (size, { 299, 300 });
    EXPECT_EQ (pixel (after, 50, 298).getNativeARGB(), pixel (before, 50, 298).getNativeARGB());
    EXPECT_NE (pixel (after, 50, 298).getNativeARGB(), 0u);
    EXPECT_EQ (pixel (after, 50, 299).getNativeARGB(), 0u);
}
