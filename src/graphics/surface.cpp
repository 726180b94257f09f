// Surfaces: the premultiplied pixels and the texture made from them, lazily, once per OpenGL
// context. A texture whose context is gone is neither used nor deleted. Pixels decoded from
// files end up in the texture alone and are decoded again when a new context needs them, or
// when their texture was let go because no frame drew it for a while.
#include "graphics/surface.h"

#include <GL/gl.h>
// Windows' gl.h stops at OpenGL 1.1; BGRA pixels and edge clamping are named here.
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>

namespace {

unsigned format_for_depth(int depth) {
    switch (depth) {
        case 1:
            return GL_LUMINANCE;
        case 2:
            return GL_LUMINANCE_ALPHA;
        case 3:
            return GL_RGB;
        default:
            return GL_RGBA;
    }
}

unsigned char premultiply(unsigned value, unsigned alpha) { return static_cast<unsigned char>(value * alpha / 255); }

void premultiply_pixels(unsigned char* pixels, int count, int depth) {
    if (depth == 2) {
        for (unsigned char* p = pixels; p < pixels + count * 2; p += 2) p[0] = premultiply(p[0], p[1]);
    } else if (depth == 4) {
        for (unsigned char* p = pixels; p < pixels + count * 4; p += 4) {
            p[0] = premultiply(p[0], p[3]);
            p[1] = premultiply(p[1], p[3]);
            p[2] = premultiply(p[2], p[3]);
        }
    }
}

// The first of the surfaces whose copy may be dropped, linked through their own fields.
gxtkSurface* first_droppable = nullptr;

// The surfaces with a texture made from their files, which goes when it is idle. Few images are
// loaded at a time; one that finds the table full keeps its texture while it lives.
constexpr int kMostReleasable = 64;
gxtkSurface* releasable[kMostReleasable];
int releasable_count = 0;
unsigned frames_ended = 0;
// Whether this frame read pixels from files again: decoding leaves freed room in the heap.
bool files_read_again = false;

void forget_releasable(const gxtkSurface* surface) {
    for (int i = 0; i < releasable_count; ++i) {
        if (releasable[i] == surface) {
            releasable[i] = releasable[--releasable_count];
            return;
        }
    }
}

void remember_releasable(gxtkSurface* surface) {
    forget_releasable(surface);
    if (releasable_count < kMostReleasable) releasable[releasable_count++] = surface;
}

}  // namespace

int texture_size_for(int size) {
    int texture = 1;
    while (texture < size) texture *= 2;
    return texture;
}

gxtkSurface::~gxtkSurface() { gxtkSurface::Discard(); }

void gxtkSurface::ForgetDroppable() {
    if (first_droppable != this && !prevDroppable) return;
    if (prevDroppable) prevDroppable->nextDroppable = nextDroppable;
    if (first_droppable == this) first_droppable = nextDroppable;
    if (nextDroppable) nextDroppable->prevDroppable = prevDroppable;
    nextDroppable = prevDroppable = nullptr;
}

void gxtkSurface::DropFileCopies() {
    while (gxtkSurface* surface = first_droppable) {
        surface->ForgetDroppable();
        if (surface->partCount > 0 && surface->seq == glfwGraphicsSeq) {
            std::free(surface->data);
            surface->data = nullptr;
        }
    }
}

void gxtkSurface::Discard() {
    if (seq == glfwGraphicsSeq) {
        glDeleteTextures(1, &texture);
        seq = -1;
    }
    if (data) {
        std::free(data);
        data = nullptr;
    }
    ForgetDroppable();
    forget_releasable(this);
    // A discarded surface has no pixels to come back to.
    for (int i = 0; i < partCount; ++i) partFile[i] = String();
    partCount = 0;
}

int gxtkSurface::Width() { return width; }
int gxtkSurface::Height() { return height; }
bool gxtkSurface::Loaded() { return true; }
void gxtkSurface::OnUnsafeLoadComplete() { Bind(); }

void gxtkSurface::SetSize(int w, int h, int d) {
    width = w;
    height = h;
    depth = d;
    format = format_for_depth(d);
    uScale = w > 0 ? 1.0f / w : 0;
    vScale = h > 0 ? 1.0f / h : 0;
}

void gxtkSurface::SetData(unsigned char* pixels, int w, int h, int d) {
    if (data != pixels) std::free(data);
    data = pixels;
    SetSize(w, h, d);
    premultiply_pixels(data, w * h, d);
}

bool gxtkSurface::AddPartFile(const String& path, int top) {
    if (partCount == kMostParts) return false;
    partFile[partCount] = path;
    partTop[partCount++] = top;
    return true;
}

bool gxtkSurface::RestorePixels() {
    if (data || partCount == 0 || !KvGame::_game) return data != nullptr;
    const bool whole = partCount == 1 && partTop[0] == 0;
    unsigned char* pixels = nullptr;
    if (!whole) {
        pixels = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(width) * height * depth, 1));
        if (!pixels) return false;
        gc_ext_malloced(width * height * depth);
    }
    for (int i = 0; i < partCount; ++i) {
        int w = 0, h = 0, d = 0;
        unsigned char* part = KvGame::_game->LoadImageData(partFile[i], &w, &h, &d);
        // A file changed since it was read would land outside the surface or mix depths.
        const bool fits = part && d == depth && w <= width && partTop[i] + h <= height;
        if (fits && whole && w == width && h == height) {
            pixels = part;
            premultiply_pixels(pixels, w * h, d);
            break;
        }
        if (fits && pixels) {
            premultiply_pixels(part, w * h, d);
            const size_t row = static_cast<size_t>(w) * d;
            for (int y = 0; y < h; ++y) {
                std::memcpy(pixels + (static_cast<size_t>(partTop[i] + y) * width) * d, part + y * row, row);
            }
        }
        std::free(part);
    }
    data = pixels;
    return data != nullptr;
}

void gxtkSurface::SetSubData(int x, int y, int w, int h, const unsigned* src, int pitch) {
    if (format != GL_RGBA) return;
    // A rectangle reaching outside the surface would write past the copy.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) return;
    // From now on the pixels are no longer their files': the copy stays, with the files' pixels
    // around the written rectangle.
    RestorePixels();
    for (int i = 0; i < partCount; ++i) partFile[i] = String();
    partCount = 0;
    ForgetDroppable();
    if (!data) {
        // A created surface gets its copy at the first write; like decoded pixels, the
        // collector is told of it so that its pacing sees the memory.
        size_t bytes = static_cast<size_t>(width) * height * 4;
        data = static_cast<unsigned char*>(std::malloc(bytes));
        if (!data) return;
        gc_ext_malloced(static_cast<int>(bytes));
    }
    for (int r = 0; r < h; ++r) {
        unsigned char* out = data + (static_cast<size_t>(y + r) * width + x) * 4;
        for (int c = 0; c < w; ++c, out += 4) {
            unsigned p = src[r * pitch + c];
            unsigned a = p >> 24;
            out[0] = premultiply(p >> 16 & 255, a);
            out[1] = premultiply(p >> 8 & 255, a);
            out[2] = premultiply(p & 255, a);
            out[3] = static_cast<unsigned char>(a);
        }
    }
    if (seq != glfwGraphicsSeq) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const unsigned char* start = data + static_cast<size_t>(y) * width * 4;
    if (w == width) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, format, GL_UNSIGNED_BYTE, start);
        return;
    }
    for (int r = 0; r < h; ++r) {
        const unsigned char* row = data + (static_cast<size_t>(y + r) * width + x) * 4;
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + r, w, 1, format, GL_UNSIGNED_BYTE, row);
    }
}

void gxtkSurface::Bind() {
    if (glfwGraphicsSeq == 0) return;
    lastDrawn = frames_ended;
    if (seq == glfwGraphicsSeq) {
        glBindTexture(GL_TEXTURE_2D, texture);
        return;
    }
    seq = glfwGraphicsSeq;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    int textureWidth = width, textureHeight = height;
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    // Any pending error counts as a refusal of the exact size.
    if (glGetError() != GL_NO_ERROR) {
        textureWidth = texture_size_for(width);
        textureHeight = texture_size_for(height);
        glTexImage2D(GL_TEXTURE_2D, 0, format, textureWidth, textureHeight, 0, format, GL_UNSIGNED_BYTE, nullptr);
    }
    uScale = 1.0f / textureWidth;
    vScale = 1.0f / textureHeight;
    const bool copyKept = data != nullptr;
    if (RestorePixels()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, data);
    }
    if (partCount == 0) return;
    remember_releasable(this);
    if (!data) return;
    // OpenGL holds its own copy now; what the files hold need not be kept a third time. A copy
    // read from the files for this texture alone goes at once; one that was kept waits for
    // the next drop, as a loader may still be putting sheets together from it.
    if (!copyKept) {
        std::free(data);
        data = nullptr;
        files_read_again = true;
    } else if (first_droppable != this && !prevDroppable) {
        nextDroppable = first_droppable;
        if (first_droppable) first_droppable->prevDroppable = this;
        first_droppable = this;
    }
}

bool gxtkSurface::EndFrame() {
    ++frames_ended;
    bool freed = files_read_again;
    files_read_again = false;
    for (int i = 0; i < releasable_count;) {
        gxtkSurface* surface = releasable[i];
        const bool current = surface->seq == glfwGraphicsSeq && surface->partCount > 0;
        // A copy still kept means a loader may be using the surface: it stays for now.
        if (current && (surface->data || frames_ended - surface->lastDrawn < kIdleFrames)) {
            ++i;
            continue;
        }
        if (current) {
            glDeleteTextures(1, &surface->texture);
            surface->seq = -1;
            freed = true;
        }
        releasable[i] = releasable[--releasable_count];
    }
    return freed;
}
