#include "products/brisund/ui/MultibandCompressAudioProcessorEditor.h"

#include "products/brisund/ui/EditorTheme.h"

using namespace mbcui;
using brisund::Param;

namespace
{
constexpr float dimmedOpacity = 0.42f; // a switched-off OS selector
} // namespace

void MultibandCompressAudioProcessorEditor::handleVBlank (double seconds)
{
    if (isShowing())
        framePacer.verticalBlank (seconds);
}

bool MultibandCompressAudioProcessorEditor::showsForFrame()
{
    return showingForFrames.check (*this, frameClock(), [this] { return showingCheck ? showingCheck() : isShowing(); });
}

void MultibandCompressAudioProcessorEditor::tickFrame (float deltaMs)
{
    // The latency report rides the frame's wake instead of one of its own.
    processor.latencyPoll.serve();
    if (!showsForFrame())
        return;

    lastFrameDeltaMs = deltaMs;
    juce::Component::SafePointer<MultibandCompressAudioProcessorEditor> safe (this);

    // Anything that moves in this frame keeps the frame clock at full rate.
    bool moving = false;
    if (reveal.advance (deltaMs))
    {
        applyReveal();
        repaint();
        moving = true;
    }

    if (backdrop.isCrossfading())
    {
        backdrop.crossfadeElapsedMs =
            std::min (backdrop.crossfadeMs, backdrop.crossfadeElapsedMs + std::max (deltaMs, 0.0f));
        moving = true;
    }

    if (accent.isRunning())
    {
        moving = true;
        accent.advance (deltaMs);
        applyAccent (accent.current());
        for (const auto& area : { layout.driveStrip, layout.header, layout.footer })
            repaintClipped (area);
        repaintClipped (bandBarLayout.status);
    }

    auto& engine = processor.engine;
    inMeter.peakDb = engine.inputPeakDb.load();
    inMeter.rmsDb = engine.inputRmsDb.load();
    outMeter.peakDb = engine.outputPeakDb.load();
    outMeter.rmsDb = engine.outputRmsDb.load();

    float reduction = 0.0f;
    for (const auto& gain : engine.bandGainDb)
        reduction += std::max (0.0f, -gain.load());
    const float activity = juce::jlimit (0.0f, 1.0f, rawValue (Param::inputDrive) * 0.75f + reduction / 24.0f);
    const float before = glowLevel;
    glowLevel += (activity - glowLevel) * 0.18f;
    if (std::abs (glowLevel - before) > 0.003f)
        moving = true;
    // The diagram's strongest tint moves by half the level: repaint once
    // that makes a step of the 8-bit alpha (the knobs in its row repaint too).
    if (std::abs (glowLevel - shownGlowLevel) >= 2.0f / 255.0f)
    {
        shownGlowLevel = glowLevel;
        repaintClipped (layout.flow.expanded (8));
    }

    moving = display.tick (deltaMs) || moving;
    if (safe == nullptr)
        return;
    // The meters over the display show on the frames it shows what moves,
    // so it paints beneath them no more often than for itself.
    moving = inMeter.advance (display.isShownFrame()) || moving;
    moving = outMeter.advance (display.isShownFrame()) || moving;
    if (safe == nullptr || !refreshBandStatus() || safe == nullptr)
        return;

    moving = followProcessor() || moving;
    framePacer.frameMoved (moving);
}

bool MultibandCompressAudioProcessorEditor::hasNews()
{
    auto& engine = processor.engine;
    const bool parameters = parameterWatch.takeChange();
    const bool shown =
        published.changed ({ engine.inputPeakDb.load(), engine.inputRmsDb.load(), engine.outputPeakDb.load(),
                             engine.outputRmsDb.load(), engine.bandGainDb[0].load(), engine.bandGainDb[1].load(),
                             engine.bandGainDb[2].load(), engine.bandGainDb[3].load(), engine.bandGainDb[4].load(),
                             engine.bandGainDb[5].load(), processor.undoManager.canUndo() ? 1.0 : 0.0,
                             processor.undoManager.canRedo() ? 1.0 : 0.0, processor.linkAll.load() ? 1.0 : 0.0 });
    const bool spectra = engine.inputFifo.available() > 0 || engine.outputFifo.available() > 0;
    return parameters || shown || spectra || presets.hasNews();
}

// The header follows what the host and the processor changed: slot lamps,
// the preset box, undo and redo, and the link flag (a restore or a preset may
// change it while the window is open).
bool MultibandCompressAudioProcessorEditor::followProcessor()
{
    bool moving = false;
    auto& shown = bands[(size_t)juce::jlimit (0, 5, shownBand)];
    for (auto* selector : { driveMode.get(), oversampling.get(), shown.detect.get(), shown.mode.get() })
        if (selector != nullptr)
            moving = selector->animateHighlight() || moving;

    presets.follow();

    undoButton.setEnabled (processor.undoManager.canUndo());
    redoButton.setEnabled (processor.undoManager.canRedo());

    const bool linked = processor.linkAll.load();
    if (linkButton.getToggleState() != linked)
        linkButton.setToggleState (linked, juce::dontSendNotification);
    return moving;
}

//==============================================================================
std::vector<juce::Component*> MultibandCompressAudioProcessorEditor::stageComponents (int stage)
{
    std::vector<juce::Component*> list;
    switch (stage)
    {
    case headerStage:
        list = { &presets.presetBox, &presets.slotA, &presets.slotB, &presets.copyButton,
                 &undoButton,        &redoButton,    &linkButton,    &optionsButton };
        break;
    case displayStage:
        list = { &inMeter, &outMeter };
        break;
    case bandBarStage:
        for (auto& band : bands)
            for (auto* c : band.components())
                list.push_back (c);
        list.push_back (&floatingBar);
        break;
    case stripStage:
        list = { inDrive.get(), outExciter.get(), driveMode.get(), oversampling.get(),
                 &compButton,   lookahead.get(),  mix.get(),       output.get() };
        break;
    default:
        break;
    }
    list.erase (std::remove (list.begin(), list.end(), nullptr), list.end());
    return list;
}

void MultibandCompressAudioProcessorEditor::setUpRevealLayers()
{
    for (int stage = 0; stage < numRevealStages; ++stage)
        revealLayers[(size_t)stage].setComponents (*this, stageComponents (stage));
    revealLayers[stripStage].restingAlpha = [this] (const juce::Component& c)
    { return &c == oversampling.get() && !oversampling->isEnabled() ? dimmedOpacity : 1.0f; };
}

void MultibandCompressAudioProcessorEditor::applyReveal()
{
    // The controls' alpha and travel are kept for what reads them; while the
    // reveal runs their layers draw them (paintOverChildren).
    const vantor4::glass::RevealLayer::Quiet quiet (revealLayers.data(), revealLayers.size());

    for (int stage = 0; stage < numRevealStages; ++stage)
        for (auto* c : stageComponents (stage))
            vantor4::glass::applyReveal (*c, reveal, stage, true);
    if (oversampling != nullptr && !oversampling->isEnabled())
        oversampling->setAlpha (oversampling->getAlpha() * dimmedOpacity);

    // The display fades itself; it only travels with its stage.
    float displayProgress = 0.0f;
    const float offset = reveal.itemOffset (displayStage, displayProgress);
    display.setTransform (offset <= 0.01f ? juce::AffineTransform()
                                          : juce::AffineTransform::translation (0.0f, offset));
    display.setOpacity (juce::jlimit (0.0f, 1.0f, reveal.progress()));

    const bool running = reveal.state != vantor4::glass::Reveal::shown;
    const bool barWasHeld = revealLayers[bandBarStage].isEngaged();
    if (running)
        keepControlPaints (false);
    vantor4::glass::RevealLayer::follow (revealLayers.data(), revealLayers.size(), running);
    if (barWasHeld && !running)
        floatingBar.updateBuffering();
    if (!running)
        keepControlPaints (true);
}

void MultibandCompressAudioProcessorEditor::keepControlPaints (bool on)
{
    // The controls of the header, the band bar and the strip (the bar's panel
    // and the meters keep pictures of their own); a reveal layer takes them over.
    std::vector<juce::Component*> controls;
    for (const int stage : { headerStage, bandBarStage, stripStage })
        for (auto* c : stageComponents (stage))
            if (c != &floatingBar)
                controls.push_back (c);
    if (on)
    {
        KeptPaint::keep (controls);
        // The meters' buffers (set back as JUCE's own by their reveal layer) blended by rows.
        for (auto* meter : { &inMeter, &outMeter })
            if (dynamic_cast<BlendedBuffer*> (meter->getCachedComponentImage()) == nullptr)
                meter->setCachedComponentImage (new BlendedBuffer (*meter));
        return;
    }
    for (auto* c : controls)
        if (dynamic_cast<KeptPaint*> (c->getCachedComponentImage()) != nullptr)
            c->setCachedComponentImage (nullptr);
}

void MultibandCompressAudioProcessorEditor::paintRevealLayers (juce::Graphics& g)
{
    for (const int stage : { displayStage, headerStage, bandBarStage, stripStage })
    {
        float p = 0.0f;
        const float offset = reveal.itemOffset (stage, p);
        revealLayers[(size_t)stage].draw (g, (float)juce::jlimit (0, 255, juce::roundToInt (p * 255.0f)) / 255.0f,
                                          offset <= 0.01f ? 0.0f : offset);
    }
}

void MultibandCompressAudioProcessorEditor::applyAccent (juce::Colour a)
{
    const auto b = theme::partnerOf (a);
    lookAndFeel.setAccent (a, b);

    auto& shown = bands[(size_t)juce::jlimit (0, 5, shownBand)];
    for (auto* selector : { driveMode.get(), oversampling.get(), shown.detect.get(), shown.mode.get() })
    {
        if (selector == nullptr)
            continue;
        selector->accent = a;
        selector->accentLight = b;
        selector->repaint();
    }

    inMeter.setAccent (a);
    outMeter.setAccent (a);
    display.retintFill();

    std::vector<PrecisionKnob*> knobs;
    for (auto& knob : shown.knobs)
        knobs.push_back (knob.get());
    for (auto* knob : globalKnobs())
        knobs.push_back (knob);

    for (auto* knob : knobs)
    {
        knob->label.setColour (juce::Label::textColourId, juce::Colour (theme::mutedText));
        if (auto* readout = knob->getReadout())
            readout->setColours (juce::Colour (theme::readoutBackground), juce::Colour (theme::brightText), a);
        knob->repaint();
    }

    for (auto* c : std::initializer_list<juce::Component*>{ &shown.on, &shown.solo, &shown.mute, &compButton,
                                                            &presets.slotA, &presets.slotB, &presets.copyButton,
                                                            &undoButton, &redoButton, &linkButton, &optionsButton })
        c->repaint();

    // Any control may draw with the look's accent: none copies a paint kept before it changed.
    for (const int stage : { headerStage, bandBarStage, stripStage })
        for (auto* c : stageComponents (stage))
            if (auto* kept = dynamic_cast<KeptPaint*> (c->getCachedComponentImage()))
                kept->invalidateAll();
}
