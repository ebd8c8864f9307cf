#pragma once

#include "shared/ui/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vantor4::glass
{
// A compact vertical level meter: peak bar, RMS bar, falling peak-hold line
// and hold readout. The owner writes peakDb and rmsDb, then calls advance
// once per display frame.
class FlatMeter : public juce::Component
{
public:
    explicit FlatMeter (juce::String label);

    // Tints the meter a quarter of the way from its default colour toward c.
    void setAccent (juce::Colour c);

    // One display frame of the ballistics; true while the picture changes or
    // a held peak has yet to fall.
    bool advance();
    // The same, for an owner that shows the meter on fewer frames than it
    // steps it: with show false the frame asks for no repaint (true while
    // what it stepped has yet to be shown), and every paint until a shown
    // frame draws the levels as last shown.
    bool advance (bool show);

    // The readout for a hold level.
    static juce::String holdText (float holdDb);

    void paint (juce::Graphics&) override;

    juce::String label;
    bool accented = false;
    juce::Colour meterColour = palette::meter;
    float minDb = -60.0f;
    float maxDb = 6.0f;
    float peakDb = -100.0f;
    float rmsDb = -100.0f;
    float displayPeakDb = -100.0f;
    float displayRmsDb = -100.0f;
    float holdDb = -100.0f;
    int holdTicks = 0;

    bool fillBarsDirectly = true;   // off: the renderer fills all of each bar, for tests
    int barsFilledDirectly = 0;     // bars whose rows between the corners were filled directly, for tests
    bool keepOutlineTable = true;   // off: the outline's stroke is filled as a path, for tests
    bool keepHoldAndCorners = true; // off: the hold line and the bars' corners are filled as paths, for tests
    int filledFromRuns = 0;         // hold lines and bars' corners filled from runs, for tests

    // A bar's gradient as the renderer takes it, with its lookup table.
    struct GradientTable
    {
        juce::ColourGradient gradient;
        juce::AffineTransform transform;
        juce::HeapBlock<juce::PixelARGB> table;
        int entries = 0;
    };

    // A pixel or a line of pixels of an edge table's rows, as its iterate gives them.
    struct KeptRun
    {
        int y, x, width, alpha;
        bool line;
    };

    // A bar's corners' rows above or below its straight rows, as runs of the
    // path's edge table, with what shapes them: the bar's sides, its top or
    // bottom edge, its corners' sizes, the offset and the table's area.
    struct KeptCorners
    {
        float x = 0.0f, width = 0.0f, edge = 0.0f, cornerX = 0.0f, cornerY = 0.0f;
        juce::Point<int> offset;
        juce::Rectangle<int> area;
        std::vector<KeptRun> runs;
    };

private:
    // The meter's rows top to bottom: label, gap, bars, gap, readout.
    struct Rows
    {
        float label, readout, barsTop, barsHeight;
    };
    Rows rows() const;
    float norm (float db) const;
    // Only the rows the new levels change, where the old levels were painted.
    void repaintMoved();

    // What paints draw while frames not shown hold the levels.
    struct Levels
    {
        float peakDb, rmsDb, holdDb;
    };
    Levels held{};
    bool levelsHeld = false;

    float paintedPeakDb = 1e9f;
    float paintedRmsDb = 1e9f;
    float paintedHoldDb = 1e9f;
    juce::String paintedHoldText;
    float paintedHoldTextDb = 1e9f; // the level paintedHoldText was made from

    // The outline's stroke, and the rectangle and scale it was built for.
    juce::Path outlineStroke;
    juce::Rectangle<float> outlineArea;
    float outlineAccuracy = 0.0f;
    // Fills the outline's stroke from its edge table's runs, kept per place on the device.
    void fillOutline (juce::Graphics&);
    std::vector<KeptRun> outlineRuns;
    GradientTable peakGradient, rmsGradient;
    // Each bar's back and level, top and bottom corners.
    KeptCorners peakCorners[2][2], rmsCorners[2][2];
    juce::Rectangle<int> outlineTableArea, outlineTableBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlatMeter)
};
} // namespace vantor4::glass
