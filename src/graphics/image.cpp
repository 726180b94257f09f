// Cutting surfaces into frames (one row, or a grid inside a source rectangle), the flag
// bits with their border and handle rules, the image-making functions and the font choice.
#include "graphics/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/drawing.h"
#include "graphics/surface.h"
#include "host/data_path.h"
#include "runtime/errors.h"

int c_Image::m_DefaultFlags = 0;

c_Frame* c_Frame::m_new(int x, int y) {
    m_x = x;
    m_y = y;
    return this;
}

void c_Image::mark() {
    gc_mark_q(m_surface);
    gc_mark_q(m_frames);
    gc_mark_q(m_source);
}

// Lays the frames side by side in one row, each as wide as the surface divided by the count,
// rounded down: a 100-pixel-wide surface cut into 3 gives 33-pixel frames at x 0, 33 and 66, and
// the last pixel column is in no frame.
c_Image* c_Image::p_Init(gxtkSurface* surface, int frameCount, int flags) {
    if (m_surface) kvError(String("Image already initialized"));
    // The frame width is the surface width divided by the count.
    if (frameCount < 1) kvError(String("Image frame count must be at least 1"));
    gc_assign(m_surface, surface);
    m_width = surface->Width() / frameCount;
    m_height = surface->Height();
    Array<c_Frame*> frames(frameCount);
    gc_assign(m_frames, frames);
    for (int i = 0; i < frameCount; ++i) gc_assign(m_frames[i], (new c_Frame)->m_new(i * m_width, 0));
    p_ApplyFlags(flags);
    return this;
}

// Cuts a grid out of a source rectangle: frames run left to right and start a new row when the
// next one would cross srcWidth. Frame positions are relative to the rectangle, and srcX and srcY
// are added to each. A count below 1 gives an image with no frames.
c_Image* c_Image::p_Init2(gxtkSurface* surface, int x, int y, int frameWidth, int frameHeight, int frameCount,
                          int flags, c_Image* source, int srcX, int srcY, int srcWidth, int srcHeight) {
    if (m_surface) kvError(String("Image already initialized"));
    gc_assign(m_surface, surface);
    gc_assign(m_source, source);
    m_width = frameWidth;
    m_height = frameHeight;
    Array<c_Frame*> frames(frameCount > 0 ? frameCount : 0);
    gc_assign(m_frames, frames);
    int cx = x, cy = y;
    for (int i = 0; i < m_frames.Length(); ++i) {
        // Only the first row starts at x; each wrapped row starts at 0. For example, with srcWidth
        // 64, frameWidth 16 and x 32, the frames sit at 32 and 48, then at 0, 16 and so on on the
        // next row.
        if (cx + frameWidth > srcWidth) {
            cy += frameHeight;
            // A frame wider than the rectangle cannot fit even at the start of a row.
            if (frameWidth > srcWidth) kvError(String("Image frame outside surface"));
            cx = 0;
        }
        if (cy + frameHeight > srcHeight) kvError(String("Image frame outside surface"));
        gc_assign(m_frames[i], (new c_Frame)->m_new(cx + srcX, cy + srcY));
        cx += frameWidth;
    }
    p_ApplyFlags(flags);
    return this;
}

// Each border flag trims a one-pixel border from both sides of every frame. For example, a 34×34
// frame with both flags becomes 32×32, starting one pixel further in.
void c_Image::p_ApplyFlags(int flags) {
    m_flags = flags;
    if (m_flags & BorderX) {
        for (c_Frame* frame : m_frames) frame->m_x += 1;
        m_width -= 2;
    }
    if (m_flags & BorderY) {
        for (c_Frame* frame : m_frames) frame->m_y += 1;
        m_height -= 2;
    }
    // CenterHandle is turned into a handle point at the middle of the trimmed frame and then
    // dropped from m_flags. So the stored flags never hold it: a 32×32 frame gets the handle 16,
    // 16.
    if (m_flags & CenterHandle) {
        m_flags &= ~CenterHandle;
        m_tx = m_width * 0.5f;
        m_ty = m_height * 0.5f;
    }
    // FullSurface is set only when a single frame at the origin covers the whole surface.
    if (m_frames.Length() == 1 && m_frames[0]->m_x == 0 && m_frames[0]->m_y == 0 &&
        m_width == m_surface->Width() && m_height == m_surface->Height()) {
        m_flags |= FullSurface;
    }
}

// A handle set by hand replaces a centred one, so CenterHandle is cleared as well.
void c_Image::p_SetHandle(float x, float y) {
    m_tx = x;
    m_ty = y;
    m_flags &= ~CenterHandle;
}

namespace {

// Without a graphics device there is nothing to load into, so the result is null. The path goes
// through kv_data_FixDataPath before loading.
gxtkSurface* load_surface(const String& path) {
    if (!kv_graphics_device) return nullptr;
    return kv_graphics_device->LoadSurface(kv_data_FixDataPath(path));
}

}  // namespace

// Returns null, and makes no image, when the surface could not be made.
c_Image* kv_graphics_LoadImage(String path, int frameCount, int flags) {
    gxtkSurface* surface = load_surface(path);
    if (!surface) return nullptr;
    return (new c_Image)->m_new()->p_Init(surface, frameCount, flags);
}

c_Image* kv_graphics_LoadImage2(String path, int frameWidth, int frameHeight, int frameCount, int flags) {
    gxtkSurface* surface = load_surface(path);
    if (!surface) return nullptr;
    // The whole surface is the source rectangle, and the grid starts at its top-left corner.
    return (new c_Image)->m_new()->p_Init2(surface, 0, 0, frameWidth, frameHeight, frameCount, flags, nullptr, 0, 0,
                                           surface->Width(), surface->Height());
}

c_Image* kv_graphics_CreateImage(int width, int height, int frameCount, int flags) {
    if (!kv_graphics_device) return nullptr;
    // The surface is made wide enough for the frames side by side, so p_Init's division gives back
    // the given width.
    gxtkSurface* surface = kv_graphics_device->CreateSurface(width * frameCount, height);
    return (new c_Image)->m_new()->p_Init(surface, frameCount, flags);
}

void kv_graphics_DropFileCopies() { gxtkSurface::DropFileCopies(); }

// A null font selects the default strip. It is loaded once, cached in the context, and cut into 96
// frames with a horizontal border. Its first character is 32, so it covers codes 32 to 127.
void kv_graphics_SetFont(c_Image* font, int firstChar) {
    c_GraphicsContext* context = kv_graphics_context;
    if (!font) {
        if (!context->m_defaultFont) {
            gc_assign(context->m_defaultFont, kv_graphics_LoadImage(String("kelp_font.png"), 96, 2));
        }
        font = context->m_defaultFont;
        firstChar = 32;
    }
    gc_assign(context->m_font, font);
    context->m_firstChar = firstChar;
}

bool kv_graphics_ShareSurface(c_Image* const* images, int count) {
    // The surfaces in their order, each once: images already sharing one are copied once.
    constexpr int kMostImages = 16;
    gxtkSurface* parts[kMostImages];
    int partTop[kMostImages];
    int imageTop[kMostImages];  // where each image's surface begins in the shared one
    int partCount = 0, width = 0, height = 0, depth = 0, files = 0;
    // The count is checked before any of the fixed-size arrays is written.
    if (count < 1 || count > kMostImages) return false;
    for (int i = 0; i < count; ++i) {
        gxtkSurface* surface = images[i] ? images[i]->m_surface : nullptr;
        if (!surface || (!surface->data && surface->partCount == 0) || (depth != 0 && surface->depth != depth)) {
            return false;
        }
        depth = surface->depth;
        // Images that already share a surface find it in parts and reuse its place, so its pixels
        // are copied once.
        const int part = static_cast<int>(std::find(parts, parts + partCount, surface) - parts);
        if (part == partCount) {
            parts[partCount] = surface;
            // Surfaces stack in the order they are first met. For example, heights 128 and 256
            // begin at 0 and 128, and the shared surface is 384 tall and as wide as the widest.
            partTop[partCount++] = height;
            width = std::max(width, surface->width);
            height += surface->height;
            files += surface->partCount;
        }
        imageTop[i] = partTop[part];
    }
    if (height > kSharedSurfaceMost) return false;
    const size_t bytes = static_cast<size_t>(width) * height * depth;
    auto* pixels = static_cast<unsigned char*>(std::calloc(bytes, 1));
    if (!pixels) return false;
    gc_ext_malloced(static_cast<int>(bytes));
    for (int p = 0; p < partCount; ++p) {
        gxtkSurface* part = parts[p];
        // A part whose pixels cannot be restored leaves its band zero-filled from calloc.
        if (!part->RestorePixels()) continue;
        const size_t row = static_cast<size_t>(part->width) * depth;
        for (int y = 0; y < part->height; ++y) {
            // Each row is copied to the left edge of its band; a narrower part leaves the rest of
            // its rows zero.
            std::memcpy(pixels + (static_cast<size_t>(partTop[p] + y) * width) * depth, part->data + y * row, row);
        }
    }
    // The copies are premultiplied already, so the pixels are taken as they are.
    auto* shared = new gxtkSurface;
    shared->SetSize(width, height, depth);
    shared->data = pixels;
    // Parts that all come from files make a surface that comes from them too, so its copy can go
    // like theirs and a new context puts it together from the files.
    bool fromFiles = files <= gxtkSurface::kMostParts;
    // The shared surface is tied to files only when every part has files and their total fits
    // gxtkSurface::kMostParts.
    for (int p = 0; p < partCount && fromFiles; ++p) fromFiles = parts[p]->partCount > 0;
    for (int p = 0; p < partCount && fromFiles; ++p) {
        const gxtkSurface* part = parts[p];
        for (int f = 0; f < part->partCount; ++f) shared->AddPartFile(part->partFile[f], partTop[p] + part->partTop[f]);
    }
    shared->Bind();
    for (int i = 0; i < count; ++i) {
        c_Image* image = images[i];
        // An image listed twice already points at the shared surface, and skipping it keeps its
        // frames from being moved down twice.
        if (image->m_surface == shared) continue;  // listed twice
        // Frames move down by the offset where their old surface begins, so they cut the same
        // pixels as before.
        for (c_Frame* frame : image->m_frames) frame->m_y += imageTop[i];
        gc_assign(image->m_surface, shared);
        // FullSurface is cleared because the image now covers only a band of the shared surface.
        image->m_flags &= ~c_Image::FullSurface;
    }
    return true;
}
