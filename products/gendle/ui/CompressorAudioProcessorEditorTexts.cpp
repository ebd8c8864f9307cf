/*
 * Supplies the editor's wording: tooltips, the conversions between knob values and text, and the
 * rows of the shortcut list. applyStaticTooltips sets texts that hold across modes plus a starting
 * INPUT text, and refreshModeTexts then rewrites those that depend on mode or ratio and copies the
 * results to the knobs' text entries. The conversion functions capture the editor and look up mode
 * and ratio when called, so the editor must outlive them. installValueTexts covers the knobs at
 * large, while installTimeTexts can be repeated alone when the time ranges change.
 */
#include "products/gendle/CompressorAudioProcessor.h"
#include "products/gendle/ui/CompressorAudioProcessorEditor.h"
#include "products/gendle/ui/EditorTexts.h"

// Tooltips, the knobs' value texts and parsers, and the shortcut rows.

using compui::texts::joinCaption;

namespace
{
void setKnobTexts (compui::PrecisionKnob& knob, std::function<juce::String (float)> toText,
                   std::function<std::optional<float> (const juce::String&)> fromText)
{
    // The slider's lambda takes its copy of toText before the original is moved into the entry; in
    // the opposite order the slider would be left with an empty function.
    knob.getSlider().textFromValueFunction = [toText] (double v) { return toText ((float)v); };
    if (auto* entry = knob.getEntry())
        entry->setTextConverters (std::move (toText), std::move (fromText));
    // Assigning the function does not redraw the text already on show, so the slider is told to
    // format its value again.
    knob.getSlider().updateText();
}

void setKnobTooltip (compui::PrecisionKnob& knob, const juce::String& caption, const juce::String& help)
{
    // The tip goes to the slider alone; a knob's text entry receives it from the loop at the end
    // of refreshModeTexts.
    knob.getSlider().setTooltip (joinCaption (caption, help));
}
} // namespace

void CompressorAudioProcessorEditor::applyStaticTooltips()
{
    // The literals are split after the UTF-8 bytes because a hex escape swallows every hex digit
    // that follows: written in one piece, \x93 and the 4 would be read as a single, too large
    // escape. CharPointer_UTF8 is needed because a plain char literal is taken as ASCII.
    const auto modeTip =
        joinCaption ("MODE", juce::CharPointer_UTF8 ("compressor character; FET, OPTO, TUBE or CLEAN remap "
                                                     "the controls and the light. Keys 1\xe2\x80\x93"
                                                     "4, arrows or wheel step"));
    modeSegments.setTooltip (modeTip);
    modePushRow.setTooltip (modeTip);
    modeWordRow.setTooltip (modeTip);
    presetBox.setTooltip (joinCaption ("PRESETS",
                                       "factory starting points and your own saved presets; loading one sets the "
                                       "mode and every control. Save, rename and delete your own from this menu"));
    bypassButton.setTooltip (
        joinCaption ("BYPASS", "bypasses the compressor with a click-free crossfade; the display light goes out"));
    optionsButton.setTooltip (
        joinCaption ("OPTIONS", "UI preferences and the keyboard-shortcut guide; ? opens the guide too"));
    // This is the FET wording. refreshModeTexts replaces it in other modes, so it has to run after
    // this method.
    setKnobTooltip (inputKnob, "INPUT",
                    juce::CharPointer_UTF8 ("drive into the FET's fixed threshold; more input = more compression and "
                                            "grit. \xc2\xb1"
                                            "24 dB, double-click resets"));
    setKnobTooltip (thresholdKnob, "THRESHOLD",
                    juce::CharPointer_UTF8 ("level where compression begins; \xe2\x88\x92"
                                            "60\xe2\x80\x93"
                                            "0 dB. Double-click resets"));
    setKnobTooltip (
        peakReductionKnob, "PEAK REDUCTION",
        juce::CharPointer_UTF8 ("drive into the opto detector; the cell releases slower the harder it works. "
                                "0\xe2\x80\x93"
                                "100 %"));
    setKnobTooltip (kneeKnob, "KNEE",
                    juce::CharPointer_UTF8 ("width of the soft knee around threshold; 0\xe2\x80\x93"
                                            "24 dB. Double-click resets"));
    setKnobTooltip (mixKnob, "MIX", "parallel blend; 100 % = fully compressed, 0 % = dry. Double-click resets");
    const auto ratioTip =
        joinCaption ("RATIO", "FET compression ratio; ALL = every button in at once, the classic slam. "
                              "Arrows or wheel step");
    fetRatioSegments.setTooltip (ratioTip);
    fetRatioWordRow.setTooltip (ratioTip);
    // The rotary has its own text, since it is also worked by clicking a position or dragging.
    fetRatioRotary.setTooltip (joinCaption ("RATIO",
                                            "FET compression ratio; ALL = every button in at once, the classic slam. "
                                            "Click a position, drag, arrows or wheel"));
    setKnobTooltip (
        scHpfKnob, "SC HPF",
        juce::CharPointer_UTF8 ("high-pass on the detector only, keeps bass from pumping; 20 Hz (OFF)\xe2\x80\x93"
                                "500 Hz"));
    setKnobTooltip (linkKnob, "LINK",
                    "stereo detector link; 100 % = both channels share one gain reduction, 0 % = independent");
    extScButton.setTooltip (
        joinCaption ("EXT SC", "detector listens to the external sidechain input instead of the main signal"));
    listenButton.setTooltip (
        joinCaption ("LISTEN", "monitor the detector's sidechain feed (after SC HPF) instead of the output"));
    autoGainButton.setTooltip (joinCaption ("AUTO GAIN", "automatic makeup estimated from threshold and ratio"));
    autoReleaseButton.setTooltip (
        joinCaption ("AUTO REL", "release adapts to the programme automatically; the RELEASE knob is ignored"));
}

void CompressorAudioProcessorEditor::refreshModeTexts()
{
    const int m = currentMode();
    const bool fet = m == modeFet, tube = m == modeTube, opto = m == modeOpto;
    const bool all = fet && currentFetRatio() == fetRatioAll;
    // Remembered for frameTick, which compares it with the live ratio and calls this method again
    // when ALL is entered or left.
    fetAllShown = all;
    const auto utf8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };

    setKnobTooltip (
        inputKnob, "INPUT",
        fet ? utf8 ("drive into the FET's fixed threshold; more input = more compression and grit. \xc2\xb1"
                    "24 dB, double-click resets")
            : utf8 ("level into the compressor; more input = more compression at the same settings. \xc2\xb1"
                    "24 dB, double-click resets"));

    juce::String attack, release;
    // Tested before the plain FET case, because all implies fet and would otherwise not be
    // reached. The ranges are the FET ones scaled: 0.7 * 20 = 14 and 0.7 * 800 = 560 microseconds
    // for attack, 0.6 * 50 = 30 and 0.6 * 1100 = 660 ms for release.
    if (all)
    {
        attack = utf8 ("how fast gain reduction clamps down; 14\xe2\x80\x93"
                       "560 \xc2\xb5s in FET ALL (ALL runs 0.7\xc3\x97 the "
                       "20\xe2\x80\x93"
                       "800 \xc2\xb5s range). Double-click resets");
        release = utf8 ("recovery after the signal drops; 30\xe2\x80\x93"
                        "660 ms in FET ALL (ALL runs 0.6\xc3\x97 the 50 "
                        "ms\xe2\x80\x93"
                        "1.1 s range), program-dependent. Double-click resets");
    }
    else if (fet)
    {
        attack = utf8 ("how fast gain reduction clamps down; 20\xe2\x80\x93"
                       "800 \xc2\xb5s in FET. Double-click resets");
        release = utf8 ("recovery after the signal drops; 50 ms\xe2\x80\x93"
                        "1.1 s in FET, program-dependent. Double-click resets");
    }
    else if (tube)
    {
        attack = utf8 ("how fast gain reduction clamps down; 0.5\xe2\x80\x93"
                       "300 ms in TUBE. Double-click resets");
        release = utf8 ("recovery after the signal drops; 5 ms\xe2\x80\x93"
                        "10 s in TUBE. Double-click resets");
    }
    else
    {
        // OPTO also ends up here, but layoutStrip gives it neither an ATTACK nor a RELEASE slot.
        attack = utf8 ("how fast gain reduction clamps down; 0.02\xe2\x80\x93"
                       "300 ms in CLEAN. Double-click resets");
        release = utf8 ("recovery after the signal drops; 5 ms\xe2\x80\x93"
                        "4 s in CLEAN. Double-click resets");
    }
    setKnobTooltip (attackKnob, "ATTACK", attack);
    setKnobTooltip (releaseKnob, "RELEASE", release);

    setKnobTooltip (ratioKnob, "RATIO",
                    tube ? utf8 ("slope of gain reduction above threshold; 1.5\xe2\x80\x93"
                                 "10:1 in TUBE (the knob's ends hold "
                                 "at those limits). Double-click resets")
                         : utf8 ("slope of gain reduction above threshold; 1.1\xe2\x80\x93"
                                 "20:1. Double-click resets"));
    // The same knob and range serve all modes; in OPTO the caption and help change to present it
    // as makeup gain.
    if (opto)
        setKnobTooltip (outputKnob, "GAIN",
                        utf8 ("makeup gain after the opto cell; \xc2\xb1"
                              "24 dB. Double-click resets"));
    else
        setKnobTooltip (outputKnob, "OUTPUT",
                        utf8 ("output trim after compression; \xc2\xb1"
                              "24 dB. Double-click resets"));

    // Has to stay last: it copies the finished slider tips to the entries, so a tip set further
    // down would leave the entry with the old wording.
    for (auto* knob : allKnobs())
        if (auto* entry = knob->getEntry())
            entry->setTooltip (knob->getSlider().getTooltip());
}

// Installs the attack and release conversions. They query mode and ratio on each call, so
// repeating the installation matters for its updateText, which shows the unchanged knob position
// as a time in the new range.
void CompressorAudioProcessorEditor::installTimeTexts()
{
    using namespace compui::texts;
    setKnobTexts (
        attackKnob,
        [this] (float v) { return formatTime (attackSeconds (currentMode(), v / 100.0f, currentFetRatio())); },
        [this] (const juce::String& text) { return parseTimeAmount (text, true, currentMode(), currentFetRatio()); });
    setKnobTexts (
        releaseKnob,
        [this] (float v)
        {
            // The same condition under which frameTick disables the knob, so a greyed RELEASE
            // reads AUTO instead of a time that is not in use.
            if (currentMode() == modeClean && autoReleaseValue->load() > 0.5f)
                return juce::String ("AUTO");
            return formatTime (releaseSeconds (currentMode(), v / 100.0f, currentFetRatio()));
        },
        [this] (const juce::String& text) { return parseTimeAmount (text, false, currentMode(), currentFetRatio()); });
}

void CompressorAudioProcessorEditor::installValueTexts()
{
    using namespace compui::texts;
    installTimeTexts();
    const auto db = [] (const juce::String& text) { return vantor4::ui::parseNumber (text, "dB"); };
    const auto percent = [] (const juce::String& text) { return vantor4::ui::parseNumber (text, "%"); };
    // Knobs with the same unit share one formatter and one parser, so a change to either affects
    // the whole group.
    for (auto* knob : { &inputKnob, &thresholdKnob, &kneeKnob, &outputKnob })
        setKnobTexts (*knob, decibelText, db);
    for (auto* knob : { &peakReductionKnob, &mixKnob, &linkKnob })
        setKnobTexts (*knob, percentText, percent);
    // TUBE has a narrower ratio range, so both directions ask for the mode at the time of the call
    // and agree on the limits after a mode switch.
    setKnobTexts (
        ratioKnob, [this] (float v) { return ratioText (v, currentMode() == modeTube); },
        [this] (const juce::String& text) { return parseRatio (text, currentMode() == modeTube); });
    setKnobTexts (scHpfKnob, sidechainFilterText, parseSidechainFilter);
}

void CompressorAudioProcessorEditor::buildShortcuts()
{
    auto& list = shortcuts.shortcuts;
    list.addStandardControls();
    list.currentSection = "GENDLE COMPRESSOR";
    const char* modes[] = { "FET character", "OPTO character", "TUBE character", "CLEAN character" };
    // Keys 1 to 4 map to mode indices 0 to 3, so the names above must stay in index order. The
    // index is captured by value because the action runs long after the loop has ended.
    for (int i = 0; i < 4; ++i)
        list.addKey (juce::KeyPress ('1' + i), modes[i], [this, i] { setMode (i); });
    list.addKey (juce::KeyPress ('b'), "Toggle bypass", [this] { toggleBypass(); });
    // The rows from here on carry an empty key and no action: they describe gestures handled by
    // the controls themselves or keys, and serve as text in the list.
    list.add ({}, "Drag threshold line", "Set threshold on the display (TUBE / CLEAN, while the line is on scale)",
              nullptr);
    list.add ({}, "SHIFT + drag the line", "Fine threshold, 0.25x; detents off", nullptr);
    list.add ({}, "Wheel over the line", "Threshold in 1.0 dB steps; SHIFT = 0.1 dB", nullptr);
    list.add ({}, "Wheel over MODE or RATIO", "Step the selector", nullptr);
    list.add ({}, "?", "Open this shortcut sheet", nullptr);
}
