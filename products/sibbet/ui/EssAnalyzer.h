#pragma once

#include "products/sibbet/SibbetAudioProcessor.h"
#include "products/sibbet/ui/AnalyzerRules.h"
#include "products/sibbet/ui/BandValueEntry.h"
#include "products/sibbet/ui/SpectrumTracker.h"
#include "shared/ui/ColumnTrace.h"
#include "shared/ui/FeelSpec.h"
#include "shared/ui/GestureCoalescer.h"
#include "shared/ui/PolylineStroke.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace sibbet::ui
{
// The large display: input and output spectra with the removed energy
// shaded, the detection band as a pane with draggable edges, the ride line
// and a flash on each new detection. Clicking the band opens exact entries
// for both edges. The editor calls refresh once per displayed frame.
class EssAnalyzer : public juce::Component, public juce::TooltipClient
{
public:
    explicit EssAnalyzer (SibbetAudioProcessor& processor);
    ~EssAnalyzer() override;

    // One display frame: spectra, ride line and detection flash step on;
    // with `display`, what moved since the last displaying refresh is
    // repainted, otherwise nothing is (paints keep showing what that refresh
    // took over). True when it repainted or has yet to show what moved.
    bool refresh (bool display = true);

    // Ends a band drag: the edges' gestures close now.
    void endDrag();

    // Ends the drag and closes both entries' text fields without a change;
    // false when the analyzer went away meanwhile.
    bool closeEntryEditors();

    // Seconds on a monotonic clock; replaceable for tests.
    std::function<double()> clock;

    juce::String getTooltip() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

    // What tests and the editor look at.
    const analyzer::Spectrum& inputLevels() const noexcept { return input.levels(); }
    const analyzer::Spectrum& outputLevels() const noexcept { return output.levels(); }
    float getRideLevel() const noexcept { return rideLevel; }
    double getLastDetectionTime() const noexcept { return lastDetectionTime; }
    int getHoverTarget() const noexcept { return hoverTarget; }
    int getDragTarget() const noexcept { return dragTarget; }
    int getKeyTarget() const noexcept { return keyTarget; }
    bool areEntriesShown() const noexcept { return entriesShown; }
    BandValueEntry& entry (int edge) { return *entries[(size_t)edge]; }
    vantor4::ui::GestureCoalescer& coalescer (int edge) { return coalescers[(size_t)edge]; }
    analyzer::Plot plot() const { return analyzer::Plot::forSize (getWidth(), getHeight()); }
    // The kept backdrop's format: the target's where it covers whole pixels.
    juce::Image::PixelFormat getBackdropFormat() const noexcept { return background.getFormat(); }

private:
    double bandLo() const;
    double bandHi() const;
    void setEdge (int edge, double v);
    void setBand (double a, double b);
    void scaleBand (double lo, double hi, double ratio);
    void beginDrag (float x);
    void showEntries (bool show);
    void layoutEntries();
    void updateCursor();
    int targetUnder (juce::Point<float> position) const;

    // Painting.
    void paintBackground (juce::Graphics&, const analyzer::Plot&, float xLo, float xHi);
    void paintSpectra (juce::Graphics&, const analyzer::Plot&);
    void paintBand (juce::Graphics&, const analyzer::Plot&, float xLo, float xHi);
    void paintLabels (juce::Graphics&, const analyzer::Plot&);

    SibbetAudioProcessor& processor;
    juce::ParameterAttachment loAttachment, hiAttachment;
    std::array<std::unique_ptr<BandValueEntry>, 2> entries;
    std::array<vantor4::ui::GestureCoalescer, 2> coalescers;
    vantor4::ui::WheelAccumulator wheel;

    int hoverTarget = analyzer::none, dragTarget = analyzer::none, keyTarget = analyzer::none;
    bool entriesShown = false;
    float dragStartX = 0.0f, dragAccumX = 0.0f, dragLastX = 0.0f;
    double dragStartLo = analyzer::defaultLo, dragStartHi = analyzer::defaultHi;

    SpectrumTracker input, output;
    float rideLevel = -120.0f;
    // What paints show (taken over by each displaying refresh), for
    // repainting only what moved.
    analyzer::Spectrum shownInput{}, shownOutput{};
    float shownRide = -120.0f;
    bool shownValid = false;
    bool pendingSpectra = false, pendingRide = false, pendingFlash = false; // moved, not yet displayed
    void rememberShown();
    juce::RectangleList<int> movedArea (bool spectra, bool ride, bool flash) const;
    std::int64_t seenGeneration = 0, seenCount = 0;
    double lastDetectionTime = -10.0;

    std::array<float, analyzer::numPoints> pointXs{}; // where the points lie across a plot pointXsWidth wide
    float pointXsWidth = -1.0f;

    vantor4::glass::ColumnTrace traces;
    vantor4::glass::PolylineStroke inStroke, outStroke;
    std::vector<juce::Point<float>> inPoints, outPoints, runUpper, runLower; // kept between frames

    juce::Image backdrop, background; // gradient and grid; the same with the band's pane
    int backgroundWidth = 0, backgroundHeight = 0;
    float backgroundScale = 0.0f, backgroundLo = 0.0f, backgroundHi = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EssAnalyzer)
};
} // namespace sibbet::ui
