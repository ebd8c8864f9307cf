/*
 * Checks how the processor works with the shared user preset menu: what a preset captures and how
 * a load reaches the host. The processor supplies an adapter that lists the excluded ids, and the
 * menu built on it handles the remaining parameters. A listener on the processor records the
 * gestures, so their order can be compared with the changes they enclose.
 */
#include "products/marrish/MarrishAudioProcessor.h"
#include "shared/services/presetmenu/UserPresetMenu.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// What the host hears while a preset loads, in order.
struct HostLog : juce::AudioProcessorListener
{
    std::vector<std::string> events;
    // Indices whose gesture has begun and not yet ended. A change to an index that is not in here
    // is counted as outside a gesture.
    std::set<int> open;
    int changesOutsideGestures = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (open.count (index) == 0)
            ++changesOutsideGestures;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        open.insert (index);
        events.push_back ("begin");
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        open.erase (index);
        events.push_back ("end");
    }
};

// The adapter's list is compared with this one as a vector, so the order matters too. Of the
// fifteen parameters these four stay out, which leaves eleven.
const char* const kExcluded[] = { "power", "overrideOn", "overrideFreq", "subSolo" };
} // namespace

TEST (MarrishUserPresets, AdapterCarriesElevenParameters)
{
    MarrishAudioProcessor p;
    auto adapter = p.makeUserPresetAdapter();
    EXPECT_EQ (adapter.processor, &p);
    EXPECT_EQ (adapter.productCode, "Mrqh");
    EXPECT_EQ (adapter.productName, "Marrish Subharmonic Synthesizer");
    EXPECT_EQ (adapter.excludedIds, std::vector<std::string> (std::begin (kExcluded), std::end (kExcluded)));
    EXPECT_EQ (adapter.shownPreset, nullptr);
    EXPECT_TRUE (adapter.extraFolders.empty());
    EXPECT_FALSE (adapter.captureExtras);
    EXPECT_FALSE (adapter.applyExtras);

    // The adapter is moved into the menu, so its fields had to be checked before this point.
    talvane::presets::UserPresetMenu menu (std::move (adapter), nullptr);
    const auto preset = menu.capturePreset ("Deep");
    std::vector<std::string> ids;
    for (const auto& v : preset.params)
        ids.push_back (v.id);
    EXPECT_EQ (ids, (std::vector<std::string>{ "blend", "detect", "resonance", "clip", "output", "chip1On", "chip2On",
                                               "chip3On", "chip4On", "chip5On", "chip6On" }));
}

TEST (MarrishUserPresets, LoadsKeepTheFourSwitchesAndArriveAsGestures)
{
    MarrishAudioProcessor p;
    talvane::presets::UserPresetMenu menu (p.makeUserPresetAdapter(), nullptr);
    auto preset = menu.capturePreset ("Wide");
    // Blend at 0.9 and the chips at 0 differ from their defaults of 0.5 and on, so a load that did
    // nothing would be noticed.
    for (auto& v : preset.params)
        v.value = v.id == "blend" ? 0.9f : 0.0f;
    for (const char* id : kExcluded)
        preset.params.push_back ({ id, 0.77f }); // never applied, even when present

    // These values differ from both the defaults and the 0.77 in the preset, so neither a reset
    // nor a wrongly applied entry could pass unseen.
    auto& apvts = p.apvts;
    apvts.getParameter ("power")->setValueNotifyingHost (0.0f);
    apvts.getParameter ("overrideOn")->setValueNotifyingHost (1.0f);
    apvts.getParameter ("overrideFreq")->setValueNotifyingHost (0.3f);
    apvts.getParameter ("subSolo")->setValueNotifyingHost (1.0f);

    HostLog log;
    // The listener is added after the setup above, so the log holds only what the load causes, and
    // it is removed before the log goes out of scope.
    p.addListener (&log);
    const auto status = menu.applyPreset (preset);
    p.removeListener (&log);
    ASSERT_TRUE (status.isOk()) << status.message;

    EXPECT_EQ (apvts.getParameter ("power")->getValue(), 0.0f);
    EXPECT_EQ (apvts.getParameter ("overrideOn")->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (apvts.getParameter ("overrideFreq")->getValue(), 0.3f);
    EXPECT_EQ (apvts.getParameter ("subSolo")->getValue(), 1.0f);
    EXPECT_NEAR (apvts.getParameter ("blend")->getValue(), 0.9f, 1.0e-6f);
    EXPECT_EQ (apvts.getParameter ("chip3On")->getValue(), 0.0f);

    // Eleven gestures open before any value moves and close after the last.
    ASSERT_EQ (log.events.size(), 22u);
    for (size_t i = 0; i < 22; ++i)
        EXPECT_EQ (log.events[i], i < 11 ? "begin" : "end") << i;
    EXPECT_EQ (log.changesOutsideGestures, 0);
    // An empty set shows that each gesture that began was also ended for the same parameter, which
    // the bare event names cannot tell.
    EXPECT_TRUE (log.open.empty());
}
