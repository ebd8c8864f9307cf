/*
 * Builds the options popup from current parameter values and display settings, and carries out the
 * choice made in it. The two halves meet only in the item ids: build gives a list entry its
 * block's base plus its index, and handleResult subtracts the base again. Parameter changes then
 * go through the host as gestures, while display settings are written to the state tree and
 * announced by onDisplaySettingsChanged. Items added by onExtendOptionsMenu share the same id
 * space, so their ids must stay clear of those used here.
 */
#include "products/trennic/ui/OptionsMenu.h"

#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/ValueText.h"

namespace corla::ui
{
namespace
{
// Ids start above 0 because a dismissed JUCE popup returns 0. handleResult accepts 20 ids from
// each base below 700, so such a list can hold at most 20 entries; the mono list is bounded by its
// own array instead.
enum : int
{
    qualityBase = 100,
    curveBase = 200,
    rangeBase = 300,
    tiltBase = 400,
    speedBase = 500,
    resolutionBase = 600,
    propQId = 700,
    autoGainId = 701,
    monoOnId = 702,
    showBothId = 703,
    freezeId = 704,
    otherId = 799,
    monoBase = 800
};

// The position in these two arrays is what gets stored, so reordering them changes the meaning of
// saved settings. build passes their length as a literal 3.
const char* const speedNames[] = { "Slow", "Medium", "Fast" };
const char* const resolutionNames[] = { "Low (4096)", "Medium (8192)", "High (16384)" };

// An index outside the list simply leaves every entry unticked.
juce::PopupMenu indexMenu (const juce::StringArray& items, int base, int ticked)
{
    juce::PopupMenu menu;
    for (int i = 0; i < items.size(); ++i)
        menu.addItem (base + i, items[i], true, i == ticked);
    return menu;
}

template <typename T, size_t N> juce::StringArray decibels (const T (&values)[N])
{
    juce::StringArray items;
    for (auto v : values)
        items.add (juce::String (v) + " dB");
    return items;
}
} // namespace

// Testing for void separates a missing key from a stored 0, which is a valid index (3 dB in the
// curve range). The index is returned without a range check.
int readIndexSetting (const juce::ValueTree& state, const char* key, int fallback)
{
    const auto& v = state.getProperty (key);
    return v.isVoid() ? fallback : (int)v;
}

bool readFlagSetting (const juce::ValueTree& state, const char* key)
{
    const auto& v = state.getProperty (key);
    return v.isVoid() ? false : (bool)v;
}

// Both arguments are kept as references, so they must outlive the menu.
OptionsMenu::OptionsMenu (juce::AudioProcessorValueTreeState& s, const ParameterHandles& h) : state (s), handles (h) {}

int OptionsMenu::shownMonoFrequency() const
{
    return juce::roundToInt (readRaw (handles.globals.monoFreq));
}

juce::PopupMenu OptionsMenu::build() const
{
    const auto& g = handles.globals;
    const auto& tree = state.state;
    juce::PopupMenu menu;
    menu.addSubMenu ("Quality", indexMenu (qualityChoices(), qualityBase, (int)readRaw (g.quality)));
    menu.addItem (propQId, "Proportional Q", true, isSwitchOn (g.propQ));
    menu.addItem (autoGainId, "Auto gain", true, isSwitchOn (g.autoGain));
    // The rounded value is used for the label and the ticks alike, so 99.6 Hz shows as 100 Hz and
    // ticks that entry.
    const int n = shownMonoFrequency();
    menu.addItem (monoOnId, "Mono below " + juce::String (n) + " Hz", true, isSwitchOn (g.monoOn));

    juce::PopupMenu mono;
    bool listed = false;
    for (int i = 0; i < (int)std::size (monoFrequencyChoices); ++i)
    {
        listed = listed || n == monoFrequencyChoices[i];
        mono.addItem (monoBase + i, juce::String (monoFrequencyChoices[i]) + " Hz", true, n == monoFrequencyChoices[i]);
    }
    mono.addSeparator();
    // A frequency outside the list, such as 130 Hz, ticks this entry and appears in its text, so
    // the submenu still shows the current value.
    mono.addItem (otherId, listed ? juce::String ("Other...") : "Other (" + juce::String (n) + " Hz)...", true,
                  !listed);
    menu.addSubMenu ("Mono-maker frequency", mono);
    menu.addSeparator();

    menu.addSubMenu ("Curve range", indexMenu (decibels (curveRangeChoices), curveBase,
                                               readIndexSetting (tree, display::curveRange, 3)));

    juce::PopupMenu analyser;
    analyser.addItem (showBothId, "Show pre and post together", true, readFlagSetting (tree, display::showBoth));
    analyser.addItem (freezeId, "Freeze", true, readFlagSetting (tree, display::freeze));
    analyser.addSeparator();
    analyser.addSubMenu ("Range", indexMenu (decibels (analyserRangeChoices), rangeBase,
                                             readIndexSetting (tree, display::analyserRange, 1)));
    juce::StringArray tilts;
    // The tilts come straight from literals, so the exact comparison with zero holds.
    for (float t : analyserTiltChoices)
        tilts.add (t == 0.0f ? juce::String ("None") : juce::String (t, 1) + " dB/oct");
    analyser.addSubMenu ("Tilt", indexMenu (tilts, tiltBase, readIndexSetting (tree, display::tilt, 2)));
    analyser.addSubMenu (
        "Speed", indexMenu (juce::StringArray (speedNames, 3), speedBase, readIndexSetting (tree, display::speed, 1)));
    analyser.addSubMenu ("Resolution", indexMenu (juce::StringArray (resolutionNames, 3), resolutionBase,
                                                  readIndexSetting (tree, display::resolution, 1)));
    menu.addSubMenu ("Analyzer", analyser);

    if (onExtendOptionsMenu)
    {
        menu.addSeparator();
        onExtendOptionsMenu (menu);
    }
    return menu;
}

// Turns a chosen id back into its change: 203 is curveBase + 3 and stores index 3, or 18 dB. An id
// that matches no branch, otherId among them, changes nothing here.
void OptionsMenu::handleResult (int id)
{
    const auto in = [id] (int base) { return id >= base && id < base + 20; };
    const auto& g = handles.globals;
    if (id <= 0)
        return;
    if (in (qualityBase))
        setPlain ("quality", (float)(id - qualityBase));
    else if (in (curveBase))
        setDisplaySetting (display::curveRange, id - curveBase);
    else if (in (rangeBase))
        setDisplaySetting (display::analyserRange, id - rangeBase);
    else if (in (tiltBase))
        setDisplaySetting (display::tilt, id - tiltBase);
    else if (in (speedBase))
        setDisplaySetting (display::speed, id - speedBase);
    else if (in (resolutionBase))
        setDisplaySetting (display::resolution, id - resolutionBase);
    else if (id == propQId)
        toggleParameter ("propQ", readRaw (g.propQ));
    else if (id == autoGainId)
        toggleParameter ("autoGain", readRaw (g.autoGain));
    else if (id == monoOnId)
        toggleParameter ("monoOn", readRaw (g.monoOn));
    else if (id == showBothId || id == freezeId)
    {
        const auto* key = id == showBothId ? display::showBoth : display::freeze;
        setDisplaySetting (key, !readFlagSetting (state.state, key));
    }
    else if (id >= monoBase && id < monoBase + (int)std::size (monoFrequencyChoices))
        setMonoFrequency ((float)monoFrequencyChoices[id - monoBase]);
}

// Takes a value in the parameter's own units, limits and snaps it to the range, then normalises
// it, since the host interface works in 0..1. The begin and end calls must stay paired around the
// change so that the host sees one complete gesture. An unknown id does nothing.
void OptionsMenu::setPlain (const char* id, float plain)
{
    if (auto* p = state.getParameter (id))
    {
        const auto& range = p->getNormalisableRange();
        p->beginChangeGesture();
        p->setValueNotifyingHost (
            range.convertTo0to1 (range.snapToLegalValue (juce::jlimit (range.start, range.end, plain))));
        p->endChangeGesture();
    }
}

// plainValue is the current value, not the wanted one: above 0.5 switches off, otherwise on. The 0
// and 1 sent are already normalised, so no range conversion is needed.
void OptionsMenu::toggleParameter (const char* id, float plainValue)
{
    if (auto* p = state.getParameter (id))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (plainValue > 0.5f ? 0.0f : 1.0f);
        p->endChangeGesture();
    }
}

void OptionsMenu::setDisplaySetting (const char* key, const juce::var& value)
{
    // A ValueTree copy refers to the same shared data, so writing to it changes the live state.
    // The null undo manager keeps the change out of the undo history.
    auto tree = state.state;
    if (tree.isValid() && tree.getProperty (key) != value)
        tree.setProperty (key, value, nullptr);
    // The callback runs even when the stored value was already equal.
    if (onDisplaySettingsChanged)
        onDisplaySettingsChanged();
}

void OptionsMenu::setMonoFrequency (float hz)
{
    // The frequency goes first, so the mono maker is switched on with the new value already in
    // place. These are two separate gestures.
    setPlain ("monoFreq", juce::jlimit (20.0f, 500.0f, hz));
    setPlain ("monoOn", 1.0f);
}

std::optional<float> OptionsMenu::readMonoFrequencyText (const juce::String& text)
{
    const double v = parseFrequency (text, -1.0);
    // NaN fails the first comparison and infinity the second. There is no upper limit here: 5000
    // passes and setMonoFrequency later reduces it to 500.
    if (v > 0.0 && std::isfinite (v))
        return (float)v;
    return std::nullopt;
}
} // namespace corla::ui
