# What keeps a cold build cheap: unity builds. JUCE's module headers (and
# GoogleTest's in the tests) cost most of a source file's compile time when
# parsed per file, so a target's sources are compiled in batches and the
# headers are parsed once per batch. Sources must not clash when batched (no
# two files of a target with the same file-local name). Applies to every C++
# target of ours once all targets exist; a target opts out with the target
# property TALVANE_NO_UNITY. The JUCE module library and the plug-in wrappers
# (compiled with their own configuration) are left as they are.
#
# Precompiled headers were measured and left out: loading a precompiled JUCE
# (several hundred MB) costs more per batch than parsing the few module
# headers most batches include.

option(TALVANE_UNITY_BUILD "Compile each target's sources in batches" ON)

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
    endforeach()
endfunction()
