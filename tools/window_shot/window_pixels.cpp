// Reads the window through XGetImage and unpacks each pixel by the image's own channel masks,
// so the result does not depend on the server's byte order or visual.
#include "window_pixels.h"

#include <X11/Xutil.h>

namespace {

// The 8-bit value of one channel of a pixel, whatever the mask's position and width.
unsigned char channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    unsigned long max = mask >> shift;
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

WindowPixels read_window(Display* display, Window window) {
    WindowPixels pixels;
    XWindowAttributes attributes{};
    // Reading a window that is not on screen yet is a protocol error, which ends the client.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return pixels;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.width = attributes.width;
    pixels.height = attributes.height;
    pixels.rgb.resize(static_cast<size_t>(pixels.width) * pixels.height * 3);
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = &pixels.rgb[(static_cast<size_t>(y) * pixels.width + x) * 3];
            out[0] = channel(pixel, image->red_mask);
            out[1] = channel(pixel, image->green_mask);
            out[2] = channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return pixels;
}

bool shows_menu(const WindowPixels& pixels) {
    if (pixels.width < 32) return false;
    for (int x : {4, pixels.width * 6 / 10}) {
        const unsigned char* p = pixels.at(x, 4);
        if (p[0] > 16 || p[1] < 64 || p[1] > 96 || p[2] > 16) return false;
    }
    return true;
}
