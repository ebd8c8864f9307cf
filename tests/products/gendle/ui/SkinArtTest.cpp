/*
 * Checks the skin's art from the embedded resources up to finished knob faces: which assets exist,
 * how layers are sized, how faces are keyed and cached, how arcs are lit and how geometry is
 * parsed. The tests share the one Art::instance(), so its cache carries over from test to test,
 * and the cache test has to measure the fill it starts from. Assets the look lacks are asked for
 * on purpose, and must come back invalid or draw nothing.
 */
#include "products/gendle/ui/SkinArt.h"

#include <gtest/gtest.h>

using gendskin::Art;

TEST (GendleSkinArt, LookHasItsFiveAssetsAndEveryLayer)
{
    auto& art = Art::instance();
    const auto& hero = art.geometry ("knob_hero");
    ASSERT_TRUE (hero.valid);
    EXPECT_EQ (hero.frameWidth, 132.0f);
    EXPECT_EQ (hero.px, 88.0f);
    EXPECT_FLOAT_EQ (hero.capCentreY, 58.72323274612427f);
    EXPECT_EQ (hero.skirtR, 44.0f);
    EXPECT_EQ (hero.tilt, -16.0f);
    EXPECT_FLOAT_EQ (art.geometry ("knob_small").centreX, 28.499999999999996f);
    const auto& dial = art.geometry ("dial_secondary");
    EXPECT_TRUE (dial.valid);
    EXPECT_EQ (dial.capCentreX, dial.centreX); // not given: the centre
    EXPECT_EQ (dial.skirtR, 0.0f);
    // An unknown name still gives a geometry to read, with valid false, so callers can test the
    // flag instead of handling an error.
    for (const auto* missing : { "window", "button", "knob" })
        EXPECT_FALSE (art.geometry (missing).valid) << missing;

    struct Asset
    {
        const char* name;
        int size;
        std::vector<const char*> layers;
    };
    const Asset assets[] = {
        { "knob_hero", 132, { "body", "env", "light", "ptr_dark", "ptr_idle" } },
        { "knob_secondary", 96, { "body", "env", "light", "ptr_dark", "ptr_idle" } },
        { "knob_small", 57, { "body", "env", "light", "ptr_dark", "ptr_idle" } },
        { "dial_hero", 132, { "base", "hi", "light", "shade" } },
        { "dial_secondary", 96, { "base", "hi", "light", "shade" } },
    };
    int layers = 0;
    for (const auto& a : assets)
        for (const auto* layer : a.layers)
            for (int density : { 1, 2 })
            {
                const auto image = art.loadImage (juce::String (a.name) + "_" + layer, density);
                ASSERT_TRUE (image.isValid()) << a.name << layer << density;
                EXPECT_EQ (image.getWidth(), a.size * density);
                EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
                ++layers;
            }
    // Three knobs of five layers and two dials of four make 23, each at two densities: 46.
    EXPECT_EQ (layers, 46);
    EXPECT_TRUE (art.findResource ("r2.json").has_value());
    EXPECT_FALSE (art.findResource ("R2.json").has_value());
}

TEST (GendleSkinArt, SizedLayersUseExactDensitiesAndRescaleOtherwise)
{
    auto& art = Art::instance();
    const auto one = art.loadImage ("knob_hero_body", 1), two = art.loadImage ("knob_hero_body", 2);
    // Compares the shared pixel data, not the colours: an exact size must hand out the loaded
    // picture itself, without a copy. Holding one and two keeps that data alive, so a match can't
    // come from a reused address.
    EXPECT_EQ (art.image ("knob_hero_body", 132, 132).getPixelData(), one.getPixelData());
    EXPECT_EQ (art.image ("knob_hero_body", 264, 264).getPixelData(), two.getPixelData());
    const auto rescaled = art.image ("knob_hero_body", 238, 238); // 1.5 x 1.2 on a 132 frame
    EXPECT_EQ (rescaled.getWidth(), 238);
    EXPECT_NE (rescaled.getPixelData(), two.getPixelData());
    EXPECT_EQ (art.image ("knob_hero_body", 238, 238).getPixelData(), rescaled.getPixelData()); // cached
    EXPECT_FALSE (art.image ("knob_hero_nothing", 10, 10).isValid());
}

TEST (GendleSkinArt, KnobFacesQuantiseLightAndColour)
{
    // 0.55 is drawn as 9/16; colours differing in their low three bits share an entry.
    EXPECT_EQ (Art::knobKey ("knob_hero", 88, 1.0f, 0.55f, juce::Colour (0xffff4a2b), 1.0f),
               Art::knobKey ("knob_hero", 88, 1.0f, 0.5625f, juce::Colour (0xfffc4d2f), 1.0f));
    // 0.55 x 16 is 8.8, which rounds to step 9, while 0.5 is step 8, so the keys must differ.
    EXPECT_NE (Art::knobKey ("knob_hero", 88, 1.0f, 0.55f, juce::Colour (0xffff4a2b), 1.0f),
               Art::knobKey ("knob_hero", 88, 1.0f, 0.5f, juce::Colour (0xffff4a2b), 1.0f));
    // Each channel loses its low three bits, fc to f8, 4d to 48 and 2f to 28, and the alpha of 80
    // is replaced by ff.
    EXPECT_EQ (gendskin::quantise (juce::Colour (0x80fc4d2f)), juce::Colour (0xfff84828));

    auto& art = Art::instance();
    const auto idle = art.knobImage ("knob_secondary", 96, 0.0f, 0.0f, juce::Colour (0xff6bd9ff), 1.0f);
    const auto held = art.knobImage ("knob_secondary", 96, 0.0f, 1.0f, juce::Colour (0xff6bd9ff), 1.0f);
    ASSERT_TRUE (idle.isValid());
    ASSERT_TRUE (held.isValid());
    // The pointer at twelve o'clock: idle is light grey there, held is lit in the accent.
    const auto& g = art.geometry ("knob_secondary");
    // Samples on the pointer, 0.444 of the skirt radius straight above the cap's centre. The
    // geometry is used as pixels without scaling because the face is drawn at 96, the width of the
    // density 1 layers.
    const int px = (int)g.capCentreX, py = (int)(g.capCentreY - g.skirtR * 0.74f * 0.6f);
    EXPECT_GT (idle.getPixelAt (px, py).getBrightness(), 0.6f);
    EXPECT_GT (held.getPixelAt (px, py).getBlue(), held.getPixelAt (px, py).getRed());
    EXPECT_FALSE (art.knobImage ("knob", 96, 0.0f, 0.0f, juce::Colours::red, 1.0f).isValid());
}

TEST (GendleSkinArt, TheNinetyEighthFaceEmptiesTheCache)
{
    auto& art = Art::instance();
    const auto face = [&art] (int i)
    { return art.knobImage ("knob_small", 20, (float)i * 0.01f, 0.0f, juce::Colours::white, 1.0f); };
    for (int i = 0; i < 200 && art.knobCacheSize() != 0; ++i)
        face (1000 + i); // start from a full-then-emptied cache
    // Only the missing faces are added, so the count lands on 97 whatever was left: from 4
    // entries, 93 more. That needs each face to be a new key, and steps of 0.01 radians, about 5.7
    // tenths of a degree, keep the angles apart.
    const size_t start = art.knobCacheSize();
    for (int i = 0; i < 97 - (int)start; ++i)
        face (i);
    ASSERT_EQ (art.knobCacheSize(), 97u);
    // The cache is emptied before the new face is stored, not after, so one entry remains and it
    // is this one: 500 x 0.01 is the angle 5.0 looked up below.
    face (500);
    EXPECT_EQ (art.knobCacheSize(), 1u);
    EXPECT_TRUE (art.isKnobCached (Art::knobKey ("knob_small", 20, 5.0f, 0.0f, juce::Colours::white, 1.0f)));
}

TEST (GendleSkinArt, ArcWeightAndLitRange)
{
    // The edge is soft and centred on the limit: half weight at either end of the range, nothing
    // left 0.375 beyond it, and full weight well inside.
    EXPECT_FLOAT_EQ (gendskin::arcWeight (10.0f, -20.0f, 10.0f), 0.5f);
    EXPECT_FLOAT_EQ (gendskin::arcWeight (-20.0f, -20.0f, 10.0f), 0.5f);
    EXPECT_FLOAT_EQ (gendskin::arcWeight (10.375f, -20.0f, 10.0f), 0.0f);
    EXPECT_EQ (gendskin::arcWeight (11.0f, -20.0f, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ (gendskin::arcWeight (0.0f, -20.0f, 10.0f), 1.0f);

    // The whole travel lit: the ring at twelve o'clock glows, the open bottom stays dark.
    auto& art = Art::instance();
    // The travel runs from 216 to 504 degrees clockwise from the top, which leaves 72 degrees open
    // around the bottom. The two 20 x 20 blocks counted below mirror each other, at the top and in
    // that gap.
    const auto arc = art.arcImage ("dial_hero", "_light", 132, 3.7699115f, 8.796459f, juce::Colours::white, 1.0f);
    ASSERT_TRUE (arc.isValid());
    int litTop = 0, litBottom = 0;
    for (int x = 56; x < 76; ++x)
        for (int y = 0; y < 20; ++y)
        {
            litTop += arc.getPixelAt (x, y).getAlpha() > 0;
            litBottom += arc.getPixelAt (x, 131 - y).getAlpha() > 0;
        }
    EXPECT_GT (litTop, 10);
    EXPECT_EQ (litBottom, 0);
}

TEST (GendleSkinArt, MissingAssetsDrawNothing)
{
    juce::Image image (juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g (image);
        gendskin::drawButton (g, { 30.0f, 30.0f }, 22.0f, true, true, true);
        gendskin::drawWindow (g, { 5.0f, 5.0f, 50.0f, 20.0f });
        const auto& knob = Art::instance().geometry ("knob");
        gendskin::drawLayer (g, "knob_body", knob, { 30.0f, 30.0f }, {}, 1.0f, juce::Colour(), 1.0f, 0.0f, {});
        g.setColour (juce::Colours::red); // the context state is still the caller's
        g.fillRect (0, 0, 1, 1);
    }
    // Full opaque red at the corner shows that the calls for missing assets left no opacity, clip
    // or transform behind in the context.
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xffff0000u);
    for (int y = 1; y < 60; ++y)
        for (int x = 1; x < 60; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST (GendleSkinArt, GeometryKeysAndPresenceFlags)
{
    // Values of the wrong type or length fall back instead of failing: the string px reads as 0,
    // and a centre of three numbers becomes half the frame, which the cap then takes too. core and
    // spill are true because their keys are present, even with false and null, while the absent
    // lightc is false.
    const auto g = gendskin::parseGeometry (juce::JSON::parse (
        R"({"frame":[10,20],"core":false,"spill":null,"px":"8","tilt":-16,"centre":[1,2,3],"pointerIsLight":true})"));
    EXPECT_TRUE (g.valid);
    EXPECT_EQ (g.frameWidth, 10.0f);
    EXPECT_EQ (g.centreX, 5.0f); // wrong length: half the frame
    EXPECT_EQ (g.capCentreY, 10.0f);
    EXPECT_EQ (g.px, 0.0f);
    EXPECT_TRUE (g.core);
    EXPECT_TRUE (g.spill);
    EXPECT_FALSE (g.lightc);
    EXPECT_TRUE (g.pointerIsLight);
    // A value that is no object at all still parses as valid, so the flag doesn't tell that any
    // key was found.
    EXPECT_TRUE (gendskin::parseGeometry (juce::var (3)).valid);
}
