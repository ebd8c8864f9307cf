/*
 * Builds the Motion page and switches between its three views: envelopes, LFOs and the Matrix. The
 * constructor creates the controls of all four envelopes, all four LFOs and the eight route rows
 * up front, so switching is mostly a matter of visibility. setView() is the hub: all the word tabs
 * lead to it, and it reads their selections, rebinds the Depth knobs when the route page changes,
 * points the glass and then refreshes. The lists and rows own the controls, while `knobs` and
 * `animated` hold plain pointers into them for glow and animation.
 */
#include "products/vesk/ui/pages/MotionPage.h"

#include "products/vesk/engine/EngineParameters.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/layout/ParamValue.h"
#include "products/vesk/ui/obj/IndexDial.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::pages
{
namespace motion_page
{
juce::StringArray routePageWords()
{
    juce::StringArray words;
    // Gives 1 to 8 for page 0 and 41 to 48 for page 5, the same count bindDepth() uses for its
    // parameters. The mark between the numbers is not ASCII, so it has to go through
    // CharPointer_UTF8.
    for (int p = 0; p < 6; ++p)
        words.add (juce::String (p * 8 + 1) + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")) +
                   juce::String (p * 8 + 8));
    return words;
}
} // namespace motion_page

MotionPage::MotionPage (VeskAudioProcessor& p)
    : processor (p),
      views ({ "Envelopes", "LFOs", "Matrix" }, { 1016, 110, 240, 14 },
             "View\nEnvelopes and LFOs move things over time; the Matrix routes them (and macros, velocity, the "
             "wheels) to what they move."),
      envelopeWords ({ "Env 1", "Env 2", "Env 3", "Env 4" }, { 648, 110, 256, 14 },
                     "Envelope\nEnv 1 shapes every note's volume; Env 2, 3 and 4 move what the Matrix routes them to."),
      lfoWords ({ "LFO 1", "LFO 2", "LFO 3", "LFO 4" }, { 648, 110, 256, 14 }, "LFO\nWhich LFO the plate shows."),
      routePages (motion_page::routePageWords(), { 648, 110, 352, 14 },
                  "Routes\nSix pages of eight routes: 1 to 8, 9 to 16, and so on."),
      shape (p)
{
    // The glass is not added as a child here; it is handed out through glassView().
    shape.setInterceptsMouseClicks (false, false);
    setName ("Motion");
    // The empty parts of the page let clicks through, while its children still take them.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (views);
    // These three word rows start at the same spot, so they are added hidden and setView() shows
    // the one that belongs to the view.
    addChildComponent (envelopeWords);
    addChildComponent (lfoWords);
    addChildComponent (routePages);
    views.onSelect = [this] (int i) { setView (i); };
    // The index is ignored because setView() asks the words for their selection; passing the
    // current view simply applies it again.
    envelopeWords.onSelect = [this] (int) { setView (view); };
    lfoWords.onSelect = [this] (int) { setView (view); };
    routePages.onSelect = [this] (int) { setView (view); };

    for (int n = 1; n <= 4; ++n)
    {
        buildEnvelope (n);
        buildLfo (n);
    }
    for (int r = 0; r < 8; ++r)
        buildRow (r);
    // Has to come last: setView() touches every envelope, LFO and row, so all of them must exist.
    // It also hides what addControl() made visible.
    setView (0);
}

MotionPage::~MotionPage() = default;

obj::KnobA::Spec MotionPage::knob (const juce::String& id, const juce::String& caption, obj::KnobA::Size size, int x,
                                   int y, const juce::String& tip)
{
    // A hero knob has its own fixed place, so x and y are not used for it; callers pass 0, 0.
    if (size == obj::KnobA::hero)
        return plate::hero (id, caption, tip);
    if (size == obj::KnobA::macro)
        return plate::macro (id, caption, x, y, tip);
    return plate::secondary (id, caption, x, y, tip);
}

// Adds time text to a finished Spec. min and max go only to the parser of typed values, so they
// should agree with the parameter's range: Attack passes 0 and 20 seconds.
obj::KnobA::Spec MotionPage::timeKnob (obj::KnobA::Spec spec, float min, float max)
{
    spec.format = [] (float v) { return format::time (v); };
    spec.parse = [min, max] (const juce::String& t) { return plate::parseTime (t, min, max); };
    return spec;
}

// Turns a Spec into a two-sided knob from -1 to 1 that snaps at 0, the straight middle of a curve
// setting.
obj::KnobA::Spec MotionPage::curveKnob (obj::KnobA::Spec spec)
{
    spec.bipolar = true;
    spec.snapPoints = { 0.0 };
    spec.snapWindow = 0.03;
    spec.format = [] (float v) { return plate::curveText (v); };
    spec.parse = [] (const juce::String& t) { return format::parseValue (t, -1.0f, 1.0f, true, 0.0f); };
    return spec;
}

// Takes ownership of the control. The bounds are in face units and are kept beside it, since
// resized() scales them anew each time.
void MotionPage::addControl (std::vector<PlacedControl>& list, std::unique_ptr<juce::Component> control,
                             juce::Rectangle<int> bounds)
{
    addAndMakeVisible (*control);
    list.push_back ({ std::move (control), bounds });
}

obj::SwitchKey& MotionPage::addKey (std::vector<PlacedControl>& list, obj::SwitchKey::Spec spec)
{
    auto key = std::make_unique<obj::SwitchKey> (processor.parameters, std::move (spec));
    // Taken before the move, which empties the unique_ptr. The object itself stays where it is, so
    // the reference and the pointer in `animated` hold even when the list grows.
    auto& k = *key;
    animated.push_back (&k);
    addControl (list, std::move (key), k.layoutBounds);
    return k;
}

obj::KnobA& MotionPage::addKnob (std::vector<PlacedControl>& list, obj::KnobA::Spec spec)
{
    auto knobControl = std::make_unique<obj::KnobA> (processor.parameters, std::move (spec));
    auto& k = *knobControl;
    // Registered for setGlow(); knobs are not put in `animated`, which is for the switch keys.
    knobs.push_back (&k);
    addControl (list, std::move (knobControl), k.layoutBounds);
    return k;
}

void MotionPage::buildEnvelope (int n)
{
    // Envelopes count from 1 in parameter ids and words but from 0 in the array.
    auto& list = envelopes[(size_t)(n - 1)];
    const auto id = [n] (const char* suffix) { return vesk::envParamId (n, suffix); };
    // Despite its name, the local `small` is the secondary size, not the KnobA::small that the
    // Depth knobs use.
    const auto macroSize = obj::KnobA::macro, small = obj::KnobA::secondary;
    addKnob (list, timeKnob (knob (id ("Attack"), "Attack", macroSize, 724, 180,
                                   "Attack\nHow long the rise takes, 0 to 20 s."),
                             0.0f, 20.0f));
    addKnob (list, timeKnob (knob (id ("Decay"), "Decay", macroSize, 876, 180,
                                   "Decay\nHow long it falls to the Sustain level, 1 ms to 30 s."),
                             0.001f, 30.0f));
    addKnob (list,
             knob (id ("Sustain"), "Sustain", macroSize, 1028, 180, "Sustain\nThe level held while the key is down."));
    addKnob (list, timeKnob (knob (id ("Release"), "Release", macroSize, 1180, 180,
                                   "Release\nHow long it fades after you let go, 1 ms to 30 s."),
                             0.001f, 30.0f));
    addKnob (list, timeKnob (knob (id ("Delay"), "Delay", small, 698, 340,
                                   "Delay\nA wait before the attack starts, 0 to 2 s."),
                             0.0f, 2.0f));
    addKnob (list, timeKnob (knob (id ("Hold"), "Hold", small, 798, 340,
                                   "Hold\nHow long it stays at the top before the decay, 0 to 2 s."),
                             0.0f, 2.0f));
    addKnob (list, curveKnob (knob (id ("AttCurve"), "Attack curve", small, 898, 340,
                                    "Attack curve\nSlow start to the left, fast start to the right.")));
    addKnob (list, curveKnob (knob (id ("DecCurve"), "Decay curve", small, 998, 340,
                                    "Decay curve\nThe shape of the fall to Sustain.")));
    addKnob (list, curveKnob (knob (id ("RelCurve"), "Release curve", small, 1098, 340,
                                    "Release curve\nThe shape of the fade after you let go.")));
    addKnob (list, knob (id ("Vel"), "Velocity", small, 1198, 340,
                         "Velocity\nHow much harder playing raises this envelope."));
    addKey (list, obj::SwitchKey::Spec{ id ("Loop"),
                                        "Loop",
                                        "Loop\nOn: the envelope repeats from the attack while the key is held.",
                                        { 1144, 146, 112, 32 },
                                        {} });
}

void MotionPage::buildLfo (int n)
{
    auto& list = lfos[(size_t)(n - 1)];
    const auto id = [n] (const char* suffix) { return vesk::lfoParamId (n, suffix); };
    auto& sync = addKey (list, obj::SwitchKey::Spec{ id ("Sync"),
                                                     "Sync",
                                                     "Sync\nOn: the LFO runs at a note value in time with the song. "
                                                     "Off: at the Rate in Hz.",
                                                     { 648, 146, 96, 32 },
                                                     {} });
    // The key decides which of the two Rate knobs is visible, so a change has to be followed at
    // once.
    sync.onChange = [this] { refreshLfoRate(); };
    addKey (list, obj::SwitchKey::Spec{ id ("OneShot"),
                                        "One-shot",
                                        "One-shot\nOn: it runs once per note, then stops, like an extra envelope.",
                                        { 760, 146, 96, 32 },
                                        {} });
    addKey (list, obj::SwitchKey::Spec{ id ("PerVoice"),
                                        "Per voice",
                                        "Per voice\nOn: every note starts its own LFO. Off: one LFO moves every note "
                                        "together.",
                                        { 872, 146, 96, 32 },
                                        {} });

    // This knob and the RateSync knob below share the hero place. refreshLfoRate() shows one of
    // them at a time and finds them by component name, which must equal the parameter id.
    auto hz = knob (id ("RateHz"), "Rate", obj::KnobA::hero, 0, 0, "Rate\nHow fast it moves, 0.01 to 200 Hz.");
    hz.marks = { { 0.1, "0.1" }, { 1.0, "1" }, { 10.0, "10" }, { 100.0, "100" } };
    hz.format = [] (float v) { return format::frequency (v); };
    hz.parse = [] (const juce::String& t) { return format::parseValue (t, 0.01f, 200.0f, false, NAN); };
    addKnob (list, std::move (hz));

    auto note = knob (id ("RateSync"), "Rate", obj::KnobA::hero, 0, 0, "Rate\nThe LFO's note value while Sync is on.");
    // Captured by value in both lambdas, because they outlive this call.
    const auto names = plate::choiceNames (processor.parameters, id ("RateSync"));
    // Mark positions are indices into the RateSync choices, so reordering those choices would put
    // the labels at the wrong notes.
    note.marks = { { 3.0, "1/1" }, { 6.0, "1/4" }, { 11.0, "1/16" }, { 15.0, "1/64" } };
    note.format = [names] (float v) { return plate::choiceText (names, v); };
    note.parse = [names] (const juce::String& t) { return plate::parseChoice (names, t, true); };
    addKnob (list, std::move (note));

    obj::IndexDial::Spec dial;
    dial.id = id ("Shape");
    dial.label = "Shape";
    dial.tip = "Shape\nSine, Triangle, Saw (falling), Square, S&H (a random step each cycle) or Custom (plays a sine).";
    dial.dialRect = { 884, 204, 56, 56 };
    for (int i = 0; i < 6; ++i)
    {
        // Six words at 30 to 150 degrees, clockwise from the top, on a radius of 58 around the
        // dial's centre (912, 232). Adding 8 to x leaves a gap, and taking 8 from y centres the 16
        // high word. For i = 0: x = 912 + 29 + 8 = 949 and y = 232 - 50.2 - 8, rounded to 174.
        const auto degrees = 30.0f + 24.0f * (float)i;
        const auto a = juce::degreesToRadians ((double)degrees);
        dial.angles.push_back (degrees);
        dial.wordRects.push_back ({ (int)std::lround (912.0 + 58.0 * std::sin (a) + 8.0),
                                    (int)std::lround (232.0 - 58.0 * std::cos (a) - 8.0), 72, 16 });
    }
    dial.tickInner = 33.0f;
    dial.tickOuter = 42.0f;
    dial.labelRect = { 884, 266, 56, 14 };
    // One line per shape, in the order of the Shape choices; the loop above makes the same number
    // of positions.
    dial.readouts = { "Smooth and round",         "Straight up and down",     "Falls, then jumps back",
                      "Flips between two levels", "A random step each cycle", "Custom (plays a sine for now)" };
    dial.readoutRect = { 856, 300, 192, 14 };
    auto shapeDial = std::make_unique<obj::IndexDial> (processor.parameters, std::move (dial));
    // Copied first, since the pointer is moved away in the next call.
    const auto dialBounds = shapeDial->layoutBounds;
    addControl (list, std::move (shapeDial), dialBounds);

    auto phase = knob (id ("Phase"), "Phase", obj::KnobA::secondary, 1112, 196,
                       "Phase\nWhere in its cycle it starts at each note.");
    phase.format = [] (float v) {
        // The parameter runs over one cycle from 0 to 1, so 0.25 reads as 90 degrees.
        return format::Shown{ format::fixed (v * 360.0f, 0), juce::CharPointer_UTF8 ("\xc2\xb0") };
    };
    phase.parse = [] (const juce::String& t) { return plate::parseDegrees (t); };
    addKnob (list, std::move (phase));
    addKnob (list, knob (id ("Smooth"), "Smooth", obj::KnobA::secondary, 1208, 196,
                         "Smooth\nRounds the corners; tames S&H."));
    addKnob (list,
             timeKnob (knob (id ("Fade"), "Fade in", obj::KnobA::secondary, 1112, 336,
                             "Fade in\nHow long after each note the LFO reaches full depth, up to 5 s. Off at 0."),
                       0.0f, 5.0f));
}

void MotionPage::setView (int v)
{
    // An index outside 0 to 2 is clamped, so one of the three views is always current.
    view = juce::jlimit (0, 2, v);
    envelopeWords.setVisible (view == 0);
    lfoWords.setVisible (view == 1);
    routePages.setVisible (view == 2);

    juce::WeakReference<MotionPage> weak (this);
    for (int n = 0; n < 4; ++n)
    {
        for (auto& p : envelopes[(size_t)n])
            p.control->setVisible (view == 0 && envelopeWords.getSelected() == n);
        for (auto& p : lfos[(size_t)n])
            p.control->setVisible (view == 1 && lfoWords.getSelected() == n);
        if (weak == nullptr)
            return;
    }

    // Only a real change of page gets here, because rebinding builds eight new knobs and drops
    // half-made choices. Leaving the Matrix and coming back to the same page keeps them.
    if (routePages.getSelected() != boundRoutePage)
    {
        // Set before the loop, since bindDepth() works out the parameter from it.
        boundRoutePage = juce::jlimit (0, 5, routePages.getSelected());
        for (int r = 0; r < 8; ++r)
        {
            // The pending pair belongs to a slot of the old page. Left in place, it would appear
            // in an unrouted row of the new one.
            rows[(size_t)r].pendingSource = 0;
            rows[(size_t)r].pendingTarget = -1;
            bindDepth (r);
        }
    }
    // Clear is left out because it also depends on whether the row has a route; refreshRoutes()
    // below settles it.
    for (auto& row : rows)
    {
        row.source->setVisible (view == 2);
        row.target->setVisible (view == 2);
        row.depth->setVisible (view == 2);
    }

    // The glass counts from 1. In the Matrix view it keeps its last shape, as glassView() does not
    // offer it there.
    if (view == 0)
        shape.setShape (glass::GlassShape::Kind::envelope, envelopeWords.getSelected() + 1);
    else if (view == 1)
        shape.setShape (glass::GlassShape::Kind::lfo, lfoWords.getSelected() + 1);

    refreshRoutes();
    // Must follow the visibility loop, which shows both Rate knobs of the selected LFO; this hides
    // the one that does not apply.
    refreshLfoRate();
    repaint();
    // Called last, so a listener that asks for glassView() finds the new view and shape in place.
    if (onGlassChanged)
        onGlassChanged();
}

void MotionPage::refreshLfoRate()
{
    for (int n = 1; n <= 4; ++n)
    {
        const bool sync = paramValue (processor.parameters, vesk::lfoParamId (n, "Sync")) > 0.5f;
        const bool shown = view == 1 && lfoWords.getSelected() == n - 1;
        // Touches only the two Rate knobs and leaves the rest as setView() set them. With LFO 2
        // shown and its Sync on, RateSync of LFO 2 is visible, and its RateHz and both knobs of
        // the other LFOs are hidden.
        for (auto& p : lfos[(size_t)(n - 1)])
        {
            const auto name = p.control->getName();
            if (name == vesk::lfoParamId (n, "RateHz"))
                p.control->setVisible (shown && !sync);
            else if (name == vesk::lfoParamId (n, "RateSync"))
                p.control->setVisible (shown && sync);
        }
    }
}

// Reads routes and Sync again from the state, so changes made elsewhere, such as a loaded state,
// reach the page.
void MotionPage::refresh()
{
    refreshRoutes();
    refreshLfoRate();
}

bool MotionPage::advance (float elapsedMs)
{
    // Keys move only while the page is on screen; settle() has no such test and finishes them even
    // when it is hidden.
    if (isShowing())
        for (auto* key : animated)
            key->advance (elapsedMs);
    return false;
}

void MotionPage::settle()
{
    for (auto* key : animated)
        key->settle();
}

void MotionPage::setGlow (bool on)
{
    for (auto* k : knobs)
        if (k->isGlowing() != on)
            k->setGlow (on);
}

juce::Component* MotionPage::glassView()
{
    // The Matrix has no curve to draw, so it offers no glass.
    return view == 2 ? nullptr : &shape;
}

void MotionPage::resized()
{
    const auto s = plate::scaleOf (*this);
    const auto origin = glassBounds (layout::face()).getPosition();
    for (auto* tab : { &views, &envelopeWords, &lfoWords, &routePages })
        tab->setBounds (layout::toLocal (tab->layoutBounds, origin, s));
    for (auto& list : envelopes)
        plate::place (list, origin, s);
    for (auto& list : lfos)
        plate::place (list, origin, s);
    // Follows the pointers of all eight rows without a test, so it must not run before they are
    // built; bindDepth() checks for a parent for this reason.
    for (auto& row : rows)
    {
        row.depth->setBounds (layout::toLocal (row.depth->layoutBounds, origin, s));
        for (auto* word : { row.source.get(), row.target.get(), row.clear.get() })
            word->setBounds (layout::toLocal (word->layoutBounds, origin, s));
    }
}

void MotionPage::paint (juce::Graphics& g)
{
    const auto s = plate::scaleOf (*this);
    const auto origin = glassBounds (layout::face()).getPosition();
    g.setColour (juce::Colour (palette::mist));
    g.setFont (type::regularFont (11.0f * s));
    const auto caption = [&] (const juce::String& text, juce::Rectangle<int> r)
    { g.drawText (text, layout::toLocal (r, origin, s), juce::Justification::centredLeft, false); };
    // The first envelope is tied to the volume, so it gets a different line from the other three.
    if (view == 0)
        caption (envelopeWords.getSelected() == 0 ? "Shapes every note's volume" : "Moves what the Matrix routes it to",
                 { 648, 155, 360, 14 });
    if (view == 2)
    {
        caption ("Source", { 680, 140, 190, 14 });
        caption ("Target", { 892, 140, 200, 14 });
        caption ("Depth", { 1100, 140, 90, 14 });
        // Numbers follow the bound page, as the Depth parameters do: on the second page, index 1,
        // the first row reads 1 * 8 + 1 + 0 = 9. The y step of 40 must match buildRow().
        for (int i = 0; i < 8; ++i)
            caption (juce::String (boundRoutePage * 8 + 1 + i), { 648, 172 + 40 * i, 24, 16 });
    }
}
} // namespace vesk::ui::pages
