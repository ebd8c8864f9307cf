#pragma once

#include "products/vesk/ui/glass/LensAnalysis.h"
#include "shared/ui/KeptComposite.h"
#include "shared/ui/KeptOpaquePicture.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VeskAudioProcessor;

namespace vesk::ui::glass
{
// The round glass: the waveform across the middle, the spectrum rising from
// the bottom and the held chord's name, from what the processor publishes.
// Clicks pass through to a mounted glass view. Message thread only.
class LensView : public juce::Component
{
public:
    explicit LensView (VeskAudioProcessor& processor);
    ~LensView() override;

    // One analysis and smoothing step; true while there is anything to show
    // and once more on the step that clears the display.
    bool advance (float elapsedMs);

    // 40 steps of 16.7 ms, then a repaint.
    void settle();

    // Mounts a page's glass view as the only child (null removes it).
    void mountGlassView (juce::Component* view);
    juce::Component* getGlassView() const noexcept { return glassChild; }

    // A frequency's x on the 30 Hz .. 18 kHz log axis.
    static float frequencyToX (double hz, float centreX, float halfWidth);

    const std::array<float, lens::kTracePoints>& getTrace() const noexcept { return trace; }
    const std::array<float, lens::kBands>& getSpectrum() const noexcept { return spectrum; }
    float getGlow() const noexcept { return glow; }
    float getLabelOpacity() const noexcept { return labelOpacity; }
    const juce::String& getLabel() const noexcept { return label; }
    // The glass's picture as last drawn one pixel per point (tests).
    const vantor4::glass::KeptOpaquePicture& keptGlass() const noexcept { return glassPicture; }
    // The glass drawn while its artwork is missing (tests).
    const vantor4::glass::KeptComposite& keptPlainGlass() const noexcept { return plainGlass; }
    bool isActive() const noexcept { return active; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    void analyse (float d, float peak, const lens::Voices& voices);
    void paintSpectrum (juce::Graphics& g, juce::Point<float> c, float r, float a);
    void paintTrace (juce::Graphics& g, juce::Point<float> c, float r, float a);

    VeskAudioProcessor& processor;
    juce::dsp::FFT fft{ 11 };
    std::array<float, lens::kWindow> samples{};
    std::array<float, lens::kWindow> fftBuffer{};
    std::array<float, lens::kFftSize> window{};
    std::array<float, lens::kTracePoints> trace{};
    std::array<float, lens::kBands> spectrum{};
    std::array<float, lens::kBands> levels{}, smoothed{};
    float glow = 0.0f, labelOpacity = 0.0f, silenceMs = 1000000.0f, autoGain = 1.0f;
    bool active = true;
    juce::String label;
    juce::Component* glassChild = nullptr;
    vantor4::glass::KeptOpaquePicture glassPicture;
    vantor4::glass::KeptComposite plainGlass; // the glass drawn while its artwork is missing
    juce::Image reflection;
    juce::RectangleList<int> reflectionTiles;
};
} // namespace vesk::ui::glass
