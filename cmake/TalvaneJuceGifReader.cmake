# JUCE 7.0.5's GIF reader carries the last two bytes of the previous data
# block in front of the next one, and reads them from before its buffer when
# there is no previous block (every GIF's first block) or the block could not
# be read (a file cut short). The X11 window system decodes an embedded GIF for
# its dragging-hand cursor, so any editor asking for that cursor read out of
# bounds in the host's process. The module library compiles juce_graphics from
# a copy whose reader carries bytes only when a block was read and ends the
# data at a block it cannot read. The copy is made from the installed JUCE at
# configure time; every other file of the module is the installed one.

set(gif_reader "image_formats/juce_GIFLoader.cpp")

talvane_juce_read(juce_graphics "${gif_reader}" gif_text)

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
    talvane_juce_write(juce_graphics "${gif_reader}" "${gif_text}")
endif()
