/*
 * Supplies the explanatory sentence for a parameter ID. describeParameter tries its sources in
 * order and returns at the first hit: the one ID with two wordings, then descriptionTable by exact
 * match, then suffix rules shared by the EQ bands, then a short list of compressor IDs that
 * descriptionTable does not hold. Nothing is read from the parameters themselves, so the ranges
 * quoted in the sentences are plain text and must be edited by hand when a range changes. An ID
 * that matches nowhere yields an empty string.
 */
#include "products/daskel/ui/StageTable.h"

namespace daskel::hw
{
// clang-format off
const std::array<DescriptionRow, 85> descriptionTable{ {
    { "inHpOn", "HP — high-pass the take; rumble and plosive floor" },
    { "inHpFreq", "HP FREQ — where the low cut sits; 20–400 Hz" },
    { "gateOn", "GATE — silence between phrases; lookahead in Mix mode" },
    { "gateThresh", "THRESH — where the gate opens; -80–0 dB" },
    { "gateRange", "RANGE — how far closed audio drops; 0–40 dB, never a hard mute" },
    { "gateRelease", "REL — how fast the gate closes; 20–500 ms" },
    { "breathOn", "BREATH — turns breaths down, never off; detector driven" },
    { "breathAmt", "AMOUNT — how far breaths drop; up to 14 dB at full" },
    { "cleanOn", "CLEAN — a gentle floor under room noise and hiss" },
    { "cleanAmt", "FLOOR — how much low-level cleanup; 0–100 %" },
    { "tuneOn", "TUNE — pitch correction on or off; 10 ms crossfade" },
    { "tunePath", "PATH — Classic is the hard-tune sound at 0.1 ms; Natural keeps formants" },
    { "tuneKey", "KEY — the song's key; targets snap to it" },
    { "tuneScale", "SCALE — which notes are legal targets" },
    { "tuneAmount", "AMOUNT — correction strength; 0–100 %" },
    { "tuneSpeed", "SPEED — retune speed; 100 % is the snap, 0 % rides at 400 ms" },
    { "tuneHumanize", "HUMANIZE — leaves small deviations alone; held notes keep life" },
    { "tuneThroat", "THROAT — formant shift, Natural path only; +/-100 % is +/-6 st" },
    { "eq1Gain", "LOW — low shelf around 120 Hz; +/-15 dB" },
    { "eq2Gain", "BODY — bell around 350 Hz; +/-15 dB" },
    { "eq3Gain", "MID — bell around 1.2 kHz; +/-15 dB" },
    { "eq4Gain", "PRESENCE — bell around 4 kHz; +/-15 dB" },
    { "eq5Gain", "TOP — high shelf around 10 kHz; +/-15 dB" },
    { "eq1Type", "LOW TYPE — shelf, bell or cut" },
    { "eq5Type", "TOP TYPE — shelf, bell or cut" },
    { "dhOn", "DE-HARSH — dynamic resonance control, 2–9 kHz; cuts excess, not brightness" },
    { "dhAmt", "AMOUNT — how deep the harsh bands may cut; up to 10 dB" },
    { "dhSpeed", "SPEED — how fast the bands react" },
    { "deOn", "DE-ESS — dynamic high shelf, program adaptive" },
    { "deAmt", "AMOUNT — how hard esses come down; up to 14 dB" },
    { "deFreq", "FREQ — where the ess band starts; 3–12 kHz" },
    { "deListen", "LISTEN — solo what the de-esser hears" },
    { "c1On", "FET — fast attitude compressor, first in line" },
    { "c1Amount", "AMOUNT — drive into the FET; more is more grab" },
    { "c1Speed", "SPEED — FET attack and release together; 100 % is fastest" },
    { "c1Blend", "BLEND — parallel mix of the FET stage" },
    { "c1Manual", "MANUAL — unlock the full set; Amount and Speed go dormant" },
    { "c1Thresh", "THRESH — manual tier; -60–0 dB" },
    { "c1Ratio", "RATIO — manual tier; 1.5–20" },
    { "c1Attack", "ATTACK — manual tier; 0.1–100 ms" },
    { "c1Release", "RELEASE — manual tier; 20–2000 ms" },
    { "c1ScHp", "SC HP — sidechain high-pass; 20–500 Hz" },
    { "c2On", "OPTO — slow glue compressor, second in line" },
    { "c2Amount", "AMOUNT — opto peak reduction; turn up for more gain reduction" },
    { "c2Speed", "SPEED — scales the opto attack and program release; 100 % is fastest" },
    { "c2Blend", "BLEND — parallel mix of the opto stage" },
    { "satOn", "SAT — the saturation's colouring on or off" },
    { "satType", "CHARACTER — Tape is gentle, Tube is warm, Present is forward" },
    { "satDrive", "DRIVE — how hard the color works; 0–100 %" },
    { "satTone", "TONE — tilt around 1.2 kHz; +/-100 % is +/-3 dB" },
    { "satMix", "MIX — parallel blend of the colored path" },
    { "airOn", "AIR — the top shelf, done with taste" },
    { "airAmt", "AMOUNT — up to +6 dB of air" },
    { "airFreq", "FREQ — where the air sits; 8–16 kHz" },
    { "dblOn", "DOUBLE — micro-pitch doubler; detuned voices around the lead" },
    { "dblVoices", "VOICES — two or four" },
    { "dblDetune", "DETUNE — voice spread; 0–50 cents" },
    { "dblTime", "TIME — voice delay stagger; 0–40 ms" },
    { "dblFormant", "FORMANT — body difference between voices" },
    { "dblWidth", "WIDTH — stereo spread; mono-safe by detune" },
    { "dblLevel", "LEVEL — doubles under the lead; 0–100 %" },
    { "dlyOn", "DELAY — tempo-synced echo, ducked under the voice" },
    { "dlySync", "SYNC — slap times or note values" },
    { "dlyTimeMs", "TIME — free delay time; 30–1200 ms. Stored until SYNC is set to Free" },
    { "dlyFeedback", "FEEDBACK — echo repeats; 0–90 %" },
    { "dlyTone", "TONE — darker or brighter repeats" },
    { "dlyPingPong", "PING PONG — repeats alternate sides" },
    { "dlyMix", "MIX — echo level; 0–100 %" },
    { "dlyDuck", "DUCK — echoes drop while the voice sings; tails bloom after" },
    { "revOn", "REVERB — vocal-tuned spaces, ducked under the voice" },
    // The space choices run from Booth to Chamber.
    { "revSpace", "SPACE — Booth to Chamber; each a different room" },
    { "revDecay", "DECAY — tail length; 0.3–8 s" },
    { "revPreDelay", "PRE — gap before the room; 0–200 ms" },
    { "revTone", "REV TONE — darker or brighter tail" },
    { "revWidth", "WIDTH — stereo size of the wet" },
    { "revMix", "MIX — reverb level; 0–100 %" },
    { "revDuck", "DUCK — reverb drops while the voice sings" },
    { "riderOn", "RIDER — rides the fader toward the target; a fader, not a compressor" },
    { "riderTarget", "TARGET — the loudness it rides toward; -30 to -12 LUFS" },
    { "riderSpeed", "SPEED — how fast the fader moves; 1–8 dB per second" },
    { "riderRange", "RANGE — the most it may ride; 0–12 dB" },
    { "limOn", "LIMIT — a safety, not a maximizer" },
    { "limCeiling", "CEILING — the peak it protects; -6–0 dB" },
    { "inGain", "IN — input trim; -24–+24 dB" },
    { "outGain", "OUT — output trim; -24–+24 dB" },
} };
// clang-format on

juce::String describeParameter (const juce::String& id, bool alternativeBreathWording)
{
    // The table's sentences and the two breath wordings hold dashes outside ASCII, which
    // juce::String's plain const char* constructor does not decode, so they must pass through
    // CharPointer_UTF8. The EQ and compressor sentences further down are pure ASCII and are
    // returned directly; a dash or another special character added to one of them would need this
    // helper too.
    const auto utf8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };

    // The flag matters for this ID alone. The two wordings describe opposite directions of the
    // same control: in the alternative a higher value counts only quieter sounds, in the other a
    // higher value also takes in louder breaths. The caller must therefore pass the flag that fits
    // how the detector reads the value. The ID has no row in descriptionTable, so this test is its
    // only source.
    if (id == "breathSens")
        return utf8 (alternativeBreathWording
                         ? "SENS — how quiet a sound must be to count as a breath; higher counts only quieter "
                           "sounds, lower catches more"
                         : "SENS — how loud a breath may be and still be turned down; higher also catches louder "
                           "breaths");

    // A linear scan with an exact, case-sensitive comparison; the first matching row wins, so a
    // duplicate ID further down would never be reached. The array's size is written out as 85 and
    // has to move with the rows: one row too many does not compile, while one too few does and
    // leaves an empty row at the end.
    for (const auto& row : descriptionTable)
        if (id == row.id)
            return utf8 (row.text);

    // Reached only by IDs without a row of their own. "eq1Gain" to "eq5Gain", "eq1Type" and
    // "eq5Type" have already returned from the table, so a row there takes precedence over these
    // rules. The band number is not looked at, which is why one sentence serves each band.
    if (id.startsWith ("eq"))
    {
        // The suffix tests are case-sensitive and exclude one another, so their order is free:
        // "eq3On" stops here, "eq3Freq" at the next test and "eq3Q" at the last. An "eq" ID with
        // another ending goes on to the compressor list, matches nothing there and ends as an
        // empty string.
        if (id.endsWith ("On"))
            return "Enable this EQ band; frequency, gain, Q and type retain their stored settings.";
        if (id.endsWith ("Freq"))
            return "EQ center or corner frequency, 20 to 20000 Hz.";
        // A single capital letter is enough as a suffix because the enclosing test has already
        // narrowed the IDs to those starting with "eq".
        if (id.endsWith ("Q"))
            return "EQ bandwidth and resonance, Q 0.3 to 10.";
    }

    // Static, so the list is set up once and not on each call. The pairs hold bare pointers to
    // string literals, which live as long as the program, and no juce::String is made until a row
    // matches. These IDs must stay out of descriptionTable, since a row there would hide the one
    // here.
    static const std::pair<const char*, const char*> compressorRows[] = {
        { "c1Knee", "FET manual knee, 0 to 24 dB. Stored for use when MANUAL is engaged." },
        { "c2Manual", "OPTO manual mode uses threshold, ratio, knee, attack and release instead of Amount and Speed." },
        { "c2Thresh", "OPTO manual threshold, -60 to 0 dB. Stored until MANUAL is engaged." },
        { "c2Ratio", "OPTO manual ratio, 1.5 to 20. Stored until MANUAL is engaged." },
        { "c2Knee", "OPTO manual knee, 0 to 24 dB. Stored until MANUAL is engaged." },
        { "c2Attack", "OPTO manual attack, 0.1 to 100 ms. Stored until MANUAL is engaged." },
        { "c2Release",
          "OPTO manual release, 20 to 2000 ms. Stored until MANUAL is engaged; auto uses program-dependent release." },
        { "c2ScHp", "OPTO detector high-pass, 20 to 500 Hz; active in both auto and manual modes." },
    };
    // Returning the pointer builds a juce::String from it, which is correct only while these
    // sentences remain ASCII.
    for (const auto& [rowId, text] : compressorRows)
        if (id == rowId)
            return text;
    // An unknown ID is not an error: the caller gets an empty string and can test for it with
    // isEmpty.
    return {};
}
} // namespace daskel::hw
