#pragma once

#include <juce_core/juce_core.h>

namespace Steinberg
{
class IPluginFactory;
}

namespace talvane::test
{
// A VST3 module the test opens and closes itself, as a host without a module
// cache does. JUCE's hosting keeps every module it opened until the process
// ends, so unloading one needs a handle of our own. Message thread only.
class Vst3Module
{
public:
    // Loads the bundle's binary and enters the module; isOpen() tells.
    explicit Vst3Module (const juce::File& bundle);
    ~Vst3Module();

    bool isOpen() const noexcept { return factory != nullptr; }
    const juce::String& getError() const noexcept { return error; }

    // Creates the module's first audio effect as a host does before showing it
    // (component and controller, connected, then the controller's editor
    // view) and releases it all again. False with getError() when a step fails.
    bool createEffectWithEditor();

    // Releases the factory, leaves the module and closes the library.
    void close();

    // Whether the binary is mapped into this process.
    static bool isLoaded (const juce::File& binary);

private:
    juce::File binary;
    void* library = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (Vst3Module)
};

// The binary in a VST3 bundle for this machine (<bundle>/Contents/<arch>-linux/<name>.so).
juce::File vst3Binary (const juce::File& bundle);
} // namespace talvane::test
