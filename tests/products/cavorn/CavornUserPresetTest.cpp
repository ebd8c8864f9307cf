/*
 * Captures presets from a live processor through the user preset menu and applies them back,
 * checking which parameters travel. Bypass is neither captured nor applied, and mix is skipped on
 * loading while the mix lock is set. Each case builds a fresh processor, so nothing carries over.
 */
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "tests/products/cavorn/CavornTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace cavorn::test;

namespace
{
// The result points into the preset's own list, so it must not outlive the preset or a change to
// that list.
const talvane::presets::ParamValue* find (const talvane::presets::Preset& preset, const std::string& id)
{
    const auto it =
        std::find_if (preset.params.begin(), preset.params.end(), [&id] (const auto& v) { return v.id == id; });
    return it == preset.params.end() ? nullptr : &*it;
}
} // namespace

TEST (CavornUserPresets, SavedPresetsLeaveBypassOut)
{
    CavornReverbAudioProcessor p;
    setValue (p, "bypass", 1.0f);
    setValue (p, "mix", 30.0f);
    talvane::presets::UserPresetMenu menu (p.makeUserPresetAdapter(), nullptr);

    const auto preset = menu.capturePreset ("Room Tone");
    EXPECT_EQ (preset.product, "Cvq1");
    EXPECT_EQ (preset.params.size(), 32u);
    EXPECT_EQ (find (preset, "bypass"), nullptr);
    ASSERT_NE (find (preset, "mix"), nullptr);
    // Captured values are normalised, so this compares with getValue() and not with 30.
    EXPECT_FLOAT_EQ (find (preset, "mix")->value, p.apvts.getParameter ("mix")->getValue());
}

TEST (CavornUserPresets, LoadingKeepsTheMixUnderTheLock)
{
    for (bool lock : { true, false })
    {
        CavornReverbAudioProcessor p;
        talvane::presets::UserPresetMenu menu (p.makeUserPresetAdapter(), nullptr);
        auto preset = menu.capturePreset ("Long");
        for (auto& v : preset.params)
        {
            if (v.id == "mix")
                v.value = 0.8f;
            if (v.id == "decay")
                v.value = 0.9f;
        }
        preset.params.push_back ({ "bypass", 1.0f }); // never applied, even when present

        setValue (p, "mix", 30.0f);
        // With the lock on, mix stays at 30; without it the preset's normalised 0.8 becomes 80.
        p.mixLock = lock;
        const auto status = menu.applyPreset (preset);
        SCOPED_TRACE (lock);
        EXPECT_TRUE (status.isOk()) << status.message;
        EXPECT_NEAR (p.apvts.getParameter ("decay")->getValue(), 0.9f, 1.0e-6f);
        EXPECT_NEAR (getValue (p, "mix"), lock ? 30.0f : 80.0f, 1.0e-4f);
        EXPECT_EQ (getValue (p, "bypass"), 0.0f);
    }
}
