# JUCE 7.0.5's FLAC reader left-justifies each decoded sample with a left shift
# of a signed value, which is undefined for every negative sample. Vesk decodes
# imported and embedded FLAC samples through it in the host's process. The
# module library compiles juce_audio_formats from a copy whose reader shifts
# the sample's bits as unsigned (the same result, defined). The copy is made
# from the installed JUCE at configure time; every other file of the module is
# the installed one.

set(formats_dir "${JUCE_MODULES_DIR}/juce_audio_formats")
set(formats_fix_dir "${CMAKE_BINARY_DIR}/juce-fixes/juce_audio_formats")
set(flac_reader "codecs/juce_FlacAudioFormat.cpp")

file(READ "${formats_dir}/${flac_reader}" flac_text)

set(flac_reader_ok TRUE)
talvane_juce_replace(flac_text flac_reader_ok
    "dest[j] = src[j] << bitsToShift;"
    "dest[j] = (int) ((uint32) src[j] << bitsToShift);")

if(NOT flac_reader_ok)
    message(STATUS "JUCE's FLAC reader differs from 7.0.5's; compiled as installed")
else()
    file(CONFIGURE OUTPUT "${formats_fix_dir}/${flac_reader}" CONTENT "${flac_text}" @ONLY)
    # The copy names the file edited beside it: a compiler cache that saw the
    # module compiled as installed must not take that result for this.
    file(READ "${formats_dir}/juce_audio_formats.cpp" formats_module_text)
    file(CONFIGURE OUTPUT "${formats_fix_dir}/juce_audio_formats.cpp"
        CONTENT "// Compiled with an edited copy of ${flac_reader}.\n${formats_module_text}" @ONLY)

    talvane_compile_juce_copy(talvane_juce "${formats_dir}/juce_audio_formats.cpp"
        "${formats_fix_dir}/juce_audio_formats.cpp" "${formats_dir}")
    # An edited file that appears in a build made before it existed still
    # rebuilds the copy (its recorded dependencies name the installed one).
    set_source_files_properties("${formats_fix_dir}/juce_audio_formats.cpp" TARGET_DIRECTORY talvane_juce PROPERTIES
        OBJECT_DEPENDS "${formats_fix_dir}/${flac_reader}")
endif()
