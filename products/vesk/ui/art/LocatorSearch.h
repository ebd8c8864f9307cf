#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// The artwork search as pure steps over what the platform reports (the module
// file, the loaded modules, the environment), so tests can drive every case.
// ArtLocator.h runs it once per process over the real platform calls.
namespace vesk::ui::art
{
// Where the artwork folder was found; both empty when nothing was accepted.
struct Location
{
    juce::File folder;
    juce::String source; // "beside the binary", "a loaded Vesk bundle", "an installed bundle"
};

// An environment variable's value; empty when unset or empty.
using EnvironmentLookup = std::function<juce::String (const char* name)>;

// What the search looks at.
struct SearchInputs
{
    juce::File moduleFile;           // the file that holds this code (plug-in .so or program)
    juce::StringArray loadedModules; // every loaded module's path, in the system's order
    EnvironmentLookup environment;   // null reads every variable as unset
};

inline constexpr const char* kArtVersion = "1.1.1";
inline constexpr const char* kSourceBesideBinary = "beside the binary";
inline constexpr const char* kSourceLoadedBundle = "a loaded Vesk bundle";
inline constexpr const char* kSourceInstalledBundle = "an installed bundle";

// The folder exists and holds "contracts.json" as a plain file.
bool hasContracts (const juce::File& folder);

// hasContracts, and "vesk-art-version.txt" reads "1.1.1" once trimmed.
bool isCurrentArt (const juce::File& folder);

// The "Vesk Synthesizer.<vst3|component|aaxplugin|app>" folder that holds a
// "Contents" entry on the module's path (names compared ignoring case), or
// an empty path.
juce::File bundleRootOf (const juce::File& moduleFile);

// "Resources/ui" beside the module's folder's parent, then beside the folder.
juce::File findBesideModule (const juce::File& moduleFile);

// The first loaded module inside a Vesk bundle whose Contents/Resources/ui
// is current art.
juce::File findInLoadedBundles (const juce::StringArray& modulePaths);

// Installed places, in search order: the bundle under ~/.vst3, /usr/lib/vst3
// and /usr/local/lib/vst3, then the standalone program's installed resources
// (<XDG_DATA_HOME or ~/.local/share>/Talvane Audio/Vesk Synthesizer/Resources/ui).
juce::Array<juce::File> installedCandidates (const EnvironmentLookup& environment);

// The three places in order; the first that qualifies wins.
Location locate (const SearchInputs& inputs);

// locate, then the rule that keeps only a folder with contracts. `lines`
// receives what the search logs (without the "Vesk: " prefix).
Location resolve (const SearchInputs& inputs, juce::StringArray& lines);

// Plain files directly in the folder matching the artwork wildcards, sorted
// naturally (digit runs by value, letters ignoring case). Empty when the
// folder is not a directory.
juce::StringArray listArtFiles (const juce::File& folder);

// The whole named file in the folder. Empty when the folder is not a
// directory or the file is missing, unreadable or empty; the first such miss
// (per flag) appends its line to `missLine`.
juce::MemoryBlock readArtFile (const juce::File& folder, const juce::String& name, std::atomic<bool>& missFlag,
                               juce::String& missLine);
} // namespace vesk::ui::art
