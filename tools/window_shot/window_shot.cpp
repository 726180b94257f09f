// Writes what a window on the X server shows to a PNG file, for the README's screenshots.
// Usage: window_shot <window id> <out.png> [<first row> <rows>]
// The id is as xdotool prints it, decimal or 0x hex. Given a band of rows, the shot is written
// only when white text shows there (a blinking line, say); otherwise it exits with 3.
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>

#include "window_pixels.h"

namespace {

constexpr int kWhiteTextPixels = 100;

bool white_text_in(const WindowPixels& pixels, int firstRow, int rows) {
    int white = 0;
    for (int y = firstRow < 0 ? 0 : firstRow; y < firstRow + rows && y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const unsigned char* p = pixels.at(x, y);
            white += p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
    }
    return white >= kWhiteTextPixels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s <window id> <out.png> [<first row> <rows>]\n", argv[0]);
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
    if (argc == 5 && !white_text_in(pixels, std::atoi(argv[3]), std::atoi(argv[4]))) return 3;
    if (!stbi_write_png(argv[2], pixels.width, pixels.height, 3, pixels.rgb.data(), pixels.width * 3)) {
        std::fprintf(stderr, "window_shot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
