include_guard(GLOBAL)

# talvane_test_uses_product(<test group> <product target>)
#
# Builds the product's deliverables before the test and tells the test where
# they are: TALVANE_VST3_BINARY_DIR (the folder of the VST3 binary inside its
# bundle; talvane::test::bundleFromBinaryFolder gives the bundle) and, when the
# product has one, TALVANE_STANDALONE_PROGRAM.
function(talvane_test_uses_product group product)
    talvane_test_runner(${group} test)
    if(TARGET ${product}_VST3)
        add_dependencies(${test} ${product}_VST3)
        target_compile_definitions(${test} PRIVATE
            "TALVANE_VST3_BINARY_DIR=\"$<TARGET_FILE_DIR:${product}_VST3>\"")
    endif()
    if(TARGET ${product}_Standalone)
        add_dependencies(${test} ${product}_Standalone)
        target_compile_definitions(${test} PRIVATE
            "TALVANE_STANDALONE_PROGRAM=\"$<TARGET_FILE:${product}_Standalone>\"")
    endif()
endfunction()

# talvane_test_uses_deliverables(<test group>)
#
# Builds every VST3 deliverable before the test and tells it where the build's
# list of deliverables is (TALVANE_DELIVERABLES_LIST), so products added later
# are covered without editing the test.
function(talvane_test_uses_deliverables group)
    talvane_test_runner(${group} test)
    get_property(vst3_targets GLOBAL PROPERTY TALVANE_VST3_TARGETS)
    if(vst3_targets)
        add_dependencies(${test} ${vst3_targets})
    endif()
    target_compile_definitions(${test} PRIVATE
        "TALVANE_DELIVERABLES_LIST=\"${CMAKE_BINARY_DIR}/deliverables.tsv\"")
endfunction()
