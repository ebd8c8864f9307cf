/*
 * Puts the outcome of a fit into sentences, one text each for tone, dynamics, sibilance, space and
 * tuning. writeFitTexts is the entry point and hands the result, the target profile and the fit's
 * facts to one helper per text. The helpers test first for whatever prevents a reading, such as an
 * unusable take, a full mix or an older profile, and only then look at the measured values. They
 * describe moves already decided and change no settings. Origin 1 words the target as the chain's
 * own; other origins word it as a reference.
 */
#include "products/daskel/match/ReferenceFit.h"

#include <cmath>

namespace daskel::match
{
namespace
{
// Starts with a comma because it continues the sentence that spaceText has begun.
const char* const kSetByEar =
    ", but that reading is not reliable on real vocals yet: space left as set. Set the reverb by ear.";

juce::String toneText (const FitResult& r, const FitFacts& f)
{
    const juce::String targetName = r.origin == 1 ? "the chain's target" : "the reference";
    const juce::String sentenceStart = r.origin == 1 ? "The chain's target" : "Reference";
    if (!r.takeUsable)
    {
        // A weight above zero with an unusable take means some voice was captured, so the advice
        // is a longer take instead of a first one.
        if (f.weight > 0.0f)
            return "Not enough captured voice to adapt tonally: style moves only. Capture a longer take to fit the "
                   "tone.";
        return r.origin == 1
                   ? "Chain as authored. No take measured: press LEARN while your take plays to adapt it to the voice."
                   : "No take measured: tone left as set. Press LEARN while your take plays to match the reference's "
                     "tone.";
    }

    juce::String text;
    if (f.movesDropped)
    {
        // Dropped moves have two explanations: under 2 dB there was little to correct, while above
        // that the available EQ moves could not help.
        if (r.toneDistance < 2.0f)
            text = "Tone already sits close to " + targetName + ": EQ left as set (tonal distance " +
                   formatTenth (r.toneDistance) + " dB).";
        else
            text = "Tone sits " + formatTenth (r.toneDistance) + " dB from " + targetName +
                   ", in a shape the fit's EQ moves cannot narrow: EQ left as set. Shape it by ear.";
    }
    else
    {
        juce::StringArray entries;
        // Smaller moves are left out of the list, and if none remains the text says that the EQ
        // barely moved.
        if (std::abs (r.lowMove) >= 0.25f)
            entries.add ("low shelf " + formatDbMove (r.lowMove));
        if (std::abs (r.bodyMove) >= 0.25f)
            entries.add ("body band " + formatDbMove (r.bodyMove));
        if (std::abs (r.presenceMove) >= 0.25f)
            entries.add ("presence band " + formatDbMove (r.presenceMove));
        // The air move is an amount, not dB; full amount is 6 dB, so 0.1 is shown as +0.6 dB.
        if (std::abs (r.airMove) >= 0.02f)
            entries.add ("air " + formatDbMove (6.0f * r.airMove));
        text = entries.isEmpty() ? sentenceStart + " and the take already sit close: EQ barely moved."
                                 : "Fit to the take: " + entries.joinIntoString (", ") + ".";
        text += " Predicted tonal distance " + formatTenth (r.toneDistance) + " to " +
                formatTenth (r.predictedDistance) + " dB.";
    }
    // The notes from here on are independent of each other and also follow the text for dropped
    // moves, so several can appear together.
    if (f.weight < 0.6f)
        text += " Short or sparse take: every move kept gentle.";
    if (r.eq1Blocked)
        text += f.eq1Type == 2   ? " EQ 1 is set to Cut: the low move is skipped."
                : f.eq1Type == 1 ? " EQ 1 is set to Bell: the low move is skipped."
                                 : " EQ 1 sits outside 60-250 Hz: the low move is skipped.";
    if (r.eq2Blocked)
        text += " EQ 2 sits outside 250-900 Hz: the body move is skipped.";
    if (r.eq4Blocked)
        text += " EQ 4 sits outside 0.9-5.5 kHz: the presence move is skipped.";
    return text;
}

juce::String dynamicsText (const FitResult& r, const analysis::Profile& target, const FitFacts& f, bool fullMix)
{
    if (!r.takeUsable)
        return r.origin == 1 ? juce::String ("Compression as authored.")
                             : "No take measured: compression left as set (reference spread " +
                                   formatTenth (target.stVarianceLu) + " LU).";
    if (fullMix)
        return "A full mix's loudness spread belongs to the whole song, beat included: compression left as set. Drop "
               "an "
               "acapella to match the dynamics.";
    // The density delta is used only past this point, once a comparison has been made.
    if (!f.densityCompared)
        return r.origin == 1 ? "Compression as authored."
                             : "Reference measured by an older version: re-drop it to compare dynamics.";

    const float d = f.densityDelta;
    // Indexes the three phrase tables, with -0.03 to 0.03 counting as equal. The subject of the
    // sentence changes with the origin, so the two comparison tables mirror each other: a delta of
    // 0.05 reads "Reference sits denser than the take" for origin 0 and "The take sits looser than
    // the voice the chain was built on" for origin 1, both with compression raised.
    const int side = d > 0.03f ? 0 : (d < -0.03f ? 2 : 1);
    static const char* const originOne[] = { "looser than ", "about as dense as ", "denser than " };
    static const char* const originZero[] = { "denser than ", "about as dense as ", "looser than " };
    static const char* const verdicts[] = { ": compression raised", ": compression left alone", ": compression eased" };
    const juce::String subject = r.origin == 1 ? "The take" : "Reference";
    const juce::String object = r.origin == 1 ? "the voice the chain was built on" : "the take";
    return subject + " sits " + (r.origin == 1 ? originOne : originZero)[side] + object + verdicts[side] + " (spread " +
           formatTenth (f.referenceSpread) + " against " + formatTenth (f.subjectSpread) + " LU).";
}

juce::String sibilanceText (const FitResult& r, const FitFacts& f, bool fullMix)
{
    if (!r.takeUsable)
        return r.origin == 1 ? "De-ess as authored." : "No take measured: de-ess left as set.";
    if (fullMix)
        return "A full mix's esses share the top with the cymbals: de-ess left as set. Drop an acapella to match the "
               "sibilance.";
    if (!f.sibilanceCompared)
        return "De-ess as authored.";
    const juce::String voice = r.origin == 1 ? "the voice the chain was built on" : "the reference";
    // Works in one direction only: a take that is less sibilant, or at most 0.5 dB more so, is
    // reported as untouched.
    if (f.sibilanceDelta > 0.5f)
        return "The take is " + formatTenth (f.sibilanceDelta) + " dB more sibilant than " + voice + ": de-ess raised.";
    return "Sibilance already sits at or under " + voice + ": de-ess untouched.";
}

juce::String spaceText (const FitResult& r, const analysis::Profile& target)
{
    if (r.origin == 1)
        return "Space as authored.";
    if (target.version < 2)
        return "Reference measured by an older version: space left alone (re-drop it to read the space).";
    if (target.source == 1)
        return "A full mix keeps playing between the vocal lines, so its space cannot be read: space left alone. Drop "
               "an acapella to match the space.";
    if (target.spaceConfidence > 0.1f)
    {
        // The cast drops the fraction, so a ratio of 0.379 is shown as 37 percent.
        const juce::String wet ((int)(target.wetRatio * 100.0f));
        // A decay of zero means no time to quote, and the sentence then gives only the wetness.
        // Other times are shown within 0.4 .. 4.0 s, so 7 s reads as 4.0.
        if (target.decayEstimateS > 0.0f)
            return "Reference reads about " + formatTenth (juce::jlimit (0.4f, 4.0f, target.decayEstimateS)) +
                   " s of space at a " + wet + " percent wet feel" + kSetByEar;
        return "Reference reads a " + wet + " percent wet feel" + kSetByEar;
    }
    return "Not enough exposed tails to estimate the reference space: space left alone.";
}

juce::String tuneText (const FitResult& r, const analysis::Profile& target)
{
    if (r.origin == 1)
        return "Tune as authored.";
    // The note length and source count only from profile version 2 on; an older profile goes
    // straight to its tuning style.
    if (target.version >= 2 && target.noteSeconds < 2.0f)
        return "Too few sung notes in the reference to read its tuning: tune left as set.";
    if (target.version >= 2 && target.source == 1)
        return "A full mix carries instruments that are always in tune, so its vocal tuning cannot be read: tune left "
               "as set. Drop an acapella to match the tuning.";
    if (target.tuneStyle == 1)
        return "Reference is tightly tuned: Natural path, quick retune.";
    if (target.tuneStyle == 2)
        return "Reference is hard-tuned: Classic path, full speed.";
    // Every style other than 1 and 2 ends here.
    return "Reference keeps natural pitch movement: gentle correction only.";
}
} // namespace

juce::String formatTenth (double value)
{
    // Built by hand so that no locale can change the decimal point.
    const auto tenths = (long long)std::llround (std::abs (value) * 10.0);
    // Rounds to whole tenths first, then splits them with integer arithmetic: -1.26 becomes 13
    // tenths and prints as -1.3.
    return juce::String (value < 0.0 ? "-" : "") + juce::String (tenths / 10) + "." + juce::String (tenths % 10);
}

juce::String formatDbMove (float move)
{
    // Only the plus is added here, since formatTenth writes the minus itself; zero gets no sign.
    return (move > 0.0f ? "+" : "") + formatTenth (move) + " dB";
}

void writeFitTexts (FitResult& r, const analysis::Profile& target, const FitFacts& facts)
{
    // Worked out once so that dynamics and sibilance agree. A chain's own target or a profile
    // older than version 2 never counts as a full mix here.
    const bool fullMix = r.origin == 0 && target.version >= 2 && target.source == 1;
    r.tone = toneText (r, facts);
    r.dynamics = dynamicsText (r, target, facts, fullMix);
    r.sibilance = sibilanceText (r, facts, fullMix);
    r.space = spaceText (r, target);
    r.tune = tuneText (r, target);
}
} // namespace daskel::match
