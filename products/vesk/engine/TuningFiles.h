#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Scala scale (.scl) and keyboard map (.kbm) texts, read strictly: every
// problem is one short phrase, which the tuning returns after ".scl: " or
// ".kbm: ".
namespace vesk
{
struct ScalaScale
{
    juce::String description;
    std::vector<double> degrees; // cents, in file order; the last is the period

    static ScalaScale equalTemperament(); // "12-TET": 100, 200, .. 1200
};

struct KeyboardMap
{
    static constexpr int unmapped = -1000000;

    int mapSize = 0; // 0..1024; 0 is the linear map
    int firstNote = 0, lastNote = 127, middleNote = 60, referenceNote = 60;
    double referenceFrequency = 261.6255653;
    int formalOctaveDegree = 0;
    std::vector<int> entries; // degrees, or `unmapped`

    // The integer of the first token of a header line, within min..max.
    static bool readField (const juce::String& line, int minimum, int maximum, int& value);
};

// 128 keys: the offset from 12-TET in semitones, and whether the key sounds.
struct KeyTable
{
    double offset[128];
    bool plays[128];
};

// The kept lines of a text: comments ("!" first) dropped, blank lines kept.
// False with the phrase for a text that is too large, too long or not text.
bool readTuningLines (const juce::String& text, juce::StringArray& lines, juce::String& problem);

// A scale or map file's text, refused as "not a text file" when it holds a
// NUL byte (which a text cannot carry further) and when it is over 64 KB.
bool readTuningFile (const juce::File& file, juce::String& text, juce::String& problem);

// The value part of a line: trimmed, cut at the first space, tab or "!".
juce::String firstToken (const juce::String& line);

// An optionally signed integer of 1 to 12 digits within min..max.
bool parseTuningInt (const juce::String& token, std::int64_t minimum, std::int64_t maximum, std::int64_t& value);

// A finite real of 1 to 40 characters from "0123456789.+-eE".
bool parseTuningReal (const juce::String& token, double& value);

bool parseScala (const juce::String& text, ScalaScale& scale, juce::String& problem);
bool parseKeyboardMap (const juce::String& text, KeyboardMap& map, juce::String& problem);

// The key table of a scale under a map.
bool buildKeyTable (const ScalaScale& scale, const KeyboardMap& map, KeyTable& table, juce::String& problem);
} // namespace vesk
