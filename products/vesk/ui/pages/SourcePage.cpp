/*
 * Builds the controls of all three oscillators once and from then on only shows, hides and places
 * them. Each control goes into its oscillator's placement list with a layout rectangle, a view and
 * an engine, and showCurrent filters those lists whenever a tab or the engine changes. refresh
 * picks up changes made elsewhere by reading the parameters again, and refreshOnState compares the
 * engine with the last one seen to decide whether the filter must run again. Both resized and
 * paint turn fixed layout coordinates into local ones with the same origin and scale, so drawn
 * captions stay lined up with the controls.
 */
#include "products/vesk/ui/pages/SourcePage.h"

#include "products/vesk/engine/EngineParameters.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/layout/ParamValue.h"
#include "products/vesk/ui/pages/EffectsKinds.h"
#include "products/vesk/ui/pages/PlateParts.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::pages
{
namespace source_page
{
// Callers leave the sign out: "4 to +4 octaves." reaches trueMinus as "-4 to +4 octaves."
juce::String minus (const char* rest)
{
    return format::trueMinus (juce::String ("-") + rest);
}
} // namespace source_page

SourcePage::SourcePage (VeskAudioProcessor& p)
    : processor (p),
      oscTabs ({ "Osc 1", "Osc 2", "Osc 3" }, { 648, 110, 192, 14 }, "Oscillator\nWhich oscillator the plate shows."),
      viewTabs ({ "Sound", "Unison", "Pitch" }, { 1064, 110, 192, 14 },
                "View\nSound: the engine and its wave. Unison: the stacked copies. Pitch: tuning, FM, ring, sync and "
                "routing."),
      glass (p)
{
    // The glass counts oscillators from 1, while the tabs and the oscs array count from 0;
    // showCurrent makes the same shift with i + 1.
    glass.setOsc (1);
    setTitle ("Source");
    setName ("Source");
    // The page itself lets clicks through to whatever lies beneath, while its child controls still
    // receive theirs.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (oscTabs);
    addAndMakeVisible (viewTabs);
    // The index passed to the callback is ignored because showCurrent reads both tabs itself.
    oscTabs.onSelect = [this] (int) { showCurrent(); };
    viewTabs.onSelect = [this] (int) { showCurrent(); };
    for (int i = 0; i < 3; ++i)
        build (i);
    // Must follow the builds: add leaves each new control visible, so until this runs the controls
    // of every oscillator, view and engine lie on top of one another.
    showCurrent();
}

SourcePage::~SourcePage()
{
    // The dialog runs asynchronously and may still be open, so the chooser goes first, while the
    // rest of the page is still whole.
    chooser.reset();
}

// Prepares a spec without creating the knob, so that build can still add marks before handing it
// to knobAt. The index counts from 0 and parameter ids from 1. A hero knob ignores x and y, which
// is why its callers pass 0, 0. The kind decides how values are written and how typed text is read
// back.
obj::KnobA::Spec SourcePage::knob (int index, const juce::String& suffix, const juce::String& caption,
                                   obj::KnobA::Size size, int x, int y, Kind kind, const juce::String& tip) const
{
    const auto id = vesk::oscParamId (index + 1, suffix);
    auto spec = size == obj::KnobA::hero ? plate::hero (id, caption, tip) : plate::secondary (id, caption, x, y, tip);
    auto* parameter = processor.parameters.getParameter (id);
    // An unknown id falls back to JUCE's default range of 0 to 1, which counts as unsigned below.
    const auto range = parameter != nullptr ? parameter->getNormalisableRange() : juce::NormalisableRange<float>();
    const auto lo = range.start, hi = range.end;
    const bool signedRange = lo < 0.0f;
    switch (kind)
    {
    case Kind::Percent:
        plate::usePercent (spec, lo, hi);
        break;
    case Kind::Whole:
        // The lambdas live on in the spec after this function returns, so they capture copies and
        // never references to locals.
        spec.format = [signedRange] (float v) { return plate::wholeText (v, signedRange); };
        spec.parse = [lo, hi] (const juce::String& t) { return format::parseValue (t, lo, hi, false, NAN); };
        break;
    case Kind::Choice:
    {
        // The names are fetched once and copied into both lambdas, so display and parsing work
        // from the same list.
        const auto names = plate::choiceNames (processor.parameters, id);
        spec.format = [names] (float v) { return plate::choiceText (names, v); };
        spec.parse = [names] (const juce::String& t) { return plate::parseChoice (names, t, false); };
        break;
    }
    case Kind::Semitones:
    case Kind::Cents:
    {
        const juce::String unit = kind == Kind::Semitones ? "st" : "ct";
        spec.format = [unit, signedRange] (float v) { return plate::signedUnit (v, unit, signedRange, 0.005f); };
        spec.parse = [lo, hi] (const juce::String& t) { return format::parseValue (t, lo, hi, false, NAN); };
        break;
    }
    // Pan is centred whatever its range says, and its snap window is 0.03 against the 0.3 used for
    // the signed kinds further down.
    case Kind::Pan:
        spec.format = [] (float v) { return effects::panText (v); };
        spec.parse = [] (const juce::String& t) { return effects::parsePan (t); };
        spec.bipolar = true;
        spec.snapPoints = { 0.0 };
        spec.snapWindow = 0.03;
        break;
    case Kind::Degrees:
        spec.format = [] (float v) {
            // The parameter holds a fraction of a turn: 0.25 shows as 90 and 0.5 as 180.
            return format::Shown{ format::fixed (v * 360.0f, 0), juce::CharPointer_UTF8 ("\xc2\xb0") };
        };
        spec.parse = [] (const juce::String& t) { return plate::parseDegrees (t); };
        break;
    }
    // Centring follows from the parameter's range, not from the caller. A Semitones knob running
    // from -12 to +12 becomes bipolar and snaps within 0.3 of zero, while one running from 0 to 48
    // stays one-sided.
    if (signedRange && (kind == Kind::Whole || kind == Kind::Semitones || kind == Kind::Cents))
    {
        spec.bipolar = true;
        spec.snapPoints = { 0.0 };
        spec.snapWindow = 0.3;
    }
    return spec;
}

// Takes ownership of the control. The animated and knobs lists hold raw pointers to the same
// objects, so a placement must not be removed without clearing its entries there. They stay valid
// when the placement vector grows, since only the unique_ptr moves and not the control.
void SourcePage::add (int index, std::unique_ptr<juce::Component> control, juce::Rectangle<int> bounds, int view,
                      int engine)
{
    addAndMakeVisible (*control);
    if (auto* a = dynamic_cast<obj::Animated*> (control.get()))
        animated.push_back (a);
    if (auto* k = dynamic_cast<obj::KnobA*> (control.get()))
        knobs.push_back (k);
    // The casts above have to come first, because control is empty after this move.
    oscs[(size_t)index].placements.push_back ({ std::move (control), bounds, view, engine });
}

// Creates every control of one oscillator, i counting from 0. The local helpers capture by
// reference because they run only during this call; callbacks stored in controls capture just the
// page pointer.
void SourcePage::build (int i)
{
    const int n = i + 1;
    const auto id = [n] (const char* suffix) { return vesk::oscParamId (n, suffix); };
    auto& tree = processor.parameters;
    const auto key = [&] (const char* suffix, const juce::String& caption, const juce::String& tip,
                          juce::Rectangle<int> r, int view, int engine)
    {
        auto k = std::make_unique<obj::SwitchKey> (tree, obj::SwitchKey::Spec{ id (suffix), caption, tip, r, {} });
        k->onChange = [this] { refreshOnState(); };
        // Copied out before the move, as k no longer points to the control by the time add runs.
        const auto bounds = k->layoutBounds;
        add (i, std::move (k), bounds, view, engine);
    };
    const auto selector = [&] (const char* suffix, juce::StringArray words, juce::Rectangle<int> r,
                               const juce::String& tip, int view, int engine) -> obj::SlideSelector&
    {
        auto s = std::make_unique<obj::SlideSelector> (tree, obj::SlideSelector::Spec{ id (suffix), tip, words, r, r });
        // Stays valid after the move, since the selector keeps its address on the heap. The Engine
        // selector uses it to attach its callback.
        auto& ref = *s;
        const auto bounds = s->layoutBounds;
        add (i, std::move (s), bounds, view, engine);
        return ref;
    };
    const auto knobAt = [&] (obj::KnobA::Spec spec, int view, int engine)
    {
        auto k = std::make_unique<obj::KnobA> (tree, std::move (spec));
        const auto bounds = k->layoutBounds;
        add (i, std::move (k), bounds, view, engine);
    };
    const auto hero = obj::KnobA::hero, second = obj::KnobA::secondary;
    const juce::String osc = "Osc " + juce::String (n);

    // A placement belongs to exactly one view, so the On switch is built three times, once per
    // view, with all three bound to the same parameter.
    for (int view = 0; view < 3; ++view)
        key ("On", osc, osc + "\nTurns this oscillator on or off.", { 648, 146, 112, 32 }, view, -1);
    auto& engine = selector ("Engine", { "Wavetable", "Analog", "Sample" }, { 776, 154, 224, 16 },
                             "Engine\nWavetable: scans one of 80 tables. Analog: one lane from sine to pulse. Sample: "
                             "plays a file you load.",
                             0, -1);
    // The engine decides which Sound controls are shown, so a change must run the filter again.
    engine.onChange = [this] { showCurrent(); };

    // The picker covers x 1016 to 1256, the same space as the sample name, Load and Clear. They
    // never collide because the picker needs engine 0 and the others engine 2.
    auto picker = std::make_unique<TablePicker> (processor, n, juce::Rectangle<int> (1016, 146, 240, 32));
    picker->onChange = [this] { glass.refreshTable(); };
    // A plain pointer is noted before ownership moves on, so refresh can reach the picker without
    // searching the placements.
    oscs[(size_t)i].picker = picker.get();
    add (i, std::move (picker), { 1016, 146, 240, 32 }, 0, 0);

    auto load = std::make_unique<ActWord> ("Load", juce::Rectangle<int> (1152, 146, 48, 32));
    load->setTooltip ("Load\nLoad a WAV, AIFF or FLAC into this oscillator. You can also drop one on the plate.");
    load->onClick = [this] { openChooser(); };
    add (i, std::move (load), { 1152, 146, 48, 32 }, 0, 2);
    auto clear = std::make_unique<ActWord> ("Clear", juce::Rectangle<int> (1204, 146, 52, 32));
    clear->setTooltip ("Clear\nRemoves this oscillator's sample.");
    clear->onClick = [this] { clearSample(); };
    add (i, std::move (clear), { 1204, 146, 52, 32 }, 0, 2);

    auto position =
        knob (i, "WtPos", "Position", hero, 0, 0, Kind::Percent, "Position\nScans through the table's frames.");
    position.marks = { { 0.0, "0" }, { 0.5, "50" }, { 1.0, "100" } };
    knobAt (std::move (position), 0, 0);
    auto shape = knob (i, "AnaShape", "Shape", hero, 0, 0, Kind::Percent,
                       "Shape\nOne lane: sine, triangle, saw, pulse. Double-click for the sine.");
    shape.marks = { { 0.0, "Sine" }, { 0.333, "Tri" }, { 0.666, "Saw" }, { 1.0, "Pulse" } };
    knobAt (std::move (shape), 0, 1);
    knobAt (knob (i, "SmpStart", "Start", hero, 0, 0, Kind::Percent,
                  "Start\nWhere the sample begins, 0 to 100 % of its length (from the end when reversed)."),
            0, 2);
    // From here engines share places: 952, 196 holds Warp for engine 0 and Pulse width for engine
    // 1, while 952, 336 holds Warp amount, Sync or Crossfade. A wrong engine argument would stack
    // two knobs.
    knobAt (knob (i, "WtWarpMode", "Warp", second, 952, 196, Kind::Choice,
                  "Warp\nBends the table's frames: Bend, Sync, PWM, Formant, Mirror, Quantize or FM from its sibling. "
                  "Off leaves them as they are."),
            0, 0);
    knobAt (
        knob (i, "WtWarpAmt", "Warp amount", second, 952, 336, Kind::Percent, "Warp amount\nHow far the warp goes."), 0,
        0);
    knobAt (knob (i, "AnaPw", "Pulse width", second, 952, 196, Kind::Percent,
                  "Pulse width\nThe pulse's duty, in the lane's pulse end."),
            0, 1);
    knobAt (knob (i, "AnaSync", "Sync", second, 952, 336, Kind::Semitones,
                  "Sync\nHard-sync pitch above the note, 0 to 48 semitones: the classic sync sweep."),
            0, 1);
    selector ("SmpLoop", { "Off", "Loop", "X-fade" }, { 872, 244, 160, 16 },
              "Loop\nOff plays once; Loop repeats the loop; X-fade blends across the loop's seam.", 0, 2);
    key ("SmpReverse", "Reverse", "Reverse\nPlays the sample backwards from its end.", { 896, 196, 112, 32 }, 0, 2);
    knobAt (knob (i, "SmpXfade", "Crossfade", second, 952, 336, Kind::Percent,
                  "Crossfade\nHow much of the loop blends across its seam (X-fade loop)."),
            0, 2);
    // Level and Pan pass -1 and so stay in the Sound view whichever engine is chosen.
    knobAt (knob (i, "Level", "Level", second, 1160, 196, Kind::Percent, "Level\nThis oscillator's level."), 0, -1);
    knobAt (knob (i, "Pan", "Pan", second, 1160, 336, Kind::Pan, "Pan\nLeft to right. Double-click for the centre."), 0,
            -1);

    auto voices = knob (i, "UniCount", "Voices", hero, 0, 0, Kind::Whole,
                        "Voices\nHow many stacked copies each note plays, 1 to 16.");
    // Marks are placed by parameter value, here 1 to 16, not by a 0 to 1 position.
    voices.marks = { { 1.0, "1" }, { 4.0, "4" }, { 8.0, "8" }, { 16.0, "16" } };
    knobAt (std::move (voices), 1, -1);
    selector ("UniStack", { "Unison", "Octave", "Fifth" }, { 872, 200, 160, 16 },
              "Stack\nUnison: all copies at the note. Octave or Fifth: copies stacked an octave or a fifth apart.", 1,
              -1);
    selector ("UniSpreadMode", { "Stereo", "Phase", "Table", "Formant" }, { 856, 340, 192, 16 },
              "Spread across\nWhat the copies differ in: stereo place, start phase, table position or formant.", 1, -1);
    knobAt (knob (i, "UniDetune", "Detune", second, 1112, 196, Kind::Cents,
                  "Detune\nHow far the outer copies are detuned, 0 to 100 cents."),
            1, -1);
    knobAt (knob (i, "UniSpread", "Spread", second, 1208, 196, Kind::Percent, "Spread\nHow far the copies spread."), 1,
            -1);
    knobAt (knob (i, "UniBlend", "Blend", second, 1112, 336, Kind::Percent,
                  "Blend\nHow loud the outer copies are against the centre."),
            1, -1);
    knobAt (knob (i, "UniCurve", "Detune curve", second, 1208, 336, Kind::Choice,
                  "Detune curve\nHow the detune spreads across the copies: Linear, Exponential or Custom."),
            1, -1);

    knobAt (
        knob (i, "Oct", "Octave", second, 724, 196, Kind::Whole, "Octave\n" + source_page::minus ("4 to +4 octaves.")),
        2, -1);
    knobAt (knob (i, "Semi", "Semitone", second, 876, 196, Kind::Semitones,
                  "Semitone\n" + source_page::minus ("12 to +12.")),
            2, -1);
    knobAt (
        knob (i, "Fine", "Fine", second, 1028, 196, Kind::Cents, "Fine\n" + source_page::minus ("100 to +100 cents.")),
        2, -1);
    knobAt (
        knob (i, "Phase", "Phase", second, 1180, 196, Kind::Degrees, "Phase\nWhere the wave starts (with Retrigger)."),
        2, -1);
    knobAt (knob (i, "FmSource", "FM from", second, 724, 336, Kind::Choice,
                  "FM from\nWhich oscillator modulates this one's phase. Only a higher-numbered oscillator that is on "
                  "can (Osc 1 from Osc 2 or 3). Wavetable and Analog only."),
            2, -1);
    knobAt (
        knob (i, "FmAmt", "FM amount", second, 876, 336, Kind::Percent, "FM amount\nHow hard the FM source pushes."), 2,
        -1);
    knobAt (knob (i, "Retrig", "Retrigger", second, 1028, 336, Kind::Choice,
                  "Retrigger\nFree: the wave runs on. Retrig: every note starts at Phase. Random: every note starts "
                  "somewhere new."),
            2, -1);
    knobAt (knob (i, "Route", "Route", second, 1180, 336, Kind::Choice,
                  "Route\nWhere this oscillator goes: Filter 1, Filter 2, both, or straight past the filters."),
            2, -1);
    key ("RingOn", "Ring",
         "Ring\nMultiplies this oscillator by the one chosen in FM from, which must be higher-numbered and on. Does "
         "nothing while FM from is None.",
         { 1016, 146, 112, 32 }, 2, -1);
    key ("SyncOn", "Sync",
         "Sync\nHard-syncs this oscillator to the next one's pitch: Osc 1 to Osc 2, Osc 2 to Osc 3, Osc 3 to Osc 1. "
         "Wavetable and Analog only.",
         { 1144, 146, 112, 32 }, 2, -1);
}

// Gives 0 for Wavetable, 1 for Analog and 2 for Sample, in the order of the selector's words. The
// float is rounded, not truncated, so 1.9999 still reads as 2.
int SourcePage::currentEngine() const
{
    return (int)std::lround (paramValue (processor.parameters, vesk::oscParamId (shownOsc() + 1, "Engine")));
}

// Shows a control only if its oscillator, view and engine all match. With Osc 1, Sound and engine
// 2, Load passes, the table picker fails on its engine, and Level passes through its -1.
void SourcePage::showCurrent()
{
    const int v = shownView(), i = shownOsc(), e = currentEngine();
    juce::WeakReference<SourcePage> weak (this);
    for (int k = 0; k < 3; ++k)
        for (auto& p : oscs[(size_t)k].placements)
        {
            p.control->setVisible (k == i && p.view == v && (p.engine < 0 || p.engine == e));
            // Changing visibility can run other code that destroys the page, so this is tested
            // before the loop touches a member again.
            if (weak == nullptr)
                return;
        }
    glass.setOsc (i + 1);
    refreshOnState();
    repaint();
}

// Lights the shown oscillator's knobs by its On state, including those in hidden views, so they
// are right when their view opens. The other oscillators catch up when their tab is chosen,
// through showCurrent.
void SourcePage::refreshOnState()
{
    const bool on = paramValue (processor.parameters, vesk::oscParamId (shownOsc() + 1, "On")) > 0.5f;
    for (auto& p : oscs[(size_t)shownOsc()].placements)
        if (auto* k = dynamic_cast<obj::KnobA*> (p.control.get()))
            k->setLit (on);
    if (const int e = currentEngine(); e != lastEngine)
    {
        // Stored before the call because showCurrent comes back here. Going from engine 0 to 2,
        // the nested call finds 2 equal to 2 and the recursion ends. One value serves all three
        // oscillators, so switching to one with another engine also causes a second pass.
        lastEngine = e;
        showCurrent();
    }
}

void SourcePage::refresh()
{
    // A hidden page does no work here, so its name, lighting and engine may lag until a refresh
    // finds it visible.
    if (!isVisible())
        return;
    glass.refreshTable();
    if (auto* picker = oscs[(size_t)shownOsc()].picker)
        picker->refreshName();
    refreshOnState();
    // The sample's name is drawn by paint at y 146 to 178 and has no control of its own to update
    // it, so this strip is redrawn on each refresh.
    const auto area =
        layout::toLocal ({ 648, 140, 608, 40 }, glassBounds (layout::face()).getPosition(), plate::scaleOf (*this))
            .getIntersection (getLocalBounds());
    if (!area.isEmpty())
        repaint (area);
}

// Steps the controls of every oscillator and view, hidden ones included, as long as the page is on
// screen. The result is false whatever the controls did.
bool SourcePage::advance (float elapsedMs)
{
    if (isShowing())
        for (auto* a : animated)
            a->advance (elapsedMs);
    return false;
}

// Unlike advance, this runs even when the page is not showing.
void SourcePage::settle()
{
    for (auto* a : animated)
        a->settle();
}

void SourcePage::setGlow (bool on)
{
    for (auto* k : knobs)
        if (k->isGlowing() != on)
            k->setGlow (on);
}

void SourcePage::resized()
{
    const auto s = plate::scaleOf (*this);
    const auto origin = glassBounds (layout::face()).getPosition();
    oscTabs.setBounds (layout::toLocal (oscTabs.layoutBounds, origin, s));
    viewTabs.setBounds (layout::toLocal (viewTabs.layoutBounds, origin, s));
    // Hidden controls are placed too, so showCurrent needs to change only visibility.
    for (auto& osc : oscs)
        for (auto& p : osc.placements)
            p.control->setBounds (layout::toLocal (p.bounds, origin, s));
}

void SourcePage::paint (juce::Graphics& g)
{
    const auto s = plate::scaleOf (*this);
    const auto origin = glassBounds (layout::face()).getPosition();
    const auto local = [&] (juce::Rectangle<int> r) { return layout::toLocal (r, origin, s); };
    g.setColour (juce::Colour (palette::mist));
    g.setFont (type::regularFont (11.0f * s));
    if (shownView() == 1)
    {
        g.drawText ("Stack", local ({ 856, 222, 192, 14 }), juce::Justification::centred, false);
        g.drawText ("Spread across", local ({ 856, 362, 192, 14 }), juce::Justification::centred, false);
        return;
    }
    // Below this point only the Sound view with the Sample engine has anything to draw.
    if (shownView() != 0 || currentEngine() != 2)
        return;
    const auto info = processor.engine.sampleBank.getSlotInfo (shownOsc());
    const bool empty = info.frames <= 0;
    g.setColour (juce::Colour (empty || info.missing ? palette::mist : palette::fog));
    g.setFont (type::regularFont (13.0f * s));
    // Missing is tested before empty, so a slot that has lost its file still names it even when it
    // holds no frames.
    const auto text = info.missing ? "Missing: " + info.name : empty ? juce::String ("No sample") : info.name;
    g.drawText (text, local ({ 1016, 146, 128, 32 }), juce::Justification::centredRight, true);
    g.setColour (juce::Colour (palette::mist));
    g.setFont (type::regularFont (11.0f * s));
    g.drawText ("Loop", local ({ 856, 266, 192, 14 }), juce::Justification::centred, false);
}
} // namespace vesk::ui::pages
