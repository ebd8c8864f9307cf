/*
 * Builds a page with three views, Drive, Knock and Clipper, largely from data. Functions return a
 * Spec with each control's id, text, geometry, formatter and parser, and the constructor hands
 * these to the controls along with the processor's parameters. Changes to the toggles and the type
 * dial lead to refreshStates(), and a tab choice leads to showView(). The views occupy the same
 * area of the page, so their controls rely on visibility to stay apart.
 */
#include "products/vesk/ui/pages/DrivePage.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/format/ValueFormat.h"

#include <cmath>
#include <limits>

namespace vesk::ui::pages
{
namespace drive_page
{
using obj::KnobA;

// Goes to parseValue where other knobs pass 0. NaN compares equal to no number, so it can't
// coincide with a real setting.
const float kNoOff = std::numeric_limits<float>::quiet_NaN();

const char* const kBiasTip = "Bias\nAdds asymmetry (even harmonics) to Tube, Fuzz and Even, 0 to 100 %. No effect in "
                             "Soft, Hard or Fold.";
const char* const kMixTip = "Mix\nBlend of the clean voice and the driven one, 0 to 100 %.";

// Lays out a large knob from its top-left corner. The knob sits 16 inside the 144 groove, and the
// 192 wide value and label extend 24 past it on both sides, which keeps them centred. The marks'
// radius of 86 lies 14 outside the groove's own 72.
KnobA::Spec hero (const juce::String& id, const juce::String& label, const juce::String& tip, int x, int y)
{
    KnobA::Spec s;
    s.id = id;
    s.label = label;
    s.tip = tip;
    s.size = KnobA::hero;
    s.grooveRect = { x, y, 144, 144 };
    s.knobRect = { x + 16, y + 16, 112, 112 };
    s.valueRect = { x - 24, y + 152, 192, 32 };
    s.labelRect = { x - 24, y + 186, 192, 14 };
    s.largeValue = true;
    s.dragPixels = 300.0f;
    s.markRadius = 86.0f;
    return s;
}

std::vector<KnobA::Mark> marks (std::initializer_list<std::pair<double, const char*>> list)
{
    std::vector<KnobA::Mark> out;
    // Running each label through trueMinus lets the lists below write negative numbers with a
    // plain hyphen.
    for (const auto& [value, text] : list)
        out.push_back ({ value, format::trueMinus (text) });
    return out;
}

format::Shown decibels (float v)
{
    return { format::fixed (v, 1), "dB" };
}

std::optional<float> parseFrequencyOrOff (const juce::String& text)
{
    // Zero stays zero and means Off, but a typed value between 0 and 20 is raised to the lowest
    // working frequency: 12 becomes 20. Text that doesn't parse is passed back as empty.
    auto value = format::parseValue (text, 0.0f, 300.0f, false, 0.0f);
    if (value && *value > 0.0f && *value < 20.0f)
        value = 20.0f;
    return value;
}

std::optional<float> parsePercent (const juce::String& text)
{
    // The range is the parameter's own 0 to 1, although tooltips and readouts speak of 0 to 100 %.
    return format::parseValue (text, 0.0f, 1.0f, true, kNoOff);
}

// The two frequency knobs: Off below 20 Hz, a drag into 0..20 lands on 0.
KnobA::Spec frequencyOrOff (KnobA::Spec s)
{
    // The limit of 20 appears in the format, the parser, isOff and the dead zone. Change them
    // together, or the knob could read Off while it counts as on.
    s.format = [] (float v) { return format::hzOrOff (v, 20.0f); };
    s.parse = parseFrequencyOrOff;
    s.isOff = [] (float v) { return v < 20.0f; };
    s.deadZone = std::pair<double, double> (0.0, 20.0);
    return s;
}
} // namespace drive_page

// Returns seconds, or nothing if the text is refused. A bare number above 1 is read as
// milliseconds, others as seconds: "250" gives 0.25, "0.5" stays 0.5, "1" is a full second, "2" is
// 0.002, and "2 s" is refused as too long.
std::optional<float> DrivePage::parseDecay (const juce::String& typed)
{
    const auto text = typed.trim().toLowerCase();
    // A negative time is never meant: refuse it rather than drop the sign.
    if (text.containsChar ('-') || text.contains (juce::String::fromUTF8 ("\xe2\x88\x92")))
        return std::nullopt;
    // Tested before the plain "s", because "ms" ends in that letter too.
    const bool ms = text.endsWith ("ms");
    const bool seconds = !ms && text.endsWithChar ('s');
    const auto digits = text.retainCharacters ("0123456789.");
    // A lone dot survives the filter above but holds no number, so at least one digit is required.
    if (!digits.containsAnyOf ("0123456789"))
        return std::nullopt;
    float x = digits.getFloatValue();
    if (ms || (!seconds && x > 1.0f))
        x *= 0.001f;
    // Out-of-range times are refused, not clamped: "1500" becomes 1.5 and fails. "1 ms" passes,
    // since 1 times 0.001f is exactly the lower limit.
    if (x < 0.001f || x > 1.0f)
        return std::nullopt;
    return x;
}

obj::KnobA::Spec DrivePage::heroSpec()
{
    using namespace drive_page;
    auto s =
        hero ("drvDrive", "Drive",
              "Drive\nHow hard each voice is driven, 0 to 36 dB. Drag; Shift for fine; double-click resets.", 672, 148);
    s.format = decibels;
    // The typed range repeats the 0 to 36 dB of the tooltip and the marks, so a change of range
    // has to reach all three.
    s.parse = [] (const juce::String& t) { return format::parseValue (t, 0.0f, 36.0f, false, kNoOff); };
    s.marks = marks ({ { 0, "0" }, { 6, "6" }, { 12, "12" }, { 24, "24" }, { 36, "36" } });
    // The top mark, 36, has no snap point of its own.
    s.snapPoints = { 0.0, 6.0, 12.0, 24.0 };
    s.snapWindow = 0.35;
    return s;
}

obj::KnobA::Spec DrivePage::knockSpec()
{
    using namespace drive_page;
    auto s =
        hero ("pEnvAmt", "Knock",
              juce::String::fromUTF8 (
                  "Knock\nHow far each note's pitch starts from the note, \xe2\x88\x92"
                  "48 to +48 semitones, and sweeps in. Above the note it falls like an 808's knock; below, it rises. "
                  "Off at 0. Double-click for Off."),
              672, 148);
    s.bipolar = true;
    s.format = [] (float v)
    {
        // Below 0.05 one decimal would print as zero, so the text says Off instead. isOff further
        // down uses the same limit, which keeps readout and state in step.
        if (std::abs (v) < 0.05f)
            return format::Shown{ "Off", {} };
        // Values within 0.005 of a whole semitone drop the decimal: 12.004 shows as +12, 12.3 as
        // +12.3. Only the plus is added here, so a negative number's sign comes from
        // format::fixed.
        const bool whole = std::abs (v - std::round (v)) <= 0.005f;
        return format::Shown{ (v > 0.0f ? "+" : "") + format::fixed (v, whole ? 0 : 1), "st" };
    };
    // Zero is a real Off position on this knob, so it is passed here where the Drive knob passes
    // kNoOff.
    s.parse = [] (const juce::String& t) { return format::parseValue (t, -48.0f, 48.0f, false, 0.0f); };
    s.isOff = [] (float v) { return std::abs (v) < 0.05f; };
    s.marks = marks ({ { -48, "-48" }, { -24, "-24" }, { 0, "0" }, { 24, "+24" }, { 48, "+48" } });
    s.snapPoints = { -24.0, -12.0, 0.0, 12.0, 24.0 };
    s.snapWindow = 0.35;
    return s;
}

obj::KnobA::Spec DrivePage::clipDriveSpec()
{
    using namespace drive_page;
    // Takes the same square as the Drive and Knock heroes, so only one of the three can sensibly
    // be visible at a time.
    auto s = hero ("clipDrive", "Drive",
                   "Drive\nHow hard the master is pushed into the clipper, 0 to 24 dB. Drag; Shift for fine; "
                   "double-click resets.",
                   672, 148);
    s.format = decibels;
    s.parse = [] (const juce::String& t) { return format::parseValue (t, 0.0f, 24.0f, false, kNoOff); };
    s.marks = marks ({ { 0, "0" }, { 6, "6" }, { 12, "12" }, { 18, "18" }, { 24, "24" } });
    s.snapPoints = { 0.0, 6.0, 12.0, 18.0 };
    s.snapWindow = 0.35;
    return s;
}

// Gives a medium knob its geometry and a default format and parser. Callers that need another unit
// overwrite those two on the returned Spec, as the tone, output and frequency knobs do.
obj::KnobA::Spec DrivePage::secondarySpec (const juce::String& id, const juce::String& label,
                                           juce::Rectangle<int> groove, const juce::String& tip)
{
    using namespace drive_page;
    KnobA::Spec s;
    s.id = id;
    s.label = label;
    s.tip = tip;
    s.size = KnobA::secondary;
    s.grooveRect = groove;
    // The knob is inset by 8 on each side, so a groove of 16 or less would leave it no width and
    // gets an empty rectangle instead. A groove of 72 gives a knob of 56.
    s.knobRect = groove.getWidth() < 17 ? juce::Rectangle<int>()
                                        : juce::Rectangle<int> (groove.getX() + 8, groove.getY() + 8,
                                                                groove.getWidth() - 16, groove.getHeight() - 16);
    // The vertical offsets are fixed, not taken from the groove's height: 74 puts the value 2
    // below a groove of 72. The width of 96 extends 12 past such a groove on both sides.
    s.valueRect = { groove.getX() - 12, groove.getY() + 74, 96, 16 };
    s.labelRect = { groove.getX() - 12, groove.getY() + 92, 96, 14 };
    s.dragPixels = 200.0f;
    // The decay knob is picked out by its id and works in seconds; other ids get percent.
    if (id == "pEnvDecay")
    {
        s.format = format::time;
        s.parse = parseDecay;
    }
    else
    {
        s.format = format::percent;
        s.parse = parsePercent;
    }
    return s;
}

obj::KnobA::Spec DrivePage::lowKeepSpec()
{
    // frequencyOrOff runs on the finished Spec and replaces the percent format and parser that
    // secondarySpec put there.
    return drive_page::frequencyOrOff (secondarySpec (
        "drvLowKeep", "Low Keep", { 1076, 148, 72, 72 },
        "Low Keep\nKeeps the lows below this frequency clean under any drive, 20 to 300 Hz. Off at full left."));
}

obj::KnobA::Spec DrivePage::bassMonoSpec()
{
    // Its centre, 1160, lies midway between the two columns of the Drive view, centred on 1112 and
    // 1208, and matches the centre of the tabs.
    return drive_page::frequencyOrOff (
        secondarySpec ("bassMonoHz", "Bass Mono", { 1124, 148, 72, 72 },
                       "Bass Mono\nEverything below this frequency plays in mono on the master, 20 to 300 Hz. Off at "
                       "full left. It works with the Clipper on or off."));
}

obj::KnobA::Spec DrivePage::toneSpec()
{
    auto s = secondarySpec ("drvTone", "Tone", { 1172, 148, 72, 72 },
                            "Tone\nDarker to the left, brighter to the right; flat in the centre. Double-click for "
                            "flat.");
    s.format = format::tone;
    // Replaces the percent parser, whose range starts at 0, because this knob runs from -1 to 1
    // with flat at 0.
    s.parse = [] (const juce::String& t) { return format::parseValue (t, -1.0f, 1.0f, true, 0.0f); };
    s.bipolar = true;
    s.snapPoints = { 0.0 };
    s.snapWindow = 0.03;
    return s;
}

obj::KnobA::Spec DrivePage::mixSpec()
{
    // The one knob here that keeps the percent defaults of secondarySpec unchanged.
    return secondarySpec ("drvMix", "Mix", { 1076, 266, 72, 72 }, drive_page::kMixTip);
}

obj::KnobA::Spec DrivePage::outputSpec()
{
    using namespace drive_page;
    auto s = secondarySpec ("drvOutGain", "Output", { 1172, 266, 72, 72 },
                            juce::String::fromUTF8 ("Output\nLevel after the drive, \xe2\x88\x92"
                                                    "24 to +12 dB. Wheel steps 0.5 dB; double-click for 0 dB."));
    s.format = decibels;
    s.parse = [] (const juce::String& t) { return format::parseValue (t, -24.0f, 12.0f, false, kNoOff); };
    s.marks = marks ({ { 0, "0" } });
    // Puts the single 0 mark 9 outside the groove, whose own radius is 36.
    s.markRadius = 45.0f;
    s.snapPoints = { -12.0, -6.0, 0.0, 6.0, 12.0 };
    s.snapWindow = 0.3;
    return s;
}

obj::KnobA::Spec DrivePage::smallSpec (const juce::String& id, const juce::String& label, juce::Rectangle<int> groove,
                                       juce::Rectangle<int> knob, juce::Rectangle<int> value,
                                       juce::Rectangle<int> labelRect, bool bipolar)
{
    using namespace drive_page;
    KnobA::Spec s;
    s.id = id;
    s.label = label;
    // An id other than drvBias gets the Mix tooltip, so another small knob would need its own case
    // here.
    s.tip = id == "drvBias" ? kBiasTip : kMixTip;
    s.size = KnobA::small;
    s.bipolar = bipolar;
    s.grooveRect = groove;
    s.knobRect = knob;
    s.valueRect = value;
    s.labelRect = labelRect;
    // Left-aligned because the caller places value and label to the right of the knob, not under
    // it.
    s.valueJustification = juce::Justification::left;
    s.labelJustification = juce::Justification::left;
    s.dragPixels = 160.0f;
    s.format = format::percent;
    s.parse = parsePercent;
    return s;
}

obj::IndexDial::Spec DrivePage::typeSpec()
{
    obj::IndexDial::Spec d;
    d.id = "drvType";
    d.label = "Type";
    d.tip = "Type\nThe drive's character: Soft, Tube, Hard, Fold, Fuzz or Even. Click a word, or turn the dial.";
    d.dialRect = { 884, 188, 56, 56 };
    // Angles run clockwise from the top, hence sine for x and minus cosine for y, around the
    // dial's centre at 912, 216. At 30 degrees the word's left edge is 912 + 29 + 8 = 949 and its
    // top is 216 - 50.2 - 8, rounded to 158. Taking off 8 centres the 16 high word on its point.
    for (const float degrees : { 30.0f, 54.0f, 78.0f, 102.0f, 126.0f, 150.0f })
    {
        // Single precision, halves to even.
        const float a = degrees * juce::MathConstants<float>::pi / 180.0f;
        d.angles.push_back (degrees);
        d.wordRects.push_back ({ (int)std::nearbyint (912.0f + 58.0f * std::sin (a) + 8.0f),
                                 (int)std::nearbyint (216.0f - 58.0f * std::cos (a) - 8.0f), 60, 16 });
    }
    d.labelRect = { 884, 250, 56, 14 };
    // The ticks fill the space between the dial's edge, at radius 28, and the words, which start
    // from radius 58.
    d.tickInner = 33.0f;
    d.tickOuter = 42.0f;
    // One line for each angle, in the order the tooltip names the types. A new or moved type has
    // to change angles, readouts and tooltip alike.
    d.readouts = { "Smooth, round saturation",   "Warm, asymmetric tube glow",  "Tight, bright hard clip",
                   "Folds the wave over itself", "Pulse fuzz, Bias sets growl", "Even-harmonic growl" };
    d.readoutRect = { 856, 282, 192, 14 };
    return d;
}

obj::HeatMeter::Spec DrivePage::meterSpec()
{
    obj::HeatMeter::Spec m;
    // The two labels are centred on the upper and lower halves of this rectangle: 411 + 7 is 418,
    // and 427 + 7 is 434.
    m.meterRect = { 680, 410, 480, 32 };
    m.inLabelRect = { 648, 411, 28, 14 };
    m.outLabelRect = { 648, 427, 28, 14 };
    m.scaleRect = { 680, 446, 480, 13 };
    m.minDb = -24.0f;
    m.maxDb = 12.0f;
    // The first and last marks repeat minDb and maxDb, so widening the range means changing them
    // too.
    m.marks = { -24.0f, -12.0f, -6.0f, 0.0f, 6.0f, 12.0f };
    return m;
}

// Controls of different views reuse the same places: driveOn and clipOn share one rectangle, as do
// decay and knee. Showing two views together would draw them over each other.
DrivePage::DrivePage (VeskAudioProcessor& p)
    : processor (p),
      driveOn (p.parameters, { "drvOn",
                               "Drive",
                               "Drive\nTurns the per-voice drive on or off. It sits after the filter, so each note "
                               "distorts on its own.",
                               { 648, 104, 112, 32 },
                               {} }),
      drive (p.parameters, heroSpec()), type (p.parameters, typeSpec()),
      bias (p.parameters, smallSpec ("drvBias", "Bias", { 865, 306, 54, 54 }, { 872, 313, 40, 40 },
                                     { 928, 314, 120, 16 }, { 928, 332, 120, 14 }, false)),
      lowKeep (p.parameters, lowKeepSpec()), tone (p.parameters, toneSpec()), mix (p.parameters, mixSpec()),
      output (p.parameters, outputSpec()), meter (meterSpec()),
      tabs ({ "Drive", "Knock", "Clipper" }, { 1064, 110, 192, 14 },
            "View\nDrive: the per-voice drive. Knock: a pitch sweep into every note. Clipper: the master clipper and "
            "Bass Mono."),
      knock (p.parameters, knockSpec()),
      decay (p.parameters, secondarySpec ("pEnvDecay", "Decay", { 916, 148, 72, 72 },
                                          "Decay\nHow long the sweep takes to land on the note, 1 ms to 1 s.")),
      curve (p.parameters, secondarySpec ("pEnvCurve", "Curve", { 916, 266, 72, 72 },
                                          "Curve\nThe sweep's shape: 0 % falls in a straight line; higher drops fast "
                                          "first, then settles.")),
      slides (p.parameters, { "pEnvLegato",
                              "On slides",
                              "On slides\nOff: Knock sweeps only notes that start fresh. On: legato slides get the "
                              "sweep too.",
                              { 1104, 148, 112, 32 },
                              { 1064, 184, 192, 14 } }),
      clipOn (p.parameters, { "clipOn",
                              "Clipper",
                              "Clipper\nTurns the master clipper on or off. It sits after the effects and Bass Mono "
                              "and keeps peaks just under 0 dB.",
                              { 648, 104, 112, 32 },
                              {} }),
      clipDrive (p.parameters, clipDriveSpec()),
      knee (p.parameters, secondarySpec ("clipSoft", "Knee", { 916, 148, 72, 72 },
                                         "Knee\nHow softly the clipper rounds the peaks: 0 % is a hard corner, 100 % "
                                         "the softest.")),
      bassMono (p.parameters, bassMonoSpec())
{
    setTitle ("Drive");
    // The page itself lets clicks through to whatever lies behind it, while its children still
    // receive theirs.
    setInterceptsMouseClicks (false, true);

    // These belong to the Drive view and start visible, which matches the tabs' initial index of
    // 0. Choosing that index at the start calls no hook, so the first view has to be set up here.
    for (auto* c : std::initializer_list<juce::Component*>{ &driveOn, &drive, &type, &bias, &lowKeep, &tone, &mix,
                                                            &output, &meter })
        addAndMakeVisible (c);
    addAndMakeVisible (tabs);
    // Added without being shown, since both other views start hidden.
    for (auto* c : std::initializer_list<juce::Component*>{ &knock, &decay, &curve, &slides, &clipOn, &clipDrive, &knee,
                                                            &bassMono })
        addChildComponent (c);

    // The hooks hold a weak reference, so one that is called after the page is gone finds null and
    // does nothing.
    juce::WeakReference<DrivePage> weak (this);
    const auto states = [weak]
    {
        if (auto* page = weak.get())
            page->refreshStates();
    };
    driveOn.onChange = states;
    type.onChange = states;
    slides.onChange = states;
    clipOn.onChange = states;
    // The index follows the order of the words given to tabs: 0 Drive, 1 Knock, 2 Clipper.
    // Reordering the words would change which view each one opens.
    tabs.onSelect = [weak] (int index)
    {
        if (auto* page = weak.get())
            page->showView (index);
    };
    // The hooks were attached after the controls were built, so the states are brought up to date
    // once by hand.
    refreshStates();
}

DrivePage::~DrivePage() = default;
} // namespace vesk::ui::pages
