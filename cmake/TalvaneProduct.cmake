# talvane_add_product(<Target>
#     LIBRARY <product library with processor and editor>
#     PROCESSOR_HEADER <header> PROCESSOR_CLASS <class>
#     PRODUCT_NAME <name> PLUGIN_CODE <code> VERSION <x.y.z>
#     [CATEGORY Fx|Instrument...] [FORMATS VST3 Standalone]
#     [IS_SYNTH] [NEEDS_MIDI_INPUT] [NEEDS_MIDI_OUTPUT])
#
# Turns one product into its deliverables. The plug-in's shared code holds only
# the factory function; everything else comes from the product library.

set(TALVANE_COMPANY_NAME "Talvane Audio")
set(TALVANE_MANUFACTURER_CODE "Tqlv")

function(talvane_add_product target)
    set(flags IS_SYNTH NEEDS_MIDI_INPUT NEEDS_MIDI_OUTPUT)
    set(one LIBRARY PROCESSOR_HEADER PROCESSOR_CLASS PRODUCT_NAME PLUGIN_CODE VERSION BUNDLE_ID)
    set(multi CATEGORY FORMATS)
    cmake_parse_arguments(P "${flags}" "${one}" "${multi}" ${ARGN})

    if(NOT P_FORMATS)
        set(P_FORMATS VST3 Standalone)
    endif()
    if(NOT P_CATEGORY)
        set(P_CATEGORY Fx)
    endif()
    set(synth FALSE)
    set(midi_in FALSE)
    set(midi_out FALSE)
    if(P_IS_SYNTH)
        set(synth TRUE)
    endif()
    if(P_NEEDS_MIDI_INPUT)
        set(midi_in TRUE)
    endif()
    if(P_NEEDS_MIDI_OUTPUT)
        set(midi_out TRUE)
    endif()

    juce_add_plugin(${target}
        COMPANY_NAME "${TALVANE_COMPANY_NAME}"
        PLUGIN_MANUFACTURER_CODE ${TALVANE_MANUFACTURER_CODE}
        PLUGIN_CODE ${P_PLUGIN_CODE}
        PRODUCT_NAME "${P_PRODUCT_NAME}"
        VERSION ${P_VERSION}
        FORMATS ${P_FORMATS}
        VST3_CATEGORIES ${P_CATEGORY}
        IS_SYNTH ${synth}
        NEEDS_MIDI_INPUT ${midi_in}
        NEEDS_MIDI_OUTPUT ${midi_out}
        COPY_PLUGIN_AFTER_BUILD FALSE)

    set(entry "${CMAKE_CURRENT_BINARY_DIR}/${target}_Entry.cpp")
    file(WRITE "${entry}.in"
        "#include \"${P_PROCESSOR_HEADER}\"\n"
        "juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new ${P_PROCESSOR_CLASS}(); }\n")
    configure_file("${entry}.in" "${entry}" COPYONLY)
    target_sources(${target} PRIVATE "${entry}")

    target_compile_definitions(${target} PUBLIC
        JUCE_STANDALONE_FILTER_WINDOW_USE_KIOSK_MODE=0)
    target_link_libraries(${target} PRIVATE ${P_LIBRARY} talvane_juce)

    # A VST3 module exports its entry points only, whatever a linked archive
    # or a header's default visibility would add.
    if(TARGET ${target}_VST3)
        set(exports "${PROJECT_SOURCE_DIR}/cmake/Vst3Exports.map")
        target_link_options(${target}_VST3 PRIVATE
            "LINKER:--version-script=${exports}" "LINKER:--exclude-libs,ALL")
        set_property(TARGET ${target}_VST3 APPEND PROPERTY LINK_DEPENDS "${exports}")
    endif()

    # Where the build leaves each deliverable, for tests and the installer.
    if(TARGET ${target}_VST3)
        set_property(GLOBAL APPEND PROPERTY TALVANE_VST3_TARGETS ${target}_VST3)
    endif()
    if(TARGET ${target}_Standalone)
        set_property(GLOBAL APPEND PROPERTY TALVANE_STANDALONE_TARGETS ${target}_Standalone)
    endif()
endfunction()

# Adds every direct child folder of <dir> that has a CMakeLists.txt, in name
# order, except those named after EXCLUDE.
function(talvane_add_subdirectories dir)
    cmake_parse_arguments(S "" "" "EXCLUDE" ${ARGN})
    file(GLOB children RELATIVE "${dir}" "${dir}/*/CMakeLists.txt")
    list(SORT children)
    foreach(child IN LISTS children)
        get_filename_component(sub "${child}" DIRECTORY)
        if(NOT sub IN_LIST S_EXCLUDE)
            add_subdirectory("${dir}/${sub}")
        endif()
    endforeach()
endfunction()
