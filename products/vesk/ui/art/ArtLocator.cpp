#include "products/vesk/ui/art/ArtLocator.h"

#include "shared/platform/Platform.h"
#include "shared/ui/hw/PngDecode.h"

#include <dlfcn.h>
#include <link.h>

namespace vesk::ui::art
{
namespace
{
// Every object the dynamic loader has mapped, in its order; the main
// program's own entry has no name and is left out.
int collectLoadedObject (dl_phdr_info* info, size_t, void* data)
{
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
        static_cast<juce::StringArray*> (data)->add (juce::String::fromUTF8 (info->dlpi_name));
    return 0;
}

SearchInputs platformSearchInputs()
{
    SearchInputs inputs;
    // JUCE finds the file that holds its own code: the .so inside a VST3
    // bundle's Contents/x86_64-linux, or the standalone program.
    inputs.moduleFile = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    dl_iterate_phdr (collectLoadedObject, &inputs.loadedModules);
    inputs.environment = [] (const char* name)
    {
        const auto value = talvane::platform::getEnvironmentVariable (name);
        return value.has_value() ? juce::String::fromUTF8 (value->c_str()) : juce::String();
    };
    return inputs;
}

std::atomic<bool> processMissFlag{ false };
} // namespace

const Location& artworkLocation()
{
    static const Location location = []
    {
        juce::StringArray lines;
        auto found = resolve (platformSearchInputs(), lines);
        for (const auto& line : lines)
            log (line);
        return found;
    }();
    return location;
}

const juce::File& artworkFolder()
{
    return artworkLocation().folder;
}

juce::MemoryBlock readFile (const juce::String& name)
{
    juce::String missLine;
    auto block = readArtFile (artworkFolder(), name, processMissFlag, missLine);
    if (missLine.isNotEmpty())
        log (missLine);
    return block;
}

juce::Image decodeImage (const juce::MemoryBlock& data)
{
    if (data.getSize() <= 4)
        return {};
    return talvane::hw::decodeImageData (data.getData(), data.getSize());
}

juce::Image loadImage (const juce::String& name)
{
    return decodeImage (readFile (name));
}

const juce::StringArray& folderFiles()
{
    static const juce::StringArray files = listArtFiles (artworkFolder());
    return files;
}

void log (const juce::String& message)
{
    juce::Logger::writeToLog ("Vesk: " + message);
}
} // namespace vesk::ui::art
