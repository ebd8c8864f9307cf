/*
 * Sets drive parameters and made-up voice-meter frames on a processor, then checks what the page
 * shows and how its controls look. The readout has three states: off (mode 0), an estimate on a -6
 * dB sine when nothing sounds (mode 1), and the live meter when voices do (mode 2). Meter data
 * reaches the page through refresh or advance, while lighting and dimming must follow a parameter
 * change without either call. Typed and formatted values are checked directly on the knobs' specs.
 */
#include "products/vesk/ui/pages/DrivePage.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "tests/products/vesk/ui/filterdrive/PageFixture.h"

#include <cmath>

// The Drive page on the real processor: the heat estimate and its readout,
// the live reading from the voice meter, the bias states, the value texts
// and parsers, and the three views.

namespace vesk::ui::pages
{
namespace drive_page_test
{
// The page's texts use the typographic minus sign, not the ASCII hyphen, so expected strings must
// be built with it.
const juce::String kMinus = juce::String::fromUTF8 ("\xe2\x88\x92");

struct DrivePageFixture : filterdrive_test::PageFixture
{
    DrivePage page{ *processor };

    // Parameters and meter are set before mounting, so the page first appears in this known state.
    // The 12 dB Soft drive at full mix is what the estimate tests build on.
    DrivePageFixture()
    {
        set ("drvOn", 0.0f);
        set ("drvType", 0.0f);
        set ("drvDrive", 12.0f);
        set ("drvBias", 0.0f);
        set ("drvMix", 1.0f);
        set ("drvOutGain", 0.0f);
        setVoices ({});
        mount (page);
    }

    // Publishes a voice-meter frame with these (level, drive heat in dB) voices.
    void setVoices (std::initializer_list<std::pair<float, float>> voices)
    {
        auto& frame = processor->engine.voiceSnapshot.writeFrame();
        // Old entries are wiped first, since the frame could still hold voices from an earlier
        // call.
        for (auto& e : frame.entries)
            e = {};
        int i = 0;
        for (const auto& [level, heat] : voices)
        {
            // The list must fit in the frame's entries. The index moves on with the last field
            // written.
            frame.entries[i].sounding = true;
            frame.entries[i].level = level;
            frame.entries[i++].driveGain = heat;
        }
        // Publishing comes after the frame is filled, so a reader is not handed a half-written
        // one.
        processor->engine.voiceSnapshot.publish();
        // The peak is a separate value: 0.5 when there are voices, whatever their levels, and 0
        // when there are none.
        processor->engine.published.peakVoiceLevel.store (voices.size() > 0 ? 0.5f : 0.0f);
    }

    DrivePage::ReadoutText shownText() { return DrivePage::readoutText (page.shownReadout(), -6.0f); }
};

// The drive's heat on a -6 dB sine for the Soft curve, summed as the readout defines it.
double softHeatDb (double driveDb)
{
    // The sine's amplitude is about 0.501 (-6 dB), and 12 dB of drive makes the gain about 3.98.
    const double a = std::pow (10.0, -0.3), g = std::pow (10.0, driveDb / 20.0);
    double in = 0.0, out = 0.0;
    // One full cycle in 256 steps, so the sums carry no part-cycle error. The input energy comes
    // to 128 * a * a, about 32.15.
    for (int n = 0; n < 256; ++n)
    {
        const double x = a * std::sin (2.0 * juce::MathConstants<double>::pi * n / 256.0);
        in += x * x;
        out += std::tanh (g * x) * std::tanh (g * x);
    }
    return 10.0 * std::log10 (out / in);
}

// A nullopt means that the text must be refused. A failed ASSERT returns from this helper, not
// from the calling test, so the rest of this list is skipped while later lists still run.
void expectParses (const obj::KnobA& knob, std::initializer_list<std::pair<const char*, std::optional<float>>> cases)
{
    for (const auto& [typed, expected] : cases)
    {
        // Decoded as UTF-8 because some cases hold the typographic minus.
        const auto value = knob.getSpec().parse (juce::String::fromUTF8 (typed));
        ASSERT_EQ (value.has_value(), expected.has_value()) << knob.getSpec().id << " '" << typed << "'";
        if (value)
            EXPECT_NEAR (*value, *expected, 1.0e-6f) << knob.getSpec().id << " '" << typed << "'";
    }
}
} // namespace drive_page_test

using drive_page_test::DrivePageFixture;
using drive_page_test::kMinus;

TEST_F (DrivePageFixture, DriveOffReadsOffAndDarksTheMeter)
{
    // A hot voice is sounding, to show that the off state wins over live data.
    setVoices ({ { 0.8f, 6.0f } });
    page.refresh();
    EXPECT_EQ (page.shownReadout().mode, 0);
    EXPECT_EQ (page.heatMeter().getMode(), 0);
    const auto t = shownText();
    EXPECT_EQ (t.value, "Off");
    EXPECT_EQ (t.rows[0], "Heat");
    EXPECT_EQ (t.rows[1], "Turn Drive on");
    EXPECT_EQ (t.rows[2], "to heat notes");
}

TEST_F (DrivePageFixture, WithNoVoiceTheReadoutShowsTheEstimateAtMinusSix)
{
    set ("drvOn", 1.0f);
    page.refresh();
    const auto& r = page.shownReadout();
    ASSERT_EQ (r.mode, 1);
    EXPECT_NEAR (page.estimatedHeat(), drive_page_test::softHeatDb (12.0), 1.0e-3);
    EXPECT_FLOAT_EQ (r.inputDb, -6.0f);
    // Output is simply input plus heat, both in dB.
    EXPECT_FLOAT_EQ (r.outputDb, -6.0f + page.estimatedHeat());
    const auto t = shownText();
    EXPECT_EQ (t.rows[0], "Heat at " + kMinus + "6 dB");
    EXPECT_EQ (t.rows[1], "In " + kMinus + "6.0 dB");
    EXPECT_EQ (page.heatMeter().getMode(), 1);
    // The estimate stays in the readout and meter: without a voice the drive knob shows no heat.
    EXPECT_FLOAT_EQ (page.driveKnob().getHeat(), 0.0f);
}

// The arguments run type, drive in dB, bias, mix, output in dB. At -100 dB the output counts as
// silence, which leaves a floor of 1e-30: 10 * log10(1e-30 / 32.15) = -300 - 15.07 = -315.07.
TEST_F (DrivePageFixture, HeatEstimateCases)
{
    // Mix at 0 passes the clean sine: no heat for any type.
    for (int type = 0; type < 6; ++type)
        EXPECT_NEAR (DrivePage::estimateHeatGain (type, 24.0f, 0.7f, 0.0f, 0.0f), 0.0f, 1.0e-4f) << type;
    // Output at -100 dB leaves only the floor against the sine's energy (about 32.15).
    EXPECT_NEAR (DrivePage::estimateHeatGain (0, 12.0f, 0.0f, 1.0f, -100.0f), -315.07f, 0.02f);
    // Hard clip at 0 dB drive barely touches a -6 dB sine; Even thins it.
    EXPECT_NEAR (DrivePage::estimateHeatGain (2, 0.0f, 0.0f, 1.0f, 0.0f), 0.0f, 0.05f);
    EXPECT_LT (DrivePage::estimateHeatGain (5, 0.0f, 0.0f, 1.0f, 0.0f), -1.0f);

    set ("drvOn", 1.0f);
    set ("drvMix", 0.0f);
    page.refresh();
    EXPECT_EQ (shownText().value, "None");
    EXPECT_TRUE (shownText().unit.isEmpty());

    set ("drvMix", 1.0f);
    // Output gain is part of the estimate. A cut of 24 dB outweighs what 12 dB of drive can add,
    // so the heat is negative and reads None.
    set ("drvOutGain", -24.0f);
    page.refresh();
    EXPECT_EQ (shownText().value, "None");

    // The fields are mode, heat, input and output, here -6 - 315.07 = -321.07. An output that low
    // is printed as minus infinity.
    DrivePage::Readout silent{ 1, -315.07f, -6.0f, -321.07f };
    EXPECT_EQ (DrivePage::readoutText (silent, -6.0f).value, "None");
    EXPECT_EQ (DrivePage::readoutText (silent, -6.0f).rows[2],
               "Out " + kMinus + juce::String::fromUTF8 ("\xe2\x88\x9e") + " dB");
    // 3.46 rounds to 3.5 at one decimal, and a gain carries an explicit plus.
    DrivePage::Readout hot{ 1, 3.46f, -6.0f, -2.54f };
    EXPECT_EQ (DrivePage::readoutText (hot, -6.0f).value, "+3.5");
    EXPECT_EQ (DrivePage::readoutText (hot, -6.0f).unit, "dB");
    // A value that rounds to zero gets no plus sign.
    EXPECT_EQ (DrivePage::levelText (0.02f), "0.0");
    EXPECT_EQ (DrivePage::levelText (1.26f), "+1.3");
}

TEST_F (DrivePageFixture, SoundingVoicesShowTheLoudestVoicesHeat)
{
    set ("drvOn", 1.0f);
    // The loudest voice is the second of three, so taking the first or last entry would show 2 or
    // 4 instead of 9.
    setVoices ({ { 0.2f, 2.0f }, { 0.6f, 9.0f }, { 0.4f, 4.0f } });
    page.advance (16.7f);
    const auto& r = page.shownReadout();
    ASSERT_EQ (r.mode, 2);
    EXPECT_FLOAT_EQ (r.heat, 9.0f);
    // The input comes from the published peak of 0.5, about -6.02 dB, not from the loudest voice's
    // level of 0.6, which would give about -4.4.
    EXPECT_NEAR (r.inputDb, 20.0f * std::log10 (0.5f), 1.0e-4f);
    EXPECT_EQ (shownText().rows[0], "Heat added");
    EXPECT_FLOAT_EQ (page.driveKnob().getHeat(), 0.5f); // 9 / 18 in steps of 0.05
    EXPECT_EQ (page.heatMeter().getMode(), 2);
}

TEST_F (DrivePageFixture, BiasDimmedWhereTheTypeIgnoresIt)
{
    // Indexed by drive type, in the order of the words below. Tube, Fuzz and Even use the bias;
    // the other three ignore it.
    const bool acts[] = { false, true, false, false, true, true };
    const char* words[] = { "Soft", "Tube", "Hard", "Fold", "Fuzz", "Even" };
    for (int type = 0; type < 6; ++type)
    {
        set ("drvType", (float)type); // the dial reports its change
        EXPECT_EQ (page.biasKnob().isDimmed(), !acts[type]) << type;
        EXPECT_EQ (page.biasNote(),
                   acts[type] ? juce::String ("Adds even harmonics") : "Not used by " + juce::String (words[type]))
            << type;
        // The tooltip must say the same as the dimming, so a dimmed knob explains itself.
        EXPECT_EQ (page.biasKnob().getSlider().getTooltip().startsWith ("Bias\nNo effect"), !acts[type]) << type;
    }
}

TEST_F (DrivePageFixture, DriveKeyLightsTheDriveView)
{
    EXPECT_FALSE (page.driveKnob().isLit());
    EXPECT_FALSE (page.typeDial().isLit());
    set ("drvOn", 1.0f);
    EXPECT_TRUE (page.driveKnob().isLit());
    EXPECT_TRUE (page.outputKnob().isLit());
    EXPECT_TRUE (page.typeDial().isLit());

    set ("pEnvLegato", 1.0f);
    set ("clipOn", 1.0f);
    EXPECT_TRUE (page.clipperDriveKnob().isLit());
    EXPECT_TRUE (page.kneeKnob().isLit());
}

TEST_F (DrivePageFixture, ParserTable)
{
    using drive_page_test::expectParses;
    // Both knobs read hertz, with 0 as off. A number between 0 and the lowest working value is
    // raised to it, 10 becoming 20, while one above the range is refused.
    for (auto* knob : { &page.lowKeepKnob(), &page.bassMonoKnob() })
        expectParses (*knob,
                      { { "10", 20.0f }, { "off", 0.0f }, { "0", 0.0f }, { "150", 150.0f }, { "400", std::nullopt } });
    // Decay is held in seconds. A bare 250 is read as milliseconds but a bare 0.5 or 1 as seconds,
    // and a typed unit settles the matter. A value outside the range is refused, not clamped, as
    // 2s and 0.5ms show.
    expectParses (page.decayKnob(), { { "250", 0.25f },
                                      { "250ms", 0.25f },
                                      { "0.5", 0.5f },
                                      { "0.5s", 0.5f },
                                      { "1", 1.0f },
                                      { "2s", std::nullopt },
                                      { "0.5ms", std::nullopt },
                                      { "-5", std::nullopt },
                                      { "\xe2\x88\x92"
                                        "5",
                                        std::nullopt },
                                      { "-250ms", std::nullopt },
                                      { "ms", std::nullopt } });
    // Percentages become fractions of 1 and keep their sign.
    expectParses (page.toneKnob(), { { "50", 0.5f }, { "off", 0.0f }, { "-50%", -0.5f } });
    expectParses (page.driveKnob(), { { "18", 18.0f }, { "40", std::nullopt } });
    expectParses (page.knockKnob(), { { "off", 0.0f }, { "-12", -12.0f }, { "60", std::nullopt } });

    // The text and isOff must agree on where off ends: 19.9 is off and 20 is on.
    EXPECT_EQ (page.lowKeepKnob().getSpec().format (19.9f), (format::Shown{ "Off", "" }));
    EXPECT_EQ (page.bassMonoKnob().getSpec().format (120.0f), (format::Shown{ "120", "Hz" }));
    EXPECT_TRUE (page.lowKeepKnob().getSpec().isOff (19.9f));
    EXPECT_FALSE (page.lowKeepKnob().getSpec().isOff (20.0f));
}

TEST_F (DrivePageFixture, KnockTexts)
{
    const auto& format = page.knockKnob().getSpec().format;
    // Values are shown to one decimal at most: 0.04 rounds to zero and reads Off, and 24.003 loses
    // its decimals and reads +24.
    EXPECT_EQ (format (0.04f), (format::Shown{ "Off", "" }));
    EXPECT_EQ (format (12.0f), (format::Shown{ "+12", "st" }));
    EXPECT_EQ (format (-3.5f), (format::Shown{ kMinus + "3.5", "st" }));
    EXPECT_EQ (format (-7.5f), (format::Shown{ kMinus + "7.5", "st" }));
    EXPECT_EQ (format (24.003f), (format::Shown{ "+24", "st" }));
    // The off band covers both sides of zero.
    EXPECT_TRUE (page.knockKnob().getSpec().isOff (-0.04f));
    EXPECT_EQ (page.knockKnob().getSpec().marks.front().text, kMinus + "48");
    EXPECT_EQ (page.decayKnob().getSpec().format (0.25f), (format::Shown{ "250", "ms" }));
}

TEST_F (DrivePageFixture, ViewsShowOnlyTheirControls)
{
    auto& tabs = page.viewTabs();
    // Views are changed by a click on a tab's word, the route a user takes.
    const auto pick = [&] (int i) { tabs.mouseDown (controls_test::press (tabs, tabs.cell (i).getCentre())); };

    pick (1);
    EXPECT_EQ (page.currentView(), 1);
    // The casts give the list one element type, since the controls are of different classes.
    for (juce::Component* c : { (juce::Component*)&page.knockKnob(), (juce::Component*)&page.decayKnob(),
                                (juce::Component*)&page.curveKnob(), (juce::Component*)&page.slidesKey() })
        EXPECT_TRUE (c->isVisible()) << c->getName();
    for (juce::Component* c :
         { (juce::Component*)&page.driveKey(), (juce::Component*)&page.driveKnob(), (juce::Component*)&page.heatMeter(),
           (juce::Component*)&page.clipperKey(), (juce::Component*)&page.bassMonoKnob() })
        EXPECT_FALSE (c->isVisible()) << c->getName();
    EXPECT_TRUE (tabs.isVisible());
    EXPECT_EQ (page.slidesKey().isOn() ? 1 : 0, 0);

    // Going straight from one secondary view to another must hide the old set as well as show the
    // new one.
    pick (2);
    EXPECT_TRUE (page.clipperKey().isVisible());
    EXPECT_TRUE (page.kneeKnob().isVisible());
    EXPECT_TRUE (page.bassMonoKnob().isVisible());
    EXPECT_FALSE (page.knockKnob().isVisible());
    EXPECT_FALSE (page.typeDial().isVisible());

    // Back at the opening view, its controls must return and those of both other views must be
    // gone.
    pick (0);
    EXPECT_FALSE (page.knockKnob().isVisible());
    EXPECT_FALSE (page.slidesKey().isVisible());
    EXPECT_TRUE (page.heatMeter().isVisible());
    EXPECT_TRUE (page.biasKnob().isVisible());
    EXPECT_FALSE (page.kneeKnob().isVisible());
    EXPECT_TRUE (tabs.isVisible());
}
} // namespace vesk::ui::pages
