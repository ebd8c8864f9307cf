#pragma once

#include "products/trennic/ui/ParameterHandles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace corla::ui
{
inline constexpr int curveRangeChoices[] = { 3, 6, 12, 18, 30 };
inline constexpr int analyserRangeChoices[] = { 60, 90, 120 };
inline constexpr float analyserTiltChoices[] = { 0.0f, 3.0f, 4.5f, 6.0f };
inline constexpr int monoFrequencyChoices[] = { 30, 40, 60, 80, 100, 120, 150, 200, 250, 300, 400, 500 };

// Display settings kept on the parameter tree's state, not undoable; absent keys read as their defaults.
namespace display
{
inline constexpr const char* curveRange = "dispRangeDb";   // index, default 3 (18 dB)
inline constexpr const char* analyserRange = "anaRangeDb"; // index, default 1 (90 dB)
inline constexpr const char* tilt = "anaTilt";             // index, default 2 (4.5 dB/oct)
inline constexpr const char* speed = "anaSpeed";           // index, default 1
inline constexpr const char* resolution = "anaRes";        // index, default 1
inline constexpr const char* showBoth = "anaShowBoth";     // flag
inline constexpr const char* freeze = "anaFreeze";         // flag
} // namespace display

int readIndexSetting (const juce::ValueTree& state, const char* key, int fallback);
bool readFlagSetting (const juce::ValueTree& state, const char* key);

// The options menu rebuilt from the live values, and what each of its items does.
class OptionsMenu
{
public:
    OptionsMenu (juce::AudioProcessorValueTreeState&, const ParameterHandles&);

    std::function<void()> onDisplaySettingsChanged;
    std::function<void (juce::PopupMenu&)> onExtendOptionsMenu;

    juce::PopupMenu build() const;
    void handleResult (int id);

    void toggleParameter (const char* id, float plainValue);
    void setDisplaySetting (const char* key, const juce::var& value);
    void setMonoFrequency (float hz); // clamped to 20..500 Hz, and the mono maker switched on

    // The mono-maker dialog's text: a frequency above 0, or nothing (the dialog then changes nothing).
    static std::optional<float> readMonoFrequencyText (const juce::String& text);
    int shownMonoFrequency() const; // the monoFreq value rounded

private:
    void setPlain (const char* id, float plain);

    juce::AudioProcessorValueTreeState& state;
    const ParameterHandles& handles;
};
} // namespace corla::ui
