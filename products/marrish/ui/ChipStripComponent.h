#pragma once

#include "products/marrish/ui/HwPainters.h"
#include "shared/ui/KeptComposite.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

namespace marrish::hw
{
// Six generator chips: the first three show their slot's state and sub
// frequency and mute their generator on a click (Space or Return on the
// focused chip); the last three are placeholders. Polls the processor's
// published slot values every 83 ms and repaints only on a change.
class ChipStripComponent : public KeyboardFocusComponent<juce::Component>,
                           public juce::SettableTooltipClient,
                           private juce::Timer
{
public:
    using SlotFrequencies = std::array<std::atomic<float>, 3>;
    using SlotStates = std::array<std::atomic<int>, 3>;

    ChipStripComponent (juce::AudioProcessorValueTreeState& tree, const SlotFrequencies& frequencies,
                        const SlotStates& states);
    ~ChipStripComponent() override;

    struct LastSounding
    {
        float frequency = 0.0f;
        juce::uint32 time = 0;
    };

    // What one chip shows.
    struct ChipLook
    {
        juce::String text;
        float alpha = 0.0f;
        bool amber = false; // sounding: the amber body, the text in frequency colour
        bool frequency = false;
    };

    static constexpr juce::uint32 holdMs = 1600;

    // The chip under a point: 0..2, or -1 (chips 4 to 6 never respond).
    int chipAt (juce::Point<float> p) const;
    juce::Rectangle<float> chipBounds (int chip) const;
    // Flips chip 0..2 in one host gesture.
    void toggleChip (int index);
    // What chip i shows at time now (ms).
    ChipLook lookOf (int chip, juce::uint32 now) const;

    // One poll at time now (ms); true when the strip repainted.
    bool poll (juce::uint32 now);
    // Whether a chip still shows a frequency it held at time now (ms): it is to change by itself.
    bool isHolding (juce::uint32 now) const;

    // Its timer stops while the editor's frames rest.
    void setResting (bool resting);
    // From now on the editor's frames drive it (advance) and its own timer stays off.
    void followFrames();
    // One frame of elapsedMs: a poll when 83 ms came due; true when it repainted or a
    // held frequency is still to run out.
    bool advance (float elapsedMs);
    bool runsOwnTimer() const { return isTimerRunning(); }
    // Called after a poll that repainted or left a held frequency to run out.
    std::function<void()> onMotion;

    int focusedChip = 0;
    int pressedChip = -1;

    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusLost (FocusChangeType cause) override;

    // The body and wells as kept for drawing (tests).
    const vantor4::glass::KeptComposite& keptWells() const noexcept { return wells; }

    // The clock the strip reads; the millisecond counter by default.
    std::function<juce::uint32()> clock;

private:
    void timerCallback() override;
    bool chipOn (int chip) const;
    // The strip's body and the six empty wells: a function of the size alone.
    void paintWells (juce::Graphics& g) const;

    std::array<juce::RangedAudioParameter*, 6> chipParameters{};
    const SlotFrequencies& slotFrequencies;
    const SlotStates& slotStates;
    std::array<LastSounding, 3> lastSounding{};
    juce::int64 signature = -1;
    bool framed = false;
    float dueMs = 0.0f;
    vantor4::glass::KeptComposite wells;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChipStripComponent)
};
} // namespace marrish::hw
