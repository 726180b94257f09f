// Writes what a window on the X server shows to a PNG file, for the README's screenshots.
// Usage: window_shot <window id> <out.png>   (the id as xdotool prints it, decimal or 0x hex)
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>

#include "window_pixels.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <window id> <out.png>\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_shot: no X display\n");
        return 1;
    }
    WindowPixels pixels = read_window(display, static_cast<Window>(std::strtoul(argv[1], nullptr, 0)));
    XCloseDisplay(display);
    if (pixels.width == 0) {
        std::fprintf(stderr, "window_shot: cannot read window %s\n", argv[1]);
        return 1;
    }
    if (!stbi_write_png(argv[2], pixels.width, pixels.height, 3, pixels.rgb.data(), pixels.width * 3)) {
        std::fprintf(stderr, "window_shot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
