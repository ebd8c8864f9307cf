#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <mutex>

namespace vantor4::ui::detail
{
// The process-wide handle on the maker's interface settings file
// "Talvane Audio/TalvaneUI.settings" in the user's application-data folder.
// Every instance in one module shares one object (plug-in modules keep their
// statics apart, so products meet only in the file); it lives while somebody
// holds it, and a new one reads the file afresh.
class SharedSettingsFile
{
public:
    SharedSettingsFile();
    ~SharedSettingsFile();

    // The live object of this process, or a new one when none is alive.
    static std::shared_ptr<SharedSettingsFile> instance();

    // The user's settings file, opened on first use; null when it cannot be had.
    juce::PropertiesFile* getUserSettings();

    // Reads with the given default when the key is absent or no file can be had.
    static bool getBool (const std::shared_ptr<SharedSettingsFile>& file, juce::StringRef key, bool defaultValue);
    static juce::String getValue (const std::shared_ptr<SharedSettingsFile>& file, juce::StringRef key,
                                  const juce::String& defaultValue);

    // Stores the value and saves at once; skipped when no file can be had.
    static void setValue (const std::shared_ptr<SharedSettingsFile>& file, juce::StringRef key, const juce::var& value);

private:
    // Declared before the properties so that it outlives the user file that
    // uses it as its fallback.
    std::unique_ptr<juce::PropertiesFile> allUsers;
    juce::ApplicationProperties properties;
    std::mutex openLock;
    bool opened = false;

    JUCE_DECLARE_NON_COPYABLE (SharedSettingsFile)
};
} // namespace vantor4::ui::detail

namespace vantor4::ui
{
// Keys of the interface settings every product shares.
inline constexpr const char* kShowTooltipsKey = "showTooltips";
inline constexpr const char* kCheckForUpdatesKey = "checkForUpdates";
inline constexpr const char* kReduceVisualEffectsKey = "reduceVisualEffects";

// Whether the user asked for reduced visual effects ("reduceVisualEffects").
bool reduceVisualEffectsEnabled (const std::shared_ptr<detail::SharedSettingsFile>& file);
} // namespace vantor4::ui
