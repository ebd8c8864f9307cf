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
