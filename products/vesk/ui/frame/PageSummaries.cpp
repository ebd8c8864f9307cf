/*
 * Builds the one-line page summaries from the processor's current settings. summaryFor wraps the
 * processor in a Reader and picks the formatter for the page, except that page 0 has fixed text.
 * Reader turns a missing parameter into 0, off or an empty word, so the formatters need no null
 * checks. Nothing is cached here, so each call reflects the values of that moment.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/frame/PageRail.h"

#include <cmath>
#include <sstream>

// The rail's one-line page summaries, read live from the parameters and state.
namespace vesk::ui::frame
{
namespace page_summaries
{
// A middle dot between spaces, given as UTF-8 bytes; juce::String's plain char constructor expects
// ASCII, hence fromUTF8.
const juce::String separator = juce::String::fromUTF8 (" \xc2\xb7 ");

struct Reader
{
    VeskAudioProcessor& processor;

    float value (const juce::String& id) const
    {
        const auto* v = processor.parameters.getRawParameterValue (id);
        return v != nullptr ? v->load() : 0.0f;
    }
    bool on (const juce::String& id) const { return value (id) > 0.5f; }
    juce::String choice (const juce::String& id) const
    {
        auto* c = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (id));
        return c != nullptr ? c->getCurrentChoiceName() : juce::String();
    }
    juce::ValueTree state() const { return processor.parameters.state; }
};

// One decimal below 10 kHz, so 1500 gives "1.5 kHz". From 10 kHz up the stream prints up to six
// significant digits without trailing zeros: 10000 gives "10 kHz" and 12345 gives "12.345 kHz".
juce::String cutoffText (float hz)
{
    if (hz >= 1000.0f)
    {
        const double k = (double)hz / 1000.0;
        if (hz < 10000.0f)
            return juce::String (k, 1) + " kHz";
        std::ostringstream out;
        out << k;
        return juce::String (out.str()) + " kHz";
    }
    return juce::String ((int)std::nearbyint (hz)) + " Hz";
}

juce::String voice (const Reader& r)
{
    const int mode = (int)r.value ("voiceMode");
    const juce::String m = mode == 0   ? "Poly " + juce::String ((int)r.value ("polyMax"))
                           : mode == 1 ? "Mono"
                                       : "Legato";
    // Chord glide is tested first and hides the plain glide word, so at most one of the two
    // follows the mode.
    if (r.on ("polyGlide"))
        return m + separator + "Chord Glide";
    if (r.value ("glideTime") > 0.0005f)
        return m + separator + "Glide";
    return m;
}

juce::String source (const Reader& r)
{
    juce::StringArray words;
    for (int n = 1; n <= 3; ++n)
    {
        const auto osc = "osc" + juce::String (n);
        if (!r.on (osc + "On"))
            continue;
        const int engine = (int)r.value (osc + "Engine");
        // Engine 0 is named by its table, a property of the state tree and not a parameter. The
        // default "Init Saw" shortens to "Saw", so oscillator 1 alone with the sub gives "Saw ·
        // Sub".
        if (engine == 0)
            words.add (r.state().getProperty (osc + "Table", "Init Saw").toString().replace ("Init ", ""));
        else
            words.add (engine == 1 ? "Analog" : "Sample");
    }
    if (r.on ("subOn"))
        words.add ("Sub");
    if (r.on ("noiseOn"))
        words.add ("Noise");
    return words.isEmpty() ? juce::String ("Off") : words.joinIntoString (separator);
}

// Names the first filter that is on; filter 2 shows only while filter 1 is off.
juce::String filter (const Reader& r)
{
    for (int n = 1; n <= 2; ++n)
    {
        const auto flt = "flt" + juce::String (n);
        if (r.on (flt + "On"))
            return r.choice (flt + "Model") + " " + cutoffText (r.value (flt + "Cutoff"));
    }
    return "Off";
}

juce::String drive (const Reader& r)
{
    if (!r.on ("drvOn"))
        return "Off";
    return r.choice ("drvType") + " " + juce::String ((int)std::nearbyint (r.value ("drvDrive"))) + " dB";
}

juce::String effects (const Reader& r)
{
    static const char* const switches[] = { "fxEqOn",  "fxCmpOn", "fxSatOn", "fxChoOn", "fxPhsOn",
                                            "fxFlgOn", "fxDlyOn", "fxRevOn", "fxUtlOn" };
    static const char* const words[] = { "EQ",      "Comp",  "Sat",    "Chorus", "Phaser",
                                         "Flanger", "Delay", "Reverb", "Utility" };
    int order[9] = { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
    const auto parts = juce::StringArray::fromTokens (r.state().getProperty ("fxOrder").toString(), ",", {});
    // The stored order counts only when it has exactly nine entries; otherwise the built-in order
    // stands. The clamp keeps each index inside the two tables, and text that is no number reads
    // as 0. An order starting "7,0" with only those two effects on gives "Reverb · EQ".
    if (parts.size() == 9)
        for (int k = 0; k < 9; ++k)
            order[k] = juce::jlimit (0, 8, parts[k].trim().getIntValue());
    juce::StringArray listed;
    for (const int index : order)
        if (r.on (switches[index]))
            listed.add (words[index]);
    return listed.isEmpty() ? juce::String ("Off") : listed.joinIntoString (separator);
}

juce::String output (const Reader& r)
{
    const float v = r.value ("outGain");
    // The sign is added by hand to get a true minus character, so the number itself is printed as
    // an absolute value. The threshold keeps a value that rounds to zero unsigned: -0.03 gives
    // "0.0 dB", without a minus.
    return (v < -0.049f ? juce::String::fromUTF8 ("\xe2\x88\x92") : juce::String()) + juce::String (std::abs (v), 1) +
           " dB";
}

juce::String motion (const Reader& r)
{
    int n = 0;
    // Without a MODROUTES child this is an invalid tree with no children, so the count stays 0.
    const auto routes = r.state().getChildWithName ("MODROUTES");
    for (const auto& route : routes)
    {
        const auto src = route.getProperty ("src"), dst = route.getProperty ("dst");
        // A route counts only when both ends are non-empty strings; half-filled routes are left
        // out.
        if (src.isString() && src.toString().isNotEmpty() && dst.isString() && dst.toString().isNotEmpty())
            ++n;
    }
    if (n == 0)
        return "No routes";
    return juce::String (n) + (n == 1 ? " route" : " routes");
}
} // namespace page_summaries

juce::String PageRail::summaryFor (int page, VeskAudioProcessor& processor)
{
    using namespace page_summaries;
    const Reader r{ processor };
    // The case numbers must follow the order of the words in PageRail::tabWord, or a tab would
    // show another page's summary.
    switch (page)
    {
    case 0:
        return "Heat" + separator + "Macros";
    case 1:
        return voice (r);
    case 2:
        return source (r);
    case 3:
        return filter (r);
    case 4:
        return drive (r);
    case 5:
        return effects (r);
    case 6:
        return output (r);
    case 7:
        return motion (r);
    default:
        return {};
    }
}
} // namespace vesk::ui::frame
