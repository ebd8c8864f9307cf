/*
 * Builds the page for the two voice filters and converts some of its values to and from text. The
 * constructor makes the shared controls, calls build() for each filter, then attaches watches to
 * the model parameters; these, the routing watch and several controls' callbacks lead to
 * refresh(). Both filters have a full set of controls in the same places, with classicSet and
 * glassSet sorting the knobs by model. Filters count from 0 in the page's arrays but from 1 in
 * parameter ids and captions. Callbacks hold weak references, so one that arrives after the page
 * is gone does nothing.
 */
#include "products/vesk/ui/pages/FilterPage.h"

#include "products/vesk/engine/EngineParameters.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/format/ValueFormat.h"
#include "products/vesk/ui/pages/PlateParts.h"

#include <cmath>
#include <limits>

namespace vesk::ui::pages
{
namespace filter_page
{
using obj::KnobA;

const float kNoOff = std::numeric_limits<float>::quiet_NaN();

// Tests the rounded number and not x, so a value just off the middle, such as -0.004, reads Centre
// and not Filter 1 0. For -0.3 it gives Filter 1 30, with the unit kept apart.
format::Shown balanceText (float x)
{
    const int n = juce::roundToInt (std::abs (x) * 100.0f);
    if (n == 0)
        return { "Centre", {} };
    return { (x < 0.0f ? "Filter 1 " : "Filter 2 ") + juce::String (n), "%" };
}

format::Shown materialText (float x)
{
    const int n = juce::roundToInt (x * 100.0f);
    // The lower bound of a band belongs to it: 0.24 is Glass 24, 0.25 is Metal 25 and 0.75 is Wood
    // 75.
    const char* word = x < 0.25f ? "Glass" : x < 0.75f ? "Metal" : "Wood";
    return { juce::String (word) + " " + juce::String (n), "%" };
}

// Drops the word that materialText() puts in front, so its own output can be typed back: Metal 50%
// becomes 50%. A minus sign is dropped as well.
std::optional<float> parseMaterial (const juce::String& text)
{
    return format::parseValue (text.retainCharacters ("0123456789.%"), 0.0f, 1.0f, true, kNoOff);
}

// The rectangles are fixed, so the two knobs made with this, Cutoff and Material, lie exactly on
// top of each other and must not be shown together.
KnobA::Spec heroSpec (const juce::String& id, const juce::String& caption, const juce::String& tip)
{
    KnobA::Spec s;
    s.id = id;
    s.label = caption;
    s.tip = tip;
    s.size = KnobA::hero;
    s.grooveRect = { 672, 200, 144, 144 };
    s.knobRect = { 688, 216, 112, 112 };
    s.valueRect = { 648, 352, 192, 32 };
    s.labelRect = { 648, 386, 192, 14 };
    s.largeValue = true;
    s.dragPixels = 300.0f;
    s.markRadius = 86.0f;
    return s;
}

// Takes its rectangles from the caller and sets value and label flush left, since Balance and
// Modes have their text to the right of the knob and not below it.
KnobA::Spec smallSpec (const juce::String& id, const juce::String& caption, const juce::String& tip,
                       juce::Rectangle<int> groove, juce::Rectangle<int> body, juce::Rectangle<int> value,
                       juce::Rectangle<int> label)
{
    KnobA::Spec s;
    s.id = id;
    s.label = caption;
    s.tip = tip;
    s.size = KnobA::small;
    s.grooveRect = groove;
    s.knobRect = body;
    s.valueRect = value;
    s.labelRect = label;
    s.valueJustification = juce::Justification::left;
    s.labelJustification = juce::Justification::left;
    s.dragPixels = 160.0f;
    return s;
}

obj::IndexDial::Spec modelDialSpec (const juce::String& id)
{
    obj::IndexDial::Spec d;
    d.id = id;
    d.label = "Model";
    d.tip = "Model\nSVF, Ladder, Comb, Formant or the Glass resonator. Click a word, or turn the dial.";
    d.dialRect = { 884, 204, 56, 56 };
    for (int i = 0; i < 5; ++i)
    {
        const double angle = 30.0 * (i + 1);
        const double radians = juce::degreesToRadians (angle);
        d.angles.push_back ((float)angle);
        // Words sit on a circle of radius 58 around the dial's centre, (912, 232), at 30 to 150
        // degrees clockwise from the top. The 8s add a gap in x and centre the 16 pixel row in y.
        // For 90 degrees, 912 + 58 + 8 = 978 and 232 - 0 - 8 = 224.
        d.wordRects.push_back ({ juce::roundToInt (912.0 + 58.0 * std::sin (radians) + 8.0),
                                 juce::roundToInt (232.0 - 58.0 * std::cos (radians) - 8.0), 64, 16 });
    }
    d.labelRect = { 884, 266, 56, 14 };
    d.tickInner = 33.0f;
    d.tickOuter = 42.0f;
    d.readouts = { "Low, band or high pass, by Morph", "Warm 24 dB ladder, drive it hot",
                   "Pitched comb, metallic echoes", "Vowels, Morph sweeps them", "A resonator ringing at the note" };
    d.readoutRect = { 856, 300, 192, 14 };
    return d;
}
} // namespace filter_page

// Looks a knob up by the part of its id after a four-character prefix. The length test refuses a
// longer id with the same ending: Size needs 8 characters in all, so an id of 13 that ends in
// GlassSize does not match. Returns null when nothing fits, so callers must check.
obj::KnobA* FilterPage::FilterControls::knob (const juce::String& suffix) const
{
    for (const auto& k : knobs)
        if (k->getSpec().id.endsWith (suffix) && k->getSpec().id.length() == 4 + suffix.length())
            return k.get();
    return nullptr;
}

FilterPage::FilterPage (VeskAudioProcessor& p)
    : processor (p), filterTabs ({ "Filter 1", "Filter 2" }, { 648, 110, 176, 14 },
                                 "Filter\nWhich filter the plate shows. Both run per voice, after the oscillators."),
      glass (p)
{
    using namespace filter_page;
    auto& tree = processor.parameters;
    setName ("Filter");
    // The page itself does not take clicks, so its empty areas let them through, while its
    // children still get theirs.
    setInterceptsMouseClicks (false, true);

    juce::WeakReference<FilterPage> weak (this);
    const auto refreshLater = [weak] (float)
    {
        if (auto* page = weak.get())
            page->refresh();
    };

    addAndMakeVisible (filterTabs);
    filterTabs.onSelect = [weak] (int index)
    {
        if (auto* page = weak.get())
            page->showFilter (index);
    };

    routing = std::make_unique<obj::SlideSelector> (
        tree, obj::SlideSelector::Spec{ "fltRouting",
                                        "Routing\nSerial: Filter 1 feeds Filter 2. Parallel: each filters what is "
                                        "routed to it. Split: Filter 1 left, Filter 2 right.",
                                        { "Serial", "Parallel", "Split" },
                                        { 1040, 106, 216, 16 },
                                        { 1040, 106, 216, 16 } });
    addAndMakeVisible (*routing);

    auto balanceSpec =
        smallSpec ("fltBalance", "Balance",
                   "Balance\nSplit only. Filter 1 plays on the left, Filter 2 on the right; turn left "
                   "and Filter 1 also fills the right side, turn right and Filter 2 fills the left. "
                   "Centre: each reaches halfway. Double-click for the centre.",
                   { 1004, 131, 54, 54 }, { 1011, 138, 40, 40 }, { 1064, 139, 96, 16 }, { 1064, 157, 96, 14 });
    balanceSpec.bipolar = true;
    balanceSpec.snapPoints = { 0.0 };
    balanceSpec.snapWindow = 0.03;
    balanceSpec.format = balanceText;
    balanceSpec.parse = [] (const juce::String& t) { return format::parseValue (t, -1.0f, 1.0f, true, 0.0f); };
    balance = std::make_unique<obj::KnobA> (tree, std::move (balanceSpec));
    // Added without being shown, since Balance applies to Split alone.
    addChildComponent (*balance);

    // Also hears changes that do not come from the selector, such as host automation. The
    // attachment calls back on the message thread, where components may be touched.
    if (auto* routingParameter = tree.getParameter ("fltRouting"))
        routingWatch = std::make_unique<juce::ParameterAttachment> (*routingParameter, refreshLater);

    build (0);
    build (1);

    for (int i = 0; i < 2; ++i)
        if (auto* model = tree.getParameter (fltParamId (i + 1, "Model")))
            modelWatches[i] = std::make_unique<juce::ParameterAttachment> (*model, refreshLater);

    shown = 0;
    glass.showFilter (1);
    // An attachment does not call back when it is made, so the first state has to be set here,
    // after both filters have their controls.
    refresh();
    repaint();
}

FilterPage::~FilterPage() = default;

// Gives the value in the parameter's own range, not 0 to 1. An unknown id gives 0, which modelOf()
// turns into model 0.
float FilterPage::valueOf (const juce::String& id) const
{
    // From the parameter itself: a watch hears of a change before the tree's own copy follows.
    const auto* parameter = processor.parameters.getParameter (id);
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

int FilterPage::modelOf (int index) const
{
    return juce::roundToInt (valueOf (fltParamId (index + 1, "Model")));
}

obj::KnobA::Spec FilterPage::secondary (const juce::String& id, const juce::String& caption, int cx, int top,
                                        const juce::String& tip)
{
    return plate::secondary (id, caption, cx, top, tip);
}

// The flags sort the knob into the set for the Glass model, the set for the others, or both. The
// sets hold borrowed pointers; c.knobs owns the knobs on the heap, so its growth does not move
// them.
void FilterPage::addKnob (FilterControls& c, obj::KnobA::Spec spec, bool inGlassSet, bool inClassicSet)
{
    c.knobs.push_back (std::make_unique<obj::KnobA> (processor.parameters, std::move (spec)));
    auto* knob = c.knobs.back().get();
    if (inClassicSet)
        c.classicSet.push_back (knob);
    if (inGlassSet)
        c.glassSet.push_back (knob);
    addAndMakeVisible (*knob);
}

void FilterPage::build (int index)
{
    using namespace filter_page;
    auto& c = filters[index];
    auto& tree = processor.parameters;
    const int n = index + 1;
    const auto id = [n] (const char* suffix) { return fltParamId (n, suffix); };
    juce::WeakReference<FilterPage> weak (this);
    const auto refreshNow = [weak]
    {
        if (auto* page = weak.get())
            page->refresh();
    };

    const auto onCaption = "Filter " + juce::String (n);
    c.onKey = std::make_unique<obj::SwitchKey> (
        tree, obj::SwitchKey::Spec{
                  id ("On"), onCaption, onCaption + "\nTurns this filter on or off.", { 648, 146, 112, 32 }, {} });
    c.onKey->onChange = refreshNow;
    addAndMakeVisible (*c.onKey);
    animated.push_back (c.onKey.get());

    auto cutoff = heroSpec (id ("Cutoff"), "Cutoff",
                            "Cutoff\nWhere the filter acts, 20 Hz to 20 kHz. Drag, or drag the point in the glass. "
                            "Shift is fine.");
    cutoff.format = format::frequency;
    // The range is written out here and in the tip, so both must change if the parameter's range
    // does.
    cutoff.parse = [] (const juce::String& t) { return format::parseValue (t, 20.0f, 20000.0f, false, kNoOff); };
    cutoff.marks = { { 20.0, "20" }, { 200.0, "200" }, { 2000.0, "2k" }, { 20000.0, "20k" } };
    addKnob (c, std::move (cutoff), false, true);

    auto material = heroSpec (id ("GlassMaterial"), "Material",
                              "Material\nWhat the resonator is made of: glass, then metal in the middle, then wood.");
    material.format = materialText;
    material.parse = parseMaterial;
    material.marks = { { 0.0, "Glass" }, { 0.5, "Metal" }, { 1.0, "Wood" } };
    addKnob (c, std::move (material), true, false);

    c.modelDial = std::make_unique<obj::IndexDial> (tree, modelDialSpec (id ("Model")));
    c.modelDial->onChange = refreshNow;
    addAndMakeVisible (*c.modelDial);

    // From here, knobs of the two sets share places: Resonance with Size, Drive with Position,
    // Morph with Damping, Keytrack with Shimmer. A wrong flag would put two knobs on one spot.
    addKnob (c,
             secondary (id ("Reso"), "Resonance", 1112, 196,
                        "Resonance\nEmphasis at the cutoff. The Ladder sings near the top."),
             false, true);
    auto drive = secondary (id ("Drive"), "Drive", 1208, 196, "Drive\nHeat into the Ladder, 0 to 24 dB.");
    drive.format = [] (float v) { return format::Shown{ format::fixed (v, 1), "dB" }; };
    drive.parse = [] (const juce::String& t) { return format::parseValue (t, 0.0f, 24.0f, false, kNoOff); };
    addKnob (c, std::move (drive), false, true);
    addKnob (c,
             secondary (id ("Morph"), "Morph", 1112, 336,
                        "Morph\nSVF: low pass, through band pass, to high pass. Formant: sweeps the vowel."),
             false, true);
    // The one knob in both sets, so it serves whichever model is chosen.
    addKnob (c, secondary (id ("Mix"), "Mix", 1208, 336, "Mix\nBlend of the unfiltered sound and the filtered one."),
             true, true);
    addKnob (
        c, secondary (id ("Keytrack"), "Keytrack", 952, 336, "Keytrack\nHow far the cutoff follows the note you play."),
        false, true);
    addKnob (c,
             secondary (id ("GlassSize"), "Size", 1112, 196,
                        "Size\nThe resonator's body: small rings high, large rings low."),
             true, false);
    addKnob (
        c,
        secondary (id ("GlassPos"), "Position", 1208, 196, "Position\nWhere it is struck; it picks which modes ring."),
        true, false);
    addKnob (
        c,
        secondary (id ("GlassDamp"), "Damping", 1112, 336, "Damping\nHow fast the ring dies; the high modes go first."),
        true, false);
    addKnob (c,
             secondary (id ("GlassShimmer"), "Shimmer", 952, 336,
                        "Shimmer\nA slow drift in the modes that keeps the ring alive."),
             true, false);

    auto modes =
        smallSpec (id ("GlassModes"), "Modes", "Modes\nHow many partials ring, 4 to 64. More is richer and costs more.",
                   { 657, 410, 54, 54 }, { 664, 417, 40, 40 }, { 720, 418, 110, 16 }, { 720, 436, 110, 14 });
    modes.format = [] (float v) { return format::Shown{ juce::String (juce::roundToInt (v)), {} }; };
    modes.parse = [] (const juce::String& t) { return format::parseValue (t, 4.0f, 64.0f, false, kNoOff); };
    addKnob (c, std::move (modes), true, false);

    // Neither this key nor the slope selector goes into a knob set, so a change to the sets does
    // not reach them.
    c.followsNoteKey = std::make_unique<obj::SwitchKey> (
        tree, obj::SwitchKey::Spec{ id ("GlassKeytrack"),
                                    "Follows note",
                                    "Follows note\nOn: the resonator is tuned to each note you play. Off: it rings at "
                                    "one fixed pitch.",
                                    { 1144, 146, 112, 32 },
                                    {} });
    addAndMakeVisible (*c.followsNoteKey);
    animated.push_back (c.followsNoteKey.get());

    // Overlaps the value text of Modes, which starts at 720, 418, so the two must not show at
    // once.
    c.slope = std::make_unique<obj::SlideSelector> (
        tree, obj::SlideSelector::Spec{ id ("Slope"),
                                        "Slope\nHow steep the SVF cuts: 12 dB or 24 dB an octave.",
                                        { "12 dB", "24 dB" },
                                        { 696, 426, 112, 16 },
                                        { 696, 426, 112, 16 } });
    addAndMakeVisible (*c.slope);
    animated.push_back (c.slope.get());
}
} // namespace vesk::ui::pages
