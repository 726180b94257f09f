# The music stream's pump and start on the longest tune the generator makes (the data target).
tolvane_bench(bench_music_stream SOURCES music_stream_bench.cpp ${CMAKE_SOURCE_DIR}/tests/allocation_count.cpp LIBS tolvane_audio)
if(TARGET bench_music_stream)
  target_compile_definitions(bench_music_stream PRIVATE
    TOLVANE_BENCH_TUNE="${CMAKE_BINARY_DIR}/data/sfx/Correctional.ogg")
  if(TARGET data)
    add_dependencies(bench_music_stream data)
  endif()
endif()
