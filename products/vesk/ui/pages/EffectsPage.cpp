/*
 * Runs the effect rack page: one section of controls per effect, of which the selected one is
 * visible. Choosing a word calls showEffect, which switches visibility, then calls refresh to
 * apply parameter-dependent looks, and last reports that the glass view may have changed. The word
 * order, the on-switch ids and the section numbers share one index, so they must stay in step.
 * Visibility changes can run outside callbacks, so the page checks through weak references that it
 * still exists before touching its members again.
 */
#include "products/vesk/ui/pages/EffectsPage.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/layout/ParamValue.h"
#include "products/vesk/ui/obj/IndexDial.h"
#include "products/vesk/ui/type/Faces.h"

namespace vesk::ui::pages
{
namespace effects_page
{
// Position is the effect's index: entry 6 belongs to Delay, the same number as kDelay and the
// seventh word.
const juce::StringArray& onIds()
{
    static const juce::StringArray ids{ "fxEqOn",  "fxCmpOn", "fxSatOn", "fxChoOn", "fxPhsOn",
                                        "fxFlgOn", "fxDlyOn", "fxRevOn", "fxUtlOn" };
    return ids;
}

constexpr int kDelay = 6;
constexpr int kCompressor = 1;
constexpr int kSaturation = 2;
} // namespace effects_page

EffectsPage::EffectsPage (VeskAudioProcessor& p)
    : processor (p),
      words ({ "EQ", "Compressor", "Saturation", "Chorus", "Phaser", "Flanger", "Delay", "Reverb", "Utility" },
             { 648, 110, 608, 14 },
             "Effects\nThe rack, in the order the sound passes through it. Click one to show its controls. Bright: "
             "on. Dim: off."),
      eq (p)
{
    setTitle ("Effects");
    // Clicks on the bare plate pass through to what lies behind, while the child controls still
    // receive theirs.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (words);
    words.isActive = [this] (int i) { return isEffectOn (i); };
    words.onSelect = [this] (int i) { showEffect (i); };
    // The sections must be filled before showEffect below walks them.
    build();

    eq.onEditPoint = [this] (int point)
    {
        // Point 0 is low and 1 is mid; any other number means high. The ids are looked up in
        // section 0, the EQ.
        const char* id = point == 0 ? "eqLowGain" : point == 1 ? "eqMidGain" : "eqHighGain";
        if (auto* knob = findKnob (0, id))
            if (auto* text = knob->getValueText())
                text->beginTyping();
    };
    showEffect (0);
}

EffectsPage::~EffectsPage() = default;

bool EffectsPage::isEffectOn (int index) const
{
    // The index is clamped, so one out of range answers for the first or last effect.
    return paramValue (processor.parameters, effects_page::onIds()[juce::jlimit (0, effectCount - 1, index)]) > 0.5f;
}

bool EffectsPage::isTriband() const
{
    return paramValue (processor.parameters, "cmpMode") > 0.5f;
}

// Matches on the component name, which has to equal the parameter id. The result is null for a bad
// section or unknown id, and the section keeps ownership of the knob.
obj::KnobA* EffectsPage::findKnob (int section, const juce::String& id) const
{
    if (section < 0 || section >= effectCount)
        return nullptr;
    for (const auto& knob : sections[section].knobs)
        if (knob->getName() == id)
            return knob.get();
    return nullptr;
}

juce::StringArray EffectsPage::shownNotes() const
{
    juce::StringArray texts;
    // Uses the same test as paint, so the list agrees with what is drawn; a note without a
    // condition counts as shown.
    for (const auto& note : sections[selectedEffect].notes)
        if (!note.condition || note.condition())
            texts.add (note.text);
    return texts;
}

void EffectsPage::showEffect (int index)
{
    selectedEffect = juce::jlimit (0, effectCount - 1, index);
    // setVisible can trigger callbacks that delete this page. The reference then turns null, and
    // the loop must leave before it touches a section again.
    juce::WeakReference<EffectsPage> alive (this);
    for (int j = 0; j < effectCount; ++j)
    {
        const bool shown = j == selectedEffect;
        auto& section = sections[j];
        if (section.onKey != nullptr)
            section.onKey->setVisible (shown);
        if (alive == nullptr)
            return;
        for (auto& knob : section.knobs)
        {
            knob->setVisible (shown);
            if (alive == nullptr)
                return;
        }
        for (auto& other : section.others)
        {
            other.control->setVisible (shown);
            if (alive == nullptr)
                return;
        }
    }
    // Must follow the loop, which has just shown all knobs of the section; for Delay, refresh
    // hides the pair that the sync setting does not use.
    refresh();
    if (alive == nullptr)
        return;
    repaint();
    // Called last, when selectedEffect is already new, so a handler that asks for glassView gets
    // the right answer and nothing here runs after it.
    if (onGlassChanged)
        onGlassChanged();
}

void EffectsPage::setDelayTimeVisibility()
{
    const bool sync = paramValue (processor.parameters, "dlySync") > 0.5f;
    const bool shown = selectedEffect == effects_page::kDelay;
    juce::WeakReference<EffectsPage> alive (this);
    // Free times and note divisions are alternatives: sync off shows the two times, sync on the
    // two divisions. With another effect selected all four are hidden.
    for (const auto& [id, visible] : { std::pair<const char*, bool>{ "dlyTimeL", shown && !sync },
                                       { "dlyTimeR", shown && !sync },
                                       { "dlyDivL", shown && sync },
                                       { "dlyDivR", shown && sync } })
    {
        if (auto* knob = findKnob (effects_page::kDelay, id))
            knob->setVisible (visible);
        if (alive == nullptr)
            return;
    }
}

void EffectsPage::refresh()
{
    // Covers all sections, not just the visible one, so a hidden effect already looks right when
    // it is selected.
    for (int i = 0; i < effectCount; ++i)
    {
        const bool on = isEffectOn (i);
        for (auto& knob : sections[i].knobs)
            knob->setLit (on);
        for (auto& other : sections[i].others)
            if (auto* dial = dynamic_cast<obj::IndexDial*> (other.control.get()))
                dial->setLit (on);
    }

    // The ratio is dimmed in triband mode and the up and down amounts outside it, so one side or
    // the other is always dimmed.
    const bool tri = isTriband();
    if (auto* k = findKnob (effects_page::kCompressor, "cmpRatio"))
        k->setDimmed (tri);
    for (const auto* id : { "cmpUpAmt", "cmpDownAmt" })
        if (auto* k = findKnob (effects_page::kCompressor, id))
            k->setDimmed (!tri);

    juce::WeakReference<EffectsPage> alive (this);
    setDelayTimeVisibility();
    if (alive == nullptr)
        return;

    // A state without this property counts as not legacy, which leaves the mix knob undimmed.
    const bool legacy = processor.parameters.state.getProperty ("satMixLegacy", false);
    if (auto* k = findKnob (effects_page::kSaturation, "satMix"))
        k->setDimmed (legacy);

    if (dcKey != nullptr)
        dcKey->setCaption (dcKey->isOn() ? "On" : "Off");

    // Packs the view into one number: the effect index in the low bits, and bit 8 + n for each
    // note n that shows. Delay with notes 0 and 2 gives 6 + 256 + 1024 = 1286. A change of effect
    // or of a note's condition thus changes the number and causes one repaint.
    juce::int64 notesShown = selectedEffect;
    const auto& notes = sections[selectedEffect].notes;
    for (size_t n = 0; n < notes.size(); ++n)
        if (!notes[n].condition || notes[n].condition())
            notesShown |= juce::int64 (1) << (8 + n);
    if (notesShown != paintedNotes)
    {
        paintedNotes = notesShown;
        repaint();
    }
}

bool EffectsPage::advance (float elapsedMs)
{
    // A hidden page does not step its animations; settle has no such test and finishes them even
    // then.
    if (isVisible())
        for (auto* control : animated)
            control->advance (elapsedMs);
    return false;
}

void EffectsPage::settle()
{
    for (auto* control : animated)
        control->settle();
}

void EffectsPage::setGlow (bool glow)
{
    for (auto& section : sections)
        for (auto& knob : section.knobs)
            knob->setGlow (glow);
}

juce::Component* EffectsPage::glassView()
{
    // Only the EQ has a display to offer; null stands for the others. The page keeps ownership of
    // eq.
    return selectedEffect == 0 ? &eq : nullptr;
}

// Before the page has a parent, the primary display's width stands in for it, and 1.0 if there is
// no display.
float EffectsPage::scaleNow() const
{
    if (auto* parent = getParentComponent())
        return (float)parent->getWidth() / (float)layout::kDesignWidth;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return (float)display->userArea.getWidth() / (float)layout::kDesignWidth;
    return 1.0f;
}

void EffectsPage::resized()
{
    const float s = scaleNow();
    const auto origin = glassBounds (layout::face());
    words.setBounds (layout::toLocal (words.layoutBounds, origin, s));
    // Hidden sections are placed as well, so showEffect can switch between them without a new
    // layout.
    for (auto& section : sections)
    {
        if (section.onKey != nullptr)
            section.onKey->setBounds (layout::toLocal (section.onKey->layoutBounds, origin, s));
        for (auto& knob : section.knobs)
            knob->setBounds (layout::toLocal (knob->layoutBounds, origin, s));
        for (auto& other : section.others)
            other.control->setBounds (layout::toLocal (other.bounds, origin, s));
    }
}

void EffectsPage::paint (juce::Graphics& g)
{
    const float s = scaleNow();
    const auto origin = glassBounds (layout::face());
    const auto& section = sections[selectedEffect];
    g.setFont (type::regularFont (11.0f * s));
    g.setColour (juce::Colour (0xff828a96));
    g.drawText (section.caption, layout::toLocal ({ 776, 155, section.captionWidth, 14 }, origin, s),
                juce::Justification::centredLeft, false);
    // Conditions are asked again at paint time; paintedNotes only decides when refresh requests a
    // repaint.
    for (const auto& note : section.notes)
        if (!note.condition || note.condition())
            g.drawText (note.text, layout::toLocal (note.rect, origin, s), note.justification, false);
}
} // namespace vesk::ui::pages
