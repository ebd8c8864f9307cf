/*
 * Builds the controls of two views, the arpeggiator (0) and the voice settings (1), over the
 * processor's parameters and shows one view at a time. build() fills both lists once from literal
 * layout rectangles; setView() then only flips visibility, so the constructor has to build before
 * it selects. A change of a switch or of the pattern dial runs refresh(), which reads the current
 * state back into lighting and one caption. The views lists hold the controls, while animated and
 * knobs keep plain pointers to some of them for the animation and glow calls. resized() and
 * paint() work from the same origin and scale, so captions and controls line up.
 */
#include "products/vesk/ui/pages/VoicePage.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/layout/ParamValue.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::pages
{
namespace voice_page
{
// Whole numbers without a unit, and the pages' parser over [lo, hi].
void useWhole (obj::KnobA::Spec& spec, float lo, float hi)
{
    spec.format = [] (float v) { return plate::wholeText (v, false); };
    // The limits are captured by value because the knob calls this long after useWhole() has
    // returned.
    spec.parse = [lo, hi] (const juce::String& t) { return format::parseValue (t, lo, hi, false, NAN); };
}

// 0 decimals within 0.005 of a whole number, else 1; "+" above `plusAbove`.
format::Shown unitText (float v, const juce::String& unit, bool plus)
{
    return plate::signedUnit (v, unit, plus, 0.05f);
}
} // namespace voice_page

VoicePage::VoicePage (VeskAudioProcessor& p)
    : processor (p),
      viewTabs ({ "Arp", "Voice" }, { 1128, 110, 128, 14 },
                "View\nArp: the arpeggiator. Voice: how notes become voices, glide, MPE, bend, tuning and drift.")
{
    setName ("Voice");
    // The page itself takes no clicks, so they pass through its empty areas, while its child
    // controls still receive theirs.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (viewTabs);
    viewTabs.onSelect = [this] (int i) { setView (i); };
    build();
    // add() makes every control visible, so until this call both views would show on top of each
    // other.
    setView (0);
}

VoicePage::~VoicePage() = default;

obj::KnobA::Spec VoicePage::secondary (const juce::String& id, const juce::String& caption, int cx, int top,
                                       const juce::String& tip)
{
    return plate::secondary (id, caption, cx, top, tip);
}

obj::SwitchKey& VoicePage::add (int view, obj::SwitchKey::Spec spec)
{
    // The view indexes the array without a check, so callers must pass 0 or 1.
    auto& k = addControl<obj::SwitchKey> (*this, views[(size_t)view], processor.parameters, std::move (spec));
    k.setVisible (true);
    // This plain pointer stays valid when the list grows, because the list holds each control by
    // pointer and only moves that pointer.
    animated.push_back (&k);
    // Every switch gets the same handler: refresh() works out the whole page's state, so it need
    // not know which one changed.
    k.onChange = [this] { refresh(); };
    return k;
}

obj::KnobA& VoicePage::add (int view, obj::KnobA::Spec spec)
{
    auto& k = addControl<obj::KnobA> (*this, views[(size_t)view], processor.parameters, std::move (spec));
    k.setVisible (true);
    knobs.push_back (&k);
    return k;
}

obj::IndexDial& VoicePage::add (int view, obj::IndexDial::Spec spec)
{
    auto& d = addControl<obj::IndexDial> (*this, views[(size_t)view], processor.parameters, std::move (spec));
    d.setVisible (true);
    d.onChange = [this] { refresh(); };
    return d;
}

obj::SlideSelector& VoicePage::add (obj::SlideSelector::Spec spec)
{
    // Selectors exist only in view 1, hence no view argument. They get no change handler because
    // nothing in refresh() depends on a selector.
    auto& s = addControl<obj::SlideSelector> (*this, views[1], processor.parameters, std::move (spec));
    s.setVisible (true);
    animated.push_back (&s);
    return s;
}

void VoicePage::build()
{
    add (0, obj::SwitchKey::Spec{ "arpOn",
                                  "Arpeggiator",
                                  "Arpeggiator\nOn: the notes you hold play as a pattern at the Rate.",
                                  { 648, 146, 112, 32 },
                                  {} });
    add (0, obj::SwitchKey::Spec{ "arpLatch",
                                  "Latch",
                                  "Latch\nOn: the pattern keeps playing after you let go; a new chord replaces it.",
                                  { 1016, 146, 96, 32 },
                                  {} });

    auto rate = plate::hero ("arpRateSync", "Rate", "Rate\nThe pattern's step, a note value in time with the song.");
    const auto names = plate::choiceNames (processor.parameters, "arpRateSync");
    // Marks are placed by position in the choice list, not by note length, so a change to the
    // order of that list means changing these numbers too.
    rate.marks = { { 3.0, "1/1" }, { 6.0, "1/4" }, { 11.0, "1/16" }, { 15.0, "1/64" } };
    // Both lambdas keep their own copy of the names, since the local list is gone once build()
    // returns.
    rate.format = [names] (float v) { return plate::choiceText (names, v); };
    rate.parse = [names] (const juce::String& t) { return plate::parseChoice (names, t, true); };
    add (0, std::move (rate));

    obj::IndexDial::Spec pattern;
    pattern.id = "arpMode";
    pattern.label = "Pattern";
    pattern.tip = "Pattern\nThe order the held notes play in. Click a word, or turn the dial.";
    pattern.dialRect = { 884, 204, 56, 56 };
    for (int i = 0; i < 6; ++i)
    {
        // Six words fan out clockwise down the right side of the dial, 24 degrees apart, from 30
        // degrees (upper right) to 150 degrees (lower right), with 0 at the top.
        const auto degrees = 30.0f + 24.0f * (float)i;
        const auto a = juce::degreesToRadians ((double)degrees);
        pattern.angles.push_back (degrees);
        // Each word starts 8 right of a point on a circle of radius 58 round (912, 232), the
        // centre of dialRect; the 8 taken off y is half the word's height of 16, which centres it
        // on that point. For i = 0, sin is 0.5 and cos 0.866, giving x = 912 + 29 + 8 = 949 and y
        // = 232 - 50.2 - 8, rounded to 174. Moving dialRect means changing both centre numbers as
        // well.
        pattern.wordRects.push_back ({ (int)std::lround (912.0 + 58.0 * std::sin (a) + 8.0),
                                       (int)std::lround (232.0 - 58.0 * std::cos (a) - 8.0), 76, 16 });
    }
    pattern.tickInner = 33.0f;
    pattern.tickOuter = 42.0f;
    pattern.labelRect = { 884, 266, 56, 14 };
    // One text for each of the six positions above, in the same order; keep the two lengths equal.
    pattern.readouts = { "Lowest to highest",       "Highest to lowest",
                         "Up, then back down",      "In the order you played them",
                         "A random note each step", "The whole chord each step" };
    pattern.readoutRect = { 856, 300, 192, 14 };
    add (0, std::move (pattern));

    auto octaves =
        secondary ("arpOctaves", "Octaves", 1112, 196, "Octaves\nHow many octaves the pattern climbs, 1 to 4.");
    voice_page::useWhole (octaves, 1.0f, 4.0f);
    add (0, std::move (octaves));
    // The small knobs form a grid with columns at 1112 and 1208 and rows at 196 and 336. View 1
    // uses the same four places, which works because the views never show together.
    add (0, secondary ("arpGate", "Gate", 1208, 196, "Gate\nHow long each step holds, as a share of the step."));
    add (0, secondary ("arpSwing", "Swing", 1112, 336, "Swing\nDelays every other step for a shuffle."));
    add (0, secondary ("arpProb", "Chance", 1208, 336,
                       "Chance\nThe chance each step plays. Bounces repeat exactly (the dice are seeded)."));

    auto voices = plate::hero ("polyMax", "Voices", "Voices\nHow many notes can sound at once in Poly, 1 to 64.");
    voices.marks = { { 1.0, "1" }, { 8.0, "8" }, { 16.0, "16" }, { 32.0, "32" }, { 64.0, "64" } };
    voice_page::useWhole (voices, 1.0f, 64.0f);
    add (1, std::move (voices));
    add (
        obj::SlideSelector::Spec{ "glideMode",
                                  "Glide measures\nTime: every slide takes the Glide time. Rate: the Glide time is per "
                                  "octave, so wider slides take longer.",
                                  { "Time", "Rate" },
                                  { 888, 200, 128, 16 },
                                  { 888, 200, 128, 16 } });
    // Unlike the arpeggiator's switches, this one passes a second rectangle, and refresh() gives
    // it a caption that follows its state.
    add (1, obj::SwitchKey::Spec{ "glideLegato",
                                  "Legato only",
                                  "Legato only\nOn: Mono glides only between notes that overlap. Off: every new note "
                                  "glides from the last.",
                                  { 896, 252, 112, 32 },
                                  { 856, 288, 192, 14 } });
    add (obj::SlideSelector::Spec{ "mpeEnable",
                                   "MPE\nAuto: on when the host sends MPE. On or Off: always.",
                                   { "Auto", "On", "Off" },
                                   { 872, 364, 160, 16 },
                                   { 872, 364, 160, 16 } });

    auto bend = secondary ("bendRange", "Bend range", 1112, 196,
                           "Bend range\nHow far the pitch wheel bends, 0 to 48 semitones.");
    bend.snapPoints = { 2.0, 12.0, 24.0 };
    bend.snapWindow = 0.3;
    // No plus sign here, since the range starts at 0; the tune knob below runs both ways and asks
    // for one.
    bend.format = [] (float v) { return voice_page::unitText (v, "st", false); };
    bend.parse = [] (const juce::String& t) { return format::parseValue (t, 0.0f, 48.0f, false, NAN); };
    add (1, std::move (bend));

    // The text is wrapped as UTF-8 because its minus sign is not ASCII. The literal is split right
    // after that sign since a hex escape takes in every hex digit that follows, so the digits of
    // 100 would otherwise become part of it.
    auto tune = secondary ("masterTune", "Tune", 1208, 196,
                           juce::CharPointer_UTF8 ("Tune\nFine tuning for the whole instrument, \xe2\x88\x92"
                                                   "100 to +100 cents."));
    tune.bipolar = true;
    tune.snapPoints = { 0.0 };
    tune.snapWindow = 0.5;
    tune.format = [] (float v) { return voice_page::unitText (v, "ct", true); };
    tune.parse = [] (const juce::String& t) { return format::parseValue (t, -100.0f, 100.0f, false, 0.0f); };
    add (1, std::move (tune));
    add (1,
         secondary ("drift", "Drift", 1112, 336, "Drift\nA slow analog wander in pitch. Seeded, so bounces repeat."));
    add (1, secondary ("driftVariance", "Drift spread", 1208, 336,
                       "Drift spread\nHow differently each voice drifts, as if each was built on a different day."));
}

void VoicePage::setView (int view)
{
    // Values outside the range are clamped, so 5 shows view 1 and -1 shows view 0.
    shownView = juce::jlimit (0, 1, view);
    juce::WeakReference<VoicePage> weak (this);
    for (size_t v = 0; v < views.size(); ++v)
        for (auto& p : views[v])
        {
            // Changing visibility can run outside callbacks, and one of them may delete this page.
            // The weak reference is tested after each call, before the loop touches the lists
            // again.
            p.control->setVisible ((int)v == shownView);
            if (weak == nullptr)
                return;
        }
    // Refreshing covers the controls; the repaint is for the captions, which paint() picks by
    // shownView.
    refresh();
    repaint();
}

void VoicePage::refresh()
{
    // The switch's parameter is a float, so anything above 0.5 counts as on. Only knobs and the
    // dial are dimmed; the switches in this view match neither cast and keep their look, so the
    // arpeggiator can still be turned on.
    const bool arp = paramValue (processor.parameters, "arpOn") > 0.5f;
    for (auto& p : views[0])
    {
        if (auto* knob = dynamic_cast<obj::KnobA*> (p.control.get()))
            knob->setLit (arp);
        else if (auto* dial = dynamic_cast<obj::IndexDial*> (p.control.get()))
            dial->setLit (arp);
    }
    // The legato switch is found by its component name, which has to equal the ID used in build();
    // with another name the caption would silently stop changing.
    for (auto& p : views[1])
        if (auto* key = dynamic_cast<obj::SwitchKey*> (p.control.get());
            key != nullptr && key->getName() == "glideLegato")
            key->setCaption (key->isOn() ? "On: overlapping notes only" : "Off: every note glides");
}

bool VoicePage::advance (float elapsedMs)
{
    // Animation stands still while the page is off screen. When it is on screen, controls of the
    // hidden view advance too.
    if (isShowing())
        for (auto* a : animated)
            a->advance (elapsedMs);
    return false;
}

void VoicePage::settle()
{
    // No visibility test here, unlike advance(), so a page that is not showing is settled as well.
    for (auto* a : animated)
        a->settle();
}

void VoicePage::setGlow (bool on)
{
    for (auto* knob : knobs)
        knob->setGlow (on);
}

void VoicePage::resized()
{
    const auto s = plate::scaleOf (*this);
    const auto origin = glassBounds (layout::face()).getPosition();
    viewTabs.setBounds (layout::toLocal (viewTabs.layoutBounds, origin, s));
    // Both views are placed, including the hidden one, so setView() needs no new layout.
    for (auto& list : views)
        plate::place (list, origin, s);
}

void VoicePage::paint (juce::Graphics& g)
{
    const auto s = plate::scaleOf (*this);
    const auto origin = glassBounds (layout::face()).getPosition();
    g.setColour (juce::Colour (palette::mist));
    g.setFont (type::regularFont (11.0f * s));
    // Takes rectangles in the same layout coordinates as build() and converts them as resized()
    // does. It captures by reference and must not outlive this call.
    const auto caption = [&] (const char* text, juce::Rectangle<int> r, juce::Justification j)
    { g.drawText (text, layout::toLocal (r, origin, s), j, false); };
    if (shownView == 0)
    {
        caption ("Plays the notes you hold as a pattern", { 776, 155, 240, 14 }, juce::Justification::centredLeft);
        return;
    }
    caption ("How notes become voices", { 648, 155, 360, 14 }, juce::Justification::centredLeft);
    caption ("Glide measures", { 856, 222, 192, 14 }, juce::Justification::centred);
    caption ("MPE", { 856, 386, 192, 14 }, juce::Justification::centred);
}
} // namespace vesk::ui::pages
