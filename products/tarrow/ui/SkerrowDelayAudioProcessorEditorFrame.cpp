#include "products/tarrow/ui/SkerrowDelayAudioProcessorEditor.h"

#include "products/tarrow/ui/RevealBuffer.h"
#include "shared/ui/editor/Motion.h"

#include <algorithm>

namespace
{
constexpr float accentFadeMs = 280.0f;
constexpr int pollFrames = 20; // the header follows the host every 20 frames
} // namespace

void SkerrowDelayAudioProcessorEditor::handleVBlank (double seconds)
{
    if (isShowing())
        framePacer.verticalBlank (seconds);
}

bool SkerrowDelayAudioProcessorEditor::showsForFrame()
{
    return showingForFrames.check (*this, frameClock(), [this] { return showingCheck ? showingCheck() : isShowing(); });
}

void SkerrowDelayAudioProcessorEditor::tickFrame (float deltaMs)
{
    if (!showsForFrame())
        return;
    juce::Component::SafePointer<SkerrowDelayAudioProcessorEditor> safe (this);

    // Anything that moves in this frame keeps the frame clock at full rate.
    bool moving = false;
    if (reveal.state != vantor4::glass::Reveal::shown)
    {
        reveal.advance (deltaMs);
        applyReveal();
        repaint();
        moving = true;
    }

    if (accent.isRunning())
    {
        accent.advance (deltaMs);
        applyAccent (accent.current());
        moving = true;
    }

    moving = stage.advanceFrame (deltaMs) || moving;
    if (safe == nullptr)
        return;

    for (auto& column : columns)
    {
        if (column == nullptr)
            continue;
        moving = column->advanceFrame (deltaMs) || moving;
        if (safe == nullptr || !column->refreshHints() || safe == nullptr)
            return;
    }
    if (routing != nullptr)
        moving = routing->animateHighlight() || moving;

    bool changed = false, animate = true;
    for (int i = 0; i < 2; ++i)
    {
        const int index =
            characterSources[(size_t)i] != nullptr ? (int)std::lround (characterSources[(size_t)i]->load()) : 0;
        if (index == engineCharacter[(size_t)i])
            continue;
        const bool known = engineCharacter[(size_t)i] >= 0;
        animate = animate && known;
        engineCharacter[(size_t)i] = index;
        changed = true;
        if (auto& column = columns[(size_t)i])
            column->fadeAccentTo (characterColour (index), known && column->isShowing());
    }
    if (changed)
    {
        updateAccent (animate);
        moving = true;
    }

    if (++frameCounter >= pollFrames)
    {
        frameCounter = 0;
        followHost();
        if (safe == nullptr)
            return;
    }
    framePacer.frameMoved (moving);
}

bool SkerrowDelayAudioProcessorEditor::hasNews()
{
    using R = skerrow::DelayReadout;
    const auto& readout = processor.core.readout;
    const bool parameters = parameterWatch.takeChange();
    const bool shown =
        published.changed ({ R::read (readout.timeMs[0]), R::read (readout.timeMs[1]), R::read (readout.outputPeak[0]),
                             R::read (readout.outputPeak[1]), R::read (readout.duckGain), R::read (readout.inputPeak),
                             R::read (readout.freeze), R::read (readout.bpm), R::read (readout.shortEcho[0]),
                             R::read (readout.shortEcho[1]), processor.undoManager.canUndo() ? 1.0 : 0.0,
                             processor.undoManager.canRedo() ? 1.0 : 0.0 });
    return parameters || shown || presets.hasNews();
}

// The header follows what the host and the processor changed: slot lamps,
// undo and redo, a restored state, a program chosen by the host.
void SkerrowDelayAudioProcessorEditor::followHost()
{
    syncSlotButtons();
    undoButton.setEnabled (processor.undoManager.canUndo());
    redoButton.setEnabled (processor.undoManager.canRedo());

    juce::Component::SafePointer<SkerrowDelayAudioProcessorEditor> safe (this);
    const int program = processor.getCurrentProgram();
    if (presets.presetBox.getSelectedId() != program + 1 && presets.userPresetMenu.currentName.isEmpty())
        if (!finishPendingGestures() || safe == nullptr)
            return;
    presets.follow();
}

void SkerrowDelayAudioProcessorEditor::updateAccent (bool animate)
{
    const auto colour = characterColour (engineCharacter[(size_t)juce::jlimit (0, 1, stage.getSelectedLane())]);
    const bool fade = animate && isShowing();
    if (fade)
        accent.fadeTo (colour, accentFadeMs);
    else
        accent.snapTo (colour);
    stage.setAccentColour (colour, fade);
    applyAccent (accent.current());
}

void SkerrowDelayAudioProcessorEditor::applyAccent (juce::Colour c)
{
    const auto partner = c.brighter (0.35f);
    lookAndFeel.setAccent (c, partner);
    if (routing != nullptr)
    {
        routing->accent = c;
        routing->accentLight = partner;
        routing->repaint();
    }
    // Kept pictures, and the reveal layers' pictures, show the accent: drawn
    // again (the bar's columns follow the accent by themselves once the
    // reveal is over).
    const bool running = reveal.state != vantor4::glass::Reveal::shown;
    for (auto* c : revealItems())
        if ((running || c != &floatingBar) &&
            (dynamic_cast<skerrowui::RevealBuffer*> (c->getCachedComponentImage()) != nullptr ||
             vantor4::glass::RevealLayer::holds (*c)))
            c->repaint();
    repaint();
}

std::vector<juce::Component*> SkerrowDelayAudioProcessorEditor::revealGroup (int group)
{
    std::vector<juce::Component*> items;
    if (group == 0)
        items = { routing.get(),  &presets.presetBox, &previousButton,     &nextButton,
                  &presets.slotA, &presets.slotB,     &presets.copyButton, &undoButton,
                  &redoButton,    &bypassButton,      &optionsButton };
    else
    {
        items = { &freezeButton, &killDryButton, &lockButton };
        for (auto& knob : stripKnobs)
            items.push_back (knob.get());
    }
    items.erase (std::remove (items.begin(), items.end(), nullptr), items.end());
    return items;
}

std::vector<juce::Component*> SkerrowDelayAudioProcessorEditor::revealItems()
{
    auto items = revealGroup (0);
    items.push_back (&floatingBar);
    for (auto* c : revealGroup (1))
        items.push_back (c);
    return items;
}

void SkerrowDelayAudioProcessorEditor::applyReveal()
{
    // The floating bar is faded and moved keeping its picture: nothing in it
    // is painted again for its new alpha and place. While the reveal runs the
    // header's and the strip's controls are drawn by their layers
    // (paintOverChildren); their alpha and travel are kept for what reads
    // them. Once the reveal is over every item keeps its picture: a window
    // painted anew copies them.
    const bool running = reveal.state != vantor4::glass::Reveal::shown;
    const auto place = [this] (juce::Component& c, int index)
    {
        if (auto* buffer = dynamic_cast<skerrowui::RevealBuffer*> (c.getCachedComponentImage()))
            buffer->hold ([&] { vantor4::glass::applyReveal (c, reveal, index, true); });
        else
            vantor4::glass::applyReveal (c, reveal, index, true);
    };
    {
        const vantor4::glass::RevealLayer::Quiet quiet (revealLayers.data(), revealLayers.size());
        for (int group = 0; group < 2; ++group)
            for (auto* c : revealGroup (group))
                place (*c, group == 0 ? 0 : 2);
    }
    place (floatingBar, 2);
    vantor4::glass::RevealLayer::follow (revealLayers.data(), revealLayers.size(), running);
    // A layer gives back JUCE's buffer for one it took: kept as ours instead.
    if (!running)
        for (auto* c : revealItems())
            if (dynamic_cast<skerrowui::RevealBuffer*> (c->getCachedComponentImage()) == nullptr)
                c->setCachedComponentImage (new skerrowui::RevealBuffer (*c));

    float stageOpacity = 1.0f;
    if (reveal.state == vantor4::glass::Reveal::hidden)
        stageOpacity = 0.0f;
    else if (reveal.state != vantor4::glass::Reveal::shown)
    {
        const float total = reveal.totalMs();
        stageOpacity =
            juce::jlimit (0.0f, 1.0f, vantor4::glass::easeMotion ((reveal.elapsedMs - 0.3f * total) / (0.7f * total)));
    }
    stage.setStageOpacity (stageOpacity);
    coverStage();
}

void SkerrowDelayAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    for (int group = 0; group < 2; ++group)
    {
        float p = 0.0f;
        const float offset = reveal.itemOffset (group == 0 ? 0 : 2, p);
        revealLayers[(size_t)group].draw (g, (float)juce::jlimit (0, 255, juce::roundToInt (p * 255.0f)) / 255.0f,
                                          offset <= 0.01f ? 0.0f : offset);
    }
}

void SkerrowDelayAudioProcessorEditor::coverStage()
{
    // Once the reveal is over the floating bar's face is opaque within its
    // rounded corners: the stage need not paint what lies under it.
    juce::Rectangle<int> covered;
    if (reveal.state == vantor4::glass::Reveal::shown && floatingBar.getAlpha() >= 1.0f && !floatingBar.isTransformed())
        covered = floatingBar.getBounds().reduced (17).translated (-stage.getX(), -stage.getY());
    stage.setCoveredArea (covered);
}
