// The desktop icon: a soldier of the game carrying a flag across the cave floor, drawn from the
// play sheet's own frame routine at every size the desktop asks for.
#pragma once

#include <string>

namespace assetgen {

// Writes <folder>/<size>x<size>/apps/tolvane.png for each of kIconSizes.
void write_icons(const std::string& folder);

}  // namespace assetgen
