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

    execute_process(
        COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} ls-tree -r --name-only ${TALVANE_BENCH_BASELINE} ${ARGN}
        OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT rc EQUAL 0 OR listing STREQUAL "")
        message(STATUS "Baseline ${TALVANE_BENCH_BASELINE} not in this checkout: benchmarks run today's code only")
        return()
    endif()

    string(REPLACE "\n" ";" files "${listing}")
    set(sources "")
    foreach(file IN LISTS files)
        get_filename_component(folder "${out_dir}/${file}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} show "${TALVANE_BENCH_BASELINE}:${file}"
            OUTPUT_FILE "${out_dir}/${file}.new" RESULT_VARIABLE rc)
        # Rewritten only when changed, so a reconfigure rebuilds nothing.
        file(COPY_FILE "${out_dir}/${file}.new" "${out_dir}/${file}" ONLY_IF_DIFFERENT)
        file(REMOVE "${out_dir}/${file}.new")
        if(file MATCHES "\\.cpp$")
            list(APPEND sources "${out_dir}/${file}")
        endif()
    endforeach()
    set(${out_var} "${sources}" PARENT_SCOPE)
endfunction()
