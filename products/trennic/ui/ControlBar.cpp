/*
 * Builds the plate that edits one band and keeps it in step with that band's parameters. setBand()
 * is the centre: it finishes pending knob edits, drops the old attachments and binds the controls
 * to the new band. A tick then compares the parameters with cached values such as dynamicsOn,
 * passShape and shownCount, and refreshes what differs, so changes made elsewhere show up too.
 * Pending edits must be finished before attachments go, and finishing one may delete the bar,
 * which is why those steps check a safe pointer and return early.
 */
#include "products/trennic/ui/ControlBar.h"

#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/Palette.h"
#include "products/trennic/ui/ValueText.h"
#include "shared/ui/GlassFonts.h"

namespace corla::ui
{
using vantor4::glass::makeFont;

ControlBar::ControlBar (juce::AudioProcessorValueTreeState& tree, const ParameterHandles& h, juce::UndoManager* um)
    : state (&tree), handles (&h), undoManager (um)
{
    setOpaque (false);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    setTooltip ("Drag the grip or unoccupied plate to position these controls. Double-click the grip to restore "
                "automatic placement above the frequency axis.");

    for (juce::Component* c : std::initializer_list<juce::Component*>{ &onButton, &soloButton, &dynButton, &eqTab,
                                                                       &dynamicsTab, &closeButton })
        c->getProperties().set ("trennicPlate", true);

    bandLabel.setJustificationType (juce::Justification::centredLeft);
    bandLabel.setColour (juce::Label::textColourId, palette::text);
    // Mouse presses fall through the label to the plate, so dragging on the band number moves the
    // bar.
    bandLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (bandLabel);

    onButton.setButtonText ("ON");
    onButton.setClickingTogglesState (true);
    onButton.setTooltip ("ON \xe2\x80\x94 enables this band; Alt-click its node does the same");
    // The attachment opens its own unnamed transaction, so a user's click is named after the write. A click
    // is the user's when the toggled state differs from the parameter; the attachment's updates match it.
    onButton.beforeClick = [this]
    {
        // Here the button has already flipped but the attachment has not written yet. Button on
        // with the parameter still off means a user's click, so the name is noted. When the
        // parameter changed first, both agree and nothing is noted.
        if (band >= 0 && onButton.getToggleState() != switchParameterOn ("on"))
            pendingSwitchName = "Toggle band";
    };
    // onClick comes after the attachment's write, so the transaction to be named exists by now.
    onButton.onClick = [this] { nameSwitchTransaction(); };
    soloButton.setButtonText ("SOLO");
    soloButton.setClickingTogglesState (true);
    soloButton.setTooltip (
        "SOLO \xe2\x80\x94 listens to this band's region alone; the listen filter matches the band's shape");
    soloButton.onClick = [this]
    {
        // Solo has no attachment; it goes through the owner's callback, with -1 for no soloed
        // band.
        if (band >= 0 && setSoloBand)
            setSoloBand (soloButton.getToggleState() ? band : -1);
    };
    dynButton.setButtonText ("DYN OFF");
    dynButton.setClickingTogglesState (true);
    dynButton.setTooltip ("DYN ON/OFF \xe2\x80\x94 enables dynamic audio processing; its gain rides the level in its "
                          "own frequency region");
    dynButton.beforeClick = [this]
    {
        if (band >= 0 && dynButton.getToggleState() != switchParameterOn ("dyn"))
            pendingSwitchName = "Toggle dynamic";
    };
    dynButton.onClick = [this]
    {
        nameSwitchTransaction();
        // The cached state is updated at once so the layout follows the click without waiting for
        // the next tick. The attachment's own updates of the button arrive here as well, with no
        // pending name to apply.
        dynamicsOn = dynButton.getToggleState();
        resized();
        repaint();
        if (onContentChanged)
            onContentChanged();
    };
    addAndMakeVisible (onButton);
    addAndMakeVisible (soloButton);
    addAndMakeVisible (dynButton);

    eqTab.setButtonText ("EQ");
    eqTab.setTooltip ("EQ controls: frequency, gain, width, shape and placement");
    eqTab.onClick = [this] { showPage (false); };
    dynamicsTab.setName ("DYNAMICS");
    dynamicsTab.setButtonText ("DYNAMICS");
    dynamicsTab.setTooltip (
        "Dynamics controls: threshold, range, attack and release. DYN enables processing separately.");
    dynamicsTab.onClick = [this] { showPage (true); };
    closeButton.setButtonText ("x");
    closeButton.setTooltip ("Close selected-band controls");
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (eqTab);
    addAndMakeVisible (dynamicsTab);
    addAndMakeVisible (closeButton);

    configureKnobs();

    shapeSelector = std::make_unique<ShapeSelector> ("Filter shape", bandTypeChoices());
    shapeSelector->setTooltip (
        "Filter shape. Bell, shelves, notch and pass filters. Pass filters replace Q with slope.");
    channelSelector = std::make_unique<ChannelSelector> ("Band placement", channelChoices());
    channelSelector->setTooltip ("Placement. Process Stereo, Left, Right, Mid or Side.");
    shapeSelector->onSelect = [this] (int index)
    {
        if (band < 0)
            return;
        writeBandParameter ("type", index, "Change shape");
        // The width knob is rebuilt when the choice crosses between pass and other shapes. From 0
        // to 4 it turns from Q into slope; from 0 to 3 it keeps its Q binding.
        if (isPassShape() != passShape)
            configureWidthKnob();
        resized();
    };
    shapeSelector->getSelected = [this]
    {
        if (band < 0)
            return -1;
        const auto* t = handles->band (band).type;
        // The parameter's float is cut to a whole index and held in 0 to 5, the shapes the tile
        // can draw.
        return t == nullptr ? 0 : juce::jlimit (0, 5, (int)t->load());
    };
    channelSelector->onSelect = [this] (int index)
    {
        if (band >= 0)
            writeBandParameter ("channel", index, "Change placement");
    };
    channelSelector->getSelected = [this]
    {
        if (band < 0)
            return 0;
        const auto* c = handles->band (band).channel;
        return c == nullptr ? 0 : juce::jlimit (0, 4, (int)c->load());
    };
    for (CompactChoice* choice : { (CompactChoice*)shapeSelector.get(), (CompactChoice*)channelSelector.get() })
    {
        choice->getAccent = [this] { return bandAccent(); };
        // The band serves as the menu's context: a menu opened on band 3 and answered after a
        // switch to band 5 changes neither.
        choice->getContext = [this] { return band; };
        // Polled on the plate's own 66 ms ticks.
        choice->followClock();
        addAndMakeVisible (*choice);
    }

    // Sets the state for no selected band. It must come after both selectors exist, because hiding
    // the controls dereferences them, and before the clock starts.
    setBand (-1);
    stepClock.start (66);
}

ControlBar::~ControlBar()
{
    // The clock stops first so no tick meets half-removed bindings. Knob edits are then finished
    // while their attachments can still carry them to the parameters.
    stepClock.stop();
    for (auto& k : knobs)
        if (!finishKnob (k))
            return;
    onAttachment.reset();
    dynAttachment.reset();
    for (auto& k : knobs)
        k.attachment.reset();
}

bool ControlBar::switchParameterOn (const char* suffix) const
{
    // The parameter itself, not its raw handle: the attachment may hear of a change before the handle does.
    auto* p = state->getParameter (bandParamId (band, suffix));
    return p != nullptr && p->getValue() >= 0.5f;
}

void ControlBar::nameSwitchTransaction()
{
    // Renames the transaction the attachment has just opened; starting a new one here would leave
    // the user's change under the unnamed one.
    if (pendingSwitchName.isNotEmpty() && undoManager != nullptr)
        undoManager->setCurrentTransactionName (pendingSwitchName);
    // Cleared even without an undo manager, so a name can't stick to a later, unrelated change.
    pendingSwitchName.clear();
}

// Writes a choice index as one undo step. The transaction opens before the write so the change
// doesn't join the previous step, and the gesture pair tells the host where the edit begins and
// ends. Callers check that band is at least 0.
void ControlBar::writeBandParameter (const char* suffix, int index, const juce::String& undoName)
{
    if (undoManager != nullptr)
        undoManager->beginNewTransaction (undoName);
    if (auto* p = state->getParameter (bandParamId (band, suffix)))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 ((float)index));
        p->endChangeGesture();
    }
}

// Finishing runs callbacks that may delete the bar, and k with it, so the pointer is checked
// before the slider is touched. On false the caller must return without using any member.
bool ControlBar::finishKnob (Knob& k)
{
    juce::Component::SafePointer<ControlBar> safe (this);
    k.value.finishInteraction();
    if (safe == nullptr)
        return false;
    k.slider.endDrag();
    return safe != nullptr;
}

bool ControlBar::isPassShape() const
{
    const auto* t = handles->band (band).type;
    // Shapes 4 and 5 are the pass shapes, which use slope in place of Q.
    return t != nullptr && (int)t->load() > 3;
}

bool ControlBar::bandHasGain() const
{
    const auto* t = handles->band (band).type;
    if (t == nullptr)
        return true;
    const int shape = (int)t->load();
    // Shapes 0 to 2 have a gain, while 3 to 5 have none. A value above 5 is treated as 5, and a
    // negative one, like a missing handle, counts as having gain.
    return shape < 0 || juce::jmin (shape, 5) <= 2;
}

// Gives the band's displayed number and colour, both as this count plus one: a count of 2 shows
// "BAND 3". The number can therefore change while the selected band stays the same.
int ControlBar::activeBandsBefore() const
{
    return band <= 0 ? 0 : countActiveBands (*handles, band);
}

juce::Colour ControlBar::bandAccent() const
{
    return bandColour (activeBandsBefore() + 1);
}

void ControlBar::setControlsVisible (bool v)
{
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &bandLabel, &onButton, &soloButton, &dynButton,
                                                                       shapeSelector.get(), channelSelector.get() })
        c->setVisible (v);
    for (int i = 0; i < numKnobs; ++i)
    {
        // Hiding covers all seven knobs, but showing skips the four dynamics knobs, whose
        // visibility depends on the page and DYN. setBand() calls resized() right after showing.
        if (i >= thresholdKnob && v)
            continue;
        auto& k = knobs[(size_t)i];
        k.slider.setVisible (v);
        k.value.setVisible (v);
        k.caption.setVisible (v);
    }
}

void ControlBar::setBand (int b)
{
    // The page of the band being left is remembered, so coming back to it reopens the same tab.
    if (band >= 0)
        pageMemory[(size_t)juce::jmin (band, 23)] = dynamicsPage;
    // Out-of-range input is clamped: 30 becomes 23, and anything below -1 becomes -1, meaning no
    // band.
    band = juce::jlimit (-1, 23, b);
    dynamicsPage = band >= 0 && pageMemory[(size_t)band];
    setVisible (band >= 0);

    // Although band is already the new one, the attachments still tie the knobs to the previous
    // band. A drag or edit in progress is thus completed there before the bindings are dropped.
    for (auto& k : knobs)
        if (!finishKnob (k))
            return;
    onAttachment.reset();
    dynAttachment.reset();
    for (auto& k : knobs)
        k.attachment.reset();

    if (band < 0)
    {
        for (auto& k : knobs)
            k.value.parameter = nullptr;
        setControlsVisible (false);
    }
    else
    {
        shownCount = activeBandsBefore();
        dynamicsOn = isSwitchOn (handles->band (band).dyn);
        const juce::String dynText = dynamicsOn ? "DYN ON" : "DYN OFF";
        if (dynButton.getButtonText() != dynText)
            dynButton.setButtonText (dynText);
        bandLabel.setText ("BAND " + juce::String (shownCount + 1), juce::dontSendNotification);
        // Creating an attachment sets the button from its parameter, which can run the click
        // handlers in the middle of this method. The band and cached values are set beforehand for
        // that reason.
        onAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            *state, bandParamId (band, "on"), onButton);
        dynAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            *state, bandParamId (band, "dyn"), dynButton);
        bindKnob (knobs[freqKnob], "freq");
        bindKnob (knobs[gainKnob], "gain");
        configureWidthKnob();
        const char* dynamicsSuffixes[] = { "dynThresh", "dynRange", "dynAttack", "dynRelease" };
        for (int i = 0; i < 4; ++i)
        {
            auto& k = knobs[(size_t)(thresholdKnob + i)];
            if (!finishKnob (k))
                return;
            bindKnob (k, dynamicsSuffixes[i]);
        }
        // No notification, since this is a display update. With one, showing an unsoloed band
        // could run onClick and send -1, clearing the solo of another band.
        soloButton.setToggleState (getSoloBand && getSoloBand() == band, juce::dontSendNotification);
        setControlsVisible (true);
        resized();
    }
    repaint();
    if (onContentChanged)
        onContentChanged();
}

void ControlBar::showPage (bool dynamics)
{
    if (dynamics == dynamicsPage)
        return;
    // Every knob is finished before the page flips, so no edit continues on a control that the new
    // layout hides. Each of the three calls may end in the bar's deletion, hence the check after
    // each.
    for (auto& k : knobs)
    {
        juce::Component::SafePointer<ControlBar> safe (this);
        k.value.finishInteraction();
        if (safe == nullptr)
            return;
        k.slider.endNudgeGesture();
        if (safe == nullptr)
            return;
        k.slider.endDrag();
        if (safe == nullptr)
            return;
    }
    dynamicsPage = dynamics;
    if (band >= 0)
        pageMemory[(size_t)band] = dynamics;
    resized();
    repaint();
}

// Waking starts the clock only if it is stopped, so repeated calls don't restart it. The selectors
// are told too, though they follow this clock and keep their own timers off.
void ControlBar::setResting (bool resting)
{
    if (resting)
        stepClock.stop();
    else if (!stepClock.isRunning())
        stepClock.start (66);
    for (CompactChoice* choice :
         { static_cast<CompactChoice*> (shapeSelector.get()), static_cast<CompactChoice*> (channelSelector.get()) })
        if (choice != nullptr)
            choice->setResting (resting);
}

void ControlBar::timerCallback()
{
    // The tiles are polled before the band test because they have no timer of their own here.
    for (CompactChoice* choice :
         { static_cast<CompactChoice*> (shapeSelector.get()), static_cast<CompactChoice*> (channelSelector.get()) })
        if (choice != nullptr)
            choice->pollSelection();
    if (band < 0)
        return;
    const auto& h = handles->band (band);
    const juce::String onText = isSwitchOn (h.on) ? "ON" : "OFF";
    if (onButton.getButtonText() != onText)
        onButton.setButtonText (onText);

    const bool hasGain = bandHasGain();
    const bool dynOn = isSwitchOn (h.dyn);
    // DYN is on but the shape has no gain to move. A notch with DYN on reads "DYN STORED";
    // switching it to a bell gives "DYN ON" with the parameter untouched.
    const bool stored = dynOn && !hasGain;
    if ((bool)dynButton.getProperties().getWithDefault ("talvaneInactiveToggle", false) != stored)
    {
        dynButton.getProperties().set ("talvaneInactiveToggle", stored);
        dynButton.repaint();
    }
    const juce::String dynText = stored ? "DYN STORED" : (dynOn ? "DYN ON" : "DYN OFF");
    if (dynButton.getButtonText() != dynText)
        dynButton.setButtonText (dynText);
    dynButton.setTooltip (stored
                              ? "Dynamics settings are stored. This shape does not process dynamics; change to Bell or "
                                "Shelf to use them. Click to turn the stored setting off."
                              : "DYN ON/OFF enables dynamic audio processing. EQ and DYNAMICS tabs only change the "
                                "visible controls.");

    if (onPlacementTick)
        onPlacementTick();
    juce::Component::SafePointer<ControlBar> safe (this);
    if (safe == nullptr || band < 0)
        return;

    enableKnob (knobs[gainKnob], hasGain);
    if (dynamicsPage)
    {
        for (int i = thresholdKnob; i <= releaseKnob; ++i)
            enableKnob (knobs[(size_t)i], dynamicsOn && hasGain);
    }
    else
    {
        auto& ring = knobs[rangeKnob];
        // On the EQ page the range slider appears when dynamics are on and the shape has gain, so
        // it is shown and hidden here rather than with the dynamics knobs.
        ring.slider.setVisible (dynamicsOn && hasGain);
        ring.slider.setEnabled (hasGain);
        ring.value.setEnabled (hasGain);
    }

    // Catches shape changes that did not come from the tile, such as automation or undo; the
    // tile's own handler has already updated passShape.
    if (isPassShape() != passShape)
    {
        configureWidthKnob();
        resized();
    }
    if (dynOn != dynamicsOn)
    {
        dynamicsOn = dynOn;
        resized();
        repaint();
        if (onContentChanged)
            onContentChanged();
    }
    // Switching an earlier band on or off shifts this band's number. The accent colour derives
    // from the same count, so the whole plate is repainted.
    if (activeBandsBefore() != shownCount)
    {
        shownCount = activeBandsBefore();
        bandLabel.setText ("BAND " + juce::String (shownCount + 1), juce::dontSendNotification);
        repaint();
    }
    if (getSoloBand)
    {
        const bool soloOn = getSoloBand() == band;
        if (soloButton.getToggleState() != soloOn)
            soloButton.setToggleState (soloOn, juce::dontSendNotification);
    }
}
} // namespace corla::ui
