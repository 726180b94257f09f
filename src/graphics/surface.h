// A rectangle of pixels drawable as a texture, made lazily and made again after the OpenGL
// context has been replaced (the window re-opened), which glfwGraphicsSeq tells. Pixels that
// came from files are read from them again for that instead of being kept beside the texture,
// and a texture from files that no frame has drawn for a while is let go until it is drawn again.
#pragma once

#include "host/game.h"  // glfwGraphicsSeq
#include "runtime/gc.h"
#include "runtime/string.h"

class gxtkSurface : public Object {
public:
    // The premultiplied copy, width * height * depth bytes, rows top-down; freed with free().
    // A surface whose every pixel comes from its files holds it only until its texture has it
    // and the copies are dropped (DropFileCopies).
    unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    int depth = 0;
    unsigned format = 0;  // GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB or GL_RGBA by depth
    int seq = -1;         // the glfwGraphicsSeq the texture was made in; -1 without one
    unsigned texture = 0;
    unsigned lastDrawn = 0;  // the count of ended frames when the texture was last bound
    float uScale = 0, vScale = 0;  // texel position to texture coordinate

    // The image files the pixels were decoded from, each placed at the left edge from row
    // partTop[i] down; none when the program wrote pixels of its own.
    static constexpr int kMostParts = 16;
    String partFile[kMostParts];
    int partTop[kMostParts] = {};
    int partCount = 0;

    ~gxtkSurface() override;

    virtual void Discard();
    virtual int Width();
    virtual int Height();
    virtual bool Loaded();
    virtual void OnUnsafeLoadComplete();

    // Sizes, format and the scales of an exact-size texture: texture coordinates are made
    // when a quad is stored, which may come before the first flush makes the texture.
    void SetSize(int width, int height, int depth);
    void SetData(unsigned char* data, int width, int height, int depth);
    // Remembers that the pixels from row `top` down are the file's (a data path for the host).
    bool AddPartFile(const String& path, int top);
    // The copy, read again from the files when it was dropped; false when there is none.
    bool RestorePixels();
    // Frees the copies of file pixels that the current context's textures hold. Until then they
    // stay, so a loader can still put several sheets together without reading them again.
    static void DropFileCopies();
    void SetSubData(int x, int y, int w, int h, const unsigned* src, int pitch);
    void Bind();

    // A screen draws its own images every frame; the rest of the loaded images wait for other
    // screens. About two seconds at 60 frames a second.
    static constexpr int kIdleFrames = 120;
    // Ends a frame. The textures of surfaces whose pixels are all their files' and that no
    // frame has drawn for kIdleFrames are deleted; their next draw reads the files again.
    // True when one went or files were read again, so that the freed memory can be handed back.
    static bool EndFrame();

private:
    // The surfaces holding a copy of file pixels that their texture holds too.
    gxtkSurface* nextDroppable = nullptr;
    gxtkSurface* prevDroppable = nullptr;
    void ForgetDroppable();
};

// The texture size a driver without non-power-of-two support needs for `size` pixels.
int texture_size_for(int size);
