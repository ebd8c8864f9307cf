#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace juce
{
class String;
}

// A product's parameters as one constexpr table. Each entry is a parameter (or
// a repeated group member) with everything the layout, the processor, the
// factory programs and the editor need; an ID is written once, here.
namespace talvane::params
{
enum class Kind : std::uint8_t
{
    floating, // juce::AudioParameterFloat
    choice,   // juce::AudioParameterChoice
    toggle,   // juce::AudioParameterBool
    onOff,    // talvane::BoolParam: value always exactly 0 or 1
    integer   // juce::AudioParameterInt
};

// Host-facing attributes beyond the defaults (automatable, generic category).
enum Flag : std::uint32_t
{
    noFlags = 0,
    notAutomatable = 1u << 0,
    meta = 1u << 1,
    inverted = 1u << 2
};

// Value text for float parameters: the real value and the host's maximum
// length in, the text out; and back.
using ValueToText = juce::String (*) (float value, int maximumLength);
using TextToValue = float (*) (const juce::String& text);

struct Spec;

// Typed text back to a real value (a choice's index, a switch's 0 or 1) for
// any kind, given the parameter's current real value for text that cannot be
// read. Replaces the kind's own parser (and fromText).
using ParseText = float (*) (const juce::String& text, float currentValue, const Spec& spec);

struct Range
{
    float start = 0.0f;
    float end = 1.0f;
    float step = 0.0f;
    float skew = 1.0f;
    float centre = 0.0f;        // with skewForCentre: the value that sits at normalised 0.5
    bool skewForCentre = false; // a linear range has no centre, whatever its sign
};

constexpr Range linear (float start, float end, float step = 0.0f)
{
    return { start, end, step, 1.0f, 0.0f, false };
}

constexpr Range skewed (float start, float end, float step, float skew)
{
    return { start, end, step, skew, 0.0f, false };
}

constexpr Range centred (float start, float end, float centre, float step = 0.0f)
{
    return { start, end, step, 1.0f, centre, true };
}

struct Choices
{
    const char* const* items = nullptr;
    int count = 0;
};

template <std::size_t N> constexpr Choices choices (const char* const (&items)[N])
{
    return { items, (int)N };
}

// One parameter. In a repeated group, "#" in the ID and name stands for the
// member's number (or its name from the group's instance names).
struct Spec
{
    const char* id = "";
    const char* name = "";
    Kind kind = Kind::floating;
    Range range;
    float defaultValue = 0.0f; // real value; a choice's index; 0 or 1 for switches
    const char* label = "";
    Choices choiceList;
    ValueToText toText = nullptr;
    TextToValue fromText = nullptr;
    ParseText parse = nullptr;
    int versionHint = 1;
    std::uint32_t flags = noFlags;

    constexpr Spec withText (ValueToText to, TextToValue from) const
    {
        auto s = *this;
        s.toText = to;
        s.fromText = from;
        return s;
    }

    constexpr Spec withParser (ParseText parser) const
    {
        auto s = *this;
        s.parse = parser;
        return s;
    }

    constexpr Spec withVersion (int hint) const
    {
        auto s = *this;
        s.versionHint = hint;
        return s;
    }

    constexpr Spec withFlags (std::uint32_t f) const
    {
        auto s = *this;
        s.flags = f;
        return s;
    }
};

constexpr Spec floatParam (const char* id, const char* name, Range range, float defaultValue, const char* label = "")
{
    Spec s;
    s.id = id;
    s.name = name;
    s.kind = Kind::floating;
    s.range = range;
    s.defaultValue = defaultValue;
    s.label = label;
    return s;
}

constexpr Spec choiceParam (const char* id, const char* name, Choices list, int defaultIndex = 0)
{
    Spec s;
    s.id = id;
    s.name = name;
    s.kind = Kind::choice;
    s.range = linear (0.0f, (float)(list.count - 1), 1.0f);
    s.defaultValue = (float)defaultIndex;
    s.choiceList = list;
    return s;
}

constexpr Spec toggleParam (const char* id, const char* name, bool defaultOn = false)
{
    Spec s;
    s.id = id;
    s.name = name;
    s.kind = Kind::toggle;
    s.range = linear (0.0f, 1.0f, 1.0f);
    s.defaultValue = defaultOn ? 1.0f : 0.0f;
    return s;
}

constexpr Spec onOffParam (const char* id, const char* name, bool defaultOn = false)
{
    auto s = toggleParam (id, name, defaultOn);
    s.kind = Kind::onOff;
    return s;
}

constexpr Spec intParam (const char* id, const char* name, int minimum, int maximum, int defaultValue)
{
    Spec s;
    s.id = id;
    s.name = name;
    s.kind = Kind::integer;
    s.range = linear ((float)minimum, (float)maximum, 1.0f);
    s.defaultValue = (float)defaultValue;
    return s;
}

// One table entry: a parameter at a position of the product's parameter enum,
// or a group member repeated `count` times, `stride` positions apart (the
// members of one group instance sit together in the host's order).
struct Entry
{
    int index = 0;
    Spec spec;
    int count = 1;
    int stride = 1;
    int firstNumber = 1;                        // number written for "#" in the first instance
    const char* const* instanceNames = nullptr; // written for "#" instead of the number
    const float* instanceDefaults = nullptr;    // per-instance defaults, when they differ
};

template <typename Enum> constexpr Entry entry (Enum position, Spec spec)
{
    Entry e;
    e.index = (int)position;
    e.spec = spec;
    return e;
}

// A member of a repeated group: instance i of `position` sits at position + i * stride.
template <typename Enum> constexpr Entry repeated (Enum position, Spec spec, int count, int stride, int firstNumber = 1)
{
    auto e = entry (position, spec);
    e.count = count;
    e.stride = stride;
    e.firstNumber = firstNumber;
    return e;
}

constexpr Entry namedInstances (Entry e, const char* const* names)
{
    e.instanceNames = names;
    return e;
}

constexpr Entry perInstanceDefaults (Entry e, const float* defaults)
{
    e.instanceDefaults = defaults;
    return e;
}

// True when the entries place exactly one parameter at every position
// 0 .. total - 1; a product static_asserts it against its enum's count.
template <std::size_t N> constexpr bool coversEveryPosition (const Entry (&entries)[N], int total)
{
    int covered = 0;
    for (int position = 0; position < total; ++position)
    {
        int hits = 0;
        for (const auto& e : entries)
            for (int i = 0; i < e.count; ++i)
                hits += (e.index + i * e.stride == position) ? 1 : 0;
        if (hits != 1)
            return false;
        ++covered;
    }

    int placed = 0;
    for (const auto& e : entries)
        placed += e.count;
    return placed == covered;
}

// A factory-program cell that leaves its parameter as it is.
inline constexpr float keep = std::numeric_limits<float>::quiet_NaN();
} // namespace talvane::params
