/*
 * Builds the strip's controls, ties them to parameters and to the processor's two slots, and draws
 * the bar and its meter. Painting has two layers: a kept picture of all that stands still, and the
 * meter over it, so that a meter step redraws only a few rows. A click on a switch notifies and so
 * reaches the processor or host, while a position coming back from them is set without notifying,
 * which keeps the two directions from setting each other off. The options menu and the dialogs
 * answer later, through a SafePointer, as the toolbar may be gone by then.
 */
#include "products/trennic/ui/Toolbar.h"

#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/ui/Palette.h"
#include "products/trennic/ui/UserPresets.h"
#include "products/trennic/ui/ValueText.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/NearlyEqual.h"
#include "shared/ui/OpaqueImageCopy.h"
#include "shared/ui/editor/BrandMark.h"

namespace corla::ui
{
namespace
{
using vantor4::glass::makeKernedFont;

const juce::Colour dimText{ 0xff79818c };

// Sets up a label that only shows text. Mouse clicks pass through it, which the trim readout
// depends on: it lies exactly over the trim slider and would otherwise take its drags.
void quietLabel (juce::Label& label, const juce::String& text, juce::Justification j, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (j);
    label.setColour (juce::Label::textColourId, colour);
    label.setInterceptsMouseClicks (false, false);
}

// The literal is split after \xb1 because a hex escape takes in every hex digit that follows:
// joined up, the "24" would become part of it.
const char* const trimTip = "OUT \xe2\x80\x94 output trim; \xc2\xb1"
                            "24 dB, the hairline below meters the output. Drag to scrub, double-click resets";
} // namespace

Toolbar::Toolbar (CorlaAudioProcessor& p, juce::AudioProcessorValueTreeState& s, const ParameterHandles& h)
    : presetFolder (userPresetFolder()), processor (p), state (s), handles (h), options (s, h)
{
    brandMark = vantor4::glass::brandMarkImage();

    quietLabel (logoLabel, "TRENNIC", juce::Justification::centredLeft, dimText);
    quietLabel (outLabel, "OUT", juce::Justification::centredLeft, dimText);
    addAndMakeVisible (logoLabel);
    addAndMakeVisible (outLabel);

    trimSlider.setSliderStyle (juce::Slider::LinearBar);
    trimSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Track and background are transparent, so the well painted by the bar shows through and the
    // slider adds no fill of its own.
    trimSlider.setColour (juce::Slider::trackColourId, juce::Colour (0x00000000));
    trimSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00000000));
    trimSlider.setVelocityBasedMode (true);
    trimSlider.setVelocityModeParameters (0.8, 1, 0.05, false);
    trimSlider.setWantsKeyboardFocus (false);
    trimSlider.setTooltip (juce::CharPointer_UTF8 (trimTip));
    addAndMakeVisible (trimSlider);
    quietLabel (trimReadout, {}, juce::Justification::centredRight, juce::Colour (0xffff7861));
    addAndMakeVisible (trimReadout);
    // Set before the attachment is made, so a first value that moves the slider already reaches
    // the readout. The direct call further down covers a value that moves nothing, or a missing
    // parameter.
    trimSlider.onValueChange = [this] { updateTrimReadout(); };
    if (state.getParameter ("output") != nullptr)
        trimAttachment =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, "output", trimSlider);
    updateTrimReadout();

    settingsChip.setTooltip (juce::CharPointer_UTF8 (
        "OPTIONS \xe2\x80\x94 quality, proportional Q, auto-gain, mono-maker, curve range, analyzer, tooltips"));
    settingsChip.onClick = [this] { showOptionsMenu(); };
    addAndMakeVisible (settingsChip);

    // Split after \xb7 for the same reason as the trim tip: "B" is a hex digit too.
    slotSwitch.setTooltip (
        juce::CharPointer_UTF8 ("A\xc2\xb7"
                                "B \xe2\x80\x94 two curve snapshots for comparing; click the other slot to switch"));
    slotSwitch.onChange = [this] (int i)
    {
        // In both calls true stands for slot B: going to B (i = 1) stores with false and recalls
        // with true. The store has to come first, while the processor still holds the curve of the
        // slot being left.
        processor.storeSlotState (i == 0); // the slot being left
        processor.recallSlotState (i == 1);
        refreshSlotDisplay();
        if (onStateReplaced)
            onStateReplaced();
    };
    addAndMakeVisible (slotSwitch);

    tapSwitch.setTooltip (juce::CharPointer_UTF8 (
        "PRE\xc2\xb7POST \xe2\x80\x94 which analyzer tap is the main trace; show both at once from the options menu"));
    tapSwitch.onChange = [this] (int i)
    {
        if (auto* param = state.getParameter ("analyzerPrePost"))
        {
            // The gesture brackets the change so that the host sees one complete edit. The value
            // is the normalised one, 0 for PRE and 1 for POST.
            param->beginChangeGesture();
            param->setValueNotifyingHost (i == 1 ? 1.0f : 0.0f);
            param->endChangeGesture();
        }
    };
    addAndMakeVisible (tapSwitch);
    if (auto* param = state.getParameter ("analyzerPrePost"))
    {
        // Selecting without notifying keeps a change from the host from being written back as a
        // new edit.
        tapAttachment = std::make_unique<juce::ParameterAttachment> (
            *param, [this] (float v) { tapSwitch.setSelected (v >= 0.5f ? 1 : 0, false); });
        // A ParameterAttachment reports only later changes by itself, so the switch has to be
        // given the current value here.
        tapAttachment->sendInitialUpdate();
    }

    bypassChip.setTooltip (juce::CharPointer_UTF8 ("BYPASS \xe2\x80\x94 bypasses the whole EQ; click-free crossfade"));
    addAndMakeVisible (bypassChip);
    if (state.getParameter ("bypass") != nullptr)
        bypassAttachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, "bypass", bypassChip);

    presetButton.onClick = [this] { showPresetMenu(); };
    presetButton.setTooltip (
        juce::CharPointer_UTF8 ("PRESET \xe2\x80\x94 factory and user presets; save the current curve as your own"));
    addAndMakeVisible (presetButton);

    // Forwarded through a lambda that looks up the toolbar's own callback at each call, so the
    // owner may set or replace that callback after construction. The menu extension below works
    // alike.
    options.onDisplaySettingsChanged = [this]
    {
        if (onDisplaySettingsChanged)
            onDisplaySettingsChanged();
    };
    options.onExtendOptionsMenu = [this] (juce::PopupMenu& menu)
    {
        if (onExtendOptionsMenu)
            onExtendOptionsMenu (menu);
    };
    askToReplace = [this] (const juce::String& question, std::function<void (bool)> answer)
    {
        // The alert outlives this call. If the toolbar has gone when the result comes, the answer
        // is dropped and never called; otherwise 1, the Replace button, is a yes and anything else
        // a no.
        juce::Component::SafePointer<Toolbar> safe (this);
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                          .withTitle ("Replace preset?")
                                          .withMessage (question)
                                          .withButton ("Replace")
                                          .withButton ("Cancel")
                                          .withAssociatedComponent (this),
                                      [safe, answer] (int result)
                                      {
                                          if (safe != nullptr)
                                              answer (result == 1);
                                      });
    };

    applyFonts();
    refreshPresetButton();
    refreshSlotDisplay();
    meterClock.start (33);
}

Toolbar::~Toolbar()
{
    // The meter stops first, so no step runs during the teardown. The attachments follow while the
    // controls and parameters they listen to still exist.
    meterClock.stop();
    trimAttachment.reset();
    bypassAttachment.reset();
    tapAttachment.reset();
    monoFrequencyDialog.reset();
    savePresetDialog.reset();
}

void Toolbar::setScale (float s)
{
    // The floor keeps font heights and sizes above zero. A scale that has barely changed returns
    // early and costs no new layout.
    s = std::max (s, 0.05f);
    if (vantor4::ui::nearlyEqual (s, scale))
        return;
    scale = slotSwitch.scale = tapSwitch.scale = bypassChip.scale = settingsChip.scale = s;
    applyFonts();
    // Called directly because a new scale need not change the toolbar's bounds, and without a
    // change of bounds JUCE would not call it.
    resized();
    repaint();
}

void Toolbar::applyFonts()
{
    logoLabel.setFont (makeKernedFont (9.5f * scale, 0.26f, true));
    outLabel.setFont (makeKernedFont (9.0f * scale, 0.1f, true));
    trimReadout.setFont (vantor4::glass::makeFont (10.0f * scale, true));
}

void Toolbar::resized()
{
    // The brand mark's width is passed as 0 when there is no image, so the layout reserves nothing
    // for it.
    const auto l = toolbar::computeLayout (
        getWidth(), getHeight(), scale,
        brandMark.isValid() ? toolbar::brandWidth (brandMark.getWidth(), brandMark.getHeight(), scale) : 0);
    logoLabel.setBounds (l.logo);
    presetButton.setBounds (l.preset);
    settingsChip.setBounds (l.settings);
    outWell = l.outWell;
    outLabel.setBounds (l.outLabel);
    trimSlider.setBounds (l.trim);
    // Same bounds as the slider: the readout is the slider's text, drawn over it.
    trimReadout.setBounds (l.trim);
    slotSwitch.setBounds (l.slots);
    tapSwitch.setBounds (l.tap);
    bypassChip.setBounds (l.bypass);
}

void Toolbar::paint (juce::Graphics& g)
{
    // At one pixel per unit the bar under the meter is kept as an opaque
    // picture in the target's format and copied.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || getWidth() < 1 || getHeight() < 1)
        paintBar (g);
    else
    {
        const auto target = vantor4::glass::softwareTargetFormat (g);
        const auto format = target == juce::Image::RGB ? juce::Image::RGB : juce::Image::ARGB;
        // The picture is made again when anything it is drawn from changes: size, pixel format,
        // scale, the logo's left edge (the divider hangs off it) or the output well. Something new
        // in paintBar() that can vary needs a test here too, or the old picture stays.
        if (bar.getBounds() != getLocalBounds() || bar.getFormat() != format || barScale != scale ||
            barLogoX != logoLabel.getX() || barWell != outWell)
        {
            // The pixels start uncleared, which works because paintBar() begins by filling the
            // whole area with an opaque colour.
            bar = juce::Image (format, getWidth(), getHeight(), false);
            barScale = scale;
            barLogoX = logoLabel.getX();
            barWell = outWell;
            juce::Graphics bg (bar);
            paintBar (bg);
            ++barRenders;
        }
        vantor4::glass::drawOpaqueImageAt (g, bar, 0, 0);
    }
    paintMeter (g);
}

void Toolbar::paintBar (juce::Graphics& g) const
{
    const float s = scale, W = (float)getWidth(), H = (float)getHeight();
    g.fillAll (juce::Colour (0xff14161c));
    g.setColour (palette::edgeHalf);
    g.fillRect (0.0f, H - 1.0f, W, 1.0f);
    g.setColour (juce::Colour (0x14ffffff));
    g.fillRect (0.0f, 1.0f, W, 1.0f);
    g.setColour (juce::Colour (0x08ffffff));
    g.fillRect (0.0f, 2.0f, W, 1.0f);

    if (brandMark.isValid() && brandMark.getHeight() > 0)
    {
        // The mark is 22 units high and its width follows the image's proportions: an image of 200
        // by 100 pixels is drawn 44 by 22 at scale 1.
        const float bh = 22.0f * s, bw = bh * (float)brandMark.getWidth() / (float)brandMark.getHeight();
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (brandMark, { 16.0f * s, H / 2.0f - bh / 2.0f, bw, bh });
    }
    g.setColour (palette::edgeHalf);
    const float dx = (float)logoLabel.getX() - 9.0f * s;
    g.drawLine (dx, H / 2.0f - 8.0f * s, dx, H / 2.0f + 8.0f * s, 1.0f);

    // The half-pixel offset and the size less one put a one-pixel outline on pixel centres, inside
    // the well's bounds. meterBar() repeats these sums, so the two must change together.
    const float ww = (float)std::max (outWell.getWidth() - 1, 0), hh = (float)std::max (outWell.getHeight() - 1, 0);
    const float ox = (float)outWell.getX() + 0.5f, oy = (float)outWell.getY() + 0.5f;
    vantor4::glass::paintGlassButton (g, { ox, oy, ww, hh }, std::min (hh / 2.0f, 8.0f * s), false, false);

    // Only the empty channel and its edge lines belong to the kept picture; the levels are drawn
    // by paintMeter().
    const auto [mx, my, mw, mh] = meterBar();
    g.setColour (juce::Colour (0xe610141a));
    g.fillRect (mx, my, mw, mh);
    g.setColour (juce::Colour (0x4c000000));
    g.fillRect (mx, my - 1.0f, mw, 1.0f);
    g.setColour (juce::Colour (0x0dffffff));
    g.fillRect (mx, my + mh, mw, 1.0f);
}

// The one source of the meter's place, shared by the channel, the levels and the repaint area. At
// scale 1 a well at (500, 8) of 100 by 28 gives left 508.5, top 8.5 + 27 - 2 - 3.5 = 30, width 99
// - 16 = 83 and height 2.
Toolbar::MeterBar Toolbar::meterBar() const noexcept
{
    const float s = scale;
    const float ww = (float)std::max (outWell.getWidth() - 1, 0), hh = (float)std::max (outWell.getHeight() - 1, 0);
    const float ox = (float)outWell.getX() + 0.5f, oy = (float)outWell.getY() + 0.5f;
    const float mh = std::min (hh, 2.0f * s);
    return { ox + 8.0f * s, oy + hh - mh - 3.5f * s, std::max (ww - 16.0f * s, 0.0f), mh };
}

void Toolbar::paintMeter (juce::Graphics& g) const
{
    const float s = scale;
    const auto [mx, my, mw, mh] = meterBar();
    // The fainter peak bar goes first and the RMS bar over it, so the shared stretch looks
    // brighter and the peak shows as a dim tail. Bars of half a pixel or less are left out.
    for (const auto& [db, colour] : { std::pair{ meter.peakDb, 0x3386d4f2u }, std::pair{ meter.rmsDb, 0x7a86d4f2u } })
    {
        const float width = toolbar::meterFraction (db) * mw;
        if (width > 0.5f)
        {
            g.setColour (juce::Colour (colour));
            g.fillRect (mx, my, width, mh);
        }
    }
    if (meter.holdDb > -60.0f)
    {
        // The mark is at least one pixel wide, and the minimum below holds it inside the bar's
        // right end. From -0.1 dB up it turns red and grows a row above and below, which
        // stepMeter() allows for in its repaint area.
        const float t = std::max (s, 1.0f);
        const float x = std::min (mx + mw - t, mx + mw * toolbar::meterFraction (meter.holdDb));
        const bool top = meter.holdDb >= -0.1f;
        g.setColour (juce::Colour (top ? 0xffff4a2b : 0x8cc6d6e4));
        g.fillRect (x, top ? my - 1.0f : my, t, top ? mh + 2.0f : mh);
    }
}

void Toolbar::stepMeter()
{
    // When the step reports no movement there is neither a repaint nor a call to onMotion.
    if (!meter.step (processor.outputPeakDb.load(), processor.outputRmsDb.load()))
        return;
    // The bars and the hold mark draw only in the meter's rows, a row above
    // and below for the mark at the top: the rest of the well stays.
    const auto [mx, my, mw, mh] = meterBar();
    // Rounded outwards to whole pixels: a bar at left 508.5, top 30, 83 wide and 2 high gives x
    // 508 to 592 and y 29 to 33.
    const auto rows = juce::Rectangle<float> (mx, my - 1.0f, mw, mh + 2.0f).getSmallestIntegerContainer();
    if (const auto area = rows.getIntersection (outWell).getIntersection (getLocalBounds()); !area.isEmpty())
        repaint (area);
    if (onMotion)
        onMotion();
}

void Toolbar::setResting (bool resting)
{
    if (resting)
        meterClock.stop();
    else if (!meterClock.isRunning())
        meterClock.start (33);
}

void Toolbar::updateTrimReadout()
{
    trimReadout.setText (formatTrimText (trimSlider.getValue()), juce::dontSendNotification);
}

void Toolbar::refresh()
{
    refreshPresetButton();
    refreshSlotDisplay();
}

void Toolbar::refreshSlotDisplay()
{
    const int index = processor.isSlotA() ? 0 : 1;
    // Must not notify: onChange would store and recall the slots again.
    if (slotSwitch.getSelected() != index)
        slotSwitch.setSelected (index, false);
}

void Toolbar::toggleSlot()
{
    // Notifies, so it takes the same path as a click: 0 becomes 1 and 1 becomes 0, and onChange
    // swaps the slots.
    slotSwitch.setSelected (1 - slotSwitch.getSelected(), true);
}

void Toolbar::showOptionsMenu()
{
    juce::Component::SafePointer<Toolbar> safe (this);
    options.build().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&settingsChip).withDeletionCheck (*this),
        [safe] (int result)
        {
            // 0 means the menu was dismissed without a choice.
            if (safe == nullptr || result <= 0)
                return;
            // This item opens a dialog that the toolbar owns, so it is handled here; the other
            // results go to the options.
            if (result == 799)
                safe->showMonoFrequencyDialog();
            else
                safe->options.handleResult (result);
        });
}

void Toolbar::showMonoFrequencyDialog()
{
    monoFrequencyDialog = std::make_unique<juce::AlertWindow> (
        "Mono-maker frequency", "Sum to mono below (20 to 500 Hz):", juce::MessageBoxIconType::NoIcon, this);
    monoFrequencyDialog->addTextEditor ("hz", juce::String (options.shownMonoFrequency()) + " Hz");
    monoFrequencyDialog->addButton ("Set", 1, juce::KeyPress (juce::KeyPress::returnKey));
    monoFrequencyDialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    juce::Component::SafePointer<Toolbar> safe (this);
    // The last argument, false, stops JUCE deleting the window when it is dismissed, because the
    // unique_ptr owns it.
    monoFrequencyDialog->enterModalState (true,
                                          juce::ModalCallbackFunction::create (
                                              [safe] (int result)
                                              {
                                                  if (safe != nullptr)
                                                      safe->finishMonoFrequencyDialog (result);
                                              }),
                                          false);
}

void Toolbar::finishMonoFrequencyDialog (int result)
{
    if (monoFrequencyDialog == nullptr)
        return;
    // The text is read before the window goes. The window is closed for either result, but the
    // frequency is set only for 1 (Set) and only when the text can be read as one.
    const auto text = monoFrequencyDialog->getTextEditorContents ("hz");
    monoFrequencyDialog->exitModalState (0);
    monoFrequencyDialog.reset();
    if (result == 1)
        if (const auto hz = OptionsMenu::readMonoFrequencyText (text))
            options.setMonoFrequency (*hz);
}
} // namespace corla::ui
