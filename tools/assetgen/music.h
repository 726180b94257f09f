// The two tunes: the in-game theme, which loops, and the level piece, played once as a level
// starts; composed note by note here and encoded as Ogg Vorbis.
#pragma once

#include <string>

namespace assetgen {

void write_music(const std::string& data_dir);

}  // namespace assetgen
