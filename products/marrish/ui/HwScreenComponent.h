#pragma once

#include "products/marrish/ui/HwPainters.h"
#include "shared/dsp/core/RealFft.h"
#include "shared/ui/FeelSpec.h"
#include "shared/ui/GestureCoalescer.h"
#include "shared/ui/KeptOpaquePicture.h"
#include "shared/ui/editor/FramePacer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class MarrishAudioProcessor;

namespace marrish::hw
{
// The faceplate's spectrum screen: the input spectrum from 16 Hz to 1 kHz
// on a log axis, the draggable DETECT line, the sounding slots with their
// sub hills, the clip bar, the mode line and the preset line or a flashed
// message. Refreshed from the display's vertical blank at most every 12.5 ms.
class HwScreenComponent : public KeyboardFocusComponent<juce::Component>, public juce::SettableTooltipClient
{
public:
    explicit HwScreenComponent (MarrishAudioProcessor& processor);
    ~HwScreenComponent() override;

    static constexpr int fftOrder = 13;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int columns = 220;

    // The frequency column j shows and the FFT bin it reads at a rate.
    static double columnFrequency (int column);
    static int binFor (double frequency, double sampleRate);

    // The plot and the x of a frequency in it.
    juce::Rectangle<float> plotArea() const;
    float xOf (float hz) const;
    bool hitsDetectLine (juce::Point<float> p) const;

    // Shows text instead of the preset line for 1.4 s.
    void flashMessage (const juce::String& text);
    // Index of the factory preset the current values equal, or -1.
    int findMatchingFactoryPreset() const;
    // Ends a line drag and any coalesced wheel or key gesture.
    void endDetectDrag();
    // One update: rate change, texts, FIFO drain, analysis, repaint decision.
    // Without `show` nothing is repainted but a changed text: paints keep
    // showing what the last showing refresh took over. True when it
    // repainted or has yet to show what moved.
    bool refresh (bool show = true);

    // The frames step the screen at the display's rate, but it shows what
    // moved at most this often.
    static constexpr double displayInterval = 1.0 / 30.0;

    // The frame clock of the screen, which the editor's other moving parts
    // (the VU, the chips) follow.
    vantor4::ui::FramePacer& getFramePacer() noexcept { return pacer; }
    void markDirty() { dirty = true; }

    float uiScale = 1.0f;
    std::function<void()> onInteraction;
    // Parts of the window that follow the screen's frames, given each frame's
    // interval in ms; true when one of them moved.
    std::function<bool (float elapsedMs)> onFrameFollow;

    // The clock refresh reads, in ms; the millisecond counter by default.
    std::function<juce::uint32()> clock;

    // What tests and the editor read.
    const std::array<float, columns>& displayValues() const { return display; }
    const juce::String& getModeText() const { return modeText; }
    const juce::String& getPresetText() const { return presetText; }
    juce::String headerRightText() const;
    float shownDetectHz() const { return detectHz; }
    bool isDragging() const { return dragging; }
    bool hasOpenWheelGesture() const { return coalescer.isGestureOpen(); }

    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;

    // The background as kept for drawing (tests).
    const vantor4::glass::KeptOpaquePicture& keptBackground() const noexcept { return backgroundKept; }

private:
    void analyse();
    void setDetectToDefault();
    void nudgeDetect (int steps, bool fine);
    void paintBackground (juce::Graphics& g) const;
    float value (const std::atomic<float>* v) const { return v != nullptr ? v->load() : 0.0f; }

    MarrishAudioProcessor& processor;
    juce::RangedAudioParameter* detectParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> detectAttachment;
    vantor4::ui::GestureCoalescer coalescer;
    vantor4::ui::WheelAccumulator wheel;

    talvane::dsp::RealFft fft{ fftOrder };
    std::vector<float> history = std::vector<float> (fftSize, 0.0f);
    int writeIndex = 0, samplesSinceFft = 0;
    std::vector<float> fftBuffer = std::vector<float> (fftSize + 2, 0.0f); // bins 0..fftSize/2
    std::vector<float> window = std::vector<float> (fftSize, 0.0f);
    std::array<float, columns> display{};
    std::array<int, columns> columnBins{}; // binFor (columnFrequency (j)) at binsRate
    double binsRate = 0.0;

    juce::Image background;
    float backgroundScale = 0.0f;
    vantor4::glass::KeptOpaquePicture backgroundKept; // in the target's format at one pixel per point

    double dragLogFrequency = 0.0;
    float lastMouseX = 0.0f;
    bool dragging = false;

    std::atomic<float>*blend = nullptr, *detect = nullptr, *resonance = nullptr, *clip = nullptr, *output = nullptr;
    std::array<std::atomic<float>*, 6> chips{};
    std::atomic<float>*power = nullptr, *overrideOn = nullptr, *subSolo = nullptr;

    juce::String modeText{ "AUTO TRACKING" };
    juce::String presetText{ "Default" };
    std::array<float, 11> linesMadeFrom{}; // the values the two lines were made from
    bool linesMade = false;
    double sampleRateSeen = 48000.0;
    float detectHz = 350.0f;
    bool dirty = true;

    // What moves with the sound, taken once per frame: the picture paints
    // these, so a frame can repaint only where they changed.
    struct Overlay
    {
        float sub = 0.0f; // the sub level's share of the hills' height, 0..1
        float clip = 0.0f;
        std::array<float, 3> slotHz{};
        std::array<int, 3> slotState{};
        bool operator== (const Overlay& o) const
        {
            return sub == o.sub && clip == o.clip && slotHz == o.slotHz && slotState == o.slotState;
        }
    };
    Overlay overlay, shownOverlay;
    std::array<float, columns> shownDisplay{};
    float sinceDisplayMs = 1.0e6f; // frame time since the screen last showed what moved
    bool spectrumMoved = false;
    Overlay takeOverlay() const;
    juce::Rectangle<float> overlayBounds (const Overlay&) const;
    juce::Rectangle<float> spectrumMovedBounds() const;

    juce::String flashText;
    juce::uint32 flashUntil = 0;

    vantor4::ui::FramePacer pacer{ *this }; // last: no frame can arrive during teardown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HwScreenComponent)
};
} // namespace marrish::hw
