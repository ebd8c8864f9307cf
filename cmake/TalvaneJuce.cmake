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
        JUCE_USE_MP3AUDIOFORMAT=1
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

# A module compiled from a copy with several edited files: each edit reads the
# file as the edits before it left it, writes it back, and the module's copy,
# made once all edits are in, names every edited file.
set(TALVANE_JUCE_FIX_DIR "${CMAKE_BINARY_DIR}/juce-fixes")
set_property(GLOBAL PROPERTY TALVANE_JUCE_EDITED_MODULES "")

# Reads `file` (relative to `module`) as edited so far, or as installed.
function(talvane_juce_read module file text_var)
    get_property(edited GLOBAL PROPERTY TALVANE_JUCE_EDITED_${module})
    if("${file}" IN_LIST edited)
        file(READ "${TALVANE_JUCE_FIX_DIR}/${module}/${file}" text)
    else()
        file(READ "${JUCE_MODULES_DIR}/${module}/${file}" text)
    endif()
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Writes the edited text of `file` for the module's copy.
function(talvane_juce_write module file text)
    file(CONFIGURE OUTPUT "${TALVANE_JUCE_FIX_DIR}/${module}/${file}" CONTENT "${text}" @ONLY)
    get_property(edited GLOBAL PROPERTY TALVANE_JUCE_EDITED_${module})
    if(NOT "${file}" IN_LIST edited)
        set_property(GLOBAL APPEND PROPERTY TALVANE_JUCE_EDITED_${module} "${file}")
    endif()
    get_property(modules GLOBAL PROPERTY TALVANE_JUCE_EDITED_MODULES)
    if(NOT "${module}" IN_LIST modules)
        set_property(GLOBAL APPEND PROPERTY TALVANE_JUCE_EDITED_MODULES "${module}")
    endif()
endfunction()

# Compiles every module with edited files from its copy.
function(talvane_juce_compile_edited_modules)
    get_property(modules GLOBAL PROPERTY TALVANE_JUCE_EDITED_MODULES)
    foreach(module IN LISTS modules)
        get_property(edited GLOBAL PROPERTY TALVANE_JUCE_EDITED_${module})
        set(original "${JUCE_MODULES_DIR}/${module}/${module}.cpp")
        set(copy "${TALVANE_JUCE_FIX_DIR}/${module}/${module}.cpp")
        # The copy names the files edited beside it: a compiler cache that saw
        # the module compiled with fewer of them must not take that result.
        list(JOIN edited ", " names)
        file(READ "${original}" module_text)
        file(CONFIGURE OUTPUT "${copy}" CONTENT "// Compiled with edited copies of ${names}.\n${module_text}" @ONLY)
        talvane_compile_juce_copy(talvane_juce "${original}" "${copy}" "${JUCE_MODULES_DIR}/${module}")
        # An edited file that appears in a build made before it existed still
        # rebuilds the copy (its recorded dependencies name the installed one).
        list(TRANSFORM edited PREPEND "${TALVANE_JUCE_FIX_DIR}/${module}/")
        set_source_files_properties("${copy}" TARGET_DIRECTORY talvane_juce PROPERTIES OBJECT_DEPENDS "${edited}")
    endforeach()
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

include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJuceTimerClock.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJucePeerClock.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJucePeerMinimised.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJucePluginThread.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJuceGifReader.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJuceEdgeTable.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJuceFlacReader.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJuceFontScan.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/TalvaneJuceDarkMode.cmake")
talvane_juce_compile_edited_modules()
