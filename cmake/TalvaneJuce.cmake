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
# see the same headers and the same module configuration. JUCE's headers are
# system headers to our code: their warnings are JUCE's, ours stay visible.
target_compile_definitions(talvane_juce INTERFACE
    $<TARGET_PROPERTY:talvane_juce,COMPILE_DEFINITIONS>)
target_include_directories(talvane_juce SYSTEM INTERFACE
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

# Edits of installed JUCE sources are made on configure-time copies.

# Replaces `old` with `new` in the text held by text_var; sets ok_var to FALSE
# when `old` is not there (a JUCE other than the one the edit was made for).
function(talvane_juce_replace text_var ok_var old new)
    string(FIND "${${text_var}}" "${old}" at)
    if(at EQUAL -1)
        set(${ok_var} FALSE PARENT_SCOPE)
    else()
        string(REPLACE "${old}" "${new}" text "${${text_var}}")
        set(${text_var} "${text}" PARENT_SCOPE)
    endif()
endfunction()

# Compiles `copy` instead of the installed `original` for a target. The copy
# finds the edited files beside it first; quote includes it lacks are looked
# up in the folders given after it (the installed ones).
function(talvane_compile_juce_copy target original copy)
    set_source_files_properties("${original}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE "${copy}")
    set(options "")
    foreach(dir IN LISTS ARGN)
        list(APPEND options -iquote "${dir}")
    endforeach()
    set_source_files_properties("${copy}" TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()

# JUCE 7.0.5's VST3 wrapper copies each input bus's channel mapping (which
# holds a std::vector) on every process call, so every plug-in allocated on
# the audio thread. The wrapper finds the header through the include path: a
# copy taking the mapping by reference, made from the installed JUCE at
# configure time, goes first on each VST3 target's path.
set(vst3_common "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
set(TALVANE_VST3_WRAPPER_FIX_DIR "${CMAKE_BINARY_DIR}/juce-fixes")
file(READ "${vst3_common}" vst3_common_text)
set(mapping_ok TRUE)
talvane_juce_replace(vst3_common_text mapping_ok
    "const auto mapping = map[busIndex];" "const auto& mapping = map[busIndex];")
if(NOT mapping_ok)
    message(STATUS "JUCE's VST3 wrapper no longer copies channel mappings per block; no fix applied")
    set(TALVANE_VST3_WRAPPER_FIX_DIR "")
else()
    file(CONFIGURE OUTPUT "${TALVANE_VST3_WRAPPER_FIX_DIR}/juce_audio_processors/format_types/juce_VST3Common.h"
        CONTENT "${vst3_common_text}" @ONLY)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJucePeerClock.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJucePluginThread.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJuceGifReader.cmake")

# MP3 reading for the synthesizer's patch search targets: JUCE's own decoder,
# switched on only where the basic formats are registered (one module file),
# so nothing else recompiles. Ogg Vorbis is on by default.
set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_formats/juce_audio_formats.cpp"
    APPEND PROPERTY COMPILE_DEFINITIONS JUCE_USE_MP3AUDIOFORMAT=1)
