// Where this user's own files for the game live on a Linux desktop: the saved state and the
// player's game pad mappings. Follows the desktop's data-home convention.
#pragma once

#include <string>

// $XDG_DATA_HOME/tolvane when that variable holds an absolute path, otherwise
// $HOME/.local/share/tolvane; empty when neither can be found.
std::string user_data_folder();

// Creates the folder above (and any missing parents) readable by the user alone. Returns 0, or
// the errno of the step that failed.
int make_user_data_folder();
