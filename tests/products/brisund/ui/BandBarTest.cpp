/*
 * Drives the plugin editor through its parameters and checks what the user would see: status
 * lines, enabled and dimmed controls, knob texts, typed entries and tooltips. The display tests
 * set a parameter, call frame() and only then read the editor. Typed entries go the other way,
 * from a knob's readout into the parameter. Parameter names count bands from 1, while the editor's
 * calls count from 0.
 */
#include "EditorFixture.h"

#include "products/brisund/ui/EditorTexts.h"

using namespace mbcui;

TEST_F (EditorFixture, StatusLineAndEnablementFollowTheBandsState)
{
    settle();
    // Soloing band 3 excludes band 2, the one selected on the next line as index 1.
    set ("band3_solo", 1.0f);
    editor->selectBand (1);
    frame();
    EXPECT_EQ (editor->getBandStatusText(), "BAND 2   120 Hz - 350 Hz   SOLO EXCLUDED");

    set ("band2_on", 0.0f);
    frame();
    EXPECT_EQ (editor->getBandStatusText(), "BAND 2   120 Hz - 350 Hz   SOLO EXCLUDED / COMP OFF");
    // Switching the compressor off disables the knobs and selectors that shape it, but the on,
    // solo and mute buttons stay usable, so the band can be switched back on.
    auto& controls = editor->bandControls (1);
    for (auto& knob : controls.knobs)
        EXPECT_FALSE (knob->isEnabled()) << knob->label.getText();
    EXPECT_FALSE (controls.detect->isEnabled());
    EXPECT_FALSE (controls.mode->isEnabled());
    EXPECT_TRUE (controls.on.isEnabled());
    EXPECT_TRUE (controls.solo.isEnabled());
    EXPECT_TRUE (controls.mute.isEnabled());

    set ("band3_solo", 0.0f);
    frame();
    EXPECT_EQ (editor->getBandStatusText(), "BAND 2   120 Hz - 350 Hz   COMP OFF");
    set ("band2_on", 1.0f);
    // Crossover 2 is the upper edge of band 2, so the range in the status line has to follow it.
    // With no solo and the compressor on, the line ends with the mode instead.
    set ("xover2", 400.0f);
    frame();
    EXPECT_EQ (editor->getBandStatusText(), "BAND 2   120 Hz - 400 Hz   DOWNWARD");
    EXPECT_TRUE (controls.knob (BandControls::ratio).isEnabled());

    // The last band has no crossover above it; its range ends at 20 kHz.
    editor->selectBand (5);
    frame();
    EXPECT_EQ (editor->getBandStatusText(), "BAND 6   10.00 kHz - 20.00 kHz   DOWNWARD");
    set ("band6_mode", 1.0f);
    frame();
    EXPECT_EQ (editor->getBandStatusText(), "BAND 6   10.00 kHz - 20.00 kHz   UPWARD LIFT");
    EXPECT_EQ (editor->bandControls (5).knob (BandControls::range).getSlider().getTooltip(), texts::rangeUpTip);
}

TEST_F (EditorFixture, DriveStripDimsWhatTheDriveModeLeavesUnused)
{
    settle();
    // The selector is looked up by component ID, and the assertion stops the test before a null
    // pointer could be used.
    auto* os = dynamic_cast<vantor4::glass::SegmentSelector*> (editor->findChildWithID ("brisundOs"));
    ASSERT_NE (os, nullptr);
    auto& comp = button ("COMP");

    // Detector Only (the default): OS and COMP are stored, not used.
    EXPECT_FALSE (os->isEnabled());
    // 0.42 x 255 is 107.1, stored as 107, which reads back as about 0.4196.
    EXPECT_NEAR (os->getAlpha(), 0.42f, 0.003f); // stored as 8 bits
    EXPECT_FALSE (comp.isEnabled());
    EXPECT_EQ (editor->getDriveStatusText(), "DETECTOR DRIVE  /  OS + INPUT COMP STORED");
    EXPECT_EQ (os->getTooltip(), texts::osStoredTip);

    set ("brisundInMode", 1.0f);
    frame();
    EXPECT_TRUE (os->isEnabled());
    EXPECT_FLOAT_EQ (os->getAlpha(), 1.0f);
    EXPECT_TRUE (comp.isEnabled());
    EXPECT_EQ (comp.getTooltip(), texts::compAudibleTip);

    // Low latency dims OS in Audible mode too.
    set ("lowLatency", 1.0f);
    // The mode is still Audible here, so low latency alone accounts for the dimming, and the
    // status line and tooltip give that reason instead of the stored one.
    frame();
    EXPECT_FALSE (os->isEnabled());
    EXPECT_NEAR (os->getAlpha(), 0.42f, 0.003f); // stored as 8 bits
    EXPECT_EQ (editor->getDriveStatusText(), "AUDIBLE PRE-SAT  /  OS OFF: LOW LATENCY");
    EXPECT_EQ (os->getTooltip(), texts::osLowLatencyTip);
}

TEST_F (EditorFixture, KnobTextsReadoutsAndTheirParsers)
{
    auto& range = bandKnob (0, BandControls::range);
    // The top of the range, 60, reads as a word in both the slider text and the readout, whereas
    // the ratio is worded differently in each: 4.00:1 against 4:1.
    EXPECT_EQ (range.getSlider().getTextFromValue (60.0), "MAX");
    EXPECT_EQ (range.getReadout()->idleText (60.0f), "MAX");
    auto& ratio = bandKnob (0, BandControls::ratio);
    EXPECT_EQ (ratio.getSlider().getTextFromValue (4.0), "4.00:1");
    EXPECT_EQ (ratio.getReadout()->idleText (4.0f), "4:1");
    EXPECT_EQ (bandKnob (0, BandControls::detHpf).getReadout()->idleText (0.0f), "OFF");
    EXPECT_EQ (bandKnob (0, BandControls::detHpf).getReadout()->idleText (120.0f), "120 Hz");
    EXPECT_EQ (bandKnob (0, BandControls::threshold).getReadout()->idleText (-18.0f), "-18 dB");
    // Not only an exact zero reads as OFF: 0.04 ms does too.
    EXPECT_EQ (knobCaptioned ("LOOKAHEAD").getReadout()->idleText (0.04f), "OFF");
    EXPECT_EQ (knobCaptioned ("MIX").getReadout()->idleText (1.0f), "100 %");
    EXPECT_EQ (knobCaptioned ("IN DRIVE").getReadout()->idleText (0.255f), "25.5 %");

    struct Typed
    {
        mbcui::PrecisionKnob* knob;
        const char* text;
        const char* id;
        float expected;
    };
    // Entries are converted to the parameter's unit and then limited: 0.5 s is 500 ms and stops at
    // 200, 2k is 2000 Hz and stops at 400. 150 % becomes 1.5, which the mix range allows. Words
    // are accepted in any of the cases shown, such as Max or off.
    const Typed typed[] = {
        { &range, "Max", "band1_range", 60.0f },
        { &bandKnob (0, BandControls::attack), "0.5 s", "band1_attack", 200.0f }, // limited to the range
        { &bandKnob (0, BandControls::attack), "12 ms", "band1_attack", 12.0f },
        { &bandKnob (0, BandControls::detHpf), "2k", "band1_detHpfHz", 400.0f },
        { &bandKnob (0, BandControls::detHpf), "OFF", "band1_detHpfHz", 0.0f },
        { &ratio, "6:1", "band1_ratio", 6.0f },
        { &knobCaptioned ("MIX"), "150 %", "mix", 1.5f },
        { &knobCaptioned ("LOOKAHEAD"), "off", "lookaheadMs", 0.0f },
    };
    for (const auto& t : typed)
    {
        // The text is set without a change notification, so commitText() alone has to parse it and
        // write the parameter. Rows that share a parameter overwrite each other, so each is
        // checked before the next is typed.
        auto* readout = t.knob->getReadout();
        readout->beginEditing();
        readout->getEditor().setText (t.text, false);
        EXPECT_TRUE (readout->commitText()) << t.text;
        EXPECT_NEAR (get (t.id), t.expected, 1e-4f) << t.text;
    }

    // A band knob's readout carries its slider's tooltip; the global ones add the entry hint.
    EXPECT_EQ (ratio.getReadout()->getTooltip(), ratio.getSlider().getTooltip());
    EXPECT_EQ (knobCaptioned ("MIX").getReadout()->getTooltip(), texts::mixTip + texts::exactEntryHint);
}

TEST_F (EditorFixture, TouchingAThresholdKnobClosesTheDisplaysEntry)
{
    // Opens an entry in the display first, so that the -1 below, meaning none is open, shows a
    // real change. The knob's own entry must survive closing the other one.
    display().openCrossoverEntry (2);
    EXPECT_EQ (display().getOpenEntry(), 2);
    auto& threshold = bandKnob (0, BandControls::threshold);
    threshold.getReadout()->beginEditing();
    EXPECT_EQ (display().getOpenEntry(), -1);
    EXPECT_TRUE (threshold.getReadout()->isEditing());
    threshold.endInteraction();
}
