# What keeps a cold build cheap. JUCE's module headers (and GoogleTest's in the
# tests) cost most of a source file's compile time when parsed per file:
# - Unity builds: a target's sources are compiled in batches, so the headers
#   are parsed once per batch. Sources must not clash when batched (no two
#   files of a target with the same file-local name).
# - Precompiled headers: three headers are compiled once per build and every
#   C++ target that uses JUCE reuses one: libraries the position-independent
#   one, programs the position-independent-executable one, tests the one with
#   GoogleTest. A header the compiler finds unusable for a file (other target
#   flags) is skipped for that file, never misused.
# Both apply to every C++ target of ours once all targets exist; a target opts
# out with the target property TALVANE_NO_UNITY or TALVANE_NO_PCH. The JUCE
# module library and the plug-in wrappers (compiled with their own
# configuration) take neither.

option(TALVANE_UNITY_BUILD "Compile each target's sources in batches" ON)
option(TALVANE_PRECOMPILED_HEADERS "Compile JUCE's headers once per build" ON)

set(TALVANE_PCH_DIR "${CMAKE_CURRENT_LIST_DIR}/pch")

function(talvane_add_pch_target name header)
    add_library(${name} OBJECT "${TALVANE_PCH_DIR}/Empty.cpp")
    target_link_libraries(${name} PRIVATE talvane_juce ${ARGN})
    target_precompile_headers(${name} PRIVATE "${TALVANE_PCH_DIR}/${header}")
    set_target_properties(${name} PROPERTIES TALVANE_NO_PCH ON TALVANE_NO_UNITY ON)
endfunction()

# Whether the target links JUCE's module library, directly or through others.
function(talvane_links_juce target out)
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue t)
        if(t IN_LIST seen OR NOT TARGET ${t})
            continue()
        endif()
        list(APPEND seen ${t})
        if(t STREQUAL "talvane_juce")
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        get_target_property(type ${t} TYPE)
        set(deps "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${t} LINK_LIBRARIES)
            if(direct)
                list(APPEND deps ${direct})
            endif()
        endif()
        get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND deps ${iface})
        endif()
        foreach(d IN LISTS deps)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" d "${d}")
            if(NOT d MATCHES "^\\$<")
                list(APPEND queue ${d})
            endif()
        endforeach()
    endwhile()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

function(talvane_collect_targets dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        talvane_collect_targets("${sub}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level list file, when every target exists.
function(talvane_speed_up_build)
    if(TALVANE_PRECOMPILED_HEADERS)
        talvane_add_pch_target(talvane_pch_lib JucePch.h)
        talvane_add_pch_target(talvane_pch_exe JucePch.h)
        # Built as programs are: position-independent executable code.
        set_target_properties(talvane_pch_exe PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(talvane_pch_exe PRIVATE -fPIE)
        if(TARGET talvane_test_support)
            talvane_add_pch_target(talvane_pch_test TestPch.h GTest::gtest GTest::gmock)
            set_target_properties(talvane_pch_test PROPERTIES POSITION_INDEPENDENT_CODE OFF)
            target_compile_options(talvane_pch_test PRIVATE -fPIE)
        endif()
    endif()

    # The plug-in wrappers' own targets.
    set(wrappers "")
    get_property(identities GLOBAL PROPERTY TALVANE_PRODUCT_IDENTITIES)
    foreach(identity IN LISTS identities)
        string(REPLACE "\t" ";" fields "${identity}")
        list(GET fields 0 product)
        list(APPEND wrappers ${product} ${product}_VST3 ${product}_Standalone)
    endforeach()

    talvane_collect_targets("${PROJECT_SOURCE_DIR}" targets)
    foreach(t IN LISTS targets)
        if(t STREQUAL "talvane_juce" OR t IN_LIST wrappers)
            continue()
        endif()
        get_target_property(type ${t} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
            continue()
        endif()

        get_target_property(no_unity ${t} TALVANE_NO_UNITY)
        if(TALVANE_UNITY_BUILD AND NOT no_unity)
            set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        endif()

        get_target_property(no_pch ${t} TALVANE_NO_PCH)
        if(NOT TALVANE_PRECOMPILED_HEADERS OR no_pch)
            continue()
        endif()
        talvane_links_juce(${t} uses_juce)
        if(NOT uses_juce)
            continue()
        endif()
        if(type STREQUAL "EXECUTABLE")
            get_target_property(libs ${t} LINK_LIBRARIES)
            if(TARGET talvane_pch_test AND "talvane_test_support" IN_LIST libs)
                target_precompile_headers(${t} REUSE_FROM talvane_pch_test)
            else()
                target_precompile_headers(${t} REUSE_FROM talvane_pch_exe)
            endif()
        else()
            target_precompile_headers(${t} REUSE_FROM talvane_pch_lib)
        endif()
    endforeach()
endfunction()
