include_guard(GLOBAL)

# talvane_test_uses_product(<test target> <product target>)
#
# Builds the product's deliverables before the test and tells the test where
# they are: TALVANE_VST3_BINARY_DIR (the folder of the VST3 binary inside its
# bundle; talvane::test::bundleFromBinaryFolder gives the bundle) and, when the
# product has one, TALVANE_STANDALONE_PROGRAM.
function(talvane_test_uses_product test product)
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
