#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace talvane::test
{
// A file's full path for the standard library's file functions.
inline std::string pathOf (const juce::File& f)
{
    return f.getFullPathName().toStdString();
}

// Creates a new, empty folder under the system temp folder whose name no
// other process can be given at the same time (tests run in parallel).
juce::File makeUniqueTempFolder (const char* prefix);

// A fresh folder under the system temp folder, deleted with its contents.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    const juce::File& get() const { return folder; }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

// Points the user's application-data folder at a temp folder while alive.
class ScopedAppDataFolder
{
public:
    ScopedAppDataFolder();
    ~ScopedAppDataFolder();

    const juce::File& get() const { return temp.get(); }

private:
    TempFolder temp;
    juce::String previous;
};
} // namespace talvane::test
