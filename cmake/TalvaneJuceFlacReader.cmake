# JUCE 7.0.5's FLAC reader left-justifies each decoded sample with a left shift
# of a signed value, which is undefined for every negative sample. Vesk decodes
# imported and embedded FLAC samples through it in the host's process. The
# module library compiles juce_audio_formats from a copy whose reader shifts
# the sample's bits as unsigned (the same result, defined). The copy is made
# from the installed JUCE at configure time; every other file of the module is
# the installed one.

set(flac_reader "codecs/juce_FlacAudioFormat.cpp")

talvane_juce_read(juce_audio_formats "${flac_reader}" flac_text)

set(flac_reader_ok TRUE)
talvane_juce_replace(flac_text flac_reader_ok
    "dest[j] = src[j] << bitsToShift;"
    "dest[j] = (int) ((uint32) src[j] << bitsToShift);")

if(NOT flac_reader_ok)
    message(STATUS "JUCE's FLAC reader differs from 7.0.5's; compiled as installed")
else()
    talvane_juce_write(juce_audio_formats "${flac_reader}" "${flac_text}")
endif()
