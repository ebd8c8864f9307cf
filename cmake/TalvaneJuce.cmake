# JUCE's modules compiled once into one static library that every product,
# deliverable, test and tool links. Only the plug-in client wrapper is compiled
# per deliverable.

add_library(talvane_juce STATIC)

target_link_libraries(talvane_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

target_compile_definitions(talvane_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

set_target_properties(talvane_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# Re-export what the module targets gave the library privately, so consumers
# see the same headers and the same module configuration.
target_compile_definitions(talvane_juce INTERFACE
    $<TARGET_PROPERTY:talvane_juce,COMPILE_DEFINITIONS>)
target_include_directories(talvane_juce INTERFACE
    $<TARGET_PROPERTY:talvane_juce,INCLUDE_DIRECTORIES>)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# Debian's JUCE takes these from the system; JUCE's own targets add them
# only to targets made by its juce_add_* functions.
target_link_libraries(talvane_juce PUBLIC
    juce::pkgconfig_JUCE_CURL_LINUX_DEPS
    juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    FLAC vorbisenc vorbisfile vorbis ogg
    Threads::Threads ${CMAKE_DL_LIBS})

# JUCE 7.0.5's VST3 wrapper copies each input bus's channel mapping (which
# holds a std::vector) on every process call, so every plug-in allocated on
# the audio thread. The wrapper finds the header through the include path: a
# copy taking the mapping by reference, made from the installed JUCE at
# configure time, goes first on each VST3 target's path.
set(vst3_common "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
set(TALVANE_VST3_WRAPPER_FIX_DIR "${CMAKE_BINARY_DIR}/juce-fixes")
file(READ "${vst3_common}" vst3_common_text)
set(copy_per_block "const auto mapping = map[busIndex];")
string(FIND "${vst3_common_text}" "${copy_per_block}" found)
if(found EQUAL -1)
    message(STATUS "JUCE's VST3 wrapper no longer copies channel mappings per block; no fix applied")
    set(TALVANE_VST3_WRAPPER_FIX_DIR "")
else()
    string(REPLACE "${copy_per_block}" "const auto& mapping = map[busIndex];" vst3_common_text "${vst3_common_text}")
    file(CONFIGURE OUTPUT "${TALVANE_VST3_WRAPPER_FIX_DIR}/juce_audio_processors/format_types/juce_VST3Common.h"
        CONTENT "${vst3_common_text}" @ONLY)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJucePeerClock.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJucePluginThread.cmake")
