/*
 * Fixed word tables from which the bank generator draws at random to build sound names and to
 * label macros. The draw scales to an array's length, so adding, removing or moving a word changes
 * the generated banks.
 */
#pragma once

// Word lists the bank generator names and describes its stand-in sounds with.
namespace veskbanks
{
// Any of these 94 words can stand before any of the 76 second words, giving 7144 possible names
// for the 825 the generator asks for. Keep the entries distinct, since a repeated word only makes
// name clashes more frequent.
inline constexpr const char* kFirstWords[] = {
    "Amber",  "Ash",   "Basalt",  "Birch",  "Bitter", "Blue",   "Brass",  "Bright", "Broken", "Cedar", "Chalk",
    "Cinder", "Clear", "Cobalt",  "Cold",   "Copper", "Coral",  "Crisp",  "Dark",   "Deep",   "Dim",   "Dry",
    "Dusk",   "Dust",  "Early",   "Ember",  "Faint",  "Far",    "Fern",   "Flint",  "Foggy",  "Frost", "Gilded",
    "Glass",  "Gold",  "Granite", "Grey",   "Half",   "Hazel",  "Hollow", "Honey",  "Iron",   "Ivory", "Jade",
    "Late",   "Lead",  "Linen",   "Low",    "Lunar",  "Marble", "Mild",   "Misty",  "Moss",   "Muted", "Night",
    "North",  "Oak",   "Ochre",   "Opal",   "Pale",   "Pine",   "Quiet",  "Rain",   "Raw",    "Red",   "River",
    "Rough",  "Rust",  "Salt",    "Sand",   "Shale",  "Silk",   "Silver", "Slate",  "Soft",   "Solar", "South",
    "Steel",  "Still", "Stone",   "Sunken", "Tidal",  "Tin",    "Umber",  "Velvet", "Warm",   "West",  "Wet",
    "White",  "Wild",  "Winter",  "Wool",   "Young",  "Zinc"
};

inline constexpr const char* kSecondWords[] = {
    "Anvil", "Arc",    "Bay",    "Beam",  "Bell",    "Bloom",  "Bough", "Brook", "Cairn",  "Canopy", "Chime",
    "Choir", "Cloud",  "Coil",   "Crest", "Current", "Dawn",   "Delta", "Drift", "Drum",   "Dune",   "Echo",
    "Field", "Flare",  "Flow",   "Fold",  "Forge",   "Glow",   "Grain", "Grove", "Gust",   "Harbor", "Haze",
    "Horn",  "Hull",   "Keel",   "Kiln",  "Lantern", "Ledge",  "Loom",  "Marsh", "Mirror", "Motor",  "Orbit",
    "Pulse", "Quarry", "Reed",   "Ridge", "Ring",    "Ripple", "Rope",  "Sail",  "Shard",  "Shore",  "Signal",
    "Spark", "Spire",  "Spring", "Steam", "Stem",    "Strand", "Surge", "Swell", "Thread", "Tide",   "Tower",
    "Trace", "Vale",   "Valve",  "Vapor", "Veil",    "Wake",   "Wave",  "Wheel", "Wind",   "Wire"
};

// Drawn with repeats allowed, so one preset can carry the same label on two macros.
inline constexpr const char* kMacroNames[] = {
    "Brightness", "Motion", "Space", "Grit", "Body", "Air", "Width", "Bite"
};
} // namespace veskbanks
