// Reading what a window shows on the X server, as the player sees it: the screenshot tool and
// the end-to-end tests look at the real program's window through this.
#pragma once

#include <X11/Xlib.h>

#include <vector>

struct WindowPixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows top to bottom, three bytes a pixel

    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The window's current content; empty (width 0) when it cannot be read or is not shown yet.
WindowPixels read_window(Display* display, Window window);

// True when the game's main menu shows: its background eases to dark green, where the loading
// screen before it and a game after it are black. Both samples lie on the top edge, left of
// the score panel and above the title.
bool shows_menu(const WindowPixels& pixels);
