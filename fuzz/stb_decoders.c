// The image and Vorbis decoders compiled from their headers: for the fuzz build, so that they
// are instrumented like our own code and coverage reaches inside them, and for the Windows
// build, which has no prebuilt library of them. Other builds link the system's library instead.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_vorbis.h>
