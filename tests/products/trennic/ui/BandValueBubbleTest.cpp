#include "products/trennic/ui/BandValueBubble.h"
#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/TrennicParameters.h"

#include <gtest/gtest.h>

using namespace corla::ui;

namespace
{
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    int begins = 0;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { begins += starting ? 1 : 0; }
};

struct Bubble
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorlaAudioProcessor processor;
    ParameterHandles handles{ processor.apvts };
    juce::Component graph;
    BandValueBubble bubble{ processor.apvts, handles, &processor.undoManager };
    GestureCount gestures;
    int dismissed = 0;

    Bubble()
    {
        graph.setSize (1000, 600);
        graph.addChildComponent (bubble);
        bubble.onDismiss = [this] { ++dismissed; };
        for (auto* p : processor.getParameters())
            p->addListener (&gestures);
        processor.undoManager.clearUndoHistory();
        processor.undoManager.beginNewTransaction ("Before");
    }

    ~Bubble()
    {
        for (auto* p : processor.getParameters())
            p->removeListener (&gestures);
    }

    float get (int band, const char* suffix)
    {
        return processor.apvts.getRawParameterValue (corla::bandParamId (band, suffix))->load();
    }

    void set (int band, const char* suffix, float plain)
    {
        auto* p = processor.apvts.getParameter (corla::bandParamId (band, suffix));
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    void open (int band) { bubble.showForBand (band, { 500.0f, 300.0f }, graph.getLocalBounds().toFloat()); }

    void type (int field, const juce::String& text) { bubble.fieldEditor (field).setText (text, false); }

    juce::String transaction() const { return processor.undoManager.getCurrentTransactionName(); }
};
} // namespace

TEST (TrennicBandValueBubble, OpeningTexts)
{
    Bubble t;
    // A stored 1000 Hz reads back a hair below it ("1000.000"); 2 kHz shows in kHz whichever way it rounds.
    t.set (6, "active", 1.0f);
    t.set (6, "freq", 2000.0f);
    t.set (6, "gain", -0.03f);
    t.open (6);
    EXPECT_TRUE (t.bubble.isVisible());
    const char* expected[][2] = { { "FREQ", "2.000k" }, { "GAIN", "0.0" }, { "Q", "0.71" } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (t.bubble.fieldCaption (i).getText(), expected[i][0]);
        EXPECT_EQ (t.bubble.fieldEditor (i).getText(), expected[i][1]);
    }

    t.set (2, "type", (float)corla::highPass);
    t.set (2, "slope", 2.0f);
    t.open (2);
    EXPECT_EQ (t.bubble.fieldCaption (2).getText(), "SLOPE");
    EXPECT_EQ (t.bubble.fieldEditor (2).getText(), "48");

    // Rows 28 high at 30, 62 and 94; captions 48 wide at 12, editors 130 wide at 66.
    EXPECT_EQ (t.bubble.fieldCaption (1).getBounds(), juce::Rectangle<int> (12, 62, 48, 28));
    EXPECT_EQ (t.bubble.fieldEditor (2).getBounds(), juce::Rectangle<int> (66, 94, 130, 28));
}

TEST (TrennicBandValueBubble, ReturnWritesOnlyChangedFieldsAsOneUndoStep)
{
    Bubble t;
    t.set (1, "gain", 0.03f);
    t.processor.undoManager.clearUndoHistory();
    t.processor.undoManager.beginNewTransaction ("Before");
    t.gestures.begins = 0;

    // Nothing typed: no gesture, no transaction; the panel closes.
    t.open (1);
    t.bubble.commit();
    EXPECT_FALSE (t.bubble.isVisible());
    EXPECT_EQ (t.dismissed, 1);
    EXPECT_EQ (t.gestures.begins, 0);
    EXPECT_EQ (t.transaction(), "Before");
    EXPECT_NEAR (t.get (1, "gain"), 0.03f, 1e-5f); // shown as 0.0, kept as it is

    // A note name and a gain: two gestures after one transaction named "Edit band values".
    t.open (1);
    t.type (0, "A4");
    t.type (1, "0");
    t.type (2, "abc"); // unreadable: keeps the current Q, writes nothing
    t.bubble.commit();
    EXPECT_EQ (t.gestures.begins, 2);
    EXPECT_EQ (t.transaction(), "Edit band values");
    EXPECT_NEAR (t.get (1, "freq"), 440.0f, 0.05f);
    EXPECT_FLOAT_EQ (t.get (1, "gain"), 0.0f);
    EXPECT_FLOAT_EQ (t.get (1, "q"), 0.707f);

    // Out of range values are clamped; 0 for Q is refused; a slope is picked by nearest step.
    t.open (1);
    t.type (0, "50k");
    t.type (2, "0");
    t.bubble.commit();
    EXPECT_FLOAT_EQ (t.get (1, "freq"), 30000.0f);
    EXPECT_FLOAT_EQ (t.get (1, "q"), 0.707f);
    t.set (3, "type", (float)corla::lowPass);
    t.open (3);
    t.type (2, "36");
    t.bubble.commit();
    EXPECT_FLOAT_EQ (t.get (3, "slope"), 1.0f);
}

TEST (TrennicBandValueBubble, NothingLandsAfterAShapeChangeOrRemoval)
{
    Bubble t;
    t.open (2);
    t.type (2, "3");
    t.set (2, "type", (float)corla::highPass);
    t.gestures.begins = 0;
    t.bubble.commit();
    EXPECT_EQ (t.gestures.begins, 0);
    EXPECT_FLOAT_EQ (t.get (2, "q"), 0.707f);

    t.open (4);
    t.type (1, "5");
    t.set (4, "active", 0.0f);
    t.gestures.begins = 0;
    t.bubble.commit();
    EXPECT_EQ (t.gestures.begins, 0);
    EXPECT_FLOAT_EQ (t.get (4, "gain"), 0.0f);

    // Escape closes without writing.
    t.open (1);
    t.type (1, "9");
    EXPECT_TRUE (t.bubble.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (t.bubble.isVisible());
    EXPECT_FLOAT_EQ (t.get (1, "gain"), 0.0f);
}

TEST (TrennicBandValueBubble, PlacementKeepsInsideTheGraph)
{
    const juce::Rectangle<float> area{ 0.0f, 0.0f, 1000.0f, 600.0f };
    struct Case
    {
        juce::Point<float> anchor;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        { { 500.0f, 300.0f }, { 516, 152, 208, 136 } }, // right of and above the node
        { { 900.0f, 300.0f }, { 676, 152, 208, 136 } }, // near the right edge: on the left
        { { 500.0f, 50.0f }, { 516, 4, 208, 136 } },    // near the top: 4 px below it
        { { 0.0f, 590.0f }, { 16, 442, 208, 136 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (bubbleBounds (c.anchor, area), c.expected) << c.anchor.toString();

    // A graph smaller than 216 × 144 lets the bubble overhang right and bottom, never left or top.
    EXPECT_EQ (bubbleBounds ({ 50.0f, 50.0f }, { 10.0f, 20.0f, 100.0f, 100.0f }),
               juce::Rectangle<int> (14, 24, 208, 136));
}
