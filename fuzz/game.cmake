# Hostile saved states through the game's own loading and saving of its tables.
tolvane_fuzzer(game_state SOURCES game_state_fuzz.cpp LIBS tolvane_program)
# Hostile replay files through the reader and the step decoder, which need nothing of the game
# but their own file.
tolvane_fuzzer(replay_file SOURCES replay_file_fuzz.cpp ${CMAKE_SOURCE_DIR}/src/game/replay.cpp LIBS tolvane_runtime)
