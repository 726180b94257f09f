# Hostile saved states through the game's own loading and saving of its tables.
tolvane_fuzzer(game_state SOURCES game_state_fuzz.cpp LIBS tolvane_program)
