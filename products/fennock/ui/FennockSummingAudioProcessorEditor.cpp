/*
 * Runs the plug-in window, which holds one page, the bus page for mode 1 and the channel page
 * otherwise. The pacer calls frame, which passes the time to tick while the window shows; tick
 * rebuilds the page if the mode moved, advances the accent fade, ticks the page and reports to the
 * pacer whether something still moves. pageMode holds the mode the page was built for, so a
 * difference from currentMode means a rebuild is due. Callbacks hold a SafePointer, and it is
 * tested again after calls that might delete the editor.
 */
#include "products/fennock/ui/FennockSummingAudioProcessorEditor.h"

#include "products/fennock/FennockSummingAudioProcessor.h"
#include "products/fennock/ProductIdentity.h"
#include "products/fennock/ui/BusView.h"
#include "products/fennock/ui/ChannelView.h"
#include "products/fennock/ui/FennockPalette.h"
#include "shared/ui/editor/BrandMark.h"

namespace
{
// Opens at 540 by 430 and resizes between 440 by 350 and 900 by 720.
const FennockSummingAudioProcessorEditor::ModeSize channelSize{ 540, 430, 440, 350, 900, 720 };
const FennockSummingAudioProcessorEditor::ModeSize busSize{ 940, 700, 900, 660, 1700, 1240 };
} // namespace

const FennockSummingAudioProcessorEditor::ModeSize& FennockSummingAudioProcessorEditor::sizeFor (int mode)
{
    // Each value other than 1 counts as a channel, the same split rebuildPage makes when it picks
    // the page.
    return mode == 1 ? busSize : channelSize;
}

juce::Colour FennockSummingAudioProcessorEditor::accentFor (int mode)
{
    return mode == 1 ? fennock::palette::busAccent : fennock::palette::channelAccent;
}

juce::Colour FennockSummingAudioProcessorEditor::lightAccent (juce::Colour c)
{
    // The cast drops the fraction. For the channel accent ff6a3a, red stays 255, green goes from
    // 106 to 144 (144.63) and blue from 58 to 109 (109.07).
    const auto toward = [] (juce::uint8 v) { return (juce::uint8) (255.0 - (255.0 - (double)v) * 0.7407407); };
    return juce::Colour (toward (c.getRed()), toward (c.getGreen()), toward (c.getBlue()), c.getAlpha());
}

FennockSummingAudioProcessorEditor::FennockSummingAudioProcessorEditor (FennockSummingAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), tooltips (*this), keys (*this), pacer (*this)
{
    // paint fills every pixel: the host's window beneath is not painted under it.
    setOpaque (true);
    juce::Component::SafePointer<FennockSummingAudioProcessorEditor> safe (this);
    pacer.isActive = [safe] { return safe != nullptr && safe->isShowingNow(); };
    pacer.hasNews = [safe] { return safe != nullptr && safe->hasNews(); };
    pacer.onFrame = [safe] (float intervalMs)
    {
        if (safe != nullptr)
            safe->frame (intervalMs);
    };
    pacer.start();

    // look is a member, so the destructor has to take this pointer back before the member dies.
    setLookAndFeel (&look);

    processor.remoteTrimCallback = [safe]
    {
        if (safe != nullptr && safe->page != nullptr)
            safe->page->refreshFromProcessor();
    };

    // With no page yet this call always builds one, and it also gives the editor its size, which
    // JUCE expects by the end of the constructor.
    rebuildPage();
    buildShortcuts();

    setWantsKeyboardFocus (true);
    setTitle (juce::String (fennock::productIdentity.manufacturer) + " " + fennock::productIdentity.name);
    setDescription ("Analog-console summing system: Channel instances on every track, one Bus on the master");
}

FennockSummingAudioProcessorEditor::~FennockSummingAudioProcessorEditor()
{
    // The processor outlives its editor, so it must not keep a callback made for this window.
    processor.remoteTrimCallback = nullptr;
    setLookAndFeel (nullptr);
    pacer.onFrame = nullptr;
    pacer.isActive = nullptr;
    // Destroyed here because members die in reverse order: left to that, the page would outlive
    // keys and accentFade, which are declared after it.
    page.reset();
}

bool FennockSummingAudioProcessorEditor::isShowingNow() const
{
    return vantor4::ui::isShowingOnScreen (*this);
}

bool FennockSummingAudioProcessorEditor::showsForFrame()
{
    // The test is handed over as a function, not a result, so that check can skip the costlier
    // window query on most frames.
    return showingForFrames.check (*this, frameClock(),
                                   [this] { return showingCheck ? showingCheck() : isShowingNow(); });
}

void FennockSummingAudioProcessorEditor::frame (float intervalMs)
{
    if (showsForFrame())
        tick (intervalMs);
    else if (processor.currentMode() != pageMode)
        rebuildPage(); // a hidden window still follows mode changes
}

void FennockSummingAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (fennock::palette::pageFill);
}

void FennockSummingAudioProcessorEditor::resized()
{
    if (page != nullptr)
        page->setBounds (getLocalBounds());
}

void FennockSummingAudioProcessorEditor::visibilityChanged()
{
    renderer.applyTo (*this);
}

void FennockSummingAudioProcessorEditor::parentHierarchyChanged()
{
    showingForFrames.forget(); // another window: asked again at the next frame
    renderer.applyTo (*this);
}

void FennockSummingAudioProcessorEditor::setAccentColour (juce::Colour colour)
{
    look.setAccent (colour, lightAccent (colour));
    repaint();
}

void FennockSummingAudioProcessorEditor::rebuildPage()
{
    const int mode = processor.currentMode() == 1 ? 1 : 0;
    // Repeated calls for the same mode are free and keep the page with its open edits.
    if (mode == pageMode && page != nullptr)
        return;

    juce::Component::SafePointer<FennockSummingAudioProcessorEditor> safe (this);
    // Read before the reset below, since it later tells a mode change from the first build: only a
    // mode change may fade the accent, and it skips the entrance.
    const bool hadPage = page != nullptr;
    pageMode = processor.currentMode();
    page.reset();
    if (safe == nullptr)
        return;

    const auto target = accentFor (mode);
    // The fade is for a swap the user can see; a first page or a hidden window takes the new
    // accent at once.
    if (!hadPage || !isShowingNow())
        accentFade.snapTo (target);
    else
        accentFade.fadeTo (target, 280.0f);
    // Set before the page is constructed, so its widgets start under the current accent; tick
    // repeats this for each step of a fade.
    setAccentColour (accentFade.current());

    if (mode == 1)
        page = std::make_unique<fennock::BusView> (processor);
    else
        page = std::make_unique<fennock::ChannelView> (processor);
    page->optionsMenu = [safe] (juce::PopupMenu& menu)
    {
        if (safe != nullptr)
            safe->fillOptionsMenu (menu);
    };
    if (hadPage)
    {
        // A replacement page appears complete, whatever entrance its constructor prepared, and
        // applyReveal passes that state on to its children.
        page->reveal.state = vantor4::glass::Reveal::shown;
        page->applyReveal();
    }
    addAndMakeVisible (*page);
    // Adding the page puts it above its siblings, so an open shortcut sheet would be covered. It
    // is raised again without taking the keyboard focus.
    for (auto* child : getChildren())
        if (child != page.get() && dynamic_cast<vantor4::ui::ShortcutSheet*> (child) != nullptr && child->isVisible())
            child->toFront (false);

    const auto& size = sizeFor (mode);
    setResizable (true, false);
    // The size before the limits: limits on an empty window lay it out once at
    // the smallest size on the way.
    setSize (size.width, size.height);
    setResizeLimits (size.minWidth, size.minHeight, size.maxWidth, size.maxHeight);
    // setSize lays out nothing when the size is unchanged, for example when a bus page opens in a
    // window already at 940 by 700. Without this call the new page would then have no bounds.
    resized();
    if (safe != nullptr)
        repaint();
}

void FennockSummingAudioProcessorEditor::tick (float intervalMs)
{
    juce::Component::SafePointer<FennockSummingAudioProcessorEditor> safe (this);
    bool moving = false;
    if (processor.currentMode() != pageMode)
    {
        rebuildPage();
        moving = true;
    }
    if (safe == nullptr)
        return;

    if (accentFade.isRunning())
    {
        // Asked again because tick can be called without going through frame. Off screen the fade
        // jumps to its end, and the max keeps a negative interval from running it backwards.
        if (showsForFrame())
            accentFade.advance (std::max (intervalMs, 0.0f));
        else
            accentFade.snapTo (accentFade.target);
        setAccentColour (accentFade.current());
        moving = true;
    }

    if (page != nullptr)
        moving = page->tick (intervalMs) || moving;
    if (safe != nullptr)
        pacer.frameMoved (moving);
}

bool FennockSummingAudioProcessorEditor::hasNews()
{
    // Every page's news is asked each time, so each keeps its record current.
    const bool parameters = parameterWatch.takeChange();
    const bool pageNews = page != nullptr && page->hasNews();
    // The mode needs no record of its own: this stays true until rebuildPage updates pageMode.
    return parameters || pageNews || processor.currentMode() != pageMode;
}

void FennockSummingAudioProcessorEditor::fillOptionsMenu (juce::PopupMenu& menu)
{
    tooltips.addOptionsSection (menu);
    juce::Component::SafePointer<FennockSummingAudioProcessorEditor> safe (this);
    tooltips.addShortcutsItem (menu,
                               [safe]
                               {
                                   if (safe != nullptr)
                                       safe->showShortcutSheet();
                               });
}

void FennockSummingAudioProcessorEditor::showShortcutSheet()
{
    keys.showSheet();
}

bool FennockSummingAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // The key may start a change while frames rest, so they are resumed before it is handled.
    pacer.wake();
    return keys.keyPressed (key);
}

void FennockSummingAudioProcessorEditor::buildShortcuts()
{
    auto& list = keys.shortcuts;
    list.addStandardControls();
    list.currentSection = "FENNOCK SUMMING";
    // These entries have no key and no action; they only describe on the sheet what is handled
    // elsewhere.
    const auto info = [&list] (const juce::String& keysText, const juce::String& description)
    { list.add ({}, keysText, description, nullptr); };
    info ("Drag a lane trim", "Ride that Channel's trim from the Bus, anchored");
    info ("ALT + wheel", "Over lane trim: 0.5 dB; SHIFT = 0.1 dB");
    info ("Double-click a trim", "Reset that lane's trim to 0 dB");
    info ("Double-click a lane name", "Rename the lane; ENTER commits, ESC cancels");
    info ("Wheel over the rack", "Scroll the lanes");
    info ("TRACKS: UP / DOWN", "Select a lane; LEFT / RIGHT adjusts trim, SHIFT fine");
    info ("TRACKS: ENTER / F2", "Enter exact trim / rename the selected lane");
    info ("TRACKS: SPACE", "Solo the selected lane in its group");

    juce::Component::SafePointer<FennockSummingAudioProcessorEditor> safe (this);
    // The returned action keeps id as a bare pointer, so pass a string literal or something that
    // lives as long.
    const auto toggle = [safe] (const char* id)
    {
        return [safe, id]
        {
            if (safe == nullptr)
                return;
            if (auto* parameter = safe->processor.parameters.getParameter (id))
            {
                // The gesture brackets let the host record the switch as one edit. The value is
                // normalised, so above 0.5 counts as on and becomes 0.
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
                parameter->endChangeGesture();
            }
        };
    };
    list.addKey (juce::KeyPress ('s'), "Solo this Channel in its group (Channel window)",
                 [safe]
                 {
                     if (safe != nullptr && safe->processor.currentMode() != 1)
                         safe->processor.setSolo (!safe->processor.isSoloed());
                 });
    // toggle knows nothing of modes, so the mute action is wrapped in a test that ignores the key
    // in the Bus window.
    const auto mute = toggle ("mute");
    list.addKey (juce::KeyPress ('m'), "Mute this Channel (Channel window)",
                 [safe, mute]
                 {
                     if (safe != nullptr && safe->processor.currentMode() != 1)
                         mute();
                 });
    list.addKey (juce::KeyPress ('a'), "Toggle A/B (Bus window)",
                 [safe]
                 {
                     if (safe == nullptr || safe->processor.currentMode() != 1)
                         return;
                     // Open gestures and text entries end before the slot changes, so they land in
                     // the slot they were made in. A false result means the page is gone and the
                     // switch is dropped.
                     if (safe->page != nullptr && !safe->page->finishInteraction())
                         return;
                     if (safe != nullptr)
                         safe->processor.selectSlot (!safe->processor.usingB.load());
                 });
    list.addKey (juce::KeyPress ('b'), "Toggle bypass", toggle ("bypass"));
    info ("?", "Open this shortcut sheet");
}
