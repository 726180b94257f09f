// Where this user's own files for the game live: the saved state and the player's game pad
// mappings. Each system's convention: the desktop's data home on Linux, the roaming application
// data folder on Windows.
#pragma once

#include <string>

// Linux: $XDG_DATA_HOME/tolvane when that variable holds an absolute path, otherwise
// $HOME/.local/share/tolvane. Windows: %APPDATA%\Tolvane, from the known-folder service.
// Empty when the system names no such place.
std::string user_data_folder();

// Creates the folder above (and any missing parents), readable by the user alone where the
// system has such modes. Returns 0, or the errno of the step that failed.
int make_user_data_folder();

// Where that folder is, as the usage text tells a player.
extern const char kUserDataFolderHint[];
