// Built with JUCE_PLUGINHOST_LV2=1 (this target only): JUCE's LV2 host as its
// module compiles it, without turning LV2 hosting on in the shared module
// library.

#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_processors/utilities/juce_FlagCache.h>

#include <juce_audio_processors/format_types/juce_LV2PluginFormat.cpp>

#include "tools/hostbench/Lv2Format.h"

namespace talvane::bench
{
juce::AudioPluginFormat& lv2Format()
{
    static juce::LV2PluginFormat format;
    return format;
}
} // namespace talvane::bench
