tolvane_fuzzer(wave_reader SOURCES wave_reader_fuzz.cpp LIBS tolvane_sound_decode)
# Reads its input through a memory stream, which only the POSIX C library has.
if(NOT WIN32)
  tolvane_fuzzer(ogg_decode SOURCES ogg_decode_fuzz.cpp LIBS tolvane_sound_decode)
endif()
