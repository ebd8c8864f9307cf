// lilv, serd, sord and sratom as JUCE bundles them, for the LV2 host in Lv2Format.cpp.
#include <juce_audio_processors/juce_audio_processors_lv2_libs.cpp>
