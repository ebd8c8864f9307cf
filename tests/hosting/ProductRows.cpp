/*
 * Holds the expected values that the hosting tests compare with each loaded plug-in. One builder
 * function per product starts from the defaults of ProductRow, overrides what differs and returns
 * the row by value; productRows() collects them once and findRow() looks one up by product name.
 * The order of the parameter names is part of the expectation, because the tests compare them with
 * the plug-in's list index by index. A misplaced name therefore fails at its own index and shifts
 * the ones behind it. Values under programProbe are real values keyed by state ID, while held
 * values are normalised and keyed by host name.
 */
#include "tests/hosting/ProductRow.h"

// One row per product: what a VST3 host must find when it loads the built
// bundle. Names and values are the ones hosts show and store, written out
// rather than taken from the product's code.

namespace talvane::test
{
namespace
{
using Set = juce::AudioChannelSet;
using Layouts = std::vector<ProductRow::Layout>;

// Mono or stereo, in as out; a change of channel count is refused.
Layouts monoOrStereoInPlace()
{
    // Each entry is input, output and whether the plug-in must accept the pair. Refusals are
    // listed as well, since the layout check compares the answer both ways: a plug-in that accepts
    // mono to stereo here fails just as one that refuses stereo. The vector is returned by value,
    // so a row can append its own cases.
    return { { Set::mono(), Set::mono(), true },
             { Set::stereo(), Set::stereo(), true },
             { Set::mono(), Set::stereo(), false },
             { Set::stereo(), Set::mono(), false } };
}

// Mono or stereo in place, and mono in with stereo out; stereo to mono is refused.
Layouts monoOrStereoAndMonoToStereo()
{
    // Differs from the in-place set in one answer: mono to stereo is expected to be accepted here.
    return { { Set::mono(), Set::mono(), true },
             { Set::mono(), Set::stereo(), true },
             { Set::stereo(), Set::stereo(), true },
             { Set::stereo(), Set::mono(), false } };
}

// Every parameter as a host names it, numbered units written out by loops.
std::vector<std::string> veskParameterNames()
{
    std::vector<std::string> names;
    // Both helpers append to names through a reference, so the order of the calls below is the
    // host order of the parameters.
    const auto add = [&names] (std::initializer_list<const char*> list)
    {
        for (const auto* name : list)
            names.push_back (name);
    };
    const auto unit = [&names] (const char* word, int count, std::initializer_list<const char*> members)
    {
        // The number is the outer loop, so a unit's parameters stay together: "Osc 1 On" to "Osc 1
        // Routing" take indices 0 to 30 and "Osc 2 On" is index 31. Swapping the loops would give
        // the same names in an order that the index-by-index comparison rejects.
        for (int n = 1; n <= count; ++n)
            for (const auto* member : members)
                names.push_back (std::string (word) + " " + std::to_string (n) + " " + member);
    };

    unit ("Osc", 3, { "On",
                      "Engine",
                      "Level",
                      "Pan",
                      "Octave",
                      "Semitone",
                      "Fine",
                      "Phase",
                      "Retrigger",
                      "Unison",
                      "Unison Detune",
                      "Detune Curve",
                      "Unison Spread",
                      "Unison Blend",
                      "Spread Mode",
                      "Stack",
                      "Table Position",
                      "Warp",
                      "Warp Amount",
                      "Shape",
                      "Pulse Width",
                      "Sync",
                      "Sample Start",
                      "Reverse",
                      "Loop Mode",
                      "Loop Crossfade",
                      "FM Source",
                      "FM Amount",
                      "Ring Mod",
                      "Osc Sync",
                      "Routing" });
    // Two filters of 18 members follow the 93 oscillator names, so they fill indices 93 to 128.
    // "Filter 1 Model", which the row below uses as its sweep, is index 94 and must keep exactly
    // this spelling.
    unit ("Filter", 2,
          { "On", "Model", "Cutoff", "Resonance", "Drive", "Morph", "Slope", "Keytrack", "Mix", "Filter FM Source",
            "Filter FM", "Glass Modes", "Glass Material", "Glass Size", "Glass Position", "Glass Damping",
            "Glass Shimmer", "Glass Keytrack" });
    add ({ "Filter Routing", "Filter Balance", "Sub On", "Sub Level", "Sub Wave", "Sub Octave", "Noise On",
           "Noise Level", "Noise Color", "Noise Filter Freq", "Noise Filter", "Noise Keytrack" });
    // Four LFOs of nine members, indices 141 to 176. Their fade-in times are not members here,
    // because the host lists those at the very end.
    unit ("LFO", 4,
          { "Rate", "Sync", "Sync Rate", "Phase", "Shape", "One-Shot", "Per Voice", "Smooth", "Stereo Phase" });
    unit ("Env", 4,
          { "Delay", "Attack", "Hold", "Decay", "Sustain", "Release", "Attack Curve", "Decay Curve", "Release Curve",
            "Loop", "Velocity" });
    add ({ "Voices", "Voice Mode", "Glide Time", "Glide Mode", "Glide Legato Only", "Pitch Bend Range", "Master Tune",
           "MPE", "Drift", "Drift Variance", "Arp On", "Arp Mode", "Arp Octaves", "Arp Rate", "Arp Gate", "Arp Swing",
           "Arp Latch", "Arp Probability" });
    add ({ "EQ On", "Compressor On", "Saturation On", "Chorus On", "Phaser On", "Flanger On", "Delay On", "Reverb On",
           "Utility On" });
    add ({ "Master Soft Clip", "Reverb Size",      "Reverb Decay",     "Reverb Damping",  "Reverb Pre-Delay",
           "Reverb Shimmer",   "Shimmer Interval", "Reverb Width",     "Reverb Mix",      "Delay Time L",
           "Delay Time R",     "Delay Sync",       "Delay Div L",      "Delay Div R",     "Delay Feedback",
           "Delay Ping-Pong",  "Delay Wow",        "Delay Diffuse",    "Delay High-Pass", "Delay Low-Pass",
           "Delay Mix",        "Comp Mode",        "Comp Threshold",   "Comp Ratio",      "Comp Attack",
           "Comp Release",     "Triband Upward",   "Triband Downward", "Comp Mix" });
    add ({ "EQ Low",           "EQ Mid",           "EQ Mid Freq",     "EQ High",        "EQ Tilt",
           "Saturation Type",  "Saturation Drive", "Saturation Tone", "Saturation Mix", "Chorus Rate",
           "Chorus Depth",     "Chorus Voices",    "Chorus Mix",      "Phaser Rate",    "Phaser Depth",
           "Phaser Stages",    "Phaser Feedback",  "Phaser Mix",      "Flanger Rate",   "Flanger Depth",
           "Flanger Feedback", "Flanger Mix",      "Utility Width",   "Utility Pan",    "Utility Gain",
           "Utility DC Block" });
    for (int n = 1; n <= 4; ++n)
        names.push_back ("Macro " + std::to_string (n));
    // 48 names with the number in the middle, "Mod 1 Depth" to "Mod 48 Depth", which the unit
    // helper could also build; they take indices 307 to 354.
    for (int n = 1; n <= 48; ++n)
        names.push_back ("Mod " + std::to_string (n) + " Depth");
    add ({ "Output", "Quality", "Auto Governor" });
    add ({ "Voice Drive", "Drive Type", "Drive Amount", "Drive Bias", "Drive Tone", "Drive Low Keep", "Drive Mix",
           "Drive Output", "Pitch Env Amount", "Pitch Env Decay", "Pitch Env Curve", "Pitch Env on Slides",
           "Glide Curve", "Clean Legato", "Bass Mono", "Clipper", "Clipper Drive", "Clipper Knee", "Chord Glide" });
    // These four close the list at indices 377 to 380, for 381 names in all. Moving them into the
    // LFO unit above would shift every name from "LFO 2 Rate" onwards.
    for (int n = 1; n <= 4; ++n)
        names.push_back ("LFO " + std::to_string (n) + " Fade In");
    return names;
}

ProductRow veskSynthesizer()
{
    ProductRow row;
    row.name = "Vesk Synthesizer";
    row.isInstrument = true;
    // The bundle's description must report zero input channels. The layout check puts a layout's
    // input set on bus 0 only if the instance has an input bus, and its output set likewise.
    row.inputChannels = 0;
    row.acceptsMidi = true;
    row.genericEditor = false;
    // A stereo output only, with or without inputs offered.
    row.layouts = { { Set::disabled(), Set::stereo(), true },
                    { Set::stereo(), Set::stereo(), true },
                    { Set::disabled(), Set::mono(), false } };
    row.parameters = veskParameterNames();
    // Since "Bypass" is not among the 381 names above, the parameter check expects it right behind
    // them, at index 381. With no programs no "Program" parameter follows, and whatever comes
    // after must be named "MIDI CC ...", which is allowed because the row accepts MIDI.
    row.bypass = "Bypass"; // the wrapper's: the synthesizer has none of its own
    row.tailSeconds = 0.1;
    row.stateRoot = "VESK";
    // Each filter model at each extreme.
    row.sweep = "Filter 1 Model";
    return row;
}

ProductRow daskelVocalChain()
{
    ProductRow row;
    row.name = "Daskel Vocal Chain";
    row.genericEditor = false;
    row.layouts = {
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };
    const char* keys[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // "Tune" stands here twice, at indices 6 and 23, and "Space" at index 10 comes back among the
    // reverb names. The duplicates are distinct parameters and must both stay; a lookup by name
    // reaches only the first of each.
    row.parameters = { "Mode",
                       "Input Gain",
                       "Output Gain",
                       "Bypass",
                       "Gain-Matched Bypass",
                       "Match Amount",
                       "Tune",
                       "Clean",
                       "Tone",
                       "Body",
                       "Space",
                       "Level",
                       "HP Filter",
                       "HP Frequency",
                       "Gate",
                       "Gate Threshold",
                       "Gate Range",
                       "Gate Release",
                       "Breath Control",
                       "Breath Amount",
                       "Breath Sensitivity",
                       "Cleanup",
                       "Cleanup Amount",
                       "Tune",
                       "Tune Path",
                       "Key",
                       "Scale",
                       "Correction",
                       "Retune Speed",
                       "Humanize",
                       "Throat" };
    // Twelve switches, "Note C" to "Note B", at indices 31 to 42 in chromatic order.
    for (const auto* key : keys)
        row.parameters.push_back (std::string ("Note ") + key);
    for (int band = 1; band <= 5; ++band)
    {
        // Four names per band, for example "EQ 1", "EQ 1 Frequency", "EQ 1 Gain" and "EQ 1 Q".
        // With five bands they fill indices 43 to 62. The types of bands 1 and 5 come after the
        // whole block, not within their bands.
        const auto eq = "EQ " + std::to_string (band);
        for (const auto& name : { eq, eq + " Frequency", eq + " Gain", eq + " Q" })
            row.parameters.push_back (name);
    }
    for (const auto* name : { "EQ 1 Type", "EQ 5 Type", "De-Harsh", "De-Harsh Amount", "De-Harsh Speed", "De-Ess",
                              "De-Ess Amount", "De-Ess Frequency", "De-Ess Listen" })
        row.parameters.push_back (name);
    // The unit is a std::string so that + joins it with the literal; two plain character pointers
    // cannot be added. The members carry their own leading space, as in "FET" + " Ratio". Eleven
    // names per unit fill indices 72 to 93.
    for (const std::string unit : { "FET", "Opto" })
        for (const auto* member : { "", " Amount", " Speed", " Blend", " Manual", " Threshold", " Ratio", " Knee",
                                    " Attack", " Release", " SC High-Pass" })
            row.parameters.push_back (unit + member);
    for (const auto* name : { "Saturation",
                              "Saturation Type",
                              "Drive",
                              "Saturation Tone",
                              "Saturation Mix",
                              "Air",
                              "Air Amount",
                              "Air Frequency",
                              "Double",
                              "Double Voices",
                              "Double Detune",
                              "Double Time Spread",
                              "Double Formant Spread",
                              "Double Width",
                              "Double Level",
                              "Delay",
                              "Delay Sync",
                              "Delay Time",
                              "Delay Feedback",
                              "Delay Tone",
                              "Ping-Pong",
                              "Delay Mix",
                              "Delay Duck",
                              "Reverb",
                              "Space",
                              "Reverb Decay",
                              "Pre-Delay",
                              "Reverb Tone",
                              "Reverb Width",
                              "Reverb Mix",
                              "Reverb Duck",
                              "Rider",
                              "Rider Target",
                              "Rider Speed",
                              "Rider Range",
                              "Limiter",
                              "Limiter Ceiling" })
        row.parameters.push_back (name);
    // This one is the product's own, at index 3, so the parameter check looks for no extra bypass
    // behind the 131 listed names and still expects the host's bypass parameter to carry this
    // name.
    row.bypass = "Bypass";
    // Natural tune path at 48 kHz: ceil (48000 / 80) samples; the gate is off.
    row.latencySamples = 600;
    // The reverb's 3 × 1.6 s + 40 ms pre-delay outlasts the echo, plus 0.1 s.
    row.tailSeconds = 4.94;
    row.stateRoot = "DSKL";
    // TRACK and MIX by turns at each extreme, the processed path heard.
    row.sweep = "Mode";
    row.held = { { "Gain-Matched Bypass", 0.0f } };
    return row;
}

ProductRow trennicEq()
{
    ProductRow row;
    row.name = "Trennic EQ";
    row.genericEditor = false;
    row.layouts = monoOrStereoInPlace();
    // Added to the shared set for this product: a 5.1 layout must be refused even though input and
    // output match.
    row.layouts.push_back ({ Set::create5point1(), Set::create5point1(), false });
    // 13 labels for each of 24 bands, so 312 names: band 1 takes indices 0 to 12, and label k of
    // band b sits at 13 * (b - 1) + k with k counted from 0.
    for (int band = 1; band <= 24; ++band)
        for (const auto* label : { "Active", "On", "Gain", "Freq", "Q", "Type", "Slope", "Channel", "Dynamic",
                                   "Dyn Threshold", "Dyn Range", "Dyn Attack", "Dyn Release" })
            row.parameters.push_back ("Band " + std::to_string (band) + " " + label);
    for (const auto* name :
         { "Output", "Bypass", "Analyzer", "Quality", "Proportional Q", "Auto Gain", "Mono Maker", "Mono Below" })
        row.parameters.push_back (name);
    // These come after the eight global parameters, at indices 320 to 343, and not beside the
    // other "Dynamic" labels of their band. Folding them into the first loop would move band 2 and
    // everything behind it.
    for (int band = 1; band <= 24; ++band)
        row.parameters.push_back ("Band " + std::to_string (band) + " Dynamic Source");
    row.bypass = "Bypass";
    row.tailSeconds = 0.05;
    row.stateRoot = "TRENNICEQ";
    // Every quality at each extreme.
    row.sweep = "Quality";
    return row;
}

ProductRow cavornReverb()
{
    ProductRow row;
    row.name = "Cavorn Reverb";
    row.layouts = monoOrStereoAndMonoToStereo();
    row.parameters = {
        "Space",          "Decay",      "Size",        "Predelay",     "Predelay Sync", "Bloom",         "Diffusion",
        "Mod Rate",       "Mod Depth",  "Early/Late",  "Era",          "Decay Low",     "Decay Low Mid", "Decay Mid",
        "Decay High Mid", "Decay High", "Decay Air",   "Freeze",       "Low Cut",       "High Cut",      "Lo Tone",
        "Hi Tone",        "Duck",       "Duck Attack", "Duck Release", "Cavorn Bloom",  "Interval",      "Cavorn Decay",
        "Cavorn Tone",    "Width",      "Mix",         "Output",       "Bypass",
    };
    row.bypass = "Bypass";
    // More than one program means that the wrapper adds a "Program" parameter, expected at index
    // 33 behind the 33 own names. Program indices run from 0 to 43, and the names below are
    // samples that include both ends, so an inserted or dropped program shows up at the last one.
    row.numPrograms = 44;
    row.programNames = {
        { 0, "Default" }, { 1, "Lead Vocal Plate" }, { 12, "Kick Chamber" }, { 43, "Tape Wobble Hall" }
    };
    // The tail with the default program. The probe below expects 3.1 s instead, which shows that
    // choosing a program changes the tail the host reads. Both are compared within 1 ms.
    row.tailSeconds = 2.5;
    row.stateRoot = "CavornReverbState";
    // "Wide Hall Send": decay 2.6 s, all wet, wide.
    row.programProbe = { 34, 3.1, true, { { "mix", 100.0 }, { "width", 160.0 }, { "lowCut", 250.0 } } };
    // Every space at each extreme, with the input let in and all of it heard.
    row.sweep = "Space";
    // Normalised values: "Mix" at 1.0 here is the same setting as the stored "mix" of 100.0 in the
    // probe above.
    row.held = { { "Freeze", 0.0f }, { "Mix", 1.0f } };
    return row;
}

ProductRow gendleCompressor()
{
    ProductRow row;
    row.name = "Gendle Compressor";
    row.layouts = monoOrStereoInPlace();
    // 18 names, with the product's own "Bypass" last at index 17, so the wrapper's "Program"
    // parameter is expected at index 18.
    row.parameters = {
        "Mode",      "Input",   "Threshold",     "FET Ratio", "Ratio",       "Peak Reduction",
        "Attack",    "Release", "Auto Release",  "Knee",      "Mix",         "Output",
        "Auto Gain", "SC HPF",  "Ext Sidechain", "SC Listen", "Stereo Link", "Bypass",
    };
    row.bypass = "Bypass";
    // Valid indices are 0 to 7. The names checked below are the first, the last and the one that
    // the probe chooses.
    row.numPrograms = 8;
    row.programNames = { { 0, "Default (Clean)" }, { 3, "Bass - Tube Warm" }, { 7, "Master - Gentle Leveler" } };
    row.stateRoot = "PARAMETERS";
    // "Bass - Tube Warm": TUBE at -26 dB with auto gain.
    row.programProbe = { 3, 0.0, true, { { "mode", 2.0 }, { "threshold", -26.0 }, { "autoGain", 1.0 } } };
    // Every character at each extreme.
    row.sweep = "Mode";
    return row;
}

ProductRow marrishSubharmonic()
{
    ProductRow row;
    row.name = "Marrish Subharmonic Synthesizer";
    row.genericEditor = false;
    // The identity check then requires that the build delivers no standalone program; finding one
    // is a failure too.
    row.hasStandalone = false;
    row.layouts = monoOrStereoInPlace();
    row.parameters = {
        "Blend",    "Detect", "Resonance", "Clip",   "Output", "Power",  "Manual Override", "Override Freq",
        "Sub Solo", "Chip 1", "Chip 2",    "Chip 3", "Chip 4", "Chip 5", "Chip 6",
    };
    // Not one of the 15 names above, so it is expected as the wrapper's parameter at index 15.
    // "Power" does not count as the host's bypass.
    row.bypass = "Bypass";
    row.stateRoot = "MARRISH";
    // Tracking and the manual override by turns, with the plate powered.
    row.sweep = "Manual Override";
    row.held = { { "Power", 1.0f } };
    return row;
}

ProductRow fennockSumming()
{
    ProductRow row;
    row.name = "Fennock Summing";
    row.layouts = monoOrStereoInPlace();
    // The frequencies belong to the names, so the host must show "EQ Low 45 Hz" letter for letter.
    // "Bypass" closes the 20 names at index 19, and "Program" is expected at index 20.
    row.parameters = {
        "Tone",
        "Mute",
        "Output Trim",
        "Comp",
        "All Saturation",
        "Mix",
        "EQ Low 45 Hz",
        "EQ Low Mids 550 Hz",
        "EQ High Mids 3 kHz",
        "EQ Air 22 kHz",
        "Push",
        "Flood",
        "Space",
        "Width",
        "Bus Output",
        "EQ On",
        "Push On",
        "Space On",
        "Width On",
        "Bypass",
    };
    row.bypass = "Bypass";
    // Indices 0 to 8. The probe below chooses program 2, whose name is not in the sampled list: it
    // is recognised by its stored values instead.
    row.numPrograms = 9;
    row.programNames = { { 0, "Default" }, { 1, "Mix Bus Glue" }, { 8, "Clean Console Off" } };
    row.stateRoot = "FennockSummingState";
    // "Drum Bus Weight": All Saturation 140, low shelf +2, Push 70, Space 25.
    row.programProbe = {
        2, 0.0, true, { { "allsat", 140.0 }, { "eq_low", 2.0 }, { "push", 70.0 }, { "space", 25.0 } }
    };
    // PUSH and FLOOD by turns at each extreme, heard and not muted.
    row.sweep = "Flood";
    row.held = { { "Mute", 0.0f }, { "Bypass", 0.0f } };
    return row;
}

ProductRow vorrelSaturator()
{
    ProductRow row;
    row.name = "Vorrel Saturator";
    // Written out because it joins the mono-to-stereo set with a refused 5.1 layout.
    row.layouts = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };
    row.parameters = { "Drive", "Tone", "Mix", "Output", "Input Cal", "Auto", "Power" };
    row.bypass = "Bypass"; // the wrapper's: Power is the product's own
    // Compared exactly, unlike the tail; 6 samples are 0.125 ms at 48 kHz. The test keeps running
    // the message loop for up to about 3 s until the plug-in reports this number.
    row.latencySamples = 6;
    row.stateRoot = "VORREL";
    // The saturated path at every extreme, not the dry crossfade.
    row.held = { { "Power", 1.0f } };
    // No programs and no probe are set, so the probe's index stays at -1 and the check of a
    // program chosen by the host skips this product.
    return row;
}

ProductRow sibbetDeEsser()
{
    ProductRow row;
    row.name = "Sibbet De-Esser";
    row.layouts = monoOrStereoAndMonoToStereo();
    // 18 names in host order, read row by row. "Bypass" sits in the middle, at index 8; the check
    // for an own bypass searches the whole list, so its place does not matter there.
    row.parameters = {
        "Amount",       "Range",          "Band Low",         "Band High",
        "Style",        "Speed",          "Listen",           "Output",
        "Bypass",       "Threshold Mode", "Threshold Offset", "Absolute Threshold",
        "Latency Mode", "Stereo Mode",    "Channel Link",     "Attack Trim",
        "Release Trim", "Sensitivity",
    };
    row.bypass = "Bypass";
    // About 3.98 ms at 48 kHz, expected with the settings the plug-in has right after loading, as
    // the test changes none before it reads the latency.
    row.latencySamples = 191;
    row.tailSeconds = 0.05;
    row.stateRoot = "SIBBET";
    // Every audition at each extreme.
    row.sweep = "Listen";
    return row;
}

ProductRow tarrowDelay()
{
    ProductRow row;
    row.name = "Tarrow Delay";
    row.genericEditor = false;
    // Stereo to mono is accepted here, unlike in the shared sets, so this product spells out its
    // own list.
    row.layouts = {
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), true },
        { Set::create5point1(), Set::stereo(), false },
    };
    // The prefixes end in a space, giving "A Engine" to "A Reverse" at indices 0 to 20 and the
    // same 21 names for B at 21 to 41. The 13 shared parameters follow, with "Bypass" last at
    // index 54.
    for (const auto* prefix : { "A ", "B " })
        for (const auto* name :
             { "Engine", "Sync",       "Time",   "Division",    "Time Change", "Feedback", "Character",
               "Age",    "Noise",      "Filter", "Filter Freq", "Resonance",   "Drive",    "Diffuse",
               "Pitch",  "Pitch Mode", "Depth",  "Pan",         "Width",       "Level",    "Reverse" })
            row.parameters.push_back (std::string (prefix) + name);
    for (const auto* name : { "Routing", "Swing", "Nudge", "Duck", "Duck Attack", "Duck Release", "Freeze", "Mix",
                              "Mix Lock", "Kill Dry", "Output", "Stereo Width", "Bypass" })
        row.parameters.push_back (name);
    row.bypass = "Bypass";
    // One above the last index, so "Static Between Stations" at 44 is the final program. The
    // wrapper's "Program" parameter is expected at index 55.
    row.numPrograms = 45;
    row.programNames = { { 0, "Default" }, { 1, "Tape Slap 120" }, { 44, "Static Between Stations" } };
    row.tailSeconds = 10.0;
    row.stateRoot = "PARAMETERS";
    // Every routing at each extreme with both engines running and heard.
    row.sweep = "Routing";
    // Both engine switches need their prefix: the names must match the ones built by the loop
    // above.
    row.held = { { "A Engine", 1.0f }, { "B Engine", 1.0f }, { "Freeze", 0.0f }, { "Mix", 1.0f } };
    return row;
}

ProductRow brisundMultiband()
{
    ProductRow row;
    row.name = "Brisund Multiband Compressor";
    row.genericEditor = false;
    row.layouts = monoOrStereoAndMonoToStereo();
    row.layouts.push_back ({ Set::create5point1(), Set::create5point1(), false });
    row.parameters = { "Brisunds In", "Brisunds In Mode", "Brisunds OS", "Brisunds Comp", "Low Latency", "Brisunds Out",
                       "Mix",         "Output",           "Lookahead" };
    // Five crossovers separate the six bands below; they take indices 9 to 13.
    for (int i = 1; i <= 5; ++i)
        row.parameters.push_back ("Xover " + std::to_string (i));
    for (int band = 1; band <= 6; ++band)
    {
        const auto n = std::to_string (band);
        // Here the number comes last, as in "Threshold 1" or "Det HPF 1", while the on switch has
        // it in the middle: "Band 1 On". Each band adds 13 names, so band 1 takes indices 14 to 26
        // and band 6 ends at index 91.
        for (const auto* prefix : { "Threshold ", "Ratio ", "Knee ", "Attack ", "Release ", "Makeup ", "Range ",
                                    "Mode ", "Detector ", "Det HPF " })
            row.parameters.push_back (prefix + n);
        row.parameters.push_back ("Band " + n + " On");
        row.parameters.push_back ("Solo " + n);
        row.parameters.push_back ("Mute " + n);
    }
    // Expected at index 92, behind the 92 own names, with "Program" after it at index 93. The
    // order matters, since the parameter check looks for the bypass first.
    row.bypass = "Bypass"; // the wrapper's: hosts bypass through the processor's bypassed block
    row.numPrograms = 6;
    row.programNames = { { 0, "Default" },          { 1, "Vocal De-Ess" },     { 2, "Bass Tightener" },
                         { 3, "Mastering Gentle" }, { 4, "Presence Control" }, { 5, "Pumpy Multi" } };
    row.stateRoot = "VANTOR4_MBC_STATE";
    // "Pumpy Multi": band 1 at -28 dB and 8:1, the output drive at a quarter.
    row.programProbe = { 5, 0.0, true, { { "band1_thresh", -28.0 }, { "band1_ratio", 8.0 }, { "brisundOut", 0.25 } } };
    // Each drive oversampling factor at each extreme.
    row.sweep = "Brisunds OS";
    // Normalised, so this is the middle of the parameter's range and not a real value like those
    // of the probe.
    row.held = { { "Mix", 0.5f } };
    return row;
}
} // namespace

const std::vector<ProductRow>& productRows()
{
    // Built on the first call and constant from then on, so references and row pointers handed out
    // stay valid until the program ends. A new builder function has to be listed here as well;
    // otherwise findRow() returns null for its product and SetUp fails each of that product's
    // tests.
    static const std::vector<ProductRow> rows = { veskSynthesizer(),    daskelVocalChain(), trennicEq(),
                                                  cavornReverb(),       brisundMultiband(), tarrowDelay(),
                                                  gendleCompressor(),   fennockSumming(),   sibbetDeEsser(),
                                                  marrishSubharmonic(), vorrelSaturator() };
    return rows;
}

const ProductRow* findRow (const juce::String& name)
{
    // A linear search with an exact, case-sensitive comparison; the eleven names differ, so the
    // order of the rows does not affect the result. The pointer refers to the shared static row,
    // not to a copy, which lets a test keep it without owning it.
    for (const auto& row : productRows())
        if (name == row.name.c_str())
            return &row;
    // Null is the normal answer for an unknown name, and callers must check it before use, as
    // SetUp does.
    return nullptr;
}
} // namespace talvane::test
