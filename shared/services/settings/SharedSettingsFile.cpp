#include "shared/services/settings/SharedSettingsFile.h"

#include "shared/platform/Platform.h"
#include "shared/services/settings/WeakRegistry.h"

namespace vantor4::ui::detail
{
namespace
{
constexpr const char* kApplicationName = "TalvaneUI";
constexpr const char* kFilenameSuffix = ".settings";
constexpr const char* kFolderName = "Talvane Audio";

juce::PropertiesFile::Options makeOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = kApplicationName;
    o.filenameSuffix = kFilenameSuffix;
    // JUCE would put a relative folder under the home folder on Linux; an
    // absolute one is taken as it is.
    o.folderName = talvane::platform::userApplicationDataFolder().getChildFile (kFolderName).getFullPathName();
    o.osxLibrarySubFolder = "Application Support";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    o.millisecondsBeforeSaving = 3000;
    o.processLock = nullptr;
    return o;
}

// The all-users configuration folder of the XDG rules: the first absolute
// entry of XDG_CONFIG_DIRS, else /etc/xdg.
juce::File allUsersFolder()
{
    if (const auto dirs = talvane::platform::getEnvironmentVariable ("XDG_CONFIG_DIRS"))
        for (const auto& entry : juce::StringArray::fromTokens (juce::String (*dirs), ":", ""))
            if (juce::File::isAbsolutePath (entry))
                return juce::File (entry);

    return juce::File ("/etc/xdg");
}
} // namespace

SharedSettingsFile::SharedSettingsFile()
{
    properties.setStorageParameters (makeOptions());
}

SharedSettingsFile::~SharedSettingsFile()
{
    // Saves anything pending while the fallback is still alive.
    properties.closeFiles();
}

std::shared_ptr<SharedSettingsFile> SharedSettingsFile::instance()
{
    static talvane::detail::WeakRegistry<SharedSettingsFile> registry;
    return registry.getOrCreate();
}

juce::PropertiesFile* SharedSettingsFile::getUserSettings()
{
    // ApplicationProperties opens its files unguarded, and the message thread
    // and the update worker may both be first.
    const std::lock_guard<std::mutex> lock (openLock);
    auto* user = properties.getUserSettings();

    if (user != nullptr && !opened)
    {
        opened = true;

        // With an absolute folder JUCE's own all-users file would be the user
        // file itself, so the read-only fallback is opened here.
        auto options = makeOptions();
        options.commonToAllUsers = true;
        options.doNotSave = true;
        const auto file = allUsersFolder()
                              .getChildFile (kFolderName)
                              .getChildFile (kApplicationName)
                              .withFileExtension (kFilenameSuffix);
        allUsers = std::make_unique<juce::PropertiesFile> (file, options);
        user->setFallbackPropertySet (allUsers.get());
    }

    return user;
}

bool SharedSettingsFile::getBool (const std::shared_ptr<SharedSettingsFile>& file, juce::StringRef key,
                                  bool defaultValue)
{
    if (file != nullptr)
        if (auto* user = file->getUserSettings())
            return user->getBoolValue (key, defaultValue);

    return defaultValue;
}

juce::String SharedSettingsFile::getValue (const std::shared_ptr<SharedSettingsFile>& file, juce::StringRef key,
                                           const juce::String& defaultValue)
{
    if (file != nullptr)
        if (auto* user = file->getUserSettings())
            return user->getValue (key, defaultValue);

    return defaultValue;
}

void SharedSettingsFile::setValue (const std::shared_ptr<SharedSettingsFile>& file, juce::StringRef key,
                                   const juce::var& value)
{
    if (file != nullptr)
        if (auto* user = file->getUserSettings())
        {
            user->setValue (key, value);
            user->saveIfNeeded();
        }
}
} // namespace vantor4::ui::detail

namespace vantor4::ui
{
bool reduceVisualEffectsEnabled (const std::shared_ptr<detail::SharedSettingsFile>& file)
{
    return detail::SharedSettingsFile::getBool (file, kReduceVisualEffectsKey, false);
}
} // namespace vantor4::ui
