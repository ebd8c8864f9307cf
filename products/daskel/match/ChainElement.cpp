/*
 * Stores an equaliser snapshot as a value tree and reads it back under strict range checks. The
 * writer and reader share the element type and the band keys, so a key changed on one side must
 * change on the other. Reading is all or nothing, with each number going through
 * readDoubleAttribute.
 */
#include "products/daskel/match/ChainElement.h"

#include <cmath>

namespace daskel
{
bool readDoubleAttribute (const juce::ValueTree& tree, const juce::Identifier& name, double minimum, double maximum,
                          double& value)
{
    if (!tree.hasProperty (name))
        return false;
    const auto& stored = tree.getProperty (name);
    double v = 0.0;
    if (stored.isString())
    {
        // Text (as read from XML) counts only when it is a number as a whole.
        const auto text = stored.toString().trim();
        // The character set turns away "nan" and "12 Hz"; the digit test turns away a lone sign or
        // point.
        if (!text.containsAnyOf ("0123456789") || !text.containsOnly ("0123456789+-.eE"))
            return false;
        v = text.getDoubleValue();
    }
    else
    {
        v = (double)stored;
    }
    // NaN makes both range comparisons false, so it needs the separate finite test. On failure the
    // caller's value keeps its old content.
    if (!std::isfinite (v) || v < minimum || v > maximum)
        return false;
    value = v;
    return true;
}
} // namespace daskel

namespace daskel::match
{
namespace
{
const juce::Identifier chainType{ "CHAIN" };

// Bands count from 0 in code and from 1 in the keys: band 0 with "Freq" gives "eq1Freq".
juce::String bandKey (int band, const char* member)
{
    return "eq" + juce::String (band + 1) + member;
}
} // namespace

juce::ValueTree writeChainElement (const ChainSnapshot& s)
{
    juce::ValueTree tree (chainType);
    tree.setProperty ("hpOn", s.hpOn, nullptr);
    tree.setProperty ("hpFreq", (double)s.hpFreq, nullptr);
    tree.setProperty ("eq1Type", s.eq1Type, nullptr);
    tree.setProperty ("eq5Type", s.eq5Type, nullptr);
    tree.setProperty ("airOn", s.airOn, nullptr);
    tree.setProperty ("airAmt", (double)s.airAmt, nullptr);
    tree.setProperty ("airFreq", (double)s.airFreq, nullptr);
    for (int b = 0; b < 5; ++b)
    {
        tree.setProperty (bandKey (b, "On"), s.eqOn[(size_t)b], nullptr);
        tree.setProperty (bandKey (b, "Freq"), (double)s.eqFreq[(size_t)b], nullptr);
        tree.setProperty (bandKey (b, "Gain"), (double)s.eqGain[(size_t)b], nullptr);
        tree.setProperty (bandKey (b, "Q"), (double)s.eqQ[(size_t)b], nullptr);
    }
    return tree;
}

bool readChainElement (const juce::ValueTree& tree, ChainSnapshot& snapshot)
{
    if (!tree.hasType (chainType))
        return false;
    // Filled locally and copied out only at the end, so a failure halfway leaves the caller's
    // snapshot as it was.
    ChainSnapshot s;
    double v = 0.0;
    // Every read lands in the same v, so each value must be taken before the next read.
    const auto read = [&] (const juce::String& key, double lo, double hi)
    { return readDoubleAttribute (tree, juce::Identifier (key), lo, hi, v); };

    if (!read ("hpOn", 0, 1))
        return false;
    s.hpOn = v > 0.5;
    if (!read ("hpFreq", 20, 400))
        return false;
    s.hpFreq = (float)v;
    if (!read ("eq1Type", 0, 2))
        return false;
    s.eq1Type = (int)v;
    if (!read ("eq5Type", 0, 2))
        return false;
    s.eq5Type = (int)v;
    if (!read ("airOn", 0, 1))
        return false;
    s.airOn = v > 0.5;
    if (!read ("airAmt", 0, 1))
        return false;
    s.airAmt = (float)v;
    if (!read ("airFreq", 8000, 16000))
        return false;
    s.airFreq = (float)v;
    for (int b = 0; b < 5; ++b)
    {
        const auto i = (size_t)b;
        if (!read (bandKey (b, "On"), 0, 1))
            return false;
        s.eqOn[i] = v > 0.5;
        if (!read (bandKey (b, "Freq"), 20, 20000))
            return false;
        s.eqFreq[i] = (float)v;
        if (!read (bandKey (b, "Gain"), -15, 15))
            return false;
        s.eqGain[i] = (float)v;
        if (!read (bandKey (b, "Q"), 0.3, 10))
            return false;
        s.eqQ[i] = (float)v;
    }
    snapshot = s;
    return true;
}
} // namespace daskel::match
