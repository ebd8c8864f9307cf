/*
 * Builds the controls of the six bands and of the drive strip and footer, and keeps them in step
 * with the shown band. The build methods create knobs and selectors on the parameter tree, attach
 * the buttons, then install text converters and tooltips. selectBand swaps which band's controls
 * are visible, lays out the bar and moves the colours; it calls refreshBandStatus, which derives
 * texts and enablement from the parameters and skips the work when statusCache still matches.
 * Ending an interaction may destroy the editor, so these paths check a SafePointer and stop early.
 */
#include "products/brisund/ui/MultibandCompressAudioProcessorEditor.h"

#include "products/brisund/BrisundParameters.h"
#include "products/brisund/ui/BandTexts.h"
#include "products/brisund/ui/EditorKnobTable.h"
#include "products/brisund/ui/EditorTexts.h"
#include "products/brisund/ui/EditorTheme.h"
#include "shared/ui/ButtonAttachment.h"
#include "shared/ui/NearlyEqual.h"
#include "shared/ui/ParseNumber.h"

using namespace mbcui;
using brisund::BandMember;
using brisund::Param;

namespace
{
// Shared by the accent fade and the backdrop crossfade in selectBand, so both take the same time.
constexpr float accentFadeMs = 280.0f;

// The returned function holds its own copy of the suffix, so it stays usable after this call has
// returned.
std::function<std::optional<float> (const juce::String&)> numberWithUnit (const char* unit)
{
    const juce::String suffix (unit);
    return [suffix] (const juce::String& text) { return vantor4::ui::parseNumber (text, suffix); };
}

// Returns an empty pointer when the tree has no parameter of that id, so callers test the selector
// before using it.
std::unique_ptr<vantor4::glass::SegmentSelector> makeSelector (juce::AudioProcessorValueTreeState& tree,
                                                               const juce::String& id, const juce::StringArray& labels,
                                                               bool stacked, const juce::String& caption)
{
    if (auto* parameter = tree.getParameter (id))
        return std::make_unique<vantor4::glass::SegmentSelector> (*parameter, labels, stacked, caption);
    return {};
}
} // namespace

void MultibandCompressAudioProcessorEditor::buildBandControls (int band)
{
    auto& tree = processor.parameters;
    auto& controls = bands[(size_t)band];

    // Knob i is built from row i of the table. Later code finds knobs by position, so the table's
    // order has to agree with BandControls::KnobIndex and with the tips below.
    for (size_t i = 0; i < controls.knobs.size(); ++i)
    {
        const auto& row = kBandKnobs[i];
        controls.knobs[i] =
            makeStackedKnob (tree, brisund::bandParamId (band, row.suffix), row.caption, row.feel.spec());
    }

    const auto colour = theme::bandColour (band);
    controls.detect = makeSelector (tree, brisund::bandParamId (band, "detector"), { "RMS", "PEAK" }, true, "DETECT");
    controls.mode = makeSelector (tree, brisund::bandParamId (band, "mode"), { "DOWN", "UP" }, true, "MODE");
    for (auto* selector : { controls.detect.get(), controls.mode.get() })
    {
        if (selector == nullptr)
            continue;
        selector->accent = colour;
        selector->accentLight = theme::partnerOf (colour);
        selector->repaint();
    }

    // The attachments pass on a button's toggle state, so a click has to flip that state for the
    // parameter to change.
    for (auto* button : { &controls.on, &controls.solo, &controls.mute })
        button->setClickingTogglesState (true);
    controls.onAttachment = vantor4::ui::makeButtonAttachment (tree, brisund::bandParamId (band, "on"), controls.on);
    controls.soloAttachment =
        vantor4::ui::makeButtonAttachment (tree, brisund::bandParamId (band, "solo"), controls.solo);
    controls.muteAttachment =
        vantor4::ui::makeButtonAttachment (tree, brisund::bandParamId (band, "mute"), controls.mute);

    // Touching a band's threshold knob closes any exact entry open in the display.
    juce::Component::SafePointer<SpectrumCrossoverDisplay> safeDisplay (&display);
    controls.knob (BandControls::threshold).onInteraction = [safeDisplay]
    {
        if (safeDisplay != nullptr)
            safeDisplay->closeValueEntries();
    };

    installBandTextConverters (controls);

    // Paired with the knobs by position: a knob added to or moved in the table needs the same
    // change here.
    const juce::String* const tips[] = { &texts::thresholdTip, &texts::ratioTip,  &texts::kneeTip,  &texts::attackTip,
                                         &texts::releaseTip,   &texts::makeupTip, &texts::rangeTip, &texts::detHpfTip };
    for (size_t i = 0; i < controls.knobs.size(); ++i)
    {
        auto& knob = *controls.knobs[i];
        knob.getSlider().setTooltip (*tips[i]);
        if (auto* readout = knob.getReadout())
            readout->setTooltip (*tips[i]);
    }
    if (controls.detect != nullptr)
        controls.detect->setTooltip (texts::detectTip);
    if (controls.mode != nullptr)
        controls.mode->setTooltip (texts::bandModeTip);
    controls.on.setTooltip (texts::onTip);
    controls.solo.setTooltip (texts::bandSoloTip);
    controls.mute.setTooltip (texts::bandMuteTip);

    // The controls of all six bands are children of the editor at once. They start hidden, and
    // selectBand shows one set.
    for (auto* component : controls.components())
    {
        if (component == nullptr)
            continue;
        component->setVisible (false);
        addChildComponent (*component);
    }
}

void MultibandCompressAudioProcessorEditor::installBandTextConverters (BandControls& controls)
{
    using namespace bandtexts;
    // The reference return type is needed: without it the lambda would try to copy the slider,
    // which cannot be copied.
    const auto slider = [&controls] (BandControls::KnobIndex i) -> juce::Slider&
    { return controls.knob (i).getSlider(); };

    slider (BandControls::threshold).setTextValueSuffix (" dB");
    slider (BandControls::ratio).textFromValueFunction = ratioText;
    slider (BandControls::ratio).valueFromTextFunction = ratioValue;
    slider (BandControls::knee).setTextValueSuffix (" dB");
    slider (BandControls::attack).setTextValueSuffix (" ms");
    slider (BandControls::release).textFromValueFunction = releaseText;
    // getDoubleValue reads the leading number and ignores what follows, so "120 ms" gives 120 and
    // text without a number gives 0.
    slider (BandControls::release).valueFromTextFunction = [] (const juce::String& t)
    { return t.trim().getDoubleValue(); };
    slider (BandControls::makeup).setTextValueSuffix (" dB");
    slider (BandControls::range).textFromValueFunction = rangeText;
    slider (BandControls::range).valueFromTextFunction = maxOrNumber;
    slider (BandControls::detHpf).textFromValueFunction = detHpfText;
    slider (BandControls::detHpf).valueFromTextFunction = offOrNumber;

    // The readouts have their own parsers, apart from the slider's text functions above, because a
    // parser can refuse text by returning nothing.
    installReadoutParser (controls.knob (BandControls::threshold), numberWithUnit ("dB"));
    installReadoutParser (controls.knob (BandControls::knee), numberWithUnit ("dB"));
    installReadoutParser (controls.knob (BandControls::makeup), numberWithUnit ("dB"));
    installReadoutParser (controls.knob (BandControls::ratio), numberWithUnit (":1"));
    installReadoutParser (controls.knob (BandControls::attack), parseMilliseconds);
    installReadoutParser (controls.knob (BandControls::release), parseMilliseconds);
    installReadoutParser (controls.knob (BandControls::detHpf), parseFilterFrequency);
    installReadoutParser (controls.knob (BandControls::range), parseRange);

    // The sliders wrote their text before the functions and suffixes were set, so it is made
    // again.
    for (auto& knob : controls.knobs)
        knob->getSlider().updateText();
}

// The readout shows the slider's text without needless zeros and reads typed
// text with the parser; a value past the parameter's range is limited to it.
void MultibandCompressAudioProcessorEditor::installReadoutParser (
    PrecisionKnob& knob, std::function<std::optional<float> (const juce::String&)> parser)
{
    auto* readout = knob.getReadout();
    auto* parameter = knob.getParameter();
    if (readout == nullptr || parameter == nullptr)
        return;

    // The converter keeps this bare pointer, so it must not be used after the knob is gone. The
    // slider is asked at each call, which picks up text functions set later.
    auto* slider = &knob.getSlider();
    const auto range = parameter->getNormalisableRange();
    readout->setTextConverters ([slider] (float value) { return trimTrailingZeros (slider->getTextFromValue (value)); },
                                [parser, range] (const juce::String& text) -> std::optional<float>
                                {
                                    // Text the parser refuses gives no value, while a number
                                    // outside the range is moved to its nearest end: in a range of
                                    // 0 to 10, 25 becomes 10.
                                    const auto value = parser (text);
                                    if (!value.has_value())
                                        return std::nullopt;
                                    return juce::jlimit (range.start, range.end, *value);
                                });
    // Takes the slider's tooltip as it is now; one set on the slider later does not reach the
    // readout.
    readout->setTooltip (slider->getTooltip() + texts::exactEntryHint);
}

void MultibandCompressAudioProcessorEditor::buildDriveAndFooterControls()
{
    using namespace bandtexts;
    auto& tree = processor.parameters;

    // The five knobs are made before the loop over globalKnobs below, which uses them without a
    // null check.
    inDrive = std::make_unique<PrecisionKnob> (tree, brisund::paramId (Param::inputDrive), "IN DRIVE", kDriveFeel.reset,
                                               kDriveFeel.spec(), 0);
    outExciter = std::make_unique<PrecisionKnob> (tree, brisund::paramId (Param::outputDrive), "OUT EXCITER",
                                                  kDriveFeel.reset, kDriveFeel.spec(), 0);
    driveMode = makeSelector (tree, brisund::paramId (Param::inputDriveMode), { "DET ONLY", "AUDIBLE" }, false, "MODE");
    if (driveMode != nullptr)
    {
        driveMode->setName ("Input brisund mode");
        driveMode->setComponentID ("brisundInMode");
    }
    oversampling = makeSelector (tree, brisund::paramId (Param::oversampling), { "OFF", "2X", "4X" }, false, "OS");
    if (oversampling != nullptr)
    {
        oversampling->setName ("OS");
        oversampling->setComponentID ("brisundOs");
    }
    lookahead = std::make_unique<PrecisionKnob> (tree, brisund::paramId (Param::lookahead), "LOOKAHEAD",
                                                 kLookaheadFeel.reset, kLookaheadFeel.spec(), 1);
    mix = std::make_unique<PrecisionKnob> (tree, brisund::paramId (Param::mix), "MIX", kMixFeel.reset, kMixFeel.spec(),
                                           1);
    output = std::make_unique<PrecisionKnob> (tree, brisund::paramId (Param::outputTrim), "OUTPUT", kOutputFeel.reset,
                                              kOutputFeel.spec(), 1);

    // lookaheadText and offOrNumber serve the slider's text; the readout gets parseLookahead
    // further down.
    lookahead->getSlider().textFromValueFunction = lookaheadText;
    lookahead->getSlider().valueFromTextFunction = offOrNumber;

    for (auto* selector : { driveMode.get(), oversampling.get() })
    {
        if (selector == nullptr)
            continue;
        selector->accent = juce::Colour (theme::hotAccent);
        selector->accentLight = juce::Colour (theme::hotAccentLight);
        selector->repaint();
    }

    compButton.setClickingTogglesState (true);
    compAttachment = vantor4::ui::makeButtonAttachment (tree, brisund::paramId (Param::driveCompensation), compButton);

    // The list names its element type because the pointers are of different classes. A selector
    // without a parameter is empty and is passed over.
    for (auto* component :
         std::initializer_list<juce::Component*>{ inDrive.get(), outExciter.get(), driveMode.get(), oversampling.get(),
                                                  &compButton, lookahead.get(), mix.get(), output.get() })
        if (component != nullptr)
            addAndMakeVisible (*component);

    for (auto* knob : { inDrive.get(), outExciter.get() })
    {
        knob->getSlider().textFromValueFunction = percentText;
        knob->getSlider().valueFromTextFunction = percentValue;
    }
    mix->getSlider().textFromValueFunction = mixText;
    mix->getSlider().valueFromTextFunction = percentValue;
    output->getSlider().setTextValueSuffix (" dB");
    // Shows the initial values through the text functions and suffix just set.
    for (auto* knob : globalKnobs())
        knob->getSlider().updateText();

    // Slider tooltips go in before the installReadoutParser calls below, which build the readouts'
    // tooltips from them.
    inDrive->getSlider().setTooltip (texts::inDriveTip);
    outExciter->getSlider().setTooltip (texts::outExciterTip);
    if (driveMode != nullptr)
        driveMode->setTooltip (texts::driveModeTip);
    if (oversampling != nullptr)
        oversampling->setTooltip (texts::osTip);
    compButton.setTooltip (texts::compTip);
    lookahead->getSlider().setTooltip (texts::lookaheadTip);
    mix->getSlider().setTooltip (texts::mixTip);
    output->getSlider().setTooltip (texts::outputTip);

    installReadoutParser (*inDrive, parsePercent);
    installReadoutParser (*outExciter, parsePercent);
    installReadoutParser (*mix, parsePercent);
    installReadoutParser (*lookahead, parseLookahead);
    installReadoutParser (*output, numberWithUnit ("dB"));
}

//==============================================================================
void MultibandCompressAudioProcessorEditor::selectBand (int index)
{
    // Numbers out of range select the nearest band: -1 gives 0 and 9 gives 5.
    index = juce::jlimit (0, 5, index);
    juce::Component::SafePointer<MultibandCompressAudioProcessorEditor> safe (this);

    // An open entry is closed when the band changes; selecting the shown band again leaves it
    // open.
    if (index != shownBand)
    {
        display.closeValueEntries();
        if (safe == nullptr)
            return;
    }
    shownBand = index;

    for (int band = 0; band < 6; ++band)
    {
        for (auto* component : bands[(size_t)band].components())
        {
            if (component == nullptr)
                continue;
            // Knobs of the other bands end their edit before they are hidden, so no drag or typed
            // entry stays open on a control out of sight. The chosen band's knobs keep theirs.
            if (band != index)
                if (auto* knob = dynamic_cast<PrecisionKnob*> (component))
                {
                    knob->endInteraction();
                    if (safe == nullptr)
                        return;
                }
            component->setVisible (band == index);
            if (safe == nullptr)
                return;
        }
    }

    // The display's onBandSelected leads back into this method, so a band the display has already
    // selected is not passed to it again.
    if (display.getSelectedBand() != index)
    {
        display.selectBand (index);
        if (safe == nullptr)
            return;
    }

    layoutBandBar (index);
    // Back to the starting key, so that the call below updates the newly shown controls instead of
    // returning early on an unchanged status.
    statusCache.key = -1;
    if (!refreshBandStatus())
        return;

    const auto c = theme::bandColour (index);
    // Fades need frames, which a window that is not showing does not run, so the colours then
    // change at once.
    const bool showing = isShowing();
    if (showing)
        accent.fadeTo (c, accentFadeMs);
    else
        accent.snapTo (c);
    display.setAccent (c, showing);

    const auto tint = MbLookAndFeel::panelTint (c);
    // Drawing the backdrop again is skipped when the new band leads to the tint it already has.
    if (!backdrop.hasTint || tint != backdrop.currentTint)
    {
        if (showing && backdrop.hasTint && backdrop.width > 0 && backdrop.height > 0)
        {
            // The swap keeps the old tint's picture to fade from and leaves currentImage to be
            // drawn over. previousTint has to be taken before currentTint is replaced.
            std::swap (backdrop.previousImage, backdrop.currentImage);
            backdrop.previousTint = backdrop.currentTint;
            backdrop.currentTint = tint;
            backdrop.crossfadeMs = accentFadeMs;
            backdrop.crossfadeElapsedMs = 0.0f;
            backdrop.render (backdrop.currentImage, tint);
        }
        else
        {
            // Without a picture to fade from, or out of sight, the new tint is drawn directly and
            // zero times leave no crossfade running.
            backdrop.currentTint = tint;
            backdrop.hasTint = true;
            backdrop.crossfadeMs = 0.0f;
            backdrop.crossfadeElapsedMs = 0.0f;
            backdrop.render (backdrop.currentImage, tint);
        }
    }

    stripCache.dirty = true;
    applyAccent (accent.current());
    repaint();
}

// Returns false when the editor or a knob was destroyed on the way, and the caller must then stop.
// True also covers the cases where no band is shown or nothing has changed.
bool MultibandCompressAudioProcessorEditor::refreshBandStatus()
{
    if (shownBand < 0)
        return true;

    const int band = shownBand;
    bandtexts::BandStatus status;
    status.band = band;
    status.on = isOn (brisund::bandParam (band, BandMember::on));
    status.muted = isOn (brisund::bandParam (band, BandMember::mute));
    bool anySolo = false;
    // All six bands are asked because a solo elsewhere silences the shown band: with band 2 alone
    // soloed, band 0 counts as excluded and band 2 does not.
    for (int b = 0; b < 6; ++b)
        anySolo = anySolo || isOn (brisund::bandParam (b, BandMember::solo));
    status.soloExcluded = anySolo && !isOn (brisund::bandParam (band, BandMember::solo));
    status.up = isOn (brisund::bandParam (band, BandMember::mode));
    status.audible = isOn (Param::inputDriveMode);
    status.lowLatency = isOn (Param::lowLatency);
    // A band lies between the crossovers on either side of it: band 2 runs from crossover 1 to
    // crossover 2. The outermost bands have one crossover each and end at 20 Hz and 20000 Hz.
    status.lowHz = band == 0 ? 20.0f : rawValue (brisund::crossoverParam (band - 1));
    status.highHz = band == 5 ? 20000.0f : rawValue (brisund::crossoverParam (band));

    // The key stands for the status apart from the edges, which are compared separately with a
    // tolerance.
    const int key = status.key();
    if (key == statusCache.key && vantor4::ui::nearlyEqual (status.lowHz, statusCache.lowHz) &&
        vantor4::ui::nearlyEqual (status.highHz, statusCache.highHz))
        return true;

    // Stored before the controls are touched, so a nested call that finds the same status returns
    // early.
    statusCache = { key, status.lowHz, status.highHz };
    bandStatusText = bandtexts::bandStatusText (status);
    driveStatusText = bandtexts::driveStatusText (status.audible, status.lowLatency);

    if (oversampling != nullptr)
    {
        // Oversampling can be set while the input drive is audible and low latency is off;
        // otherwise it is disabled and dimmed. Its tooltip gives the drive mode precedence:
        // without audible drive, low latency makes no difference to the text.
        const bool osEnabled = status.audible && !status.lowLatency;
        oversampling->setEnabled (osEnabled);
        oversampling->setAlpha (osEnabled ? 1.0f : 0.42f);
        oversampling->setTooltip (status.audible ? (status.lowLatency ? texts::osLowLatencyTip : texts::osAudibleTip)
                                                 : texts::osStoredTip);
    }
    compButton.setEnabled (status.audible);
    compButton.setTooltip (status.audible ? texts::compAudibleTip : texts::compStoredTip);

    juce::Component::SafePointer<MultibandCompressAudioProcessorEditor> safe (this);
    auto& controls = bands[(size_t)band];
    for (auto& knob : controls.knobs)
    {
        juce::Component::SafePointer<PrecisionKnob> safeKnob (knob.get());
        // Knobs are touched when their enablement really changes, so a moved crossover does not
        // break off a drag. The edit is ended before the knob is disabled, and both it and the
        // editor may be gone after either call.
        if (knob->isEnabled() != status.on)
        {
            knob->endInteraction();
            if (safe == nullptr || safeKnob == nullptr)
                return false;
            knob->setEnabled (status.on);
            if (safe == nullptr || safeKnob == nullptr)
                return false;
        }
    }
    for (auto* selector : { controls.detect.get(), controls.mode.get() })
        if (selector != nullptr)
            selector->setEnabled (status.on);

    // The range tooltip depends on the band's mode, so it is set again here on both the slider and
    // its readout.
    auto& range = controls.knob (BandControls::range);
    const auto& rangeTip = status.up ? texts::rangeUpTip : texts::rangeDownTip;
    range.getSlider().setTooltip (rangeTip);
    if (auto* readout = range.getReadout())
        readout->setTooltip (rangeTip);
    controls.on.setTooltip (texts::onStatusTip);

    repaintClipped (layout.bandBar);
    repaintClipped (layout.driveStrip);
    return true;
}

void MultibandCompressAudioProcessorEditor::toggleShownBandParameter (const juce::String& suffix)
{
    // With no band shown yet, shownBand is -1 and the limit makes it band 0.
    auto* parameter = processor.parameters.getParameter (brisund::bandParamId (juce::jlimit (0, 5, shownBand), suffix));
    if (parameter == nullptr)
        return;

    // A new transaction makes the toggle an undo step of its own, and the gesture pair tells the
    // host that it is one complete edit.
    processor.undoManager.beginNewTransaction();
    parameter->beginChangeGesture();
    // Values here are normalised to 0 to 1: above 0.5 counts as on and goes to 0, while exactly
    // 0.5 goes to 1.
    parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    parameter->endChangeGesture();
}
