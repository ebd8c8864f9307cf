#include "products/gendle/ui/EditorTexts.h"

#include "products/gendle/dsp/CompressorLaws.h"
#include "shared/ui/ParseNumber.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace compui::texts
{
juce::String joinCaption (const juce::String& caption, const juce::String& help)
{
    return caption + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 ")) + help;
}

juce::String formatTime (double t)
{
    if (t < 0.001)
        return juce::String (std::lround (t * 1000000.0)) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb5s"));
    if (t < 0.1)
        return juce::String (t * 1000.0, 2) + " ms";
    if (t < 1.0)
        return juce::String (std::lround (t * 1000.0)) + " ms";
    return juce::String (t, 2) + " s";
}

float timeToAmount (double t, double a, double b)
{
    if (a >= b)
        return 50.0f;
    return (float)(100.0 * std::log (std::min (std::max (t, a), b) / a) / std::log (b / a));
}

std::optional<float> parseTimeAmount (const juce::String& typed, bool attack, int mode, int fetRatio)
{
    auto text = typed.trim().toLowerCase();
    double factor = 0.001; // a bare number is milliseconds
    const auto drop = [&text] (int n) { text = text.length() <= n ? juce::String() : text.dropLastCharacters (n); };
    if (text.endsWith (juce::CharPointer_UTF8 ("\xc2\xb5s")) || text.endsWith ("us") ||
        text.endsWith (juce::CharPointer_UTF8 ("\xce\xbcs")))
    {
        drop (2);
        factor = 0.000001;
    }
    else if (text.endsWith ("ms"))
        drop (2);
    else if (text.endsWith ("s"))
    {
        drop (1);
        factor = 1.0;
    }

    const auto n = vantor4::ui::parseNumber (text, {});
    if (!n.has_value() || *n <= 0.0f)
        return std::nullopt;
    const double t = (double)*n * factor;

    const auto law = attack ? attackSeconds : releaseSeconds;
    const double a = law (mode, 0.0f, fetRatio), b = law (mode, 1.0f, fetRatio);
    if (t < a * 0.99999 || t > b * 1.00001)
        return std::nullopt;
    return timeToAmount (t, a, b);
}

vantor4::ui::FeelSpec timeFeel (double a, double b, double defaultAmount)
{
    const double span = a < b ? std::log (b / a) : 0.0;
    const auto percentStep = [span] (double q)
    { return std::max (0.1, std::nearbyint (100.0 * std::log (q) / span / 0.1) * 0.1); };

    vantor4::ui::FeelSpec feel;
    feel.mode = vantor4::ui::FeelSpec::offset;
    feel.reference = 0.0;
    feel.fineDragFactor = 0.1;
    feel.snapGrid = 0.0;
    feel.snapWindow = 0.15;
    feel.detentWindow = 0.0;
    feel.resetOnDoubleClick = true;
    feel.resetValue = defaultAmount;
    feel.step = span > 0.0 ? percentStep (1.1) : 5.0;
    feel.fineStep = span > 0.0 ? percentStep (1.02) : 1.0;
    return feel;
}

juce::String decibelText (float value)
{
    return juce::String (std::abs (value) < 0.05f ? 0.0f : value, 1) + " dB";
}

juce::String percentText (float value)
{
    const bool whole = std::abs (value - std::round (value)) < 0.01f;
    return (whole ? juce::String ((int)std::lround (value)) : juce::String (value, 1)) + " %";
}

juce::String ratioText (float value, bool tube)
{
    return juce::String (tube ? juce::jlimit (1.5f, 10.0f, value) : value, 2) + ":1";
}

std::optional<float> parseRatio (const juce::String& text, bool tube)
{
    const auto value = vantor4::ui::parseNumber (text, ":1");
    if (value.has_value() && tube && (*value < 1.5f || *value > 10.0f))
        return std::nullopt;
    return value;
}

juce::String sidechainFilterText (float value)
{
    return value <= 21.0f ? juce::String ("OFF") : juce::String ((int)value) + " Hz";
}

std::optional<float> parseSidechainFilter (const juce::String& text)
{
    if (text.trim().equalsIgnoreCase ("off"))
        return 20.0f;
    return vantor4::ui::parseNumber (text, "Hz");
}

std::function<juce::String (float)> rememberingLastText (std::function<juce::String (float)> text)
{
    struct Last
    {
        std::uint32_t bits = 0;
        bool valid = false;
        juce::String text;
    };
    return [text = std::move (text), last = Last{}] (float value) mutable
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        if (!last.valid || bits != last.bits)
            last = { bits, true, text (value) };
        return last.text;
    };
}
} // namespace compui::texts
