/*
 * Drives the editor's animation from a frame callback: onFrame polls parameters and levels,
 * advances the reveal, the colour fades and the contour view by the elapsed time, and tells the
 * pacer whether anything moved. A change of the space parameter goes through applySpace, which
 * aims the fades at a new palette and relabels knobs; applyPalette then hands the current colours
 * to the controls on each fade frame. During the opening reveal, painting passes from the controls
 * to group layers and back at the end. Many calls into controls are followed by a SafePointer
 * check, because the editor may be gone when they return.
 */
#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"

#include "products/cavorn/ui/ComponentPixelKeep.h"
#include "products/cavorn/ui/SpaceHints.h"

#include <algorithm>

using cavorn::Param;
using cavorn::Space;
using namespace cavorn::ui;

namespace
{
constexpr juce::uint32 meterCavornAccent = 0xff86d4f2;
} // namespace

bool CavornReverbAudioProcessorEditor::showsForFrame (double nowSeconds)
{
    // A set showingCheck replaces isEditorShowing as the test; it is passed as a callable, with
    // the frame's time, so showingForFrames decides when to run it.
    return showingForFrames.check (*this, nowSeconds,
                                   [this] { return showingCheck ? showingCheck() : isEditorShowing(); });
}

void CavornReverbAudioProcessorEditor::onFrame()
{
    const double nowSeconds = frameClock();
    if (!showsForFrame (nowSeconds))
        return;

    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);

    // Time since the last frame, on the vertical blank's clock.
    const double now = nowSeconds * 1000.0;
    // The first frame has no predecessor and counts as 16.7 ms. Later steps are clamped: a 500 ms
    // gap, such as after hidden frames that returned early, advances the animations by 100 ms, and
    // a clock that steps back gives 0.
    const float dt = lastFrameMs <= 0.0 ? 16.7f : (float)juce::jlimit (0.0, 100.0, now - lastFrameMs);
    lastFrameMs = now;

    // The parameter is polled and compared with the last applied space, so applySpace runs only on
    // a change.
    if (const int space = (int)rawValue (Param::space); space != currentSpace)
    {
        applySpace (space);
        if (safe == nullptr)
            return;
    }

    // Anything that moves in this frame keeps the frame clock at full rate.
    bool moving = false;

    // The opening reveal, and once more on the frame after it finished.
    if (reveal.advance (dt))
    {
        applyReveal();
        revealing = reveal.state == vantor4::glass::Reveal::running;
        repaint();
        moving = true;
    }
    else if (revealing)
    {
        // Reached when advance reports no step while the flag is still set; applyReveal hands
        // painting back to the controls only once the state is shown.
        applyReveal();
        revealing = false;
        repaint();
        moving = true;
    }

    // Colour fades and the background crossfade.
    vantor4::glass::ColourFade* fades[] = { &primaryFade, &secondaryFade, &tertiaryFade };
    const auto anyFadeRunning = [&fades]
    {
        for (auto* f : fades)
            if (f->isRunning())
                return true;
        return false;
    };
    // The flag is tested as well as the fades because applySpace sets it even if no fade ends up
    // running; the branch then still runs once and settles the look below.
    if (anyFadeRunning() || coloursFading)
    {
        for (auto* f : fades)
            f->advance (dt);

        if (crossfading)
        {
            crossfadeElapsed += dt;
            if (crossfadeElapsed >= fadeMs)
                crossfading = false;
        }

        coloursFading = anyFadeRunning();
        // The Cavorn look is held through a whole fade and takes the current space's value only
        // here. It must be set before applyPalette, which passes it to the view and the meters.
        if (!coloursFading)
            cavornLookShown = spaceIsCavorn;
        applyPalette();
        if (safe == nullptr)
            return;
        moving = true;
    }

    updatePredelaySync();
    if (safe == nullptr)
        return;
    updateStoredStates();
    if (safe == nullptr)
        return;

    lightField->frameSeconds = nowSeconds;
    // Remembered before advanceFrame so that a higher count afterwards shows that the view asked
    // for a repaint in this very frame.
    const int viewAsked = lightField->repaintsRequested;
    // The call stands left of the || so that it runs even when something has already moved; the
    // other way round, short-circuiting would skip it.
    moving = lightField->advanceFrame() || moving;
    if (safe == nullptr)
        return;

    // The meters lie over the view: shown on its frames, each meter repaint
    // costs no paint of the view of its own.
    const double sinceMeters = nowSeconds - metersShownAt;
    // Without a view repaint the meters are still shown when they never were (negative time), when
    // the clock stepped back, or when the interval is nearly over. The 4 ms of slack absorbs frame
    // jitter: with an interval of 0.033 s, a frame after 0.030 s counts instead of waiting for the
    // next.
    const bool showMeters = lightField->repaintsRequested != viewAsked || metersShownAt < 0.0 || sinceMeters < 0.0 ||
                            sinceMeters >= lightDisplayInterval - 0.004;
    if (showMeters)
        metersShownAt = nowSeconds;
    moving = followProcessor (showMeters) || moving;

    // After a while of frames that move nothing the clock rests.
    framePacer.frameMoved (moving);
}

bool CavornReverbAudioProcessorEditor::hasNews()
{
    const auto& engine = processor.engine;
    // The parameter, level and view checks are stored in locals so that each is made on every
    // call, even when an earlier one already has news. Joined directly with ||, the later ones
    // would be skipped.
    const bool parameters = parameterWatch.takeChange();
    const bool shown = published.changed (
        { engine.inputPeakDb.load (std::memory_order_relaxed), engine.inputRmsDb.load (std::memory_order_relaxed),
          engine.outputPeakDb.load (std::memory_order_relaxed), engine.outputRmsDb.load (std::memory_order_relaxed),
          processor.lastHostBpm.load() });
    const bool view = lightField != nullptr && lightField->hasNews();
    return parameters || shown || view || presetBar.hasNews();
}

void CavornReverbAudioProcessorEditor::updatePredelaySync()
{
    const auto status = computePredelaySync ((int)rawValue (Param::predelaySync), processor.lastHostBpm.load(),
                                             rawValue (Param::predelay));
    // The bar is repainted only when the computed status differs, while the knob's stored mark is
    // set again on each call.
    if (status.differsFrom (predelayStatus))
    {
        predelayStatus = status;
        barPanel.repaint();
    }

    knobAt (predelayKnob)->setStored (predelayStatus.active, texts::predelaySyncStored);
}

void CavornReverbAudioProcessorEditor::updateStoredStates()
{
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    // With a duck amount of zero or less, attack and release are both marked as stored.
    const bool duckOff = rawValue (Param::duckAmount) <= 0.0f;
    knobAt (attackKnob)->setStored (duckOff, texts::attackStored);
    if (safe == nullptr)
        return;
    knobAt (releaseKnob)->setStored (duckOff, texts::releaseStored);
}

bool CavornReverbAudioProcessorEditor::followProcessor (bool showMeters)
{
    bool moving = false;
    // The casts give the list a single element type, since the tabs are held under other types.
    // Selectors that do not exist are skipped.
    for (auto* selector :
         { static_cast<vantor4::ui::CoordinatedSelector*> (spaceTabs.get()),
           static_cast<vantor4::ui::CoordinatedSelector*> (eraTabs.get()), spaceCard->intervalSelector.get() })
        if (selector != nullptr)
            moving = selector->animateHighlight() || moving;

    // Levels are copied and the meters advanced on each frame; showMeters is only passed on to say
    // whether this frame may show them.
    inMeter.peakDb = processor.engine.inputPeakDb.load (std::memory_order_relaxed);
    inMeter.rmsDb = processor.engine.inputRmsDb.load (std::memory_order_relaxed);
    outMeter.peakDb = processor.engine.outputPeakDb.load (std::memory_order_relaxed);
    outMeter.rmsDb = processor.engine.outputRmsDb.load (std::memory_order_relaxed);
    moving = inMeter.advance (showMeters) || moving;
    moving = outMeter.advance (showMeters) || moving;

    presetBar.follow();
    return moving;
}

//==============================================================================
void CavornReverbAudioProcessorEditor::applySpace (int space)
{
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    const int previous = currentSpace;
    const bool wasCavorn = previous >= 0 && spaceOf (previous) == Space::cavorn;

    // Stored before any control is called, so the next frame finds no change and does not apply
    // the same space again.
    currentSpace = space;
    const auto shown = spaceOf (space);
    spaceIsCavorn = shown == Space::cavorn;
    const auto palette = spacePalette (shown);

    if (previous < 0)
    {
        // A negative previous space means nothing has been shown yet, so the colours jump to the
        // palette and there is no crossfade.
        primaryFade.snapTo (palette.primary);
        secondaryFade.snapTo (palette.secondary);
        tertiaryFade.snapTo (palette.tertiary);
        cavornLookShown = spaceIsCavorn;
        if (backgroundValid)
            renderBackground (currentBackground, palette.primary, palette.tertiary, cavornLookShown);
    }
    else
    {
        // Taken before the fades are redirected: if the space changes in mid-fade, these are the
        // blended colours on screen, and the old background must be drawn with them to avoid a
        // jump.
        const auto a0 = primaryFade.current();
        const auto t0 = tertiaryFade.current();
        if (spaceIsCavorn && !cavornLookShown)
            tertiaryFade.snapTo (a0); // the violet rises from the current accent

        primaryFade.fadeTo (palette.primary, fadeMs);
        secondaryFade.fadeTo (palette.secondary, fadeMs);
        // Outside Cavorn the third colour heads for the primary, so the two coincide once the fade
        // is over.
        tertiaryFade.fadeTo (spaceIsCavorn ? palette.tertiary : palette.primary, fadeMs);
        // The look stays on if either end of the fade is Cavorn, or if an interrupted fade still
        // shows it. onFrame clears it after the fade when the new space is not Cavorn.
        cavornLookShown = cavornLookShown || wasCavorn || spaceIsCavorn;
        coloursFading = true;

        if (backgroundValid)
        {
            // The old image's buffer is reused unless the background's size has changed since the
            // last crossfade.
            if (previousBackground.getBounds() != currentBackground.getBounds())
                previousBackground =
                    juce::Image (juce::Image::ARGB, currentBackground.getWidth(), currentBackground.getHeight(), true);
            renderBackground (previousBackground, a0, t0, wasCavorn);
            renderBackground (currentBackground, palette.primary, palette.tertiary, spaceIsCavorn);
            crossfadeElapsed = 0.0f;
            crossfading = true;
        }
    }

    spaceCard->setSpace (space);
    if (safe == nullptr)
        return;

    applySpaceHints (shown);
    if (safe == nullptr)
        return;

    // Needed on the first application above all: that path does not set coloursFading, so onFrame
    // cannot be relied on to pass the colours on.
    applyPalette();
}

void CavornReverbAudioProcessorEditor::applySpaceHints (Space space)
{
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    const auto hints = spaceHintsFor (space);
    auto* bloom = knobAt (bloomKnob);
    auto* size = knobAt (sizeKnob);
    auto* decay = knobAt (decayKnob);

    bloom->setCaption (hints.bloomCaption);
    bloom->setStored (hints.bloomStored, hints.bloomStoredExplanation);
    if (safe == nullptr)
        return;
    size->setCaption (hints.sizeCaption);
    decay->setCaption (hints.decayCaption);
    decay->setValueCap (hints.decayCap);
    if (safe == nullptr)
        return;

    for (auto [knob, tip] : { std::pair<ExactKnob*, juce::String>{ decay, hints.decayTooltip },
                              std::pair<ExactKnob*, juce::String>{ bloom, hints.bloomTooltip } })
    {
        knob->getSlider().setTooltip (tip);
        // The stored state was set above, so it already matches the new space. A stored knob's
        // entry keeps the tooltip it has; the slider gets the new one either way.
        if (!knob->isStored())
            if (auto* entry = knob->getEntry())
                entry->setTooltip (tip);
    }
}

void CavornReverbAudioProcessorEditor::applyPalette()
{
    const auto a = primaryFade.current();
    const auto b = secondaryFade.current();
    const auto c = tertiaryFade.current();

    lookAndFeel.setAccent (a, b);
    for (auto* selector : { static_cast<vantor4::glass::SegmentSelector*> (spaceTabs.get()),
                            static_cast<vantor4::glass::SegmentSelector*> (eraTabs.get()),
                            static_cast<vantor4::glass::SegmentSelector*> (spaceCard->intervalSelector.get()) })
    {
        if (selector == nullptr)
            continue;
        selector->accent = a;
        selector->accentLight = b;
        selector->repaint();
    }

    spaceCard->repaint();
    for (auto& knob : spaceCard->knobs)
        knob->setAccent (a);
    for (int i = 0; i < numEditorKnobs; ++i)
        knobAt (i)->setAccent (a);

    lightField->palette = { a, b, c };
    lightField->cavornLook = cavornLookShown;

    // The meters take a fixed accent for as long as the Cavorn look is shown, including the fade
    // out of it, and the fading primary otherwise.
    const auto meterAccent = cavornLookShown ? juce::Colour (meterCavornAccent) : a;
    inMeter.setAccent (meterAccent);
    outMeter.setAccent (meterAccent);
    // The kept control pictures are created with this counter, which changes whenever the shared
    // accent is set.
    ++controlLookChanges; // the look and feel's accent
    repaint();
}

//==============================================================================
std::vector<juce::Component*> CavornReverbAudioProcessorEditor::groupComponents (int group)
{
    // One list per reveal group serves the reveal, its layers and the kept pictures, so a control
    // added here joins all three, except that the display group keeps no pictures.
    std::vector<juce::Component*> list;
    switch (group)
    {
    case headerGroup:
        list = { spaceTabs.get(),       &presetBar.presetBox, &presetBar.slotA, &presetBar.slotB,
                 &presetBar.copyButton, &freezeButton,        &bypassButton };
        break;
    case displayGroup:
        list = { &inMeter, &outMeter };
        break;
    case barPanelGroup:
        list = { &barPanel };
        break;
    case knobBandGroup:
        for (auto& knob : bandKnobs)
            list.push_back (knob.get());
        break;
    case footerGroup:
        list = { eraTabs.get() };
        for (auto& knob : footerKnobs)
            list.push_back (knob.get());
        list.push_back (&presetBar.lockButton);
        list.push_back (&optionsButton);
        break;
    default:
        break;
    }
    // Tabs or knobs that do not exist leave null entries; they are removed here because callers
    // dereference each pointer unchecked.
    list.erase (std::remove (list.begin(), list.end(), nullptr), list.end());
    return list;
}

void CavornReverbAudioProcessorEditor::setUpRevealLayers()
{
    // Layer index equals group index; paintRevealLayers relies on this when it pairs a layer with
    // its group's progress.
    for (int group = 0; group < numRevealGroups; ++group)
        revealLayers[(size_t)group].setComponents (*this, groupComponents (group));
}

void CavornReverbAudioProcessorEditor::applyReveal()
{
    // The controls' alpha and travel are kept for what reads them; while the
    // reveal runs their layers draw them (paintOverChildren).
    const vantor4::glass::RevealLayer::Quiet quiet (revealLayers.data(), revealLayers.size());

    for (int group = 0; group < numRevealGroups; ++group)
        for (auto* c : groupComponents (group))
            vantor4::glass::applyReveal (*c, reveal, group, group != displayGroup);

    // The contour view fades its light with the whole reveal and its texts with its group.
    const float displayAlpha = reveal.itemProgress (displayGroup);
    // With overall progress 0.5 and group progress 0.4 the light is 0.2 while the text is 0.4, so
    // the light trails the texts.
    const float light = juce::jlimit (0.0f, 1.0f, reveal.progress() * displayAlpha);
    const float text = juce::jlimit (0.0f, 1.0f, displayAlpha);
    // A visible change resets the view's idle count, so it does not pass for idle while the reveal
    // alters it.
    if (std::abs (light - lightField->revealLight) > 0.002f || std::abs (text - lightField->revealText) > 0.002f)
        lightField->idleFrames = 0;
    lightField->revealLight = light;
    lightField->revealText = text;

    // The layers take the controls' painting while the reveal runs.
    const bool running = reveal.state != vantor4::glass::Reveal::shown;
    // The order matters: kept pictures are removed before the layers take over, and restored only
    // after follow has been told that the reveal is over, because keepControlPictures fills empty
    // slots only.
    if (running)
        keepControlPictures (false);
    vantor4::glass::RevealLayer::follow (revealLayers.data(), revealLayers.size(), running);
    if (!running)
        keepControlPictures (controlPicturesKept);
}

void CavornReverbAudioProcessorEditor::setControlPicturesKept (bool on)
{
    // The wish is remembered in any case; during the reveal it is not applied, and applyReveal
    // picks it up at the end.
    controlPicturesKept = on;
    if (reveal.state == vantor4::glass::Reveal::shown)
        keepControlPictures (on);
}

void CavornReverbAudioProcessorEditor::setImageMemoryKept (bool on)
{
    keepImageMemory = on;
    barPanel.keepImageMemory = on;
    lightField->keepImageMemory = on;
}

void CavornReverbAudioProcessorEditor::keepControlPictures (bool on)
{
    // The display group is left out, so the meters never get a kept picture.
    for (int group : { headerGroup, barPanelGroup, knobBandGroup, footerGroup })
        for (auto* c : groupComponents (group))
        {
            // Only pictures of this type are removed, and only an empty slot is filled, so a
            // cached image set by someone else survives and repeated calls change nothing. The
            // component owns the image it is given, and setting null deletes it.
            const bool kept = dynamic_cast<ComponentPixelKeep*> (c->getCachedComponentImage()) != nullptr;
            if (on && c->getCachedComponentImage() == nullptr)
                c->setCachedComponentImage (new ComponentPixelKeep (*c, controlLookChanges));
            else if (!on && kept)
                c->setCachedComponentImage (nullptr);
        }
}

void CavornReverbAudioProcessorEditor::paintRevealLayers (juce::Graphics& g)
{
    for (int group = 0; group < numRevealGroups; ++group)
    {
        // The meters fade in place.
        float p = 0.0f;
        // itemOffset returns the travel and also writes the group's progress into p, so it must
        // run before p is used as alpha.
        const float travel = reveal.itemOffset (group, p);
        const float offset = group == displayGroup || travel <= 0.01f ? 0.0f : travel;
        // Alpha is rounded to 255ths: a progress of 0.25 gives 63.75, so 64 / 255, about 0.251.
        revealLayers[(size_t)group].draw (g, (float)juce::jlimit (0, 255, juce::roundToInt (p * 255.0f)) / 255.0f,
                                          offset);
    }
}
