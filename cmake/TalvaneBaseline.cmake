# The benchmarks run an earlier commit's reverb beside today's, so one run
# shows both figures. The commit is the one before the engine's per-block
# rework; empty turns the comparison off.
set(TALVANE_BENCH_BASELINE "74e9338c8a6f3532e0d9332bbad1ec999f16b9f2"
    CACHE STRING "Commit whose reverb the benchmarks measure beside today's (empty: none)")

find_package(Git QUIET)

# talvane_baseline_sources(<out dir> <out var> <paths...>)
#
# Writes the baseline commit's files under these paths into <out dir>, keeping
# their relative paths, and sets <out var> to the .cpp files written. Leaves it
# empty when the commit or git is not at hand.
function(talvane_baseline_sources out_dir out_var)
    set(${out_var} "" PARENT_SCOPE)
    if(NOT TALVANE_BENCH_BASELINE OR NOT GIT_EXECUTABLE)
        return()
    endif()

    # Local objects only: in a shallow or partial clone a missing object must not be fetched.
    set(git ${GIT_EXECUTABLE} -c protocol.allow=never -C ${PROJECT_SOURCE_DIR})
    set(absent "Baseline ${TALVANE_BENCH_BASELINE} not in this checkout: today's reverb is measured alone")

    execute_process(
        COMMAND ${git} ls-tree -r --name-only ${TALVANE_BENCH_BASELINE} ${ARGN}
        OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT rc EQUAL 0 OR listing STREQUAL "")
        message(STATUS "${absent}")
        return()
    endif()

    string(REPLACE "\n" ";" files "${listing}")
    set(sources "")
    foreach(file IN LISTS files)
        get_filename_component(folder "${out_dir}/${file}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        execute_process(COMMAND ${git} show "${TALVANE_BENCH_BASELINE}:${file}"
            OUTPUT_FILE "${out_dir}/${file}.new" RESULT_VARIABLE rc ERROR_QUIET)
        if(NOT rc EQUAL 0)
            file(REMOVE "${out_dir}/${file}.new")
            message(STATUS "${absent}")
            return()
        endif()
        # Rewritten only when changed, so a reconfigure rebuilds nothing.
        file(COPY_FILE "${out_dir}/${file}.new" "${out_dir}/${file}" ONLY_IF_DIFFERENT)
        file(REMOVE "${out_dir}/${file}.new")
        if(file MATCHES "\\.cpp$")
            list(APPEND sources "${out_dir}/${file}")
        endif()
    endforeach()
    set(${out_var} "${sources}" PARENT_SCOPE)
endfunction()

# talvane_add_baseline_reverb()
#
# The library talvane_reverb_baseline: the baseline commit's reverb engine with
# its namespaces renamed, so that it links beside today's, behind the small
# adapter tests/support/BaselineReverb.h. Tried once, by the first caller; not
# made when the baseline is not at hand.
function(talvane_add_baseline_reverb)
    get_property(tried GLOBAL PROPERTY TALVANE_BASELINE_REVERB_TRIED)
    if(tried)
        return()
    endif()
    set_property(GLOBAL PROPERTY TALVANE_BASELINE_REVERB_TRIED TRUE)

    set(root "${PROJECT_BINARY_DIR}/baseline-reverb")
    talvane_baseline_sources("${root}" sources shared/dsp/core shared/dsp/reverb)
    if(NOT sources)
        return()
    endif()

    add_library(talvane_reverb_baseline STATIC ${sources} ${PROJECT_SOURCE_DIR}/tests/support/BaselineReverb.cpp)
    target_include_directories(talvane_reverb_baseline BEFORE PRIVATE "${root}")
    target_include_directories(talvane_reverb_baseline PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_definitions(talvane_reverb_baseline PRIVATE cavorn=cavorn_baseline talvane=talvane_baseline
        PUBLIC TALVANE_HAS_BASELINE_REVERB=1)
    target_link_libraries(talvane_reverb_baseline PUBLIC talvane_juce)
    # The older commit's files, compiled one by one as they were then.
    set_target_properties(talvane_reverb_baseline PROPERTIES TALVANE_NO_UNITY ON)
endfunction()
