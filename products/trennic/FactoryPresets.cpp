/*
 * Keeps the factory preset data in two function-local static tables, each built on its first call
 * and handed out by const reference. A row of the dynamics table points into the preset table by
 * preset and band position, so the two have to be edited together.
 */
#include "products/trennic/FactoryPresets.h"

namespace corla
{
// A preset's position here is the index that applyFactoryPreset takes. An empty band list is
// valid: applying it only leaves every band inactive.
const std::vector<FactoryPreset>& factoryPresets()
{
    // clang-format off
    static const std::vector<FactoryPreset> presets = {
        { "Default (6-Band)", defaultBands() },
        { "Empty", {} },
        { "Vocal Presence", { { 80.0f, 0.0f, 0.7f, highPass, 1, stereo },
                              { 300.0f, -3.5f, 1.1f, bell, 0, stereo },
                              { 3500.0f, 4.0f, 1.0f, bell, 0, stereo },
                              { 12000.0f, 3.0f, 0.7f, highShelf, 0, stereo } } },
        { "Bass Tighten", { { 30.0f, 0.0f, 0.7f, highPass, 2, stereo },
                            { 80.0f, 2.5f, 1.0f, bell, 0, stereo },
                            { 250.0f, -3.0f, 1.2f, bell, 0, stereo } } },
        { "Bright Master", { { 40.0f, 1.5f, 0.7f, lowShelf, 0, stereo },
                             { 3000.0f, 1.5f, 0.8f, bell, 0, stereo },
                             { 14000.0f, 2.5f, 0.7f, highShelf, 0, stereo } } },
        { "Warm", { { 120.0f, 2.0f, 0.7f, lowShelf, 0, stereo },
                    { 3000.0f, -2.0f, 1.0f, bell, 0, stereo },
                    { 9000.0f, -2.5f, 0.7f, highShelf, 0, stereo } } },
        { "Telephone", { { 400.0f, 0.0f, 0.7f, highPass, 1, stereo },
                         { 3000.0f, 0.0f, 0.7f, lowPass, 1, stereo },
                         { 1200.0f, 4.0f, 1.2f, bell, 0, stereo } } },
        { "Wide Master", { { 90.0f, -2.0f, 0.8f, bell, 0, side },
                           { 200.0f, 1.0f, 0.7f, lowShelf, 0, mid },
                           { 9000.0f, 2.0f, 0.7f, highShelf, 0, side } } },
        { "De-Ess (Dynamic)", { { 100.0f, 0.0f, 0.7f, highPass, 0, stereo },
                                { 7000.0f, 0.0f, 3.0f, bell, 0, stereo } } },
    };
    // clang-format on
    return presets;
}

const std::vector<PresetDynamics>& presetDynamics()
{
    // Preset 8 is "De-Ess (Dynamic)" and band 1 its 7000 Hz bell; the rest is threshold, range,
    // attack and release. A preset inserted ahead of it would leave this row pointing at the wrong
    // one.
    static const std::vector<PresetDynamics> rows = { { 8, 1, -30.0f, -8.0f, 2.0f, 60.0f } };
    return rows;
}
} // namespace corla
