#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/art/ArtStore.h"
#include "products/vesk/ui/editor/VeskAudioProcessorEditor.h"
#include "products/vesk/ui/library/LibraryView.h"
#include "products/vesk/ui/obj/Animated.h"
#include "products/vesk/ui/obj/KnobA.h"

namespace vesk_editor_tick
{
// Levels the meter reads as silence; the frame clock may rest below them.
constexpr float kQuietDb = -96.0f;

std::optional<float> rawValue (VeskAudioProcessor& processor, const char* id)
{
    if (auto* value = processor.parameters.getRawParameterValue (id))
        return value->load();
    return std::nullopt;
}

bool keyArtAvailable()
{
    auto* store = vesk::ui::art::Store::getInstance();
    return store != nullptr && store->hasArt ("key_white_cf_up") && store->hasArt ("key_black_up");
}
} // namespace vesk_editor_tick

void VeskAudioProcessorEditor::onFrame (float ms)
{
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    bool moved = false;

    if (glassWindow != nullptr && glassWindow->isVisible() && glassWindow->advance (ms))
    {
        glassWindow->repaintGlass();
        moved = true;
    }

    if (vesk_editor_tick::keyArtAvailable())
    {
        advanceKeyGlow (ms);
        moved = moved || keyGlow.compositeDirty;
    }

    if (isLibraryShowing() && libraryView->advanceLens (ms))
        moved = true;

    for (auto* control : animatedControls)
        if (control != nullptr && control->advance (ms))
            moved = true;
    if (weak == nullptr)
        return;

    if (vesk::ui::editor::advanceMeter (outMeter, processor.outputPeakDb.load (std::memory_order_relaxed), ms))
        moved = true;
    moved = moved || outMeter.holdMs > 0.0f || outMeter.hold > outMeter.level;

    advancePlayGlow (ms);

    if (auto* page = getPage (currentPage); page != nullptr && page->advance (ms))
    {
        page->repaint();
        moved = true;
    }
    pacer.frameMoved (moved || playGlow.msSinceSound < 1500.0f);
}

void VeskAudioProcessorEditor::advanceKeyGlow (float ms)
{
    using namespace vesk::ui::editor;
    std::array<float, kGlowNotes> targets{};
    snapshotTargets (keyGlow, processor.engine.voiceSnapshot.read(), ms, targets);

    std::array<bool, kGlowNotes> pressed{};
    for (int i = 0; i < kGlowNotes; ++i)
        pressed[(size_t)i] = processor.keyboardState.isNoteOnForChannels (0xffff, kLowestGlowNote + i);
    keyGlow.compositeDirty = false;
    advanceGlow (keyGlow, targets, pressed.data(), ms);
}

void VeskAudioProcessorEditor::advancePlayGlow (float ms)
{
    const auto& snapshot = processor.engine.voiceSnapshot.read();
    if (!vesk::ui::editor::advancePlayGlow (playGlow, snapshot.soundingCount > 0, ms))
        return;
    for (auto& page : pages)
        if (page != nullptr)
            page->setGlow (playGlow.glow);
    for (auto* knob : glowKnobs)
        if (knob != nullptr)
            knob->setGlow (playGlow.glow);
    if (libraryView != nullptr)
        libraryView->setMacroGlow (playGlow.glow);
}

bool VeskAudioProcessorEditor::frameHasNews()
{
    return processor.outputPeakDb.load (std::memory_order_relaxed) > vesk_editor_tick::kQuietDb ||
           processor.engine.published.peakVoiceLevel.load (std::memory_order_relaxed) > 0.0f ||
           processor.keyboardState.isNoteOnForChannels (0xffff, 0) || isLibraryShowing();
}

void VeskAudioProcessorEditor::timerCallback()
{
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    refreshPerformanceCaptions();
    refreshPages();
    if (weak == nullptr)
        return;
    if (isLibraryShowing())
        libraryView->refreshMacros();
    refreshSoundTitle();
    refreshLowKeepMark();
    if (!isLibraryShowing() && glassWindow != nullptr)
        glassWindow->setLibraryOpen (false);
}

void VeskAudioProcessorEditor::refreshPages()
{
    // Play first, Source last, the shown page of the others between.
    static constexpr int order[] = { 0, 5, 3, 6, 1, 7, 2 };
    for (const int page : order)
        if (auto* plate = getPage (page);
            plate != nullptr && vesk::ui::editor::refreshedByTimer (page, page == currentPage))
            plate->refresh();
}

void VeskAudioProcessorEditor::refreshLowKeepMark()
{
    using namespace vesk_editor_tick;
    auto wanted = vesk::ui::editor::lowKeepMarkFor (currentPage, rawValue (processor, "drvOn"),
                                                    rawValue (processor, "drvLowKeep"));
    if (wanted == lowKeepMark)
        return;
    lowKeepMark = std::move (wanted);
    keyGlow.compositeDirty = true;
}

bool VeskAudioProcessorEditor::prepareControl (juce::Component* control)
{
    if (closing)
        return false;
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    if (!arbiter.prepareControl (control) || weak == nullptr)
        return false;
    if (layoutPending)
        layoutWindow();
    return true;
}

bool VeskAudioProcessorEditor::idle()
{
    return !closing && arbiter.idle();
}

bool VeskAudioProcessorEditor::beforeTyping()
{
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    dropTypedNotes();
    return weak != nullptr;
}

void VeskAudioProcessorEditor::hold (bool raise)
{
    arbiter.hold (raise);
}

void VeskAudioProcessorEditor::visibilityChanged()
{
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    renderer.applyTo (*this);
    if (weak != nullptr && !isVisible() && beforeTyping())
        prepareControl (nullptr);
}

void VeskAudioProcessorEditor::parentHierarchyChanged()
{
    renderer.applyTo (*this);
}

void VeskAudioProcessorEditor::focusLost (FocusChangeType)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != this && (focused == nullptr || !isParentOf (focused)) && beforeTyping())
        prepareControl (nullptr);
}
