// The program's host: the desktop host on GLFW with the image and sound loaders, which need the
// decoders of the graphics and audio layers, and the process start-up that creates it and the app.
#pragma once

#include "host/glfw_game.h"

// Defined by the program's entry: kvInit gives every module global its start value, kvMain
// creates the app object (whose construction hands the delegate to the host).
void kvInit();
int kvMain();

// Process arguments, kept for the game.
extern int argc;
extern char** argv;

class KvTarvikGame : public KvGlfwGame {
public:
    ~KvTarvikGame() override;

    unsigned char* LoadImageData(String path, int* width, int* height, int* depth) override;
    unsigned char* LoadAudioData(String path, int* length, int* channels, int* format, int* hertz) override;

    // The process: GLFW, the host, signals, locale, the collector, the globals, the app, the loop.
    static void Main(int argc, char** argv);
};
