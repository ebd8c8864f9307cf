/*
 * Describes a small product as a constexpr list of entries, then checks how the table expands it
 * into positions, ids, names and defaults, and which JUCE parameters it creates. Layout mistakes
 * in the list are caught at compile time by the static_asserts; the tests cover what is only
 * visible at run time. Further tests cover range skew and text parsers, the latter with a second
 * list of their own.
 */
#include "shared/processor/ParameterTable.h"

#include <gtest/gtest.h>

namespace
{
using namespace talvane::params;

// A small product: two globals, a crossover group of three with their own
// defaults, and two bands of two members each, in band order.
enum class P : int
{
    gain,
    mode,
    xover,
    // Each repeated group reserves its places by arithmetic: xover takes 2 to 4, band starts at 5,
    // and two bands of two members bring count to 9. A change in a group's size must be made here
    // and in its entry.
    band = xover + 3,
    count = band + 2 * 2
};
enum class BandMember : int
{
    thresh,
    on,
    count
};

// Bands count from 0 here, although ids and names count from 1. Band 1 with member on gives 5 + 1
// * 2 + 1 = 8, the position of "band2_on".
constexpr P bandParam (int band, BandMember m)
{
    return P ((int)P::band + band * (int)BandMember::count + (int)m);
}

inline constexpr const char* kModes[] = { "Soft", "Hard" };
// One default for each crossover, in order. They take the place of the 0.0f in the repeated entry,
// which would lie below its range of 20 to 20000.
inline constexpr float kXoverDefaults[] = { 100.0f, 1000.0f, 5000.0f };

// clang-format off
inline constexpr Entry kEntries[] = {
    entry (P::gain, floatParam ("gain", "Gain", linear (-24.0f, 24.0f, 0.1f), 0.0f, "dB")),
    entry (P::mode, choiceParam ("mode", "Mode", choices (kModes), 1)),
    perInstanceDefaults (repeated (P::xover, floatParam ("xover#", "Xover #", centred (20.0f, 20000.0f, 632.0f, 1.0f), 0.0f), 3, 1),
                         kXoverDefaults),
    repeated (bandParam (0, BandMember::thresh), floatParam ("band#_thresh", "Threshold #", linear (-60.0f, 0.0f, 0.1f), -18.0f),
              2, (int)BandMember::count),
    repeated (bandParam (0, BandMember::on), onOffParam ("band#_on", "Band # On", true).withVersion (2),
              2, (int)BandMember::count),
};
// clang-format on
static_assert (coversEveryPosition (kEntries, (int)P::count), "every position once");

// Both lists have two entries for two positions, so comparing counts alone would pass them. This
// one fills 0 and 2 and leaves 1 open; the next fills 0 twice.
inline constexpr Entry kGap[] = { entry (P::gain, toggleParam ("a", "A")), entry (P::xover, toggleParam ("b", "B")) };
inline constexpr Entry kTwice[] = { entry (P::gain, toggleParam ("a", "A")), entry (P::gain, toggleParam ("b", "B")) };
static_assert (!coversEveryPosition (kGap, 2), "a gap is found");
static_assert (!coversEveryPosition (kTwice, 2), "a doubled position is found");
} // namespace

TEST (ParameterTable, RepeatedGroupsExpandInHostOrder)
{
    const ParameterTable table (kEntries);
    ASSERT_EQ (table.size(), (int)P::count);

    // Expected order by position. Band members interleave because each repeats with a stride of
    // BandMember::count: thresh lands on 5 and 7, on lands on 6 and 8.
    const char* ids[] = { "gain",         "mode",     "xover1",       "xover2",  "xover3",
                          "band1_thresh", "band1_on", "band2_thresh", "band2_on" };
    const char* names[] = { "Gain",        "Mode",      "Xover 1",     "Xover 2",  "Xover 3",
                            "Threshold 1", "Band 1 On", "Threshold 2", "Band 2 On" };
    for (int i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ (table.id (i), ids[i]);
        EXPECT_EQ (table[i].name, names[i]);
        EXPECT_EQ (table.indexOf (ids[i]), i);
    }
    EXPECT_EQ (table.indexOf ("band3_on"), -1);
    EXPECT_EQ (table[(int)P::xover + 2].defaultValue, 5000.0f);
    // The stored instance counts from 0, so the entry with id "band2_on" has instance 1.
    EXPECT_EQ (table[(int)bandParam (1, BandMember::on)].instance, 1);
}

TEST (ParameterTable, LayoutMakesTheKindsRangesAndAttributes)
{
    const ParameterTable table (kEntries);

    auto gain = table.createParameter ((int)P::gain);
    auto* asFloat = dynamic_cast<juce::AudioParameterFloat*> (gain.get());
    ASSERT_NE (asFloat, nullptr);
    EXPECT_EQ (asFloat->getLabel(), "dB");
    EXPECT_FLOAT_EQ (asFloat->range.interval, 0.1f);

    auto mode = table.createParameter ((int)P::mode);
    auto* asChoice = dynamic_cast<juce::AudioParameterChoice*> (mode.get());
    ASSERT_NE (asChoice, nullptr);
    EXPECT_EQ (asChoice->choices, juce::StringArray ({ "Soft", "Hard" }));
    EXPECT_EQ (asChoice->getIndex(), 1);

    auto xover = table.createParameter ((int)P::xover + 1);
    // The centre given to centred() sits at normalised 0.5, apart from the default: this second
    // crossover still starts at 1000.
    EXPECT_NEAR (xover->convertFrom0to1 (0.5f), 632.0f, 0.5f);
    EXPECT_FLOAT_EQ (xover->convertFrom0to1 (xover->getDefaultValue()), 1000.0f);

    // A linear range that ends at 0 stays linear and keeps its default.
    auto thresh = table.createParameter ((int)bandParam (0, BandMember::thresh));
    EXPECT_FLOAT_EQ (thresh->getNormalisableRange().skew, 1.0f);
    EXPECT_FLOAT_EQ (thresh->convertFrom0to1 (thresh->getDefaultValue()), -18.0f);
    // Halfway between -60 and 0 is -30, which holds only without skew.
    EXPECT_NEAR (thresh->convertFrom0to1 (0.5f), -30.0f, 1.0e-4f);

    auto on = table.createParameter ((int)bandParam (1, BandMember::on));
    EXPECT_EQ (on->getParameterID(), "band2_on");
    // The hint comes from withVersion (2) on the entry and applies to each repeated instance.
    EXPECT_EQ (on->getVersionHint(), 2);
    EXPECT_EQ (on->getValue(), 1.0f);
    EXPECT_TRUE (on->isBoolean());
}

// Ranges below zero keep the skew they were given: only centred() moves it.
TEST (ParameterTable, SkewIsKeptForRangesThatStartBelowZero)
{
    struct Case
    {
        Range range;
        float expectedSkew;
    };
    const Case cases[] = {
        { linear (-60.0f, 0.0f), 1.0f },
        { linear (-24.0f, 24.0f, 0.1f), 1.0f },
        { skewed (-60.0f, 6.0f, 0.0f, 2.2f), 2.2f },
        { skewed (1.0f, 4000.0f, 0.0f, 0.32f), 0.32f },
    };
    for (const auto& c : cases)
    {
        const auto range = makeRange (c.range);
        EXPECT_FLOAT_EQ (range.skew, c.expectedSkew) << c.range.start << ".." << c.range.end;
        // Whatever the skew, normalised 1 must still reach the end of the range.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (1.0f), c.range.end);
    }
    // Centring works below zero too: -20 lies at 0.5, where a linear range from -60 to 6 would
    // have -27.
    EXPECT_NEAR (makeRange (centred (-60.0f, 6.0f, -20.0f)).convertFrom0to1 (0.5f), -20.0f, 1.0e-3f);
}

namespace
{
// Reads a number; anything else keeps the current value (the parser sees it).
float numberOrCurrent (const juce::String& text, float current, const Spec&)
{
    // The check for empty text is needed because containsOnly() is true for an empty string. A
    // minus sign is not in the accepted set, so "-3" would keep the current value.
    return text.containsOnly ("0123456789.") && text.isNotEmpty() ? text.getFloatValue() : current;
}

// The choice named by the text, else the current one.
float choiceOrCurrent (const juce::String& text, float current, const Spec& spec)
{
    // The match is exact, including case, and the result is the choice's index as a real value,
    // not a normalised one.
    for (int i = 0; i < spec.choiceList.count; ++i)
        if (text == spec.choiceList.items[i])
            return (float)i;
    return current;
}

float onOrCurrent (const juce::String& text, float current, const Spec&)
{
    return text == "yes" ? 1.0f : current;
}

inline constexpr Entry kParsed[] = {
    entry (0, floatParam ("level", "Level", linear (0.0f, 10.0f, 0.5f), 2.0f).withParser (numberOrCurrent)),
    entry (1, choiceParam ("shape", "Shape", choices (kModes), 0).withParser (choiceOrCurrent)),
    entry (2, toggleParam ("hold", "Hold", false).withParser (onOrCurrent)),
    entry (3, onOffParam ("lock", "Lock", true).withParser (onOrCurrent)),
};
} // namespace

// A parser reads typed text with the parameter's current real value at hand,
// so text it cannot read keeps what the parameter holds now.
TEST (ParameterTable, ParsersSeeTheParametersCurrentValue)
{
    const ParameterTable table (kParsed, 4);

    auto level = table.createParameter (0);
    level->setValueNotifyingHost (level->convertTo0to1 (7.5f));
    // getValueForText() returns a normalised value, so it is converted back before comparing: "3"
    // in the range 0 to 10 comes back as 0.3. Reading text does not set the parameter, which is
    // why "loud" still finds 7.5 afterwards.
    EXPECT_FLOAT_EQ (level->convertFrom0to1 (level->getValueForText ("3")), 3.0f);
    EXPECT_FLOAT_EQ (level->convertFrom0to1 (level->getValueForText ("loud")), 7.5f);

    auto shape = table.createParameter (1);
    // With two choices, normalised 1 is index 1, "Hard". The unknown "Round" therefore stays at 1
    // instead of falling back to the default, index 0.
    shape->setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (shape->getValueForText ("Soft"), 0.0f);
    EXPECT_FLOAT_EQ (shape->getValueForText ("Round"), 1.0f);

    auto hold = table.createParameter (2);
    EXPECT_FLOAT_EQ (hold->getValueForText ("maybe"), 0.0f);
    EXPECT_FLOAT_EQ (hold->getValueForText ("yes"), 1.0f);
    // The same unreadable text now gives the other answer, as only the held value has changed.
    hold->setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (hold->getValueForText ("maybe"), 1.0f);

    auto lock = table.createParameter (3);
    // This one was never set, so the current value is its default, On.
    EXPECT_FLOAT_EQ (lock->getValueForText ("maybe"), 1.0f);
}
