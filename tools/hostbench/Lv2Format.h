#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace talvane::bench
{
// JUCE's LV2 hosting, compiled into the benchmark alone (the shipped modules
// host VST3 only). One instance per process: making it loads every bundle on
// the LV2 search path. Message thread only.
juce::AudioPluginFormat& lv2Format();
} // namespace talvane::bench
