#include "CavornReverbAudioProcessorEditor.h"

#include "EditorTexts.h"
#include "SpaceHints.h"

#include "products/cavorn/CavornNames.h"
#include "products/cavorn/FactoryPresets.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/Palette.h"
#include "shared/ui/editor/BackdropPainters.h"
#include "shared/ui/editor/BrandMark.h"
#include "shared/ui/editor/Motion.h"

#include <cmath>

using cavorn::ui::ExactKnob;
namespace texts = cavorn::ui::texts;

//==============================================================================
// A segment selector whose tooltip names the segment under the pointer.
class TabTipSelector : public vantor4::ui::CoordinatedSelector
{
public:
    TabTipSelector (juce::RangedAudioParameter& parameter, const juce::StringArray& labels, juce::StringArray tips)
        : CoordinatedSelector (parameter, labels, false, {}), segmentTips (std::move (tips)), count (labels.size())
    {
    }

    juce::String getTooltip() override
    {
        const auto p = getMouseXYRelative();
        if (p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight() && count > 0)
        {
            const int segment = juce::jlimit (0, count - 1, count * p.x / std::max (getWidth(), 1));
            if (segment < segmentTips.size() && segmentTips[segment].isNotEmpty())
                return segmentTips[segment];
        }
        return CoordinatedSelector::getTooltip();
    }

private:
    juce::StringArray segmentTips;
    int count = 0;
};

namespace
{
constexpr float fadeMs = 280.0f;
constexpr juce::uint32 meterCavornAccent = 0xff86d4f2;

int s (double n, double k)
{
    return cavorn::ui::scaled (n, k);
}

const juce::String& knobTooltip (int index)
{
    static const juce::String* const tips[cavorn::ui::numEditorKnobs] = {
        &texts::predelayTip, &texts::sizeTip,    &texts::decayTip,  &texts::bloomTip,   &texts::duckTip,
        &texts::attackTip,   &texts::releaseTip, &texts::lowCutTip, &texts::highCutTip, &texts::loToneTip,
        &texts::hiToneTip,   &texts::widthTip,   &texts::mixTip,    &texts::outputTip
    };
    return *tips[index];
}

// (brightness × 1.55, at most 1) mixed 40 % toward the lightened colour.
juce::Colour glowColourFrom (juce::Colour c)
{
    const auto bright = c.withBrightness (std::min (1.0f, c.getBrightness() * 1.55f));
    return bright.interpolatedWith (LightField::lighten (c, 0.71428573f), 0.4f);
}

juce::Colour at (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8)juce::jlimit (0, 255, alpha));
}

void fillRadial (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Rectangle<float> area,
                 std::initializer_list<std::pair<double, juce::Colour>> stops)
{
    if (radius <= 0.0f || area.isEmpty())
        return;
    auto first = stops.begin()->second;
    auto last = (stops.end() - 1)->second;
    juce::ColourGradient gradient (first, centre, last, centre.translated (radius, 0.0f), true);
    for (auto it = stops.begin() + 1; it != stops.end() - 1; ++it)
        gradient.addColour (it->first, it->second);
    g.setGradientFill (gradient);
    g.fillRect (area);
}

bool fadeRunning (const vantor4::glass::ColourFade& f)
{
    return f.durationMs > 0.0f && f.durationMs > f.elapsedMs;
}
} // namespace

//==============================================================================
CavornReverbAudioProcessorEditor::CavornReverbAudioProcessorEditor (CavornReverbAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), tooltipHost (*this),
      userPresetMenu (p.makeUserPresetAdapter(), this),
      vblank (this, [this] { vblankFrame (vantor4::ui::FrameWatchdog::clockSeconds()); })
{
    reveal.staggerMs = 40.0f;
    reveal.durationMs = 280.0f;
    reveal.travel = 8.0f;
    reveal.state = 0;
    reveal.count = 1;

    setLookAndFeel (&lookAndFeel);

    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    auto& state = processor.apvts;

    // Buttons settle the others and act regardless; selectors and boxes act
    // only when settling succeeded.
    for (auto* b : { &slotA, &slotB, &copyButton, &freezeButton, &bypassButton, &lockButton, &optionsButton })
        b->beforeInteraction = [safe]
        {
            if (safe != nullptr)
                safe->settleControls (nullptr, false, false);
        };
    const auto settleFirst = [safe] { return safe != nullptr && safe->settleControls (nullptr, false, false); };
    syncBox.beforeInteraction = settleFirst;
    presetBox.beforeInteraction = settleFirst;

    // 5: space tabs
    if (auto* space = state.getParameter ("space"))
    {
        spaceTabs = std::make_unique<TabTipSelector> (*space, cavorn::spaceTags, texts::spaceTabTips);
        spaceTabs->beforeInteraction = settleFirst;
        spaceTabs->setTooltip (texts::spaceTabsTip);
        spaceTabs->setName ("SPACE");
        addAndMakeVisible (*spaceTabs);
    }

    // 6: preset box
    presetBox.addItem ("Default", 1);
    {
        juce::String heading;
        for (int row = 0; row < cavorn::numFactoryPresets; ++row)
        {
            const auto& preset = cavorn::kFactoryPresets[row];
            const juce::String bank (juce::CharPointer_UTF8 (preset.category));
            if (row == 0 || bank != heading)
            {
                presetBox.addSectionHeading (bank);
                heading = bank;
            }
            const juce::String name (juce::CharPointer_UTF8 (preset.name));
            if (name.isNotEmpty())
                presetBox.addItem (name, row + 2);
        }
    }
    presetBox.setSelectedId (1, juce::dontSendNotification);
    presetBox.setTooltip (texts::presetTip);
    presetBox.userMenu = &userPresetMenu;
    presetBox.itemIdBase = 10000;
    presetBox.beforeUserAction = [safe] { return safe != nullptr; };
    presetBox.onChange = [safe]
    {
        if (safe != nullptr)
            safe->presetSelectionChanged();
    };
    userPresetMenu.onPresetLoaded = [safe] (const juce::String&)
    {
        if (safe != nullptr)
            safe->userPresetShown = true;
    };
    addAndMakeVisible (presetBox);
    shownProgramIndex = processor.getCurrentProgram();
    syncPresetDisplay();

    // 7: A, B, COPY
    slotA.setClickingTogglesState (false);
    slotB.setClickingTogglesState (false);
    slotA.setTooltip (texts::aTip);
    slotB.setTooltip (texts::bTip);
    copyButton.setTooltip (texts::copyTip);
    slotA.onClick = [safe]
    {
        if (safe != nullptr)
            safe->processor.selectSlot (false);
    };
    slotB.onClick = [safe]
    {
        if (safe != nullptr)
            safe->processor.selectSlot (true);
    };
    copyButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->processor.copyActiveSlotToOther();
    };
    addAndMakeVisible (slotA);
    addAndMakeVisible (slotB);
    addAndMakeVisible (copyButton);

    // 8, 9: FREEZE and BYPASS
    freezeButton.setClickingTogglesState (true);
    freezeButton.setTooltip (texts::freezeTip);
    if (auto* freeze = state.getParameter ("freeze"))
        freezeAttachment = std::make_unique<juce::ButtonParameterAttachment> (*freeze, freezeButton, state.undoManager);
    else
        freezeButton.setEnabled (false); // unbound
    addAndMakeVisible (freezeButton);

    bypassButton.setClickingTogglesState (true);
    bypassButton.setTooltip (texts::bypassTip);
    if (auto* bypass = state.getParameter ("bypass"))
        bypassAttachment = std::make_unique<juce::ButtonParameterAttachment> (*bypass, bypassButton, state.undoManager);
    else
        bypassButton.setEnabled (false);
    addAndMakeVisible (bypassButton);

    // 10: decay contour view
    lightField = std::make_unique<LightField> (processor);
    lightField->beforeInteraction = [safe] { return safe != nullptr && safe->settleControls (nullptr, false, true); };
    lightField->mayInteract = [safe] { return safe != nullptr && !safe->settling; };
    addAndMakeVisible (*lightField);

    // 11: meters lie above the view
    addAndMakeVisible (inMeter);
    addAndMakeVisible (outMeter);

    // 12, 13: bar panel and the large knobs
    barPanel.paintOverlay = [safe] (juce::Graphics& g)
    {
        if (safe != nullptr)
            safe->paintPredelayStatus (g);
    };
    addAndMakeVisible (barPanel);
    for (int i = 0; i < 4; ++i)
        largeKnobs[(size_t)i] = makeKnob (i, barPanel);

    // 14: SYNC box
    {
        int id = 1;
        auto* sync = state.getParameter ("predelaySync");
        const auto names = sync != nullptr ? sync->getAllValueStrings() : juce::StringArray();
        for (const auto& name : names)
            syncBox.addItem (name, id++);
        syncBox.setTooltip (texts::syncTip);
        if (sync != nullptr)
            syncAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (*sync, syncBox, state.undoManager);
        else
            syncBox.setEnabled (false);
        barPanel.addAndMakeVisible (syncBox);
    }

    // 15: space card
    spaceCard = std::make_unique<SpaceCard> (state);
    spaceCard->beforeInteraction = [safe] (ExactKnob* knob)
    { return safe != nullptr && safe->settleControls (knob, true, false); };
    spaceCard->mayInteract = [safe] { return safe != nullptr && !safe->settling; };
    barPanel.addAndMakeVisible (*spaceCard);

    // 16: knob band
    for (int i = 0; i < 7; ++i)
        bandKnobs[(size_t)i] = makeKnob (cavorn::ui::duckKnob + i, *this);

    // 17: era tabs
    if (auto* era = state.getParameter ("era"))
    {
        eraTabs = std::make_unique<TabTipSelector> (*era, texts::eraTabLabels, texts::eraTabTips);
        eraTabs->beforeInteraction = settleFirst;
        eraTabs->setTooltip (texts::eraTabsTip);
        eraTabs->setName ("ERA");
        addAndMakeVisible (*eraTabs);
    }

    // 18: footer knobs
    for (int i = 0; i < 3; ++i)
        footerKnobs[(size_t)i] = makeKnob (cavorn::ui::widthKnob + i, *this);

    // 19, 20: LOCK and options
    lockButton.setClickingTogglesState (true);
    lockButton.setToggleState (processor.mixLock.load(), juce::dontSendNotification);
    lockButton.setTooltip (texts::lockTip);
    lockButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->processor.mixLock.store (safe->lockButton.getToggleState());
    };
    addAndMakeVisible (lockButton);

    optionsButton.setTooltip (texts::optionsTip);
    optionsButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->showOptionsMenu();
    };
    addAndMakeVisible (optionsButton);

    // 21, 22
    buildShortcuts();
    if (vantor4::ui::reduceVisualEffectsEnabled (tooltipHost.settings))
    {
        minFrameInterval = 0.03;
        lightField->setReducedEffects (true);
    }

    // 23
    applySpace ((int)rawValue ("space", 0.0f));

    // 24
    setWantsKeyboardFocus (true);
    setTitle (texts::accessibleTitle);
    setDescription (texts::accessibleDescription);

    // 25
    setResizable (true, true);
    setResizeLimits (cavorn::ui::EditorSize::minWidth, cavorn::ui::EditorSize::minHeight,
                     cavorn::ui::EditorSize::maxWidth, cavorn::ui::EditorSize::maxHeight);
    setSize (cavorn::ui::EditorSize::defaultWidth, cavorn::ui::EditorSize::defaultHeight);
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio (cavorn::ui::EditorSize::aspect);

    // 26
    reveal.count = 5;
    reveal.state = 1;

    // 27
    watchdog.isActive = [safe] { return safe != nullptr && safe->isEditorShowing(); };
    watchdog.onFrame = [safe] (float)
    {
        if (safe != nullptr)
            safe->onFrame();
    };
    watchdog.start();

    // 28
    applyReveal();
    revealing = reveal.state != 0;
}

CavornReverbAudioProcessorEditor::~CavornReverbAudioProcessorEditor()
{
    settleControls (nullptr, false, false);
    setLookAndFeel (nullptr);
}

std::unique_ptr<ExactKnob> CavornReverbAudioProcessorEditor::makeKnob (int index, juce::Component& parent)
{
    const auto& row = cavorn::ui::kEditorKnobs[index];

    // Fine-drag factor, snap window, detent value and double-click reset keep the kit's defaults.
    vantor4::ui::FeelSpec feel;
    feel.mode = row.mode;
    feel.step = row.step;
    feel.fineStep = row.fineStep;
    feel.reference = row.reference;
    feel.snapGrid = row.snapGrid;
    feel.detentWindow = row.detentWindow;
    feel.resetValue = row.defaultValue;

    auto knob = std::make_unique<ExactKnob> (processor.apvts, row.parameterID, row.caption, row.defaultValue, feel,
                                             row.utility);
    knob->configureValue (row.unit, knobTooltip (index));

    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    auto* raw = knob.get();
    knob->beforeInteraction = [safe, raw] { return safe != nullptr && safe->settleControls (raw, false, false); };
    knob->mayInteract = [safe] { return safe != nullptr && !safe->settling; };
    parent.addAndMakeVisible (*knob);
    return knob;
}

ExactKnob* CavornReverbAudioProcessorEditor::getKnob (int index) const noexcept
{
    if (index < 0 || index >= cavorn::ui::numEditorKnobs)
        return nullptr;
    if (index < 4)
        return largeKnobs[(size_t)index].get();
    if (index < cavorn::ui::widthKnob)
        return bandKnobs[(size_t)(index - 4)].get();
    return footerKnobs[(size_t)(index - cavorn::ui::widthKnob)].get();
}

float CavornReverbAudioProcessorEditor::rawValue (const char* parameterID, float fallback) const
{
    if (auto* value = processor.apvts.getRawParameterValue (parameterID))
        return value->load();
    return fallback;
}

//==============================================================================
void CavornReverbAudioProcessorEditor::visibilityChanged()
{
    if (isVisible())
    {
        rendererPreference.applyTo (*this);
        return;
    }

    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    settleControls (nullptr, false, false);
    if (safe != nullptr)
        rendererPreference.applyTo (*this);
}

void CavornReverbAudioProcessorEditor::parentHierarchyChanged()
{
    rendererPreference.applyTo (*this);
}

bool CavornReverbAudioProcessorEditor::isEditorShowing() const
{
    if (!isVisible())
        return false;
    if (auto* parent = getParentComponent())
        return parent->isShowing();
    auto* peer = getPeer();
    return peer != nullptr && !peer->isMinimised();
}

//==============================================================================
bool CavornReverbAudioProcessorEditor::settleControls (ExactKnob* except, bool keepCard, bool keepField)
{
    if (settling)
        return false;
    settling = true;

    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    for (int i = 0; i < cavorn::ui::numEditorKnobs; ++i)
    {
        auto* knob = getKnob (i);
        if (knob == nullptr || knob == except)
            continue;
        knob->settle();
        if (safe == nullptr)
            return false;
    }

    if (!keepCard && spaceCard != nullptr)
    {
        spaceCard->settle();
        if (safe == nullptr)
            return false;
    }

    if (!keepField && lightField != nullptr)
    {
        lightField->settle (true);
        if (safe == nullptr)
            return false;
    }

    settling = false;
    return true;
}

//==============================================================================
void CavornReverbAudioProcessorEditor::resized()
{
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    settleControls (nullptr, false, false);
    if (safe == nullptr)
        return;

    layout = cavorn::ui::computeEditorLayout (getWidth(), getHeight());
    const auto& l = layout;

    for (auto& knob : bandKnobs)
        knob->setScale (l.knobScale);
    for (auto& knob : footerKnobs)
        knob->setScale (l.knobScale);

    if (spaceTabs != nullptr)
        spaceTabs->setBounds (l.spaceTabs);
    presetBox.setBounds (l.presetBox);
    slotA.setBounds (l.slotA);
    slotB.setBounds (l.slotB);
    copyButton.setBounds (l.copy);
    bypassButton.setBounds (l.bypass);
    freezeButton.setBounds (l.freeze);

    lightField->scale = (float)std::max (l.k, 0.05);
    lightField->sideReserve = l.lightSideReserve;
    lightField->resized();
    if (safe == nullptr)
        return;
    lightField->setBounds (l.lightField);
    if (safe == nullptr)
        return;
    lightField->bottomReserve = l.lightBottomReserve;
    lightField->resized();
    if (safe == nullptr)
        return;

    barPanel.setBounds (l.barPanel);
    inMeter.setBounds (l.inMeter);
    outMeter.setBounds (l.outMeter);

    spaceCard->setBounds (l.spaceCard);
    spaceCard->scale = (float)l.k;
    for (auto& knob : spaceCard->knobs)
        knob->setScale (l.knobScale);
    spaceCard->resized();

    syncBox.setBounds (l.syncBox);
    for (size_t i = 0; i < largeKnobs.size(); ++i)
    {
        largeKnobs[i]->setScale (l.knobScale);
        largeKnobs[i]->setBounds (l.largeKnobs[i]);
    }

    for (size_t i = 0; i < bandKnobs.size(); ++i)
        bandKnobs[i]->setBounds (l.bandKnobs[i]);

    if (eraTabs != nullptr)
        eraTabs->setBounds (l.eraTabs);
    optionsButton.setBounds (l.options);
    footerKnobs[2]->setBounds (l.output);
    lockButton.setBounds (l.lock);
    footerKnobs[1]->setBounds (l.mix);
    footerKnobs[0]->setBounds (l.width);

    crossfading = false;
    repaint();
}

//==============================================================================
void CavornReverbAudioProcessorEditor::vblankFrame (double t)
{
    watchdog.lastPrimaryFrameSec = t;
    if (lastVBlankSeconds < 0.0 || t - lastVBlankSeconds >= minFrameInterval)
    {
        lastVBlankSeconds = t;
        onFrame();
    }
}

void CavornReverbAudioProcessorEditor::onFrame()
{
    if (!isEditorShowing())
        return;

    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);

    // 1
    const double now = vantor4::ui::FrameWatchdog::clockSeconds() * 1000.0; // the vertical blank's clock
    const float dt = lastFrameMs <= 0.0 ? 16.7f : (float)juce::jlimit (0.0, 100.0, now - lastFrameMs);
    lastFrameMs = now;

    // 2
    const int space = (int)rawValue ("space", 0.0f);
    if (space != currentSpace)
    {
        applySpace (space);
        if (safe == nullptr)
            return;
    }

    // 3: reveal
    {
        bool stepped = false;
        if (reveal.state == 1)
        {
            reveal.state = 2;
            stepped = true;
        }
        else if (reveal.state == 2)
        {
            reveal.elapsedMs += dt;
            const float total = std::max (520.0f, (float)(reveal.count - 1) * reveal.staggerMs + reveal.durationMs);
            if (reveal.elapsedMs >= total)
                reveal.state = 0;
            stepped = true;
        }

        if (stepped)
        {
            applyReveal();
            revealing = reveal.state == 2;
            repaint();
        }
        else if (revealing)
        {
            applyReveal();
            revealing = false;
            repaint();
        }
    }

    // 4: colour fades and the background crossfade
    {
        vantor4::glass::ColourFade* all[] = { &primaryFade, &secondaryFade, &tertiaryFade };
        bool anyRunning = false;
        for (auto* f : all)
            anyRunning = anyRunning || fadeRunning (*f);

        if (anyRunning || coloursFading)
        {
            for (auto* f : all)
                if (fadeRunning (*f))
                    f->elapsedMs = std::min (f->elapsedMs + dt, f->durationMs);

            if (crossfading)
            {
                crossfadeElapsed += dt;
                if (crossfadeElapsed >= fadeMs)
                    crossfading = false;
            }

            coloursFading = false;
            for (auto* f : all)
                coloursFading = coloursFading || fadeRunning (*f);
            if (!coloursFading)
                cavornLookShown = spaceIsCavorn;
            applyPalette();
            if (safe == nullptr)
                return;
        }
    }

    // 5, 6
    updatePredelaySync();
    if (safe == nullptr)
        return;
    updateStoredStates();
    if (safe == nullptr)
        return;

    // 7
    lightField->advanceFrame();
    if (safe == nullptr)
        return;

    // 8
    followProcessor();
}

void CavornReverbAudioProcessorEditor::updatePredelaySync()
{
    const auto status = cavorn::ui::computePredelaySync ((int)rawValue ("predelaySync", 0.0f),
                                                         processor.lastHostBpm.load(), rawValue ("predelay", 20.0f));
    if (status.differsFrom (predelayStatus))
    {
        predelayStatus = status;
        barPanel.repaint();
    }

    largeKnobs[cavorn::ui::predelayKnob]->setStored (predelayStatus.active, texts::predelaySyncStored);
}

void CavornReverbAudioProcessorEditor::updateStoredStates()
{
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    const bool duckOff = rawValue ("duckAmount", 0.0f) <= 0.0f;
    bandKnobs[cavorn::ui::attackKnob - 4]->setStored (duckOff, texts::attackStored);
    if (safe == nullptr)
        return;
    bandKnobs[cavorn::ui::releaseKnob - 4]->setStored (duckOff, texts::releaseStored);
}

int CavornReverbAudioProcessorEditor::presetChangeCount() const
{
    return processor.sharedName.restoreCount.load() + processor.sharedName.selectCount.load();
}

void CavornReverbAudioProcessorEditor::followProcessor()
{
    for (auto* selector :
         { static_cast<vantor4::ui::CoordinatedSelector*> (spaceTabs.get()),
           static_cast<vantor4::ui::CoordinatedSelector*> (eraTabs.get()), spaceCard->intervalSelector.get() })
        if (selector != nullptr)
            selector->animateHighlight();

    inMeter.peakDb = processor.engine.inputPeakDb.load (std::memory_order_relaxed);
    inMeter.rmsDb = processor.engine.inputRmsDb.load (std::memory_order_relaxed);
    outMeter.peakDb = processor.engine.outputPeakDb.load (std::memory_order_relaxed);
    outMeter.rmsDb = processor.engine.outputRmsDb.load (std::memory_order_relaxed);
    inMeter.advance();
    outMeter.advance();

    const bool usingB = processor.usingB.load();
    if (slotA.getToggleState() == usingB)
    {
        slotA.setToggleState (!usingB, juce::dontSendNotification);
        slotB.setToggleState (usingB, juce::dontSendNotification);
    }

    const bool locked = processor.mixLock.load();
    if (lockButton.getToggleState() != locked)
        lockButton.setToggleState (locked, juce::dontSendNotification);

    if (presetChangeCount() != lastSeenPresetChange)
    {
        shownProgramIndex = processor.getCurrentProgram();
        syncPresetDisplay();
    }

    const int program = processor.getCurrentProgram();
    if (program != shownProgramIndex)
    {
        shownProgramIndex = program;
        userPresetMenu.clearCurrentName();
        userPresetShown = false;
        presetBox.setSelectedId (program + 1, juce::dontSendNotification);
    }
}

//==============================================================================
void CavornReverbAudioProcessorEditor::applySpace (int space)
{
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    const int previous = currentSpace;
    const bool wasCavorn = previous >= 0 && (previous & 7) == cavorn::ui::cavornSpace;

    currentSpace = space;
    spaceIsCavorn = (space & 7) == cavorn::ui::cavornSpace;
    const auto palette = cavorn::ui::spacePalette (space);

    if (previous < 0)
    {
        primaryFade.snapTo (palette.primary);
        secondaryFade.snapTo (palette.secondary);
        tertiaryFade.snapTo (palette.tertiary);
        cavornLookShown = spaceIsCavorn;
        if (backgroundValid)
            renderBackground (currentBackground, palette.primary, palette.tertiary, cavornLookShown);
    }
    else
    {
        const auto a0 = primaryFade.current();
        const auto t0 = tertiaryFade.current();
        if (spaceIsCavorn && !cavornLookShown)
            tertiaryFade.snapTo (a0); // the violet rises from the current accent

        primaryFade.fadeTo (palette.primary, fadeMs);
        secondaryFade.fadeTo (palette.secondary, fadeMs);
        tertiaryFade.fadeTo (spaceIsCavorn ? palette.tertiary : palette.primary, fadeMs);
        cavornLookShown = cavornLookShown || wasCavorn || spaceIsCavorn;
        coloursFading = true;

        if (backgroundValid)
        {
            renderBackground (previousBackground, a0, t0, wasCavorn);
            renderBackground (currentBackground, palette.primary, palette.tertiary, spaceIsCavorn);
            crossfadeElapsed = 0.0f;
            crossfading = true;
        }
    }

    spaceCard->setSpace (space);
    if (safe == nullptr)
        return;

    applySpaceHints (space);
    if (safe == nullptr)
        return;

    applyPalette();
}

void CavornReverbAudioProcessorEditor::applySpaceHints (int space)
{
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    const auto hints = cavorn::ui::spaceHintsFor (space);
    auto* bloom = largeKnobs[cavorn::ui::bloomKnob].get();
    auto* size = largeKnobs[cavorn::ui::sizeKnob].get();
    auto* decay = largeKnobs[cavorn::ui::decayKnob].get();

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
    for (int i = 0; i < cavorn::ui::numEditorKnobs; ++i)
        getKnob (i)->setAccent (a);

    lightField->palette = { a, b, c };
    lightField->cavornLook = cavornLookShown;

    const auto meterAccent = cavornLookShown ? juce::Colour (meterCavornAccent) : a;
    inMeter.setAccent (meterAccent);
    outMeter.setAccent (meterAccent);
    repaint();
}

//==============================================================================
float CavornReverbAudioProcessorEditor::revealAlpha (int group) const
{
    if (reveal.state == 0)
        return 1.0f;
    if (reveal.state == 1)
        return 0.0f;
    const float delay = (float)std::min (reveal.count - 1, group) * reveal.staggerMs;
    return vantor4::glass::easeMotion ((reveal.elapsedMs - delay) / reveal.durationMs);
}

void CavornReverbAudioProcessorEditor::applyRevealTo (juce::Component& c, int group, bool withOffset)
{
    const float alpha = revealAlpha (group);
    c.setAlpha ((float)juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)) / 255.0f);
    if (!withOffset)
        return;

    float offset = 0.0f;
    if (reveal.state == 1)
        offset = reveal.travel;
    else if (reveal.state == 2)
        offset = (1.0f - alpha) * reveal.travel;
    c.setTransform (offset <= 0.01f ? juce::AffineTransform() : juce::AffineTransform::translation (0.0f, offset));
}

void CavornReverbAudioProcessorEditor::applyReveal()
{
    if (spaceTabs != nullptr)
        applyRevealTo (*spaceTabs, 0, true);
    for (auto* c : std::initializer_list<juce::Component*>{ &presetBox, &slotA, &slotB, &copyButton, &freezeButton,
                                                            &bypassButton })
        applyRevealTo (*c, 0, true);

    applyRevealTo (inMeter, 1, false);
    applyRevealTo (outMeter, 1, false);
    const float alpha1 = revealAlpha (1);
    const float light = juce::jlimit (0.0f, 1.0f, reveal.progress() * alpha1);
    const float text = juce::jlimit (0.0f, 1.0f, alpha1);
    if (std::abs (light - lightField->revealLight) > 0.002f || std::abs (text - lightField->revealText) > 0.002f)
        lightField->idleFrames = 0;
    lightField->revealLight = light;
    lightField->revealText = text;

    applyRevealTo (barPanel, 2, true);
    for (auto& knob : bandKnobs)
        applyRevealTo (*knob, 3, true);

    if (eraTabs != nullptr)
        applyRevealTo (*eraTabs, 4, true);
    for (auto& knob : footerKnobs)
        applyRevealTo (*knob, 4, true);
    applyRevealTo (lockButton, 4, true);
    applyRevealTo (optionsButton, 4, true);
}

//==============================================================================
void CavornReverbAudioProcessorEditor::presetSelectionChanged()
{
    const int n = presetBox.getSelectedId();
    if (n < 1)
        return;

    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    settleControls (nullptr, false, false);
    if (safe == nullptr)
        return;

    const bool wasUserPreset = userPresetShown;
    userPresetShown = false;
    const int current = processor.getCurrentProgram();

    if (wasUserPreset)
    {
        // Re-choosing the program that was current before a user preset was
        // loaded applies it again; the host ignores a change to the current program.
        if (n != current + 1)
            processor.setCurrentProgram (n - 1);
        else if (n > 1)
            processor.applyFactoryPreset (n - 2, processor.mixLock.load());
    }
    else
    {
        processor.setCurrentProgram (n - 1);
    }

    if (safe != nullptr)
        processor.sharedName.selectFactory (n - 1);
}

void CavornReverbAudioProcessorEditor::syncPresetDisplay()
{
    lastSeenPresetChange = presetChangeCount();
    const auto snapshot = processor.sharedName.get();

    userPresetMenu.syncCurrentName();
    userPresetShown = snapshot.userName.isNotEmpty();

    const int current = processor.getCurrentProgram();
    const int index = snapshot.factoryIndex;
    if (userPresetShown)
        presetBox.showPresetName (snapshot.userName, 0, false);
    else if (index < 0 || index >= processor.getNumPrograms() || index == current)
        presetBox.setSelectedId (current + 1, juce::dontSendNotification);
    else
        presetBox.showPresetName (processor.getProgramName (index), index + 1, true);
}

//==============================================================================
void CavornReverbAudioProcessorEditor::showOptionsMenu()
{
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    juce::PopupMenu menu;
    tooltipHost.addOptionsSection (menu);
    tooltipHost.addReduceEffectsOption (menu,
                                        [safe] (bool on)
                                        {
                                            if (safe == nullptr)
                                                return;
                                            safe->minFrameInterval = on ? 0.03 : 0.0125;
                                            safe->lightField->setReducedEffects (on);
                                        });
    tooltipHost.addShortcutsItem (menu,
                                  [safe]
                                  {
                                      if (safe != nullptr)
                                          safe->showShortcutGuide();
                                  });
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton).withMinimumWidth (160));
}

//==============================================================================
void CavornReverbAudioProcessorEditor::buildShortcuts()
{
    shortcuts.addStandardControls();

    const bool proTools = juce::PluginHostType().isProTools();
    shortcuts.currentSection = "DECAY CONTOUR";
    const auto info = [this] (const juce::String& keys, const juce::String& description)
    { shortcuts.add ({}, keys, description, nullptr); };
    info ("Drag node", "Decay ratio for that band, anchored under the pointer");
    info (proTools ? "CMD + drag" : "SHIFT + drag", "Fine adjust, 10x finer");
    info ("Wheel over a band", "Decay ratio in x1.10 steps; SHIFT = x1.02");
    info ("Double-click node", "Reset that band to x1.00");
    info ("LEFT / RIGHT", "Select a fixed frequency band");
    info ("UP / DOWN", "Step the selected ratio; SHIFT = fine");
    info ("RETURN / value click", "Type the exact ratio; seconds are derived from master DECAY");
    info ("ESC", "Cancel the draft or clear the band selection");

    shortcuts.currentSection = "CAVORN REVERB";
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    shortcuts.addKey (juce::KeyPress ('a'), "Toggle A/B compare",
                      [safe]
                      {
                          if (safe == nullptr)
                              return;
                          safe->settleControls (nullptr, false, false);
                          if (safe != nullptr)
                              safe->processor.selectSlot (!safe->processor.usingB.load());
                      });
    const auto toggle = [safe] (vantor4::ui::CoordinatedButton CavornReverbAudioProcessorEditor::*button)
    {
        return [safe, button]
        {
            if (safe == nullptr)
                return;
            safe->settleControls (nullptr, false, false);
            if (safe == nullptr)
                return;
            auto& b = (*safe).*button;
            b.setToggleState (!b.getToggleState(), juce::sendNotificationSync);
        };
    };
    shortcuts.addKey (juce::KeyPress ('f'), "Toggle FREEZE", toggle (&CavornReverbAudioProcessorEditor::freezeButton));
    shortcuts.addKey (juce::KeyPress ('b'), "Toggle bypass", toggle (&CavornReverbAudioProcessorEditor::bypassButton));
    info ("?", "Open this shortcut sheet");
    info ("ESC", "Close the sheet");
}

void CavornReverbAudioProcessorEditor::showShortcutGuide()
{
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    settleControls (nullptr, false, false);
    if (safe == nullptr)
        return;

    vantor4::ui::showShortcutSheet (shortcutSheet, *this, shortcuts);
}

bool CavornReverbAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        return false;

    if (shortcutSheet != nullptr && shortcutSheet->isVisible())
    {
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            shortcutSheet->dismiss();
            return true;
        }
        return false;
    }

    if (key.getTextCharacter() == '?')
    {
        showShortcutGuide();
        return true;
    }

    const auto lower = [] (int code)
    { return code < 256 ? (int)juce::CharacterFunctions::toLowerCase ((juce::juce_wchar)code) : code; };
    for (const auto& row : shortcuts.entries)
    {
        if (!row.action)
            continue;
        for (const auto& press : row.keyPresses)
        {
            const bool modsEqual = press.getModifiers() == key.getModifiers();
            const auto a = press.getTextCharacter(), b = key.getTextCharacter();
            const bool textEqual = a == b || a == 0 || b == 0;
            const int ca = press.getKeyCode(), cb = key.getKeyCode();
            const bool codeEqual = ca == cb || (ca < 256 && cb < 256 && lower (ca) == lower (cb));
            if (modsEqual && textEqual && codeEqual)
            {
                const auto action = row.action;
                action();
                return true;
            }
        }
    }
    return false;
}

//==============================================================================
void CavornReverbAudioProcessorEditor::ensureBackgroundImages (float r)
{
    const int w = std::max (1, (int)std::ceil ((float)getWidth() * r));
    const int h = std::max (1, (int)std::ceil ((float)getHeight() * r));
    if (backgroundValid && backgroundScale == r && currentBackground.getWidth() == w &&
        currentBackground.getHeight() == h)
        return;

    backgroundScale = r;
    previousBackground = juce::Image (juce::Image::ARGB, w, h, true);
    currentBackground = juce::Image (juce::Image::ARGB, w, h, true);
    backgroundValid = true;
    crossfading = false;
    renderBackground (currentBackground, primaryFade.current(), tertiaryFade.current(), cavornLookShown);
}

void CavornReverbAudioProcessorEditor::renderBackground (juce::Image& image, juce::Colour primary,
                                                         juce::Colour tertiary, bool cavornLook)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    if (W <= 0.0f || H <= 0.0f || !image.isValid())
        return;

    image.clear (image.getBounds());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (backgroundScale));
    const float k = (float)layout.k;
    const juce::Rectangle<float> all (0.0f, 0.0f, W, H);

    vantor4::glass::paintBackdrop (g, all, primary,
                                   { 0.03f, 0.15f, 0.06f, 0.06f, 0.0f, 0.0f, 0.0f, 0.5f, 0.62f, 0.11f }, 1.0f);

    if (cavornLook)
    {
        const auto glow = glowColourFrom (tertiary);
        const juce::Point<float> centre (0.62f * W, 0.22f * H);
        const float m = std::max (W, H);
        fillRadial (g, centre, 0.4f * m, all,
                    { { 0.0, at (glow, 22) },
                      { 0.2, at (glow, 13) },
                      { 0.4, at (glow, 5) },
                      { 0.56, at (glow, 3) },
                      { 0.7, at (glow, 0) },
                      { 1.0, at (glow, 0) } });
        const auto square = juce::Rectangle<float> (0.32f * m, 0.32f * m).withCentre (centre).getIntersection (all);
        fillRadial (g, centre, 0.16f * m, square,
                    { { 0.0, at (glow, 23) },
                      { 0.3, at (glow, 14) },
                      { 0.6, at (glow, 5) },
                      { 0.85, at (glow, 1) },
                      { 1.0, at (glow, 0) } });
    }

    const auto mix = glowColourFrom (primary);
    const auto warm = vantor4::glass::tintWithWarmAccent (primary, mix);

    if (!layout.display.isEmpty())
        vantor4::glass::paintBackdrop (g, layout.display.toFloat(), primary,
                                       { 0.0f, 0.0f, 0.0f, 0.06f, 0.085f, 0.0f, 0.0f, 0.5f, 0.3f, 0.0f }, 1.0f);
    {
        auto strip = layout.meterStrip.toFloat();
        strip.setHeight (std::max (0.0f, strip.getHeight() - 196.0f * k));
        if (!strip.isEmpty())
            vantor4::glass::paintBackdrop (g, strip, primary,
                                           { 0.0f, 0.0f, 0.0f, 0.06f, 0.08f, 0.0f, 0.0f, 0.5f, 0.3f, 0.0f }, 1.0f);
    }

    const auto plot = lightField->plotArea.translated ((float)lightField->getX(), (float)lightField->getY());
    if (!lightField->plotArea.isEmpty())
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (layout.middle);
        for (const auto& band : cavorn::ui::kDecayBands)
        {
            const float x = lightField->xForFrequency (band.nodeFrequency) + (float)lightField->getX();
            juce::ColourGradient gradient (at (warm, 0), x - 34.0f * k, 0.0f, at (warm, 0), x + 34.0f * k, 0.0f, false);
            gradient.addColour (0.28, at (mix.interpolatedWith (warm, 0.6f), 4));
            gradient.addColour (0.5, at (mix, 6));
            gradient.addColour (0.72, at (mix.interpolatedWith (warm, 0.6f), 4));
            g.setGradientFill (gradient);
            g.fillRect (juce::Rectangle<float> (x - 34.0f * k, plot.getY() + 4.0f, 68.0f * k, plot.getHeight() - 8.0f));
        }

        const juce::Rectangle<float> labelRects[] = {
            { plot.getX() + 18.0f * k, plot.getY() + 12.0f * k, 224.0f * k, 62.0f * k },
            { plot.getRight() - 18.0f * k - 224.0f * k, plot.getY() + 12.0f * k, 224.0f * k, 62.0f * k },
        };
        for (const auto& r : labelRects)
        {
            const float radius = 0.85f * r.getWidth();
            fillRadial (g, r.getCentre(), radius, r.expanded (radius),
                        { { 0.0, at (mix, 18) },
                          { 0.22, at (mix.interpolatedWith (warm, 0.3f), 11) },
                          { 0.45, at (mix.interpolatedWith (warm, 0.7f), 4) },
                          { 0.7, at (warm, 0) },
                          { 1.0, at (warm, 0) } });
        }

        fillRadial (g, { plot.getCentreX(), plot.getY() + 0.3f * plot.getHeight() }, 0.5f * plot.getHeight(),
                    plot.withHeight (0.62f * plot.getHeight()),
                    { { 0.0, at (mix, 17) },
                      { 0.22, at (mix.interpolatedWith (warm, 0.3f), 10) },
                      { 0.4, at (mix.interpolatedWith (warm, 0.7f), 5) },
                      { 0.55, at (warm, 3) },
                      { 0.72, at (warm, 0) },
                      { 1.0, at (warm, 0) } });
    }

    vantor4::glass::paintVignette (g, all, 0.14f);
    vantor4::glass::paintGrain (g, all, 0.008f);
}

void CavornReverbAudioProcessorEditor::paint (juce::Graphics& g)
{
    const float r = juce::jlimit (1.0f, 3.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    ensureBackgroundImages (r);

    const auto& l = layout;
    const float k = (float)l.k;
    const auto sk = [&l] (double n) { return s (n, l.k); };

    g.fillAll (vantor4::glass::palette::window);
    g.setColour (vantor4::glass::palette::ink);
    g.fillRect (l.middle);

    const float p = reveal.progress();
    if (backgroundValid && p > 0.001f)
    {
        if (crossfading)
        {
            const float c = vantor4::glass::easeMotion (crossfadeElapsed / fadeMs);
            g.setOpacity ((1.0f - c) * p);
            vantor4::glass::drawImageAtScale (g, previousBackground, backgroundScale);
            g.setOpacity (c * p);
            vantor4::glass::drawImageAtScale (g, currentBackground, backgroundScale);
        }
        else
        {
            g.setOpacity (p);
            vantor4::glass::drawImageAtScale (g, currentBackground, backgroundScale);
        }
        g.setOpacity (1.0f);
    }

    for (int y : { l.header.getBottom(), l.knobBand.getY(), l.footer.getY() })
    {
        g.setColour (at (vantor4::glass::palette::rim, 230));
        g.fillRect (0, y, getWidth(), 1);
        g.setColour (at (juce::Colours::white, 14));
        g.fillRect (0, y + 1, getWidth(), 1);
    }

    // Header brand and title (reveal group 0).
    {
        const float q = revealAlpha (0);
        const float N = std::max (0.0f, (float)l.header.getHeight() - 16.0f * k);
        const float x0 = (float)l.header.getX() + 14.0f * k;
        const float y0 = (float)l.header.getY() + 8.0f * k;
        float offset = 0.0f;
        const auto& mark = vantor4::glass::brandMarkImage();
        if (mark.isValid() && q > 0.001f)
        {
            const float m = std::min (N, 22.0f * k);
            const float w = (float)mark.getWidth() * m / (float)mark.getHeight();
            g.setOpacity (0.9f * q);
            vantor4::glass::drawBrandMark (g, { x0, y0 + N / 2.0f - m / 2.0f, w, m }, juce::Justification::centredLeft);
            g.setOpacity (1.0f);
            offset = 10.0f * k + w;
        }
        g.setColour (at (vantor4::glass::palette::textMuted, juce::roundToInt (q * 255.0f)));
        g.setFont (vantor4::glass::makeKernedFont (10.0f * k, 0.28f, true));
        g.drawText (texts::headerTitle, juce::Rectangle<float> (x0 + offset, y0, 224.0f * k - offset - 6.0f, N),
                    juce::Justification::centredLeft, true);
    }

    // Divider between the ducking knobs and the filter and tone knobs.
    {
        const auto& band = l.knobBand;
        const int x = band.getX() + band.getWidth() * 3 / 7;
        const int top = band.getY() + 10, bottom = band.getBottom() - 10;
        if (bottom > top)
        {
            g.setColour (juce::Colour (0xff1a1e25));
            g.fillRect (x, top, 1, bottom - top);
        }
    }

    // Footer brand mark (reveal group 4).
    {
        const float q = revealAlpha (4);
        if (reveal.state != 1 && q > 0.001f)
        {
            const auto& f = l.footer;
            const int inner = f.getWidth() - 2 * sk (14);
            const int slot = std::min (inner, sk (90));
            const int pad = std::min (slot, sk (6));
            const juce::Rectangle<float> area ((float)(f.getX() + sk (14) + inner - slot + pad),
                                               (float)(f.getY() + sk (6)), (float)(slot - pad),
                                               (float)(f.getHeight() - 2 * sk (6)));
            g.setOpacity (0.9f * q);
            vantor4::glass::drawBrandMark (g, area, juce::Justification::centredRight);
            g.setOpacity (1.0f);
        }
    }
}

void CavornReverbAudioProcessorEditor::paintPredelayStatus (juce::Graphics& g)
{
    const double k = layout.k;
    const auto row = layout.labelRow;
    const float height = std::max (10.5f * (float)k, 9.5f);

    g.setFont (vantor4::glass::makeKernedFont (height, 0.08f, true));
    g.setColour (vantor4::glass::palette::textSoft);
    g.drawText (texts::predelaySyncHeading, juce::Rectangle<int> (row.getX(), row.getY(), s (104, k), row.getHeight()),
                juce::Justification::centredLeft, false);

    g.setFont (vantor4::glass::makeFont (height, true));
    g.setColour (cavorn::ui::predelayStatusColour (predelayStatus));
    g.drawText (
        cavorn::ui::predelayStatusText (predelayStatus),
        juce::Rectangle<int> (row.getX() + s (230, k), row.getY(), row.getWidth() - s (230, k), row.getHeight()),
        juce::Justification::centredRight, false);
}

//==============================================================================
void CavornReverbAudioProcessorEditor::BarPanel::paint (juce::Graphics& g)
{
    const float r = juce::jlimit (1.0f, 3.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int w = std::max (1, (int)std::ceil ((float)getWidth() * r));
    const int h = std::max (1, (int)std::ceil ((float)getHeight() * r));

    if (!cache.isValid() || cacheScale != r || cache.getWidth() != w || cache.getHeight() != h)
    {
        cacheScale = r;
        cache = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics ig (cache);
        ig.addTransform (juce::AffineTransform::scale (r));

        const float W = (float)getWidth(), H = (float)getHeight();
        juce::Path panel;
        panel.addRoundedRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f, 16.0f);
        juce::DropShadow (at (juce::Colours::black, 115), 18, { 0, 6 }).drawForPath (ig, panel);
        ig.setColour (vantor4::glass::palette::panel);
        ig.fillPath (panel);
        {
            juce::Graphics::ScopedSaveState save (ig);
            ig.reduceClipRegion (panel);
            ig.setColour (at (juce::Colours::white, 20));
            ig.drawLine (11.7f, 1.8f, W - 11.7f, 1.8f, 1.0f);
            ig.setColour (at (juce::Colours::white, 8));
            ig.drawLine (11.7f, 2.8f, W - 11.7f, 2.8f, 1.0f);
            ig.setColour (at (juce::Colours::black, 46));
            ig.drawLine (11.7f, H - 2.0f, W - 11.7f, H - 2.0f, 1.0f);
        }
        ig.setColour (at (vantor4::glass::palette::rim, 230));
        ig.strokePath (panel, juce::PathStrokeType (1.0f));
    }

    vantor4::glass::drawImageAtScale (g, cache, r);
    if (paintOverlay)
        paintOverlay (g);
}
