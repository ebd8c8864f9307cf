#pragma once

#include "products/trennic/ui/BandResponse.h"
#include "products/trennic/ui/BandValueBubble.h"
#include "products/trennic/ui/ParameterHandles.h"
#include "shared/ui/GestureCoalescer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace corla::ui
{
// The response graph: one node per active band, each enabled band's curve with a tinted fill and the summed
// response as a glowing line, over a logarithmic 10 Hz .. 30 kHz axis. It reads the bands through the
// handle table on a 16 ms timer and repaints only when something it draws changed.
class EqCurve : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    struct BandView
    {
        bool active = false, on = true;
        int shape = 0;
        double frequency = 1000.0;
        float gain = 0.0f, q = 0.707f;
        int slopeIndex = 0, placement = 0;
        bool dynamic = false;
        float dynamicGain = 0.0f; // dB, a multiple of 0.05

        bool operator== (const BandView&) const noexcept;
    };

    EqCurve (juce::AudioProcessorValueTreeState&, const ParameterHandles&, juce::UndoManager*, double sampleRate);
    ~EqCurve() override;

    std::function<void (int)> onBandSelected;
    std::function<void (int)> onBandRemoved;
    std::function<float (int)> dynamicGainDb; // the processor's published dynamic gain of a band, may be empty

    void setRangeDb (float db);
    void setSampleRate (double rate);
    void setOpacity (float alpha);
    void setSelectedBand (int band); // no callback
    void selectBand (int band);      // calls onBandSelected
    int getSelectedBand() const noexcept { return selected; }
    float getRangeDb() const noexcept { return range; }
    double getSampleRate() const noexcept { return sampleRate; }

    BandView bandView (int band) const;
    double displayFrequency (int band) const;
    juce::Point<float> nodePosition (int band) const;
    juce::Point<float> displayNodePosition (int band) const;
    juce::Point<float> clampedNodePosition (int band) const;
    float scale() const noexcept;

    // The band under a point: the selected node picks within about 1.26 × 16 s and wins ties.
    int hitTestBand (juce::Point<float>) const;

    // Band edits, each inside host gestures and a named undo transaction.
    void setBandValue (int band, const char* suffix, float value);
    void setBandFlag (int band, const char* suffix, bool on);
    void beginTransaction (const juce::String& name);
    int addBandAt (juce::Point<float>, bool dynamic); // the new band, -1 when all 24 are in use
    void removeBand (int band);
    void toggleBand (int band);
    void nudgeSelected (int dx, int dy, juce::ModifierKeys);
    void cycleSelection (int step);
    void openValueBubble (int band);
    BandValueBubble* getValueBubble() const noexcept { return bubble.get(); }
    void dragBandTo (int band, const juce::MouseEvent&);

    // The context menu for a band (or empty space at -1) and its commands.
    juce::PopupMenu buildBandMenu (int band, bool hasSidechain) const;
    void handleMenuResult (int itemId, int band, juce::Point<float> click);
    std::function<bool()> hasSidechainInput; // the processor has a second input bus

    // True when a repaint was needed.
    bool refreshFromParameters();

    // How often the settled curves were drawn into their layer.
    int getCurveLayerRenders() const noexcept { return curveLayerRenders; }
    // How often a band's own curves were worked out anew, and the summed curve.
    int getBandCurveBuilds (int band) const noexcept { return bandCurves[(size_t)juce::jlimit (0, 23, band)].builds; }
    int getSumCurveBuilds() const noexcept { return sumCurveBuilds; }

    // Its 16 ms timer stops while the editor rests (a parameter change wakes the editor).
    void setResting (bool resting);
    // Another 16 ms clock calls pollParameters from now on and the graph's own
    // timer stops: each timer of its own wakes JUCE's timer thread and the
    // message thread on every tick.
    void followClock();
    void pollParameters();

    void drawGrid (juce::Graphics&, juce::Rectangle<float> area) const;
    void drawScaleLabels (juce::Graphics&, juce::Rectangle<float> area) const;
    void drawEmptyHint (juce::Graphics&, juce::Rectangle<float> area) const;

    void cancelInteraction();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void timerCallback() override;
    void drawResponses (juce::Graphics&, juce::Rectangle<float> area);
    void buildResponses (juce::Rectangle<float> area, float pixelScale);
    void buildBandShapes (int band, const BandView&, juce::Rectangle<float> area, float pixelScale);
    void drawNode (juce::Graphics&, int band, const BandView&);
    void paintNode (juce::Graphics&, int band, const BandView&);
    void drawNodeDisc (juce::Graphics&, int band, const BandView&, juce::Point<float> centre,
                       juce::Rectangle<float> circle);
    void drawReadout (juce::Graphics&);
    void strokeResponse (juce::Path& line, juce::Path* fill, const std::vector<float>& db,
                         juce::Rectangle<float> area) const;
    juce::RangedAudioParameter* bandParameter (int band, const char* suffix) const;
    void beginDragGestures (int band);
    void endDragGestures();
    void showBandMenu (int band, juce::Point<float> click);

    juce::AudioProcessorValueTreeState& state;
    const ParameterHandles& handles;
    juce::UndoManager* undoManager;
    double sampleRate;
    float range = 18.0f;
    int selected = -1, hovered = -1;
    float opacity = 1.0f;

    // Dragging a node: the node sits at offset + accumulated pointer travel, so fine mode never jumps.
    int dragged = -1, gestureBand = -1;
    juce::Point<float> dragOffset, accumulated, lastPointer;
    bool dragStarted = false, transactionToOpen = false;

    vantor4::ui::WheelAccumulator wheel;
    vantor4::ui::GestureCoalescer coalescer;
    const char* pendingWheelName = "Change Q";

    std::unique_ptr<BandValueBubble> bubble;

    juce::Point<float> hoverPosition;
    bool readoutShown = false;

    std::array<BandView, 24> cachedViews{};
    int cachedSelected = -2;
    bool cachedBypass = false;
    bool followsClock = false; // polled by another clock, not its own timer

    juce::Path summedCurve, summedFill, bandCurve, bandFill, bandStaticCurve;

    // The curves as filled shapes (strokes already outlined), rebuilt only
    // when something they show changed; each is filled clipped to the rows
    // it covers, as JUCE sizes a path's edge table by the clip.
    struct CurveShape
    {
        juce::Path path;
        juce::FillType fill;
        juce::Rectangle<int> box;
    };
    struct ShapeList
    {
        std::array<CurveShape, 4> shapes;
        int count = 0;
        void addFill (const juce::Path&, juce::FillType);
        void addStroke (const juce::Path&, const juce::PathStrokeType&, juce::FillType, float pixelScale);
    };
    // One band's own shapes (its fill, its line, its line without the
    // dynamic gain) and what they were made for: a band is worked out anew
    // only when one of these changed.
    struct BandKey
    {
        BandView view;
        bool isSelected = false, bypassed = false, proportional = false;
        int ordinal = 0;
        float range = 0.0f, opacity = 0.0f, pixelScale = 0.0f;
        juce::Rectangle<float> area;
        double sampleRate = 0.0;

        bool operator== (const BandKey&) const noexcept;
    };
    struct BandCurves
    {
        BandKey key;
        ShapeList list;
        bool valid = false;
        int builds = 0, version = 0; // version: any change of its shapes
    };
    std::array<BandCurves, 24> bandCurves;
    ShapeList sumShapes; // the summed response's fill and strokes
    int sumCurveBuilds = 0;
    struct CurveKey
    {
        std::array<BandView, 24> views{};
        bool bypassed = false, proportional = false;
        int selected = -1;
        float range = 0.0f, opacity = 0.0f, pixelScale = 0.0f;
        juce::Rectangle<float> area;
        double sampleRate = 0.0;

        bool operator== (const CurveKey&) const noexcept;
    };
    // The scale labels laid out once per size, range and opacity. At one
    // pixel per unit a label whose glyphs share no pixel is also kept as a
    // picture of its glyphs on nothing: blending it puts each pixel as the
    // glyph's own fill puts it, without a glyph's edge table per paint.
    struct LabelRun
    {
        juce::GlyphArrangement glyphs;
        juce::Colour colour;
        juce::Rectangle<int> box;
        juce::Image picture; // invalid: the glyphs are drawn
        juce::Point<int> origin;
        bool pictureTried = false;
    };
    void layOutLabel (const juce::String& text, const juce::Font&, juce::Colour, juce::Rectangle<float> area,
                      juce::Justification) const;
    static void pictureLabel (LabelRun&);
    mutable std::vector<LabelRun> labelRuns;
    mutable juce::Rectangle<float> labelArea;
    mutable float labelRange = 0.0f, labelOpacity = -1.0f;

    // Once the curves have stayed as they are for a paint, they are drawn
    // into a layer (at a pixel scale of 1) and blended from it along the
    // runs they light. A change from rest fills them directly. A band that
    // then changes again within settlePaints paints (a drag, a dynamic gain)
    // counts as moving until it has stayed that long: meanwhile the bands
    // below the first and above the last moving one are kept in two layers
    // and only those between them and the summed curve are filled.
    struct CurveLayer
    {
        juce::Image image;
        juce::RectangleList<int> runs;
        int from = 0, to = 0; // the bands held
        bool withSum = false, valid = false;
        std::array<int, 24> versions{};
    };
    static constexpr int settlePaints = 8;
    void fillCurveShapes (juce::Graphics&, int fromBand = 0, int toBand = 24, bool withSum = true) const;
    bool layerHolds (const CurveLayer&, int from, int to, bool withSum) const noexcept;
    void renderLayer (CurveLayer&, int from, int to, bool withSum, juce::Rectangle<float> area);
    static void blendLayer (juce::Graphics&, const CurveLayer&);
    CurveLayer lowerLayer, upperLayer;
    // Per band, the paints at which its shapes last changed and the time before.
    std::array<std::pair<int, int>, 24> bandChanges = []
    {
        std::array<std::pair<int, int>, 24> never;
        never.fill ({ -settlePaints - 1, -settlePaints - 1 });
        return never;
    }();
    int curvePaints = 0;
    int curveLayerRenders = 0;

    // Each node's picture and what it was drawn for.
    struct NodeKey
    {
        BandView view;
        juce::Point<float> position;
        bool isSelected = false, isHovered = false;
        float opacity = 0.0f;
        int width = 0, height = 0, ordinal = 0;

        bool operator== (const NodeKey&) const noexcept;
    };
    struct NodeSprite
    {
        juce::Image image;
        juce::Point<int> origin;
        NodeKey key;
    };
    std::array<NodeSprite, 24> nodeSprites;

    CurveKey curveKey;
    bool curveShapesValid = false;
    float lastWidth = -1.0f;
    std::vector<double> frequencies;
    ResponseAngles angles; // the points' angles at the rate, shared by every band
    std::array<BandResponse, 24> responses, staticResponses;
    std::vector<float> summed;
};
} // namespace corla::ui
