#pragma once

#include "products/trennic/ui/SpectrumModel.h"
#include "shared/ui/ColumnTrace.h"
#include "shared/ui/PolylineStroke.h"
#include "shared/ui/editor/FrameStep.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace corla::ui
{
// The live spectrum behind the graph: the chosen tap filled, the other as an outline on request, and a falling
// peak line. Drains both FIFOs every 16 ms even while frozen, so they never fill.
class SpectrumAnalyzer : public juce::Component
{
public:
    SpectrumAnalyzer (dsp::AnalyserFifo& post, dsp::AnalyserFifo& pre, double sampleRate);
    ~SpectrumAnalyzer() override;

    void setShowPre (bool);
    void setShowBoth (bool);
    void setFrozen (bool);
    void setRange (int index);
    void setTilt (int index);
    void setSpeed (int index);
    void setResolution (int index);
    void setOpacity (float);
    void setSampleRate (double rate) { model.setSampleRate (rate); }

    const SpectrumModel& getModel() const noexcept { return model; }
    float xForPoint (int point) const noexcept { return xs[(size_t)point]; }
    float yForLevel (float db) const noexcept;

    // One timer step, callable directly; true when it repainted. Every step
    // analyses and smooths both taps; the picture shows their levels every
    // `steps` steps (1: each step), as they were at that step.
    bool step();
    void setDisplayEvery (int steps) noexcept { displayEvery = std::max (1, steps); }

    // While the editor rests its timer stops (nothing arrives to drain then);
    // the editor wakes it when a FIFO has frames.
    void setResting (bool resting);
    bool hasFramesWaiting() const noexcept { return postFifo.available() > 0 || preFifo.available() > 0; }

    // The 16 ms steps ride the editor's vertical blanks (nullptr: their own timer).
    void rideFrames (vantor4::ui::FramePacer* pacer) { clock.ride (pacer); }

    // Called when a step moved a shown tap's levels: the picture moves.
    std::function<void()> onMotion;
    // Called after each step of the analyser's own 16 ms clock: another
    // panel's poll at that rate rides on it rather than on a timer of its own.
    std::function<void()> onClockStep;
    // The area (in this component's coordinates) that something opaque above
    // hides completely: a step leaves it out of what it repaints.
    std::function<juce::RectangleList<int>()> coveredArea;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void clockTick()
    {
        step();
        if (onClockStep)
            onClockStep();
    }
    void showTaps();   // tells the model which taps are drawn
    void showLevels(); // the model's current levels become the ones drawn
    // A trace through the display points, flattened for stroking and filling.
    void flattenTrace (vantor4::glass::PolylineStroke&, const std::array<float, SpectrumModel::numPoints>&);
    // The area under the main trace down to the floor, in the fill's gradient.
    void fillUnderTrace (juce::Graphics&, float alpha);
    // Per trace and vertical strip stripWidth wide, the rows the trace reaches
    // (empty, top above bottom, where it does not): a step repaints, per strip
    // and trace, the rows it reaches now and those the last paint drew it in.
    // Narrow strips follow a jagged trace closely; their rectangles are joined
    // where that is cheaper.
    static constexpr int stripWidth = 32;
    // The strokes go in strips this wide: the same pixels, but a jagged trace
    // puts fewer edges on each row of a strip's edge table.
    static constexpr int strokeStrip = 32;
    static constexpr int numTraces = 3; // the main trace, its peak line, the other tap's trace
    using Rows = std::array<std::vector<std::pair<float, float>>, numTraces>;
    // Flattens the traces shown and works out their rows.
    void traceRows (Rows&);
    void repaintAround (juce::Rectangle<int>, const juce::RectangleList<int>& covered);

    dsp::AnalyserFifo& postFifo;
    dsp::AnalyserFifo& preFifo;
    SpectrumModel model;
    bool showPre = false, showBoth = false, frozen = false;
    float opacity = 1.0f;
    std::array<float, SpectrumModel::numPoints> xs{};
    std::array<juce::Point<float>, SpectrumModel::numPoints> tracePoints{};
    vantor4::glass::PolylineStroke mainTrace, otherTrace, peakTrace;
    vantor4::glass::ColumnTrace fill;
    Rows paintedRows, nowRows;

    // The levels drawn: the model's at the last step that showed them.
    struct Shown
    {
        std::array<float, SpectrumModel::numPoints> smoothed{}, peak{};
    };
    Shown shownPost, shownPre;
    // What the rows of the traces depend on: the last step's rows serve a
    // paint that draws the same.
    struct RowsKey
    {
        Shown post, pre;
        bool showPre, showBoth;
        float opacity, bottomDb, topDb;
        int width, height;
        bool operator== (const RowsKey&) const noexcept;
    };
    RowsKey rowsKey() const;
    std::optional<RowsKey> nowRowsKey, flattenedKey; // what the step's rows and the flattened traces show
    int displayEvery = 1, stepsSinceShown = 0;
    bool movedSinceShown = false;
    // The analyser's clock.
    vantor4::ui::FrameStep clock{ [this] { clockTick(); } }; // last: no tick can follow the teardown of what it steps
};
} // namespace corla::ui
