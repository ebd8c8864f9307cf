# JUCE 7.0.5's GIF reader carries the last two bytes of the previous data
# block in front of the next one, and reads them from before its buffer when
# there is no previous block (every GIF's first block) or the block could not
# be read (a file cut short). The X11 window system decodes an embedded GIF for
# its dragging-hand cursor, so any editor asking for that cursor read out of
# bounds in the host's process. The module library compiles juce_graphics from
# a copy whose reader carries bytes only when a block was read and ends the
# data at a block it cannot read. The copy is made from the installed JUCE at
# configure time; every other file of the module is the installed one.

set(graphics_dir "${JUCE_MODULES_DIR}/juce_graphics")
set(graphics_fix_dir "${CMAKE_BINARY_DIR}/juce-fixes/juce_graphics")
set(gif_reader "image_formats/juce_GIFLoader.cpp")

file(READ "${graphics_dir}/${gif_reader}" gif_text)

set(gif_reader_ok TRUE)
talvane_juce_replace(gif_text gif_reader_ok [==[
            buffer[0] = buffer [lastByteIndex - 2];
            buffer[1] = buffer [lastByteIndex - 1];

            const int n = readDataBlock (buffer + 2);
]==] [==[
            if (lastByteIndex >= 2)
            {
                buffer[0] = buffer [lastByteIndex - 2];
                buffer[1] = buffer [lastByteIndex - 1];
            }

            const int n = jmax (0, readDataBlock (buffer + 2));
]==])

if(NOT gif_reader_ok)
    message(STATUS "JUCE's GIF reader differs from 7.0.5's; compiled as installed")
else()
    file(CONFIGURE OUTPUT "${graphics_fix_dir}/${gif_reader}" CONTENT "${gif_text}" @ONLY)
    # The copy names the file edited beside it: a compiler cache that saw the
    # module compiled as installed must not take that result for this.
    file(READ "${graphics_dir}/juce_graphics.cpp" graphics_module_text)
    file(CONFIGURE OUTPUT "${graphics_fix_dir}/juce_graphics.cpp"
        CONTENT "// Compiled with an edited copy of ${gif_reader}.\n${graphics_module_text}" @ONLY)

    talvane_compile_juce_copy(talvane_juce "${graphics_dir}/juce_graphics.cpp" "${graphics_fix_dir}/juce_graphics.cpp"
        "${graphics_dir}")
    # An edited file that appears in a build made before it existed still
    # rebuilds the copy (its recorded dependencies name the installed one).
    set_source_files_properties("${graphics_fix_dir}/juce_graphics.cpp" TARGET_DIRECTORY talvane_juce PROPERTIES
        OBJECT_DEPENDS "${graphics_fix_dir}/${gif_reader}")
endif()
