/*
 * Fills the nine entries of sections with on keys, knobs, selectors and notes, and ties each
 * control to a processor parameter by its id. build() makes the on keys first, then calls one
 * method per section, with chorus, phaser and flanger sharing one. A knob starts as a record from
 * spec(), may be given marks or snap points, and is then moved into addKnob(). Index i means the
 * same section in onKeys, in sections and in the build methods, so their orders must change
 * together.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/format/ValueFormat.h"
#include "products/vesk/ui/obj/IndexDial.h"
#include "products/vesk/ui/obj/SlideSelector.h"
#include "products/vesk/ui/pages/EffectsPage.h"

#include <cmath>

// Every control of the Effects page's nine sections, made once, hidden.
namespace vesk::ui::pages
{
namespace effects_page_build
{
// The tip's first line, up to the newline, repeats the word. The pointers refer to string
// literals, so they stay valid for the life of the program.
struct OnKey
{
    const char* id;
    const char* word;
    const char* tip;
};

// Row i belongs to sections[i]: 0 EQ, 1 compressor, 2 saturation, 3 to 5 chorus, phaser and
// flanger, 6 delay, 7 reverb, 8 utility. build() reads effectCount rows, so the table must not be
// shorter than that.
const OnKey onKeys[] = {
    { "fxEqOn", "EQ", "EQ\nTurns the EQ on or off. It shapes the whole sound after the voices." },
    { "fxCmpOn", "Compressor", "Compressor\nTurns the compressor on or off." },
    { "fxSatOn", "Saturation", "Saturation\nTurns saturation on or off." },
    { "fxChoOn", "Chorus", "Chorus\nTurns the chorus on or off." },
    { "fxPhsOn", "Phaser", "Phaser\nTurns the phaser on or off." },
    { "fxFlgOn", "Flanger", "Flanger\nTurns the flanger on or off." },
    { "fxDlyOn", "Delay", "Delay\nTurns the delay on or off." },
    { "fxRevOn", "Reverb", "Reverb\nTurns the reverb on or off." },
    { "fxUtlOn", "Utility", "Utility\nTurns the utility on or off: width, pan and level at the end of the rack." },
};

constexpr auto S = obj::KnobA::secondary;
constexpr auto M = obj::KnobA::macro;
constexpr auto H = obj::KnobA::hero;

juce::String minus (const char* text)
{
    return format::trueMinus (text);
}
} // namespace effects_page_build

// Must run once for a page: another run would replace the on keys while their old addresses stay
// in animated, and would add every knob a second time.
void EffectsPage::build()
{
    using namespace effects_page_build;
    for (int i = 0; i < effectCount; ++i)
    {
        auto& section = sections[i];
        // The nine keys share one rectangle, so no more than one may be visible at a time.
        // addChildComponent() adds a child without showing it, which keeps them from covering one
        // another at the start.
        section.onKey = std::make_unique<obj::SwitchKey> (
            processor.parameters,
            obj::SwitchKey::Spec{ onKeys[i].id, onKeys[i].word, onKeys[i].tip, { 648, 146, 112, 32 }, {} });
        section.onKey->onChange = [this] { refresh(); };
        addChildComponent (*section.onKey);
        animated.push_back (section.onKey.get());
    }
    buildEq();
    buildCompressor();
    buildSaturation();
    buildModulation();
    buildDelay();
    buildReverb();
    buildUtility();
}

void EffectsPage::buildEq()
{
    using namespace effects_page_build;
    auto& eqSection = sections[0];
    eqSection.caption = "Shapes the tone. Drag the points in the glass, or turn the knobs.";
    // The gains pass true for bipolar, so spec() gives them a snap point at 0. Mid freq passes
    // false and gets none.
    addKnob (eqSection,
             spec ("eqLowGain", "Low", SignedDecibels, S, 724, 196,
                   "Low\nThe low shelf's gain at 120 Hz, " + minus ("-15") + " to +15 dB. Double-click for 0 dB.",
                   true));
    addKnob (eqSection, spec ("eqMidFreq", "Mid freq", Frequency, S, 876, 196,
                              "Mid freq\nWhere the mid band sits, 100 Hz to 8 kHz.", false));
    addKnob (eqSection,
             spec ("eqMidGain", "Mid gain", SignedDecibels, S, 1028, 196,
                   "Mid gain\nThe mid band's boost or cut, " + minus ("-15") + " to +15 dB. Double-click for 0 dB.",
                   true));
    addKnob (eqSection,
             spec ("eqHighGain", "High", SignedDecibels, S, 1180, 196,
                   "High\nThe high shelf's gain at 6 kHz, " + minus ("-15") + " to +15 dB. Double-click for 0 dB.",
                   true));
    addKnob (eqSection,
             spec ("eqTilt", "Tilt", Tone, S, 724, 336,
                   "Tilt\nLeans the whole sound: darker to the left, brighter to the right. Flat in the centre.",
                   true));
    // Starts at 800 to clear the Tilt knob, whose value and label end at 772. The last field holds
    // a condition in other notes and is left empty here, as the text does not depend on a setting.
    eqSection.notes.push_back ({ "Tilt lifts one end and lowers the other, by up to 3 dB.",
                                 { 800, 357, 456, 14 },
                                 juce::Justification::centredLeft,
                                 {} });
    // The escapes are the two UTF-8 bytes of one character, so the text has to go through
    // fromUTF8(); juce::String's plain char constructor expects ASCII. The space after each pair
    // also matters, since a hex escape takes in any hex digit that follows it.
    eqSection.notes.push_back ({ juce::String::fromUTF8 ("Low: a 120 Hz shelf  \xc2\xb7  Mid: a bell  \xc2\xb7  High: "
                                                         "a 6 kHz shelf"),
                                 { 800, 375, 456, 14 },
                                 juce::Justification::centredLeft,
                                 {} });
}

void EffectsPage::buildCompressor()
{
    using namespace effects_page_build;
    auto& s = sections[1];
    s.caption = "Evens out the level.";
    s.captionWidth = 280;
    auto threshold =
        spec ("cmpThreshold", "Threshold", Decibels, H, 744, 200,
              "Threshold\nWhere compression starts, " + minus ("-60") + " to 0 dB. Lower squeezes more.", false);
    threshold.marks = { { -60.0, minus ("-60") }, { -40.0, minus ("-40") }, { -20.0, minus ("-20") }, { 0.0, "0" } };
    // spec() gives no snap points to a knob that is not bipolar, so these are the full set. The
    // ends, -60 and 0, are left out, and -30 and -10 snap without a printed mark.
    threshold.snapPoints = { -40.0, -30.0, -20.0, -10.0 };
    threshold.snapWindow = 0.35;
    addKnob (s, std::move (threshold));
    addKnob (s, spec ("cmpRatio", "Ratio", Ratio, S, 920, 196,
                      "Ratio\nHow hard it squeezes above the threshold, 1:1 to 20:1. Compressor mode only.", false));
    addKnob (s, spec ("cmpAttack", "Attack", Milliseconds, S, 1048, 196,
                      "Attack\nHow fast it grabs, 0.1 to 200 ms. Slower lets the front of each note through.", false));
    addKnob (s, spec ("cmpRelease", "Release", Milliseconds, S, 1176, 196, "Release\nHow fast it lets go, 5 ms to 2 s.",
                      false));
    addKnob (s, spec ("cmpUpAmt", "Upward", Percent, S, 920, 336,
                      "Upward\nTriband only: lifts the quiet parts of each band.", false));
    addKnob (s, spec ("cmpDownAmt", "Downward", Percent, S, 1048, 336,
                      "Downward\nTriband only: squeezes the loud parts of each band.", false));
    addKnob (s, spec ("cmpMix", "Mix", Percent, S, 1176, 336,
                      "Mix\nBlend of the dry sound and the compressed one, 0 to 100 %.", false));

    auto& mode = addControl<obj::SlideSelector> (
        *this, s.others, processor.parameters,
        obj::SlideSelector::Spec{ "cmpMode",
                                  "Mode\nClean: one compressor on the whole sound. Triband: three bands, each squeezed "
                                  "from above and lifted from below.",
                                  { "Clean", "Triband" },
                                  { 1064, 150, 192, 16 },
                                  { 1064, 150, 192, 16 } });
    mode.onChange = [this]
    {
        // If refresh() led to the page being deleted, the selector and this closure would go with
        // it. alive is a local taken beforehand, so the test stays valid and repaint() runs only
        // while the page exists. The repaint matters because the mode decides which of the notes
        // below apply.
        juce::WeakReference<EffectsPage> alive (this);
        refresh();
        if (alive != nullptr)
            repaint();
    };
    animated.push_back (&mode);
    // The stored lambda asks isTriband() at each call, so the note follows the mode without being
    // rebuilt. It sits under Ratio: 856 + 64 = 920 is the knob's centre, and 304 is 2 pixels below
    // the end of its label.
    s.notes.push_back (
        { "Not used by Triband", { 856, 304, 128, 14 }, juce::Justification::centred, [this] { return isTriband(); } });
    // The opposite condition, placed under Upward and Downward: 856 + 64 = 920 and 984 + 64 =
    // 1048. Their labels end at 336 + 106 = 442, so 444 clears them.
    for (const int x : { 856, 984 })
        s.notes.push_back (
            { "Triband only", { x, 444, 128, 14 }, juce::Justification::centred, [this] { return !isTriband(); } });
}

void EffectsPage::buildSaturation()
{
    using namespace effects_page_build;
    auto& s = sections[2];
    s.caption = "Adds harmonics to the whole sound.";
    s.captionWidth = 280;
    auto drive = spec ("satDrive", "Drive", Decibels, H, 744, 200,
                       "Drive\nHow hard the sound is pushed into the saturator, 0 to 36 dB.", false);
    drive.marks = { { 0.0, "0" }, { 6.0, "6" }, { 12.0, "12" }, { 24.0, "24" }, { 36.0, "36" } };
    drive.snapPoints = { 0.0, 6.0, 12.0, 24.0 };
    drive.snapWindow = 0.35;
    addKnob (s, std::move (drive));

    obj::IndexDial::Spec dial;
    dial.id = "satType";
    dial.label = "Type";
    dial.tip = "Type\nTape, Tube, Fold or Crush. Click a word, or turn the dial.";
    dial.dialRect = { 884, 240, 56, 56 };
    dial.angles = { 45.0f, 75.0f, 105.0f, 135.0f };
    // Walking dial.angles keeps wordRects in step with it, entry for entry. The readouts below
    // follow the same order, so a new type needs an angle and a readout too.
    for (const float a : dial.angles)
    {
        const float radians = a * juce::MathConstants<float>::pi / 180.0f;
        // Puts the word on a circle of radius 58 around the dial's centre, (912, 268), with angles
        // running clockwise from the top. The 8 added to x is a gap, and the 8 taken from y
        // centres the 16 pixel row on the point. For 45 degrees, 912 + 41.01 + 8 gives 961 and 268
        // - 41.01 - 8 gives 219.
        dial.wordRects.push_back ({ (int)std::nearbyint (912.0f + 58.0f * std::sin (radians) + 8.0f),
                                    (int)std::nearbyint (268.0f - 58.0f * std::cos (radians) - 8.0f), 60, 16 });
    }
    dial.tickInner = 33.0f;
    dial.tickOuter = 42.0f;
    dial.labelRect = { 884, 302, 56, 14 };
    dial.readouts = { "Console tape warmth", "Tube glow, rounder peaks", "Folds the wave over itself",
                      "Steps the wave, lo-fi bite" };
    dial.readoutRect = { 856, 336, 192, 14 };
    addControl<obj::IndexDial> (*this, s.others, processor.parameters, std::move (dial));

    addKnob (s,
             spec ("satTone", "Tone", Tone, S, 1160, 196,
                   "Tone\nDarker to the left, brighter to the right, after the saturator. Flat in the centre.", true));
    addKnob (s, spec ("satMix", "Mix", Percent, S, 1160, 336,
                      "Mix\nBlend of the clean sound and the saturated one, 0 to 100 %.", false));
    // satMixLegacy is a property of the state tree and not a parameter. It is read afresh at each
    // call, so the note follows the current state, and a state without it counts as false. The
    // text is centred under Mix: 1064 + 96 = 1160.
    s.notes.push_back ({ "Not used by this older sound", { 1064, 444, 192, 14 }, juce::Justification::centred, [this] {
                            return (bool)processor.parameters.state.getProperty ("satMixLegacy", false);
                        } });
}

// Lays three sections out alike, as one row of macro knobs with its top at 262. Rows of four step
// by 152. The phaser's five step by 120, the width of a macro knob's value and label, so they meet
// edge to edge from 652 to 1252.
void EffectsPage::buildModulation()
{
    using namespace effects_page_build;
    auto& chorus = sections[3];
    chorus.caption = "Thickens the sound with drifting copies of itself.";
    addKnob (chorus,
             spec ("choRate", "Rate", Frequency, M, 724, 262, "Rate\nHow fast the copies drift, 0.01 to 8 Hz.", false));
    addKnob (chorus, spec ("choDepth", "Depth", Percent, M, 876, 262, "Depth\nHow far they drift.", false));
    addKnob (chorus, spec ("choVoices", "Voices", Count, M, 1028, 262, "Voices\nHow many copies, 2 to 4.", false));
    addKnob (chorus,
             spec ("choMix", "Mix", Percent, M, 1180, 262, "Mix\nBlend of the dry sound and the chorus.", false));

    const juce::String sweepRate = "Rate\nHow fast the sweep moves, 0.01 to 8 Hz.";
    const juce::String sweepDepth = "Depth\nHow wide the sweep is.";
    auto& phaser = sections[4];
    phaser.caption = "Sweeps notches up and down the sound.";
    addKnob (phaser, spec ("phsRate", "Rate", Frequency, M, 712, 262, sweepRate, false));
    addKnob (phaser, spec ("phsDepth", "Depth", Percent, M, 832, 262, sweepDepth, false));
    addKnob (phaser,
             spec ("phsStages", "Stages", Count, M, 952, 262, "Stages\n2 to 8: more stages, more notches.", false));
    addKnob (phaser, spec ("phsFeedback", "Feedback", Percent, M, 1072, 262,
                           "Feedback\nSharpens the notches into a resonant whistle.", false));
    addKnob (phaser,
             spec ("phsMix", "Mix", Percent, M, 1192, 262, "Mix\nBlend of the dry sound and the phaser.", false));

    auto& flanger = sections[5];
    flanger.caption = "A short sweeping echo, from jet to metallic.";
    addKnob (flanger, spec ("flgRate", "Rate", Frequency, M, 724, 262, sweepRate, false));
    addKnob (flanger, spec ("flgDepth", "Depth", Percent, M, 876, 262, sweepDepth, false));
    addKnob (flanger,
             spec ("flgFeedback", "Feedback", Percent, M, 1028, 262, "Feedback\nMore feedback, more metal.", false));
    addKnob (flanger,
             spec ("flgMix", "Mix", Percent, M, 1180, 262, "Mix\nBlend of the dry sound and the flanger.", false));
}

void EffectsPage::buildDelay()
{
    using namespace effects_page_build;
    auto& s = sections[6];
    s.caption = "Echoes, in time with the song or in milliseconds.";
    s.captionWidth = 352;
    // addSwitch() returns the stored key, so the callback can be set on it directly. refresh() is
    // needed because Sync decides which of the two pairs of time knobs applies.
    addSwitch (s, { "dlySync",
                    "Sync",
                    "Sync\nOn: Left and Right are note values in time with the song. Off: they are milliseconds.",
                    { 1144, 146, 112, 32 },
                    {} })
        .onChange = [this] { refresh(); };
    addKnob (s,
             spec ("dlyTimeL", "Left", Milliseconds, S, 712, 196, "Left\nThe left echo's time, 1 ms to 2 s.", false));
    addKnob (
        s, spec ("dlyTimeR", "Right", Milliseconds, S, 832, 196, "Right\nThe right echo's time, 1 ms to 2 s.", false));
    // Has the same centre, top and label as dlyTimeL, as dlyDivR has with dlyTimeR. The pairs
    // cover each other exactly, so one must be hidden while the other shows.
    addKnob (s, spec ("dlyDivL", "Left", Choice, S, 712, 196,
                      "Left\nThe left echo's note value, in time with the song.", false));
    addKnob (s, spec ("dlyDivR", "Right", Choice, S, 832, 196,
                      "Right\nThe right echo's note value, in time with the song.", false));
    addKnob (s, spec ("dlyFeedback", "Feedback", Percent, S, 952, 196,
                      "Feedback\nHow many repeats: more feedback, a longer trail.", false));
    addKnob (s, spec ("dlyPingPong", "Ping-pong", Percent, S, 1072, 196,
                      "Ping-pong\nBounces the repeats between left and right.", false));
    addKnob (s, spec ("dlyMix", "Mix", Percent, S, 1192, 196, "Mix\nBlend of the dry sound and the echoes.", false));
    addKnob (s, spec ("dlyWow", "Wow", Percent, S, 772, 336, "Wow\nA tape-style wander in the repeats' pitch.", false));
    addKnob (s, spec ("dlyDiffuse", "Diffuse", Percent, S, 892, 336,
                      "Diffuse\nSmears each repeat; they stay on the grid.", false));
    addKnob (s, spec ("dlyHp", "Low cut", Frequency, S, 1012, 336,
                      "Low cut\nThins the repeats below this frequency, 20 Hz to 2 kHz.", false));
    addKnob (s, spec ("dlyLp", "High cut", Frequency, S, 1132, 336,
                      "High cut\nDarkens the repeats above this frequency, 500 Hz to 20 kHz.", false));
}

void EffectsPage::buildReverb()
{
    using namespace effects_page_build;
    auto& s = sections[7];
    s.caption = "A hall around the sound, with an optional shimmer.";
    addKnob (s, spec ("revSize", "Size", Percent, S, 712, 196, "Size\nHow big the space is.", false));
    addKnob (s,
             spec ("revDecay", "Decay", Seconds, S, 832, 196, "Decay\nHow long the tail lasts, 0.1 to 20 s.", false));
    addKnob (s, spec ("revPreDelay", "Pre-delay", Milliseconds, S, 952, 196,
                      "Pre-delay\nA gap before the tail starts, 0 to 200 ms.", false));
    addKnob (s, spec ("revDamp", "Damping", Percent, S, 1072, 196, "Damping\nHow fast the highs die away in the tail.",
                      false));
    addKnob (s, spec ("revMix", "Mix", Percent, S, 1192, 196, "Mix\nBlend of the dry sound and the reverb.", false));
    addKnob (s, spec ("revShimmer", "Shimmer", Percent, S, 712, 336,
                      "Shimmer\nFeeds a pitched copy back into the tail.", false));
    // Fills the room between Shimmer, which ends at 712 + 48 = 760, and Width, which starts at
    // 1192 - 48 = 1144, with 12 pixels to spare on either side. It sets no onChange, since no note
    // here depends on the interval.
    auto& interval = addControl<obj::SlideSelector> (
        *this, s.others, processor.parameters,
        obj::SlideSelector::Spec{
            "revShimmerInt",
            "Shimmer interval\nWhat the shimmer adds: an octave up, a fifth up, or a slight detune.",
            { "Octave", "Fifth", "Detune" },
            { 772, 366, 360, 16 },
            { 772, 366, 360, 16 } });
    animated.push_back (&interval);
    addKnob (s,
             spec ("revWidth", "Width", Percent, S, 1192, 336, "Width\nHow wide the tail spreads, 0 to 150 %.", false));
    // The selector's record carries no caption, so a note with the same left edge and width serves
    // as one.
    s.notes.push_back ({ "Shimmer interval", { 772, 396, 360, 14 }, juce::Justification::centred, {} });
}

void EffectsPage::buildUtility()
{
    using namespace effects_page_build;
    auto& s = sections[8];
    s.caption = "Width, pan and level at the end of the rack.";
    addKnob (s, spec ("utlWidth", "Width", Percent, M, 724, 262,
                      "Width\nStereo width: 0 % is mono, 100 % as it is, 200 % wider.", false));
    addKnob (s, spec ("utlPan", "Pan", Pan, M, 876, 262, "Pan\nLeft to right. Double-click for the centre.", true));
    auto gain =
        spec ("utlGain", "Gain", SignedDecibels, M, 1028, 262,
              "Gain\nLevel at the end of the rack, " + minus ("-24") + " to +24 dB. Double-click for 0 dB.", true);
    // Replaces the single point at 0 that spec() set for a bipolar knob, so 0 has to be listed
    // again or it would be lost.
    gain.snapPoints = { -12.0, -6.0, 0.0, 6.0, 12.0 };
    gain.snapWindow = 0.3;
    addKnob (s, std::move (gain));
    // Takes the fourth column of the row, centred on 1180: 1124 + 56 for the key and 1120 + 60 for
    // the rectangle below it.
    auto& dc = addSwitch (s, { "utlDc",
                               "DC block",
                               "DC block\nRemoves any DC offset, so the sound stays centred on zero.",
                               { 1124, 294, 112, 32 },
                               { 1120, 330, 120, 14 } });
    dc.onChange = [this] { refresh(); };
    // A borrowed pointer to the key that addSwitch() stored for this section, valid as long as
    // that key is.
    dcKey = &dc;
}
} // namespace vesk::ui::pages
