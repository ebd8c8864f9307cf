/*
 * Builds three views of controls bound to the processor's parameters and shows one at a time. The
 * controls are made once, in the constructor, and stay children of the page; setView only changes
 * which are visible. refresh carries parameter state into captions, lighting and dimming. It runs
 * after a view change, after a switch or selector changes, and when advance sees a new governor
 * level. resized and paint place everything from 1x design rectangles through the same origin and
 * scale, so drawn captions stay aligned with the controls.
 */
#include "products/vesk/ui/pages/OutputPage.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/layout/ParamValue.h"
#include "products/vesk/ui/obj/IndexDial.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::pages
{
namespace output_page
{
// Indexed by the governor's level, 0 to 3. refresh clamps the level to this range, so a new level
// needs both a new entry here and a wider clamp there.
const char* const governorWords[] = { "On: full quality", "On: Ultra eased off", "On: running at Eco",
                                      "On: shedding voices" };

// The box for a dial word. Angles run clockwise from the top, on a circle of radius 58 around x
// 912. The box starts 8 px right of the point on the circle and is centred on it vertically. For
// 90 degrees and centreY 256, x is 912 + 58 + 8 = 978 and y is 256 - 0 - 8 = 248.
juce::Rectangle<int> dialWord (float degrees, int centreY)
{
    const auto a = juce::degreesToRadians (degrees);
    return { (int)std::lround (912.0 + 58.0 * std::sin (a) + 8.0),
             (int)std::lround (centreY - 58.0 * std::cos (a) - 8.0), 72, 16 };
}
} // namespace output_page

OutputPage::OutputPage (VeskAudioProcessor& p)
    : processor (p),
      viewTabs (
          { "Output", "Sub", "Noise" }, { 1064, 110, 192, 14 },
          "View\nOutput: level, quality and the master ceiling. Sub: the sub oscillator. Noise: the noise source.")
{
    setName ("Output");
    // The page itself lets clicks fall through to what lies behind it; its child controls still
    // receive them.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (viewTabs);
    viewTabs.onSelect = [this] (int i) { setView (i); };
    // build must come before setView, which walks the filled lists to hide the controls of the
    // other two views and then refreshes the captions.
    build();
    setView (0);
}

OutputPage::~OutputPage() = default;

// Makes a switch for view 0, 1 or 2; the index is not checked. The views list owns the control,
// while `animated` keeps a plain pointer that stays good because build only ever appends and the
// control itself does not move when the vector grows.
obj::SwitchKey& OutputPage::add (int view, obj::SwitchKey::Spec spec)
{
    // addControl leaves the child hidden, so it is made visible next; setView later hides it again
    // if its view is not the shown one.
    auto& k = addControl<obj::SwitchKey> (*this, views[(size_t)view], processor.parameters, std::move (spec));
    k.setVisible (true);
    animated.push_back (&k);
    k.onChange = [this] { refresh(); };
    return k;
}

// Knobs go into `knobs` for glow and dimming, not into `animated`. No onChange is set here, so
// turning a knob does not trigger refresh; nothing refresh works out depends on a knob's value.
obj::KnobA& OutputPage::add (int view, obj::KnobA::Spec spec)
{
    auto& k = addControl<obj::KnobA> (*this, views[(size_t)view], processor.parameters, std::move (spec));
    k.setVisible (true);
    knobs.push_back (&k);
    return k;
}

obj::SlideSelector& OutputPage::add (int view, obj::SlideSelector::Spec spec)
{
    auto& s = addControl<obj::SlideSelector> (*this, views[(size_t)view], processor.parameters, std::move (spec));
    s.setVisible (true);
    animated.push_back (&s);
    // The noise filter selector needs this: its choice decides whether the Frequency knob is
    // dimmed.
    s.onChange = [this] { refresh(); };
    return s;
}

// Takes ownership of a finished dial. It joins neither `animated` nor `knobs`, so advance, settle
// and setGlow do not reach it.
void OutputPage::add (int view, std::unique_ptr<obj::IndexDial> dial)
{
    auto& d = *dial;
    addAndMakeVisible (d);
    // The braces evaluate left to right, so `dial` is already empty when the bounds are read. They
    // are read through `d`, which still refers to the same object.
    views[(size_t)view].push_back ({ std::move (dial), d.layoutBounds });
}

// Fills the views in the order of the tab words: 0 Output, 1 Sub, 2 Noise. The three hero knobs
// share one set of rectangles, which works because only one view is visible at a time.
void OutputPage::build()
{
    using obj::KnobA;
    add (0, obj::SwitchKey::Spec{ "softClipOn",
                                  "Soft clip",
                                  "Soft clip\nA gentle ceiling on the master, after the effects and the Clipper, so "
                                  "peaks round off instead of going over.",
                                  { 1104, 200, 112, 32 },
                                  { 1064, 236, 192, 14 } });
    add (0, obj::SwitchKey::Spec{ "governorOn",
                                  "Auto governor",
                                  "Auto governor\nIf the computer can't keep up, Vesk eases off Ultra, then Eco, then "
                                  "voices, before the audio ever drops out.",
                                  { 1104, 290, 112, 32 },
                                  { 1064, 326, 192, 14 } });

    auto out = plate::hero ("outGain", "Out",
                            juce::CharPointer_UTF8 ("Out\nVesk's master output, \xe2\x88\x92"
                                                    "60 to +12 dB. The same control as Out beside the keys."));
    out.marks = { { -60.0, format::trueMinus ("-60") },
                  { -24.0, format::trueMinus ("-24") },
                  { -12.0, format::trueMinus ("-12") },
                  { 0.0, "0" },
                  { 12.0, "+12" } };
    out.snapPoints = { -12.0, -6.0, 0.0 };
    out.snapWindow = 0.3;
    // Replaces the percent text and parser that plate::hero installed, since this value is shown
    // in dB from -60 to +12.
    out.format = [] (float v) { return format::Shown{ format::fixed (v, 1), "dB" }; };
    out.parse = [] (const juce::String& t) { return format::parseValue (t, -60.0f, 12.0f, false, NAN); };
    add (0, std::move (out));

    obj::IndexDial::Spec quality;
    quality.id = "quality";
    quality.label = "Quality";
    quality.tip = "Quality\nEco, Standard or Ultra. Bounces always render at Ultra.";
    quality.dialRect = { 884, 228, 56, 56 };
    quality.angles = { 45.0f, 90.0f, 135.0f };
    // One word box per angle, so the two lists stay the same length. The 256 is the centre of
    // dialRect (228 + 28), and dialWord's fixed 912 is its centre x (884 + 28); moving the dial
    // means changing all three.
    for (auto a : quality.angles)
        quality.wordRects.push_back (output_page::dialWord (a, 256));
    quality.tickInner = 33.0f;
    quality.tickOuter = 42.0f;
    quality.labelRect = { 884, 290, 56, 14 };
    quality.readouts = { "Lighter: half the unison", "The everyday setting", "The finest, for bouncing" };
    quality.readoutRect = { 856, 324, 192, 14 };
    add (0, std::make_unique<obj::IndexDial> (processor.parameters, std::move (quality)));

    // The last rectangle is left empty: the text beside this key is drawn by paint at x 776, 16 px
    // past the key's right edge at 648 + 112 = 760.
    add (1,
         obj::SwitchKey::Spec{ "subOn", "Sub", "Sub\nTurns the sub oscillator on or off.", { 648, 146, 112, 32 }, {} });
    add (1, plate::hero ("subLevel", "Level", "Level\nHow loud the sub is."));
    add (1, obj::SlideSelector::Spec{ "subWave",
                                      "Wave\nSine is the cleanest low end; Triangle and Square add buzz you hear on "
                                      "small speakers.",
                                      { "Sine", "Triangle", "Square" },
                                      { 856, 268, 192, 16 },
                                      { 856, 268, 192, 16 } });
    add (1, obj::SlideSelector::Spec{ "subOct",
                                      "Octave\nOne or two octaves below the note.",
                                      { format::trueMinus ("-1"), format::trueMinus ("-2") },
                                      { 904, 360, 96, 16 },
                                      { 904, 360, 96, 16 } });

    add (2, obj::SwitchKey::Spec{
                "noiseOn", "Noise", "Noise\nTurns the noise source on or off.", { 648, 146, 112, 32 }, {} });
    add (2, plate::hero ("noiseLevel", "Level", "Level\nHow loud the noise is."));
    auto color = plate::secondary ("noiseColor", "Color", 952, 196,
                                   "Color\nDarker to the left, brighter to the right; white in the centre.");
    // This value runs from -1 to 1 around a centre of 0, so the percent text and parser from
    // plate::secondary are replaced as well.
    color.bipolar = true;
    color.snapPoints = { 0.0 };
    color.snapWindow = 0.03;
    color.format = [] (float v) { return format::tone (v); };
    color.parse = [] (const juce::String& t) { return format::parseValue (t, -1.0f, 1.0f, true, 0.0f); };
    add (2, std::move (color));
    add (2, obj::SlideSelector::Spec{ "noiseFiltType",
                                      "Filter\nThe noise's own filter: off, low pass, high pass or band pass.",
                                      { "Off", "LP", "HP", "BP" },
                                      { 872, 336, 160, 16 },
                                      { 872, 336, 160, 16 } });
    auto freq = plate::secondary ("noiseFiltFreq", "Frequency", 1160, 196,
                                  "Frequency\nWhere the noise filter acts, 20 Hz to 20 kHz.");
    freq.format = [] (float v) { return format::frequency (v); };
    freq.parse = [] (const juce::String& t) { return format::parseValue (t, 20.0f, 20000.0f, false, NAN); };
    add (2, std::move (freq));
    add (2, obj::SwitchKey::Spec{ "noiseKeytrack",
                                  "Keytrack",
                                  "Keytrack\nOn: the noise filter follows the note you play.",
                                  { 1104, 336, 112, 32 },
                                  { 1064, 372, 192, 14 } });
}

bool OutputPage::isOn (const juce::String& id) const
{
    return paramValue (processor.parameters, id) > 0.5f;
}

// Clamps the index, so 5 shows view 2, then switches visibility, refreshes and repaints. The
// repaint is needed because paint draws different captions for each view.
void OutputPage::setView (int view)
{
    shownView = juce::jlimit (0, 2, view);
    // Changing visibility can run outside callbacks that may delete the page. The weak reference
    // is tested after each call so the loop stops before touching a member of a destroyed page.
    juce::WeakReference<OutputPage> weak (this);
    for (size_t v = 0; v < views.size(); ++v)
        for (auto& p : views[v])
        {
            p.control->setVisible ((int)v == shownView);
            if (weak == nullptr)
                return;
        }
    refresh();
    repaint();
}

// Works out every caption and lit or dimmed state afresh from current values, so it can be called
// at any time and in any number.
void OutputPage::refresh()
{
    for (auto& p : views[0])
        if (auto* key = dynamic_cast<obj::SwitchKey*> (p.control.get()))
        {
            const auto id = key->getName();
            if (id == "softClipOn")
                key->setCaption (key->isOn() ? "On: peaks round off" : "Off");
            else if (id == "governorOn")
            {
                // The clamp keeps the index inside governorWords. A relaxed load is enough because
                // no other data is read on the strength of this value.
                const int state = juce::jlimit (0, 3, processor.engine.governor.level.load (std::memory_order_relaxed));
                key->setCaption (key->isOn() ? output_page::governorWords[state] : "Off");
            }
        }

    const bool sub = isOn ("subOn"), noise = isOn ("noiseOn");
    // Starts at view 1 because Out has no on/off switch of its own; the knobs of views 1 and 2
    // follow subOn and noiseOn.
    for (size_t v = 1; v < views.size(); ++v)
        for (auto& p : views[v])
            if (auto* knob = dynamic_cast<obj::KnobA*> (p.control.get()))
                knob->setLit (v == 1 ? sub : noise);

    // Rounded to a choice index, where 0 is "Off" in the selector's list; the Frequency knob is
    // dimmed then.
    const int type = (int)std::lround (paramValue (processor.parameters, "noiseFiltType"));
    for (auto* knob : knobs)
        if (knob->getSpec().id == "noiseFiltFreq")
            knob->setDimmed (type == 0);
}

// While the page is not showing, both the animations and the poll clock stand still.
bool OutputPage::advance (float elapsedMs)
{
    if (!isShowing())
        return false;
    for (auto* a : animated)
        a->advance (elapsedMs);
    governorPoll += elapsedMs;
    // Time also adds up on the other views, so coming back to Output may poll at once. With 16 ms
    // steps the test first passes on the 19th call (304 > 300), and the clock restarts from 0,
    // dropping the extra 4 ms.
    if (shownView == 0 && governorPoll > governorPollMs)
    {
        governorPoll = 0.0f;
        const int state = processor.engine.governor.level.load (std::memory_order_relaxed);
        // lastGovernorState starts at -1, so the first poll refreshes for any level from 0 up;
        // later ones do so only on a change.
        if (state != lastGovernorState)
        {
            lastGovernorState = state;
            refresh();
        }
    }
    return false;
}

void OutputPage::settle()
{
    for (auto* a : animated)
        a->settle();
}

// Reaches the knobs of hidden views too, so setView need not apply the glow again.
void OutputPage::setGlow (bool on)
{
    for (auto* knob : knobs)
        knob->setGlow (on);
}

void OutputPage::resized()
{
    const auto s = plate::scaleOf (*this);
    const auto origin = glassBounds (layout::face()).getPosition();
    viewTabs.setBounds (layout::toLocal (viewTabs.layoutBounds, origin, s));
    // Hidden views are laid out as well, which lets setView switch without a new layout.
    for (auto& list : views)
        plate::place (list, origin, s);
}

void OutputPage::paint (juce::Graphics& g)
{
    const auto s = plate::scaleOf (*this);
    const auto origin = glassBounds (layout::face()).getPosition();
    g.setColour (juce::Colour (palette::mist));
    g.setFont (type::regularFont (11.0f * s));
    // Maps a 1x rectangle just as resized does. The text goes to juce::String as a plain char
    // pointer, so it should stay ASCII.
    const auto caption = [&] (const char* text, juce::Rectangle<int> r, juce::Justification j)
    { g.drawText (text, layout::toLocal (r, origin, s), j, false); };
    const auto left = juce::Justification::centredLeft;
    const auto centred = juce::Justification::centred;
    if (shownView == 0)
        caption ("The end of the chain, after the effects", { 648, 155, 280, 14 }, left);
    if (shownView == 1)
    {
        // The captions below are centred on x 952 (856 + 96), the same centre as the selectors
        // above them.
        caption ("One octave or two below the note", { 776, 155, 280, 14 }, left);
        caption ("Wave", { 856, 300, 192, 14 }, centred);
        caption ("Octave", { 856, 392, 192, 14 }, centred);
    }
    if (shownView == 2)
    {
        caption ("Noise beside the oscillators, through its own filter", { 776, 155, 280, 14 }, left);
        caption ("Noise filter", { 856, 360, 192, 14 }, centred);
    }
}
} // namespace vesk::ui::pages
