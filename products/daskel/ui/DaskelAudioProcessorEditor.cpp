/*
 * Builds the plug-in window and keeps it laid out and up to date. The constructor fills a
 * fixed-size content component, sizes the window and then starts the frame pacer, which drives the
 * animation through frameUpdate. A slower timer refreshes the dock, the deck's availability and
 * the preset button, and it stops while the pacer rests. Resizing scales the content as a whole,
 * so the layout works in design coordinates throughout. Callbacks that could outlive the editor,
 * or destroy it on the way, go through a SafePointer that is checked before members are touched.
 */
#include "products/daskel/ui/DaskelAudioProcessorEditor.h"

#include "products/daskel/ui/EditorGeometry.h"
#include "products/daskel/ui/EditorTexts.h"
#include "products/daskel/ui/PanelPalette.h"
#include "products/daskel/ui/ScreenTexts.h"
#include "shared/services/settings/SharedSettingsFile.h"

namespace geometry = daskel::ui::geometry;

namespace
{
// Milliseconds between slow refreshes, about three a second.
constexpr int slowTimerMs = 333;

juce::Colour softAccent()
{
    return daskel::hw::colours::accent.withMultipliedSaturation (0.45f).withMultipliedBrightness (1.18f);
}
} // namespace

DaskelAudioProcessorEditor::DaskelAudioProcessorEditor (DaskelAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), presetMenu (daskel::ui::userPresetAdapterOf (p), this),
      tooltips (*this), content (*this), screen (p.parameters, p.traceFeed, screenProviders()), dock (p.parameters),
      chains (daskel::ui::factoryChainsOf (p)), pacer (*this)
{
    // paint fills every pixel: the host's window beneath is not painted under it.
    setOpaque (true);
    lnf.setAccent (daskel::hw::colours::accent, softAccent());
    // The screen's pages have a look-and-feel of their own, so the accent has to be set on both.
    screen.pageLookAndFeel.setAccent (daskel::hw::colours::accent, softAccent());
    setLookAndFeel (&lnf);
    addAndMakeVisible (content);
    content.setBounds (0, 0, geometry::designWidth, geometry::designHeight);
    content.addAndMakeVisible (screen);

    for (auto& knob : deckKnobs)
    {
        knob = std::make_unique<daskel::hw::FilmStripKnob> (true);
        juce::Component::SafePointer<daskel::hw::ScreenView> safeScreen (&screen);
        // A plain pointer is enough here, since the knob owns the callback that holds it.
        auto* turned = knob.get();
        knob->onValueText = [safeScreen, turned] (const juce::String& text)
        {
            // Only while the user works the knob: a rebinding or the host moves it silently.
            if (safeScreen != nullptr && daskel::hw::isBeingWorked (*turned))
                safeScreen->showValueFlash (text);
        };
        content.addAndMakeVisible (*knob);
    }

    bindScreenAndDock();
    createHeader();
    buildShortcuts();

    setReducedEffects (vantor4::ui::reduceVisualEffectsEnabled (tooltips.settings));
    setDesignView ((bool)processor.parameters.state.getProperty ("designView", false));
    startTimer (slowTimerMs);

    setWantsKeyboardFocus (true);
    setTitle (daskel::ui::texts::editorTitle);
    setDescription (daskel::ui::texts::editorDescription);

    constrainer.setSizeLimits (geometry::minWidth, geometry::minHeight, geometry::maxWidth, geometry::maxHeight);
    constrainer.setFixedAspectRatio ((double)geometry::designWidth / (double)geometry::designHeight);
    setConstrainer (&constrainer);
    setResizable (true, true);
    // Setting the size calls resized(), and layoutContent() then dereferences every deck knob, so
    // this has to come after the loop that creates them.
    setSize (geometry::designWidth, geometry::designHeight);

    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    pacer.minimumInterval = minFrameInterval;
    // A null SafePointer counts as not active, so a late question from the pacer gets an answer
    // without reaching a deleted editor.
    pacer.isActive = [safe] { return safe != nullptr && safe->isShowingNow(); };
    pacer.onFrame = [safe] (float elapsedMs)
    {
        if (safe != nullptr)
            safe->frameUpdate (elapsedMs);
    };
    pacer.hasNews = [safe] { return safe != nullptr && safe->hasNews(); };
    // At rest the slow timer stops as well, leaving hasNews as the way to notice a change from the
    // processor; leaving rest starts the timer again.
    pacer.onRestingChanged = [safe] (bool resting)
    {
        if (safe == nullptr)
            return;
        if (resting)
            safe->stopTimer();
        else
            safe->startTimer (slowTimerMs);
    };
    // Started only once all callbacks and the interval are in place.
    pacer.start();

    updatePresetButton();
    hasNews(); // what the processor publishes now is no news to a resting clock
}

DaskelAudioProcessorEditor::~DaskelAudioProcessorEditor()
{
    // The frame callbacks go first so that no frame reaches an editor that is being taken apart.
    pacer.onFrame = nullptr;
    pacer.isActive = nullptr;
    stopTimer();
    cancelValueEditing ({});
    onBrowseReference = nullptr;
    // The look-and-feel is a member, and JUCE requires that no component still uses it when it is
    // destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
DaskelAudioProcessorEditor::Content::Content (DaskelAudioProcessorEditor& owner) : editor (owner)
{
    setOpaque (true);
}

DaskelAudioProcessorEditor::Content::~Content() = default;

//==============================================================================
void DaskelAudioProcessorEditor::resized()
{
    const float s = geometry::canvasScale (getWidth(), getHeight());
    // The smallest text height depends on the scale, so each resize hands it to every part that
    // draws its own labels and repaints them.
    textFloor = geometry::legibleTextHeight (s);
    screen.rail.labelHeight = textFloor;
    screen.cellTextHeight = textFloor;
    screen.pageLookAndFeel.tabTextHeight = textFloor;
    if (screen.noteKeyboard != nullptr)
        screen.noteKeyboard->labelHeight = textFloor;
    for (auto& cell : screen.softCells)
    {
        cell->labelHeight = textFloor;
        cell->repaint();
    }
    for (auto& tab : screen.sectionTabs)
        tab->repaint();
    screen.rail.repaint();
    screen.repaint();
    // The content keeps its design size and only the transform changes: at a scale of 1.5, a
    // 100-unit button covers 150 units of the window.
    content.setTransform (juce::AffineTransform::scale (s));
    content.setBounds (0, 0, geometry::designWidth, geometry::designHeight);
    layoutContent();
}

void DaskelAudioProcessorEditor::layoutContent()
{
    headerBounds = geometry::header;
    screenFrameBounds = geometry::screenFrame;
    spillBounds = geometry::spill();
    deckBounds = geometry::deck;

    // The switches and wells may be absent and are checked, while the deck knobs below must
    // already exist.
    if (modeSwitch != nullptr)
        modeSwitch->setBounds (geometry::modeSwitch);
    if (viewSwitch != nullptr)
        viewSwitch->setBounds (geometry::viewSwitch);
    presetsButton.setBounds (geometry::presetsButton);
    optionsButton.setBounds (geometry::optionsButton);
    screen.setBounds (geometry::screen);
    dock.setBounds (geometry::dock);
    bypassButton.setBounds (geometry::bypassButton());
    matchButton.setBounds (geometry::matchButton());

    for (int i = 0; i < daskel::ui::numDeckSlots; ++i)
    {
        deckKnobBounds[(size_t)i] = geometry::deckKnob (i);
        deckKnobs[(size_t)i]->setBounds (deckKnobBounds[(size_t)i]);
        if (auto& well = deckWells[(size_t)i])
            well->setBounds (geometry::deckWell (i));
    }
    markFaceplateDirty();
}

// Only raises the flag; no repaint is requested here.
void DaskelAudioProcessorEditor::markFaceplateDirty()
{
    content.faceplateDirty = true;
}

bool DaskelAudioProcessorEditor::isShowingNow() const
{
    return vantor4::ui::isShowingOnScreen (*this);
}

// Goes through showingForFrames with the frame clock instead of asking the window directly. A
// showingCheck, when set, replaces the real test.
bool DaskelAudioProcessorEditor::showsForFrame()
{
    return showingForFrames.check (*this, frameClock(),
                                   [this] { return showingCheck ? showingCheck() : isShowingNow(); });
}

void DaskelAudioProcessorEditor::visibilityChanged()
{
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    // An open value edit must not outlast the visible window. Cancelling it may delete the editor,
    // hence the check before the renderer is touched.
    if (!isShowingNow())
        cancelValueEditing ({});
    if (safe != nullptr)
        renderer.applyTo (*this);
}

void DaskelAudioProcessorEditor::parentHierarchyChanged()
{
    showingForFrames.forget(); // another window: asked again at the next frame
    renderer.applyTo (*this);
}

// Reduced effects turn the glow off and make the minimum frame interval 2.4 times as long. The
// glow level is not a member of this editor, so the setting also reaches others that read it.
void DaskelAudioProcessorEditor::setReducedEffects (bool reduced)
{
    daskel::hw::glowLevel = reduced ? 0.0f : 1.0f;
    minFrameInterval = reduced ? 0.03 : 0.0125;
    pacer.minimumInterval = minFrameInterval;
    screen.repaint();
    content.repaint();
}

void DaskelAudioProcessorEditor::timerCallback()
{
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    dock.refresh();
    if (safe == nullptr)
        return;
    // Either refresh may end with the editor deleted, so the pointer is tested after each one.
    refreshDeckAvailability();
    if (safe != nullptr)
        updatePresetButton();
}

// An unknown ID reads as 0, which the caller cannot tell from a parameter that is really at 0.
float DaskelAudioProcessorEditor::rawValue (const juce::String& id) const
{
    if (const auto* value = processor.parameters.getRawParameterValue (id))
        return value->load();
    return 0.0f;
}
