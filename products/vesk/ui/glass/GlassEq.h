#pragma once

#include "products/vesk/ui/Interaction.h"
#include "shared/ui/FeelSpec.h"
#include "shared/ui/GestureCoalescer.h"
#include "shared/ui/PointerGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class VeskAudioProcessor;

namespace vesk::ui::glass
{
// The rack EQ's response on the round glass (low shelf, mid bell, high shelf
// and tilt, designed with the rack's own band maker) with a point per band:
// drag Low and High up and down, Mid also sideways; double-click resets a
// gain; the wheel and the arrow keys step the point under the mouse or the
// selected one. Laid out for a width of 528 design units. Message thread only.
class GlassEq : public juce::Component, public juce::SettableTooltipClient, public InteractionGroup
{
public:
    enum Point
    {
        none = -1,
        low = 0,
        mid = 1,
        high = 2
    };

    explicit GlassEq (VeskAudioProcessor& processor);
    ~GlassEq() override;

    // Called with the selected point when Return is pressed.
    std::function<void (int)> onEditPoint;

    void abandon() override;

    // The EQ's gain in dB at a frequency, from the current parameter values
    // at the processor's sample rate (48 kHz before the first prepare).
    double responseDb (double hz) const;

    // A point's position in local pixels, and the point within reach of a
    // local position (-1 when none).
    juce::Point<float> pointPosition (int point) const;
    int pointAt (juce::Point<float> position) const;

    // Local x of a frequency and y of a level in dB.
    float xOf (double hz) const;
    float yOf (double db) const;
    float lensRadius() const noexcept { return 240.0f * designScale(); }
    float designScale() const noexcept { return (float)getWidth() / 528.0f; }

    int getSelected() const noexcept { return selected; }
    int getHovered() const noexcept { return hovered; }
    int getDragged() const noexcept { return dragged; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    enum Slot
    {
        lowGain,
        midGain,
        midFreq,
        highGain,
        tilt,
        eqOn,
        slotCount
    };

    float raw (Slot slot, float fallback) const;
    juce::RangedAudioParameter* gainParameter (int point) const;
    void endDrag();
    void nudge (int point, int steps, bool fine, bool moveFrequency);
    void paintGrid (juce::Graphics& g, juce::Point<float> c, float r, float s);
    void paintCurve (juce::Graphics& g, juce::Point<float> c, float r, float s, bool on);
    void paintPoints (juce::Graphics& g, float s, bool on);
    void paintReadout (juce::Graphics& g, juce::Point<float> c, float r, float s);

    VeskAudioProcessor& processor;
    std::array<juce::RangedAudioParameter*, slotCount> parameters{};
    std::array<std::unique_ptr<juce::ParameterAttachment>, slotCount> attachments;
    std::array<std::atomic<float>*, slotCount> raws{};
    vantor4::ui::PointerGesture gainGesture, frequencyGesture;
    vantor4::ui::GestureCoalescer coalescer;
    vantor4::ui::WheelAccumulator wheel;
    juce::Point<float> lastDrag;
    int hovered = none, selected = none, dragged = none;
    bool abandoning = false, busy = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GlassEq)
};
} // namespace vesk::ui::glass
