/*
 * Builds the compressor's window, starts its frames and takes it down in order. The constructor
 * makes the controls, connects the display's callbacks to them, selects the first band, sets the
 * reveal to hidden and starts the frame pacer, whose callbacks lead to tickFrame. Hiding or
 * destroying the window goes through finishPendingGestures, which closes open edits. The band,
 * threshold and frame callbacks hold a SafePointer, so they do nothing once the editor is gone.
 */
#include "products/brisund/ui/MultibandCompressAudioProcessorEditor.h"

#include "products/brisund/ui/EditorTexts.h"
#include "products/brisund/ui/EditorTheme.h"

using namespace mbcui;

MultibandCompressAudioProcessorEditor::MultibandCompressAudioProcessorEditor (MultibandCompressAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), tooltipHost (*this), presets (p, p.makeUserPresetAdapter(), *this),
      display (p)
{
    // paint fills every pixel: the host's window beneath is not painted under it.
    setOpaque (true);
    setLookAndFeel (&lookAndFeel);
    lookAndFeel.setAccent (juce::Colour (theme::hotAccent), juce::Colour (theme::hotAccentLight));

    backdrop.style = { 0.03f, 0.1f, 0.04f, 0.06f, 0.072f, 0.14f, 0.008f, 0.32f, 0.02f, 0.085f };
    backdrop.opaqueFormat = juce::Image::ARGB; // as the window's image is where it can be
    backdrop.renderAll();
    backdrop.setBaseColour (juce::Colour (theme::windowBase));

    addAndMakeVisible (display);
    addAndMakeVisible (inMeter);
    addAndMakeVisible (outMeter);
    addAndMakeVisible (floatingBar);
    // The bar's opaque middle hides the display beneath it.
    display.coveredFromAbove = [this]
    {
        // copiedParts answers in the editor's coordinates; taking off the display's position turns
        // them into the display's own.
        auto covered = floatingBar.copiedParts();
        covered.offsetAll (-display.getPosition());
        return covered;
    };
    inMeter.setBufferedToImage (true);
    outMeter.setBufferedToImage (true);

    setUpHeader();

    for (int band = 0; band < 6; ++band)
        buildBandControls (band);

    juce::Component::SafePointer<MultibandCompressAudioProcessorEditor> safe (this);
    display.onBandSelected = [safe] (int band)
    {
        if (safe != nullptr)
            safe->selectBand (band);
    };

    buildDriveAndFooterControls();

    display.onThresholdTouched = [safe] (int band)
    {
        if (safe != nullptr && band >= 0 && band < 6)
            safe->bands[(size_t)band].knob (BandControls::threshold).endInteraction();
    };

    // Comes after the controls are built, since it shows, lays out and recolours them. The window
    // is not showing yet, so the accent snaps to its colour instead of fading.
    selectBand (0);

    buildShortcuts();
    setWantsKeyboardFocus (true);
    setTitle (texts::accessibleTitle);
    setDescription (texts::accessibleDescription);

    setUpWindow (*this);

    setUpRevealLayers();
    reveal.count = numRevealStages;
    reveal.elapsedMs = 0.0f;
    reveal.state = vantor4::glass::Reveal::hidden;
    applyReveal();

    framePacer.isActive = [safe] { return safe != nullptr && safe->isShowing(); };
    framePacer.hasNews = [safe] { return safe != nullptr && safe->hasNews(); };
    framePacer.onFrame = [safe] (float deltaMs)
    {
        if (safe != nullptr)
            safe->tickFrame (deltaMs);
    };
    // Started last, once what the frame callbacks read has been set up.
    framePacer.start();
}

MultibandCompressAudioProcessorEditor::~MultibandCompressAudioProcessorEditor()
{
    // Edits are closed while the knobs and the display still exist.
    finishPendingGestures();
    // lookAndFeel is a member and is destroyed before the Component base that refers to it, so it
    // is detached first.
    setLookAndFeel (nullptr);
}

std::array<PrecisionKnob*, 5> MultibandCompressAudioProcessorEditor::globalKnobs() const
{
    // These pointers are empty until buildDriveAndFooterControls has run, hence the null checks in
    // finishPendingGestures.
    return { inDrive.get(), outExciter.get(), lookahead.get(), mix.get(), output.get() };
}

bool MultibandCompressAudioProcessorEditor::finishPendingGestures()
{
    // Closing an entry or a gesture can reach code that deletes this editor, so safe is asked
    // after each such call and no member is touched once it is empty.
    juce::Component::SafePointer<MultibandCompressAudioProcessorEditor> safe (this);
    display.closeValueEntries();
    if (safe == nullptr)
        return false;

    for (auto& band : bands)
    {
        for (auto& knob : band.knobs)
        {
            if (knob == nullptr)
                continue;
            knob->endInteraction();
            if (safe == nullptr)
                return false;
        }
    }
    for (auto* knob : globalKnobs())
    {
        if (knob == nullptr)
            continue;
        knob->endInteraction();
        if (safe == nullptr)
            return false;
    }
    return true;
}

void MultibandCompressAudioProcessorEditor::visibilityChanged()
{
    juce::Component::SafePointer<MultibandCompressAudioProcessorEditor> safe (this);
    rendererPreference.applyTo (*this);
    if (isVisible() || safe == nullptr)
        return;

    if (!finishPendingGestures())
        return;

    // A hidden window runs no frames: the reveal and the accent fade end at once.
    if (reveal.state != vantor4::glass::Reveal::shown || accent.isRunning())
    {
        reveal.state = vantor4::glass::Reveal::shown;
        // Snapping to the target and applying both states leaves the window finished for the next
        // time it is shown, with no half-faded controls.
        accent.snapTo (accent.target);
        applyReveal();
        applyAccent (accent.target);
    }
}

void MultibandCompressAudioProcessorEditor::parentHierarchyChanged()
{
    showingForFrames.forget(); // another window: asked again at the next frame
    rendererPreference.applyTo (*this);
}

void MultibandCompressAudioProcessorEditor::repaintClipped (juce::Rectangle<int> area)
{
    const auto clipped = area.getIntersection (getLocalBounds());
    if (!clipped.isEmpty())
        repaint (clipped);
}
