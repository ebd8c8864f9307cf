/*
 * Reduces the sync choice, the host tempo and the manual time to one status value, from which the
 * text and the colour are then derived without looking at the tempo again.
 */
#include "PredelaySync.h"

#include "EditorTexts.h"

#include "shared/dsp/reverb/ReverbParams.h"
#include "shared/ui/Palette.h"

namespace cavorn::ui
{
bool PredelaySyncStatus::differsFrom (const PredelaySyncStatus& other) const noexcept
{
    return active != other.active || noTempo != other.noTempo || std::abs (shownMs - other.shownMs) > 0.001f;
}

double predelaySyncFraction (int choice) noexcept
{
    if (choice < 0)
        return 0.0;
    return choice > 8 ? 1.0 : cavorn::dsp::kPredelaySyncBeats[choice];
}

PredelaySyncStatus computePredelaySync (int syncChoice, double hostBpm, float manualMs) noexcept
{
    PredelaySyncStatus status;
    status.shownMs = manualMs;

    if (syncChoice < 1)
        return status;

    // A NaN tempo fails this test too and ends as no tempo, with the manual time shown.
    if (hostBpm > 20.0)
    {
        status.active = true;
        // At 120 BPM a quarter note lasts 60000 / 120 = 500 ms, so a fraction of 0.5 shows 250 ms;
        // at 60 BPM a fraction of 1 gives 1000 ms, held to 500.
        status.shownMs = (float)std::min (500.0, 60000.0 / hostBpm * predelaySyncFraction (std::min (syncChoice, 8)));
        return status;
    }

    status.noTempo = true;
    return status;
}

juce::String predelayStatusText (const PredelaySyncStatus& status)
{
    if (status.active)
        return juce::String (status.shownMs, 1) + texts::syncSuffix;
    return status.noTempo ? texts::noTempoStatus : texts::freeStatus;
}

juce::Colour predelayStatusColour (const PredelaySyncStatus& status) noexcept
{
    return (!status.active && status.noTempo) ? vantor4::glass::palette::text : vantor4::glass::palette::textMuted;
}
} // namespace cavorn::ui
