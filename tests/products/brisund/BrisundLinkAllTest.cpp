#include "shared/services/presetmenu/UserPresetMenu.h"
#include "tests/products/brisund/BrisundTestHelpers.h"

#include <gtest/gtest.h>

#include <thread>

using namespace brisund::test;

namespace
{
std::vector<float> thresholds (MultibandCompressAudioProcessor& p)
{
    std::vector<float> t;
    for (int b = 0; b < 6; ++b)
        t.push_back (getValue (p, brisund::bandParamId (b, "thresh")));
    return t;
}

void setThresholds (MultibandCompressAudioProcessor& p, const std::vector<float>& t)
{
    for (int b = 0; b < 6; ++b)
        setValue (p, brisund::bandParamId (b, "thresh"), t[(size_t)b]);
}

void expectThresholds (MultibandCompressAudioProcessor& p, const std::vector<float>& expected)
{
    const auto actual = thresholds (p);
    for (int b = 0; b < 6; ++b)
        EXPECT_NEAR (actual[(size_t)b], expected[(size_t)b], 1.0e-4f) << "band " << b + 1;
}
} // namespace

// Thresholds move by the edited band's offset, each limited to -60..0 dB.
TEST (BrisundLinkAll, ThresholdsFollowByTheSameOffset)
{
    struct Case
    {
        float band1, expected[6];
    };
    const Case cases[] = {
        { -26.0f, { -26, -24, -36, -60, -16, -11 } }, // d = -6: band 4 stays at -60 (-66 limited)
        { -12.0f, { -12, -10, -22, -52, -2, 0 } },    // d = +8: band 6 stops at 0
    };
    for (const auto& c : cases)
    {
        MultibandCompressAudioProcessor p;
        setThresholds (p, { -20, -18, -30, -60, -10, -5 });
        p.setLinkAll (true);
        setValue (p, "band1_thresh", c.band1);
        expectThresholds (p, std::vector<float> (std::begin (c.expected), std::end (c.expected)));
        EXPECT_FLOAT_EQ (p.getLinkThreshold (5), c.expected[5]);
    }
}

TEST (BrisundLinkAll, OtherParametersSpreadButSwitchesDoNot)
{
    MultibandCompressAudioProcessor p;
    p.setLinkAll (true);
    setValue (p, "band2_ratio", 3.0f);
    setValue (p, "band5_detector", 0.0f);
    for (int b = 0; b < 6; ++b)
    {
        EXPECT_FLOAT_EQ (getValue (p, brisund::bandParamId (b, "ratio")), 3.0f) << b;
        EXPECT_FLOAT_EQ (getValue (p, brisund::bandParamId (b, "detector")), 0.0f) << b;
    }

    setValue (p, "band2_on", 0.0f);
    setValue (p, "band2_solo", 1.0f);
    setValue (p, "band2_mute", 1.0f);
    for (int b = 0; b < 6; ++b)
    {
        if (b == 1)
            continue;
        EXPECT_FLOAT_EQ (getValue (p, brisund::bandParamId (b, "on")), 1.0f) << b;
        EXPECT_FLOAT_EQ (getValue (p, brisund::bandParamId (b, "solo")), 0.0f) << b;
        EXPECT_FLOAT_EQ (getValue (p, brisund::bandParamId (b, "mute")), 0.0f) << b;
    }

    // Off: edits stay on their band, and the reference still follows them.
    p.setLinkAll (false);
    setValue (p, "band3_thresh", -40.0f);
    setValue (p, "band3_knee", 6.0f);
    EXPECT_FLOAT_EQ (getValue (p, "band4_thresh"), -18.0f);
    EXPECT_FLOAT_EQ (getValue (p, "band4_knee"), 0.0f);
    EXPECT_FLOAT_EQ (p.getLinkThreshold (2), -40.0f);
}

// Automation on another thread moves only its band but updates the
// reference, so a later UI edit moves the others by the UI edit's offset.
TEST (BrisundLinkAll, AutomationThenAUiEdit)
{
    MultibandCompressAudioProcessor p;
    p.setLinkAll (true);

    std::thread automation ([&p] { setValue (p, "band1_thresh", -24.0f); });
    automation.join();
    expectThresholds (p, { -24, -18, -18, -18, -18, -18 });
    EXPECT_FLOAT_EQ (p.getLinkThreshold (0), -24.0f);

    setValue (p, "band1_thresh", -20.0f); // d = +4
    expectThresholds (p, { -20, -14, -14, -14, -14, -14 });
}

// A user preset applies as it was saved: nothing spreads across bands, and
// the loaded thresholds become the reference.
TEST (BrisundLinkAll, UserPresetsApplyWithoutSpreading)
{
    MultibandCompressAudioProcessor p;
    talvane::presets::UserPresetMenu menu (p.makeUserPresetAdapter(), nullptr);
    setValue (p, "band2_thresh", -33.0f);
    setValue (p, "band4_ratio", 9.0f);
    const auto preset = menu.capturePreset ("Two bands");
    EXPECT_EQ (preset.product, "Brq1");
    EXPECT_EQ (preset.params.size(), 92u);

    MultibandCompressAudioProcessor q;
    talvane::presets::UserPresetMenu other (q.makeUserPresetAdapter(), nullptr);
    q.setLinkAll (true);
    q.engine.resetRequested.store (false);
    const auto status = other.applyPreset (preset);
    EXPECT_TRUE (status.isOk()) << status.message;
    EXPECT_EQ (allValues (q), allValues (p));
    EXPECT_TRUE (q.engine.resetRequested.load());
    EXPECT_FLOAT_EQ (q.getLinkThreshold (1), -33.0f);

    setValue (q, "band1_thresh", -20.0f); // d = -2 from the loaded reference
    expectThresholds (q, { -20, -35, -20, -20, -20, -20 });
}
