/*
 * Builds the bus page: binds knobs and buttons to processor parameters, wires the header callbacks
 * and keeps the preset box in step with the processor. Actions that replace many settings at once,
 * such as an A/B switch or a preset load, first call finishInteraction so that no knob is still
 * being handled. That call, or the processor call after it, may destroy the view, so these
 * callbacks hold a SafePointer and test it again. Tables at the top supply texts and parameter ids
 * by index, so their order must match the control arrays.
 */
#include "products/fennock/ui/BusView.h"

#include "products/fennock/FennockSummingAudioProcessor.h"

// The bus page's controls and their wiring.

namespace fennock
{
namespace
{
vantor4::ui::FeelSpec feel (double step, double fine, double grid, double detentWindow)
{
    vantor4::ui::FeelSpec f;
    f.mode = vantor4::ui::FeelSpec::offset;
    f.step = step;
    f.fineStep = fine;
    f.snapGrid = grid;
    f.detentWindow = detentWindow;
    return f;
}

// Percent knobs move by 5, or 1 when fine, with no grid or detent. The decibel knobs below move by
// 0.5, or 0.1 when fine, with a grid of 1 and a detent window of 0.35.
const auto percent = feel (5.0, 1.0, 0.0, 0.0);
const auto decibels = feel (0.5, 0.1, 1.0, 0.35);

struct EqRow
{
    const char* id;
    const char* caption;
    const char* tooltip;
};

// Row i configures eqKnobs[i], so the order here is the left-to-right order on the page. The
// literals are split after \xb1 because a hex escape takes in all hex digits that follow; joined
// up, the 6 would become part of the escape.
const EqRow eqRows[] = {
    { "eq_low", "LOW 45 HZ",
      "LOW 45 HZ \xe2\x80\x94 wide low shelf; \xc2\xb1"
      "6 dB. Double-click resets" },
    { "eq_lowmid", "LOW MIDS 550",
      "LOW MIDS 550 \xe2\x80\x94 wide bell at 550 Hz; \xc2\xb1"
      "6 dB. Double-click resets" },
    { "eq_highmid", "HIGH MIDS 3K",
      "HIGH MIDS 3K \xe2\x80\x94 wide bell at 3 kHz; \xc2\xb1"
      "6 dB. Double-click resets" },
    { "eq_air", "AIR 22K",
      "AIR 22K \xe2\x80\x94 air shelf voiced at 22 kHz; \xc2\xb1"
      "6 dB. Double-click resets" },
};

// Both tables follow the order of powers: EQ, PUSH, SPACE, WIDTH. This differs from the knob order
// on the page, where WIDTH comes before SPACE.
const char* const moduleWords[] = { "eq", "push", "space", "width" };
const char* const powerTooltips[] = {
    "EQ \xe2\x80\x94 module in or out of the chain; bypass glides to an exact null, click-free",
    "PUSH \xe2\x80\x94 module in or out of the chain; bypass glides to an exact null, click-free",
    "SPACE \xe2\x80\x94 module in or out of the chain; bypass glides to an exact null, click-free",
    "WIDTH \xe2\x80\x94 module in or out; off is an exact bypass, the phase-safety switch",
};
} // namespace

BusView::BusView (FennockSummingAudioProcessor& p)
    : processor (p), rack (p, LaneRack::Kind::Bus),
      allsatKnob (p.parameters, "allsat", "ALL SATURATION", 100.0, percent, true),
      mixKnob (p.parameters, "mix", "MIX", 100.0, percent, true),
      pushKnob (p.parameters, "push", "PUSH", 0.0, percent, false),
      widthKnob (p.parameters, "width", "WIDTH", 0.0, percent, false),
      spaceKnob (p.parameters, "space", "SPACE", 0.0, percent, false),
      outputKnob (p.parameters, "busout", "OUTPUT", 0.0, decibels, false), userPresets (p.makeUserPresetAdapter(), this)
{
    for (size_t i = 0; i < eqKnobs.size(); ++i)
    {
        eqKnobs[i] =
            std::make_unique<widgets::ExactKnob> (p.parameters, eqRows[i].id, eqRows[i].caption, 0.0, decibels, false);
        eqKnobs[i]->getSlider().setTextValueSuffix (" dB");
        eqKnobs[i]->setTooltip (eqRows[i].tooltip);
    }
    allsatKnob.setTooltip (
        "ALL SATURATION \xe2\x80\x94 scales every Channel's Tone and the bus amp; 0-200 %, 0 = bit-clean");
    mixKnob.setTooltip ("MIX \xe2\x80\x94 parallel blend of the whole Bus chain; 0-100 %. Double-click = 100 %");
    pushKnob.setTooltip (
        "PUSH \xe2\x80\x94 opto bus glue; slow attack, fast release, capped at 3 dB. 0 = exact bypass");
    widthKnob.setTooltip (
        "WIDTH \xe2\x80\x94 side-only expansion above the 130 Hz mono floor; caps at 130 %. 0 = exact "
        "bypass");
    spaceKnob.setTooltip ("SPACE \xe2\x80\x94 split-band harmonics; even warmth low, odd presence high. Seeded per "
                          "instance, recall-safe");
    outputKnob.setTooltip ("OUTPUT \xe2\x80\x94 bus output trim; \xc2\xb1"
                           "12 dB. Double-click resets");
    for (auto* knob : { &pushKnob, &widthKnob, &spaceKnob })
        knob->getSlider().setTextValueSuffix (" %");
    outputKnob.getSlider().setTextValueSuffix (" dB");

    phaseCell.setTooltip (
        "PHASE \xe2\x80\x94 stereo correlation of the bus output; +1 mono-safe, 0 wide, below 0 phase "
        "trouble");
    levelCell.setTooltip ("LEVEL \xe2\x80\x94 the summed level arriving at the Bus, pre-master; ticks at -24 / -12 / 0 "
                          "dBFS");
    busMeter.setTooltip (
        "PRE MASTER \xe2\x80\x94 the summed level into the Bus, over the 0 to -120 dBFS bars with peak "
        "hold");

    for (size_t i = 0; i < powers.size(); ++i)
    {
        powers[i].setTooltip (powerTooltips[i]);
        // The id is the module word plus a suffix, for example "eq" gives "eq_on". An unknown id
        // leaves the attachment empty and the button unbound.
        if (auto* parameter = p.parameters.getParameter (juce::String (moduleWords[i]) + "_on"))
            powerAttachments[i] = std::make_unique<juce::ButtonParameterAttachment> (*parameter, powers[i]);
    }
    floodSwitch.setTooltip ("FLOOD \xe2\x80\x94 flips Push into an upward expander; lifts up to " +
                            juce::String (4.2, 1) + " dB (" + juce::String (3) + " dB of expansion plus up to " +
                            juce::String (1.2, 1) + " dB on transient edges) instead of gluing down. Click-free");
    if (auto* flood = p.parameters.getParameter ("flood"))
        floodAttachment = std::make_unique<juce::ButtonParameterAttachment> (*flood, floodSwitch);
    floodValue = p.parameters.getRawParameterValue ("flood");

    groupChip.setTooltip (
        "GROUP \xe2\x80\x94 this Bus's console (1-8); Channels in the group appear below. The menu also "
        "holds OPTIONS");
    modeSwitch.setTooltip ("MODE \xe2\x80\x94 CHANNEL on every track, BUS on the master; one Bus per group");
    abButton.setTooltip ("A/B \xe2\x80\x94 switches between two setting slots; the label shows the live slot");
    copyButton.setTooltip ("COPY \xe2\x80\x94 copies the live settings onto the other A/B slot");
    presetBox.setTooltip (
        "PRESETS \xe2\x80\x94 factory Bus jobs (module lamps forced on, FLOOD off) and your own saved "
        "Bus settings; save, rename and delete your own from this menu");
    // The switch is put in its bus position before onChange is assigned, so this set-up cannot
    // reach processor.setMode.
    modeSwitch.setMode (true);
    modeSwitch.position = 1.0f;

    juce::Component::SafePointer<BusView> safe (this);
    modeSwitch.onChange = [this] (bool bus) { processor.setMode (bus ? 1 : 0); };
    connectGroupChip (groupChip, processor);
    abButton.onClick = [safe]
    {
        if (safe == nullptr || !safe->finishInteraction())
            return;
        // Selects the slot that is not live. The pointer is tested again afterwards because the
        // switch may have taken the view down, and the label is read back from the processor
        // rather than assumed.
        safe->processor.selectSlot (!safe->processor.usingB.load());
        if (safe != nullptr)
            safe->abButton.setButtonText (safe->processor.usingB.load() ? "B" : "A");
    };
    copyButton.onClick = [this] { processor.copyLiveToOther(); };

    presetBox.userMenu = &userPresets;
    // Ids from 1 to 9999 are factory programs, stored as program index plus one because a JUCE
    // combo box uses 0 for no selection. Ids from 10000 up are left to the user menu.
    presetBox.itemIdBase = 10000;
    presetBox.setTextWhenNothingSelected ("PRESETS");
    presetBox.onChange = [safe]
    {
        if (safe == nullptr)
            return;
        const int id = safe->presetBox.getSelectedId();
        // Id 1 loads program 0. User items and an empty selection fall outside the range and do
        // nothing here.
        if (id >= 1 && id < safe->presetBox.itemIdBase && safe->finishInteraction())
            safe->processor.setCurrentProgram (id - 1);
    };
    presetBox.beforeUserAction = [safe] { return safe != nullptr && safe->finishInteraction(); };
    // The items must exist before syncShownPreset can select one by id.
    fillPresetBox();
    syncShownPreset();

    // JUCE puts later children in front. The glow therefore goes in before the Push knob, the
    // FLOOD switch and module buttons after the knobs whose corners they share, and the veil last,
    // above the whole page.
    addAndMakeVisible (rack);
    addAndMakeVisible (allsatKnob);
    addAndMakeVisible (mixKnob);
    addAndMakeVisible (phaseCell);
    addAndMakeVisible (levelCell);
    for (auto& knob : eqKnobs)
        addAndMakeVisible (*knob);
    addAndMakeVisible (pushGlow);
    addAndMakeVisible (pushKnob);
    addAndMakeVisible (floodSwitch);
    addAndMakeVisible (widthKnob);
    addAndMakeVisible (spaceKnob);
    addAndMakeVisible (outputKnob);
    addAndMakeVisible (busMeter);
    for (auto& power : powers)
        addAndMakeVisible (power);
    for (auto* c :
         std::initializer_list<juce::Component*>{ &groupChip, &modeSwitch, &abButton, &copyButton, &presetBox, &veil })
        addAndMakeVisible (c);

    // Three stages match the indices 0 to 2 used in applyReveal. Applying the hidden state now
    // gives the children their starting look before the first paint.
    reveal.count = 3;
    reveal.state = vantor4::glass::Reveal::hidden;
    applyReveal();
}

BusView::~BusView()
{
    // Knob interactions end while the knobs and the processor bindings still exist. The preset
    // callbacks and attachments are dropped only after that.
    finishInteraction();
    presetBox.beforeUserAction = nullptr;
    presetBox.onChange = nullptr;
    floodAttachment.reset();
    for (auto& a : powerAttachments)
        a.reset();
}

std::vector<widgets::ExactKnob*> BusView::sectionKnobs()
{
    // The order fixes which entry of dialWells belongs to which knob in resized.
    return { eqKnobs[0].get(), eqKnobs[1].get(), eqKnobs[2].get(), eqKnobs[3].get(),
             &pushKnob,        &widthKnob,       &spaceKnob,       &outputKnob };
}

bool BusView::finishInteraction()
{
    juce::Component::SafePointer<BusView> safe (this);
    auto knobs = sectionKnobs();
    // ALL SATURATION and MIX are kept out of sectionKnobs because they sit in the top wells, so
    // they are added here.
    knobs.insert (knobs.begin(), { &allsatKnob, &mixKnob });
    for (auto* knob : knobs)
    {
        knob->cancelInteraction();
        // Ending an interaction can run callbacks that delete this view. The remaining pointers
        // would then dangle, so the loop stops and the caller learns that the view is gone.
        if (safe == nullptr)
            return false;
    }
    return true;
}

juce::Slider* BusView::primarySlider()
{
    return &pushKnob.getSlider();
}

void BusView::fillPresetBox()
{
    // Cleared silently, so that refilling does not trigger onChange and load a program.
    presetBox.clear (juce::dontSendNotification);
    // Nameless programs are skipped but ids still follow the program index. If program 2 has no
    // name, id 3 is simply absent and program 3 keeps id 4.
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        if (const auto name = processor.getProgramName (i); name.isNotEmpty())
            presetBox.addItem (name, i + 1);
    lastProgram = processor.getCurrentProgram();
}

void BusView::syncShownPreset()
{
    // The counts are taken before the name is read, so a count that moves during the read no
    // longer matches the one stored here.
    lastRestoreCount = processor.sharedName.restoreCount.load();
    lastSelectCount = processor.sharedName.selectCount.load();
    const auto shown = processor.sharedName.get();
    userPresets.syncCurrentName();

    const int current = processor.getCurrentProgram();
    // A user preset name wins. Without one, an out-of-range factory index falls back to the
    // current program.
    if (shown.userName.isNotEmpty())
        presetBox.showPresetName (shown.userName, 0, false);
    else if (shown.factoryIndex < 0 || shown.factoryIndex >= processor.getNumPrograms())
        presetBox.setSelectedId (current + 1, juce::dontSendNotification);
    else
        presetBox.showPresetName (processor.getProgramName (shown.factoryIndex), shown.factoryIndex + 1,
                                  !(shown.factoryIndex == current && shown.factoryIndex != 0));
}
} // namespace fennock
