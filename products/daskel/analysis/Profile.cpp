/*
 * Converts a voice profile to and from a property tree and decides whether one read back is fit to
 * use. toXml writes the fields under fixed keys; fromXml is the lenient reverse, which fills in
 * absent values and limits some numbers but accepts any measure. readProfileTree puts the checks
 * around it: element type and codes on the raw tree first, then fromXml, then isValid on the
 * outcome.
 */
#include "products/daskel/analysis/Profile.h"

#include <cmath>

namespace daskel
{
bool isFiniteInRange (float value, float minimum, float maximum) noexcept
{
    return std::isfinite (value) && value >= minimum && value <= maximum;
}
} // namespace daskel

namespace daskel::analysis
{
namespace
{
const juce::Identifier profileType{ "PROFILE" };
// These names are the saved form: after a rename, profiles already saved would read that value as
// absent.
const juce::Identifier versionKey{ "version" }, sourceKey{ "source" }, confidenceKey{ "confidence" },
    tonalKey{ "tonalDb" }, varianceKey{ "stVarianceLu" }, crestKey{ "crestDb" }, densityKey{ "density" },
    sibilanceKey{ "sibilanceRatioDb" }, transientKey{ "sibTransientRate" }, wetKey{ "wetRatio" },
    decayKey{ "decayEstimateS" }, preDelayKey{ "preDelayHintMs" }, spaceKey{ "spaceConfidence" },
    tuneStyleKey{ "tuneStyle" }, loudnessKey{ "refLoudnessLufs" }, voicedFractionKey{ "voicedFraction" },
    voicedSecondsKey{ "voicedSeconds" }, noteSecondsKey{ "noteSeconds" }, activeSecondsKey{ "activeSeconds" },
    breadthKey{ "bandBreadth" }, presetKey{ "presetTarget" };

// Two decimals are kept, so a band can shift by up to 0.005 in a save: -3.14159 comes back as
// -3.14.
juce::String joinBands (const std::array<float, Profile::numBands>& bands)
{
    juce::StringArray words;
    for (float v : bands)
        words.add (juce::String (v, 2));
    return words.joinIntoString (" ");
}

// Every space, newline, carriage return or tab ends a token: two in a row
// give an empty token, which reads as 0.
void readBands (const juce::String& text, std::array<float, Profile::numBands>& bands)
{
    int band = 0;
    juce::String token;
    const auto flush = [&]
    {
        if (band < Profile::numBands)
            bands[(size_t)band] = token.getFloatValue();
        ++band;
        token.clear();
    };
    // Empty text leaves the bands as the caller set them.
    if (text.isEmpty())
        return;
    for (auto p = text.getCharPointer(); !p.isEmpty() && band < Profile::numBands; ++p)
    {
        const auto c = *p;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            flush();
        else
            token += juce::String::charToString (c);
    }
    // The last number has no separator after it, so it is stored here: "1.5 -2" stores 1.5 in the
    // loop and -2 after it. Tokens past the 40th are ignored.
    if (band < Profile::numBands)
        flush();
}

juce::String presetName (const juce::String& stored)
{
    // Filtering comes before the cut, so dropped characters do not use up the 64 places.
    return stored.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -")
        .substring (0, 64);
}

float real (const juce::ValueTree& tree, const juce::Identifier& key, double absent)
{
    return (float)(double)tree.getProperty (key, absent);
}

// A whole number 0, 1 or 2 (0 when absent); text must read as such a number.
bool isCode (const juce::var& value)
{
    if (value.isVoid())
        return true;
    double number = 0.0;
    if (value.isString())
    {
        // The character test matters because getDoubleValue reads text such as "abc" as 0, which
        // would pass as a code. "1.0" passes; "1.5" gets through here and fails the comparison at
        // the end.
        const auto text = value.toString().trim();
        if (text.isEmpty() || !text.containsOnly ("+-0123456789.eE"))
            return false;
        number = text.getDoubleValue();
    }
    else
    {
        number = (double)value;
    }
    return number == 0.0 || number == 1.0 || number == 2.0;
}
} // namespace

// Source, tune style, version, breadth and preset name are not looked at here: the codes are
// checked on the raw tree, and fromXml limits or filters the rest. A default profile fails on its
// confidence of 0.
bool Profile::isValid() const noexcept
{
    if (!(std::isfinite (confidence) && confidence > 0.0f && confidence <= 1.0f))
        return false;
    for (float v : tonalDb)
        if (!isFiniteInRange (v, -200.0f, 200.0f))
            return false;
    for (float v : { stVarianceLu, crestDb, density, sibilanceRatioDb, wetRatio, decayEstimateS, spaceConfidence,
                     refLoudnessLufs })
        if (!isFiniteInRange (v, -10000.0f, 10000.0f))
            return false;
    for (float v : { sibTransientRate, preDelayHintMs })
        if (!isFiniteInRange (v, -1000000.0f, 1000000.0f))
            return false;
    if (!isFiniteInRange (voicedFraction, 0.0f, 1.0f))
        return false;
    for (float v : { voicedSeconds, noteSeconds, activeSeconds })
        if (!isFiniteInRange (v, 0.0f, 1000000.0f))
            return false;
    return true;
}

juce::ValueTree Profile::toXml() const
{
    juce::ValueTree tree (profileType);
    tree.setProperty (versionKey, version, nullptr);
    tree.setProperty (sourceKey, source, nullptr);
    tree.setProperty (confidenceKey, (double)confidence, nullptr);
    tree.setProperty (tonalKey, joinBands (tonalDb), nullptr);
    tree.setProperty (varianceKey, (double)stVarianceLu, nullptr);
    tree.setProperty (crestKey, (double)crestDb, nullptr);
    tree.setProperty (densityKey, (double)density, nullptr);
    tree.setProperty (sibilanceKey, (double)sibilanceRatioDb, nullptr);
    tree.setProperty (transientKey, (double)sibTransientRate, nullptr);
    tree.setProperty (wetKey, (double)wetRatio, nullptr);
    tree.setProperty (decayKey, (double)decayEstimateS, nullptr);
    tree.setProperty (preDelayKey, (double)preDelayHintMs, nullptr);
    tree.setProperty (spaceKey, (double)spaceConfidence, nullptr);
    tree.setProperty (tuneStyleKey, tuneStyle, nullptr);
    tree.setProperty (loudnessKey, (double)refLoudnessLufs, nullptr);
    // A version 1 profile is saved without these five and reads back with 0 in them.
    if (version >= 2)
    {
        tree.setProperty (voicedFractionKey, (double)voicedFraction, nullptr);
        tree.setProperty (voicedSecondsKey, (double)voicedSeconds, nullptr);
        tree.setProperty (noteSecondsKey, (double)noteSeconds, nullptr);
        tree.setProperty (activeSecondsKey, (double)activeSeconds, nullptr);
        tree.setProperty (breadthKey, bandBreadth, nullptr);
    }
    // Left out when empty, which reads back as the same empty text.
    if (presetTarget.isNotEmpty())
        tree.setProperty (presetKey, presetTarget, nullptr);
    return tree;
}

Profile Profile::fromXml (const juce::ValueTree& tree)
{
    Profile p;
    if (!tree.isValid() || !tree.hasType (profileType))
        return p;

    // A tree without a version counts as the older form, 1, not as the struct's default of 2.
    p.version = juce::jlimit (1, 1000, (int)tree.getProperty (versionKey, 1));
    p.source = (int)tree.getProperty (sourceKey, 0);
    p.confidence = real (tree, confidenceKey, 0.0);
    p.tonalDb.fill (0.0f);
    readBands (tree.getProperty (tonalKey).toString(), p.tonalDb);
    p.stVarianceLu = real (tree, varianceKey, 0.0);
    p.crestDb = real (tree, crestKey, 0.0);
    p.density = real (tree, densityKey, 0.0);
    p.sibilanceRatioDb = real (tree, sibilanceKey, 0.0);
    p.sibTransientRate = real (tree, transientKey, 0.0);
    p.wetRatio = real (tree, wetKey, 0.0);
    p.decayEstimateS = real (tree, decayKey, 0.0);
    p.preDelayHintMs = real (tree, preDelayKey, 0.0);
    p.spaceConfidence = real (tree, spaceKey, 0.0);
    p.tuneStyle = (int)tree.getProperty (tuneStyleKey, 0);
    // The only measure whose absent value is not 0; it matches the struct's default.
    p.refLoudnessLufs = real (tree, loudnessKey, -23.0);
    p.voicedFraction = real (tree, voicedFractionKey, 0.0);
    p.voicedSeconds = real (tree, voicedSecondsKey, 0.0);
    p.noteSeconds = real (tree, noteSecondsKey, 0.0);
    p.activeSeconds = real (tree, activeSecondsKey, 0.0);
    p.bandBreadth = juce::jlimit (0, 40, (int)tree.getProperty (breadthKey, 0));
    p.presetTarget = presetName (tree.getProperty (presetKey).toString());
    return p;
}

bool hasValidProfileCodes (const juce::ValueTree& tree)
{
    // Tested on the stored values because fromXml casts to int, which would turn 1.5 into 1 and
    // hide the bad code.
    return isCode (tree.getProperty (sourceKey)) && isCode (tree.getProperty (tuneStyleKey));
}

bool readProfileTree (const juce::ValueTree& tree, Profile& target)
{
    if (!tree.isValid() || !tree.hasType (profileType) || !hasValidProfileCodes (tree))
        return false;
    // Read into a local first, so a failed check leaves target as it was.
    auto read = Profile::fromXml (tree);
    if (!read.isValid())
        return false;
    target = std::move (read);
    return true;
}

Profile readProfileChild (const juce::ValueTree& tree)
{
    Profile p;
    // The return value can be ignored: on failure p stays the default, with confidence 0, so
    // isPresent says no. The tree passed in is itself read, not a child of it.
    readProfileTree (tree, p);
    return p;
}
} // namespace daskel::analysis
