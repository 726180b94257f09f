// The batching render device. A batch is drawn only when the next request cannot join it
// (another primitive kind, another texture, a full buffer), when global GL state (blend,
// scissor) changes, when pixels are read back, or at the end of the frame.
#include "graphics/renderer.h"

#include <GL/gl.h>
// Windows' gl.h stops at OpenGL 1.1; BGRA pixels and edge clamping are named here.
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/surface.h"
#include "host/game.h"
#include "platform/free_memory.h"

namespace {

uint32_t color_byte(float value) {
    // Out-of-range colours (a negative clear alpha, say) must not spill into the
    // neighbouring bytes: they saturate instead, so alpha below 0 draws nothing.
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<uint32_t>(static_cast<int>(value));
}

// An oval gets one vertex per pixel of its estimated outline, in steps of 4, within 12..1024.
int oval_vertex_count(float segments) {
    // NaN takes this branch too. Because kMaxVertices is a multiple of 4, the clamp below keeps
    // the result a multiple of 4.
    if (!(segments > 11)) return 12;
    if (segments > gxtkGraphics::kMaxVertices) return gxtkGraphics::kMaxVertices;
    // Clearing the low two bits rounds down to a multiple of 4: 37 gives 36, and 1023.5 gives
    // 1020.
    return static_cast<int>(segments) & ~3;
}

// Whether h rows of w elements, `pitch` apart from element `offset`, lie inside the array.
bool rows_fit(int length, int offset, int pitch, int w, int h) {
    if (w <= 0 || h <= 0) return false;
    // Working in long long keeps pitch * (h - 1) from overflowing int. Checking both the first and
    // the last row also covers a negative pitch that walks backwards. For example, length 100,
    // offset 0, pitch 10, w 10 and h 10 give a last row at 90, and 90 + 10 fits exactly.
    long long first = offset;
    long long last = first + static_cast<long long>(pitch) * (h - 1);
    return first >= 0 && last >= 0 && first + w <= length && last + w <= length;
}

}  // namespace

gxtkGraphics::gxtkGraphics() {
    width = KvGame::_game->GetDeviceWidth();
    height = KvGame::_game->GetDeviceHeight();
    batchCount = 0;
    // Quad q owns vertices 4q to 4q+3, drawn as triangles (0,1,2) and (0,2,3). For q = 2 the entry
    // is 8,9,10,8,10,11. The largest index, 1023, fits in uint16_t.
    for (int q = 0; q < kMaxQuads; ++q) {
        uint16_t* entry = &quadIndexTable[q * 6];
        uint16_t first = static_cast<uint16_t>(q * 4);
        entry[0] = first;
        entry[1] = first + 1;
        entry[2] = first + 2;
        entry[3] = first;
        entry[4] = first + 2;
        entry[5] = first + 3;
    }
}

int gxtkGraphics::Width() { return width; }
int gxtkGraphics::Height() { return height; }

// The device size is read again every frame. The client arrays are pointed at vertexBuffer here,
// so whatever Begin hands out is exactly what the draw calls read.
int gxtkGraphics::BeginRender() {
    width = KvGame::_game->GetDeviceWidth();
    height = KvGame::_game->GetDeviceHeight();
    stats = gxtkRenderStats{};
    batchCount = 0;
    // The frame starts with the blend set below; the scissor test is whatever the last frame
    // left, so its first box always reaches OpenGL.
    blendMode = 0;
    scissorKnown = false;
    if (!gpuEnabled) return 1;

    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Top 0 and bottom height give y-down pixel coordinates. SetScissor and ReadPixels flip y back
    // for OpenGL's bottom-up window origin.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(gxtkVertex), &vertexBuffer[0].x);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(gxtkVertex), &vertexBuffer[0].u);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(gxtkVertex), &vertexBuffer[0].color);

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    return 1;
}

void gxtkGraphics::EndRender() {
    // The flush comes before the copy, so lastFrame includes the frame's final batch.
    Flush();
    lastFrame = stats;
    // Released textures and the decoding of files leave room free in the heap, which keeps it
    // otherwise.
    if (gxtkSurface::EndFrame()) return_free_memory();
}

void gxtkGraphics::DiscardGraphics() {}

gxtkSurface* gxtkGraphics::LoadSurface(String path) {
    // On success, Bind makes the texture at once, while the decoded copy is still present.
    gxtkSurface* surface = new gxtkSurface;
    if (!LoadSurface__UNSAFE__(surface, path)) return nullptr;
    surface->Bind();
    return surface;
}

// The texture waits for the first draw or the first pixels written: a surface made in reserve
// and never used costs no texture memory.
gxtkSurface* gxtkGraphics::CreateSurface(int w, int h) {
    gxtkSurface* surface = new gxtkSurface;
    surface->SetSize(w, h, 4);
    return surface;
}

bool gxtkGraphics::LoadSurface__UNSAFE__(gxtkSurface* surface, String path) {
    int w = 0, h = 0, depth = 0;
    // SetData takes ownership of the decoded buffer and premultiplies it. Top 0 records that the
    // whole surface is this file, so RestorePixels can decode it again later.
    unsigned char* pixels = KvGame::_game->LoadImageData(path, &w, &h, &depth);
    if (!pixels) return false;
    surface->SetData(pixels, w, h, depth);
    surface->AddPartFile(path, 0);
    return true;
}

int gxtkGraphics::Cls(float r, float g, float b) {
    // Pending vertices are dropped, not drawn, because the clear would cover them anyway.
    batchCount = 0;
    if (!gpuEnabled) return 0;
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return 0;
}

void gxtkGraphics::PackColor() {
    float a = alpha;
    // Every channel is multiplied by alpha, which premultiplies the colour. With alpha 0.5 and red
    // 255, both R and A become 127. R sits in the low byte, so on a little-endian machine memory
    // holds R, G, B, A, as the colour pointer expects.
    packedColor = color_byte(255 * a) << 24 | color_byte(colorB * a) << 16 | color_byte(colorG * a) << 8 |
                  color_byte(colorR * a);
}

int gxtkGraphics::SetAlpha(float a) {
    alpha = a;
    PackColor();
    return 0;
}

int gxtkGraphics::SetColor(float r, float g, float b) {
    colorR = r;
    colorG = g;
    colorB = b;
    PackColor();
    return 0;
}

// Callers set the blend and the scissor for every thing they draw; only a real change may
// break the batch.
int gxtkGraphics::SetBlend(int mode) {
    if (mode == blendMode) return 0;
    Flush();
    blendMode = mode;
    if (!gpuEnabled) return 0;
    // Mode 1 is additive. Every other mode uses premultiplied alpha blending, like the frame's
    // starting state.
    if (mode == 1) {
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    return 0;
}

int gxtkGraphics::SetScissor(int x, int y, int w, int h) {
    const int box[4] = {x, y, w, h};
    if (scissorKnown && std::equal(box, box + 4, scissorBox)) return 0;
    Flush();
    std::copy(box, box + 4, scissorBox);
    scissorKnown = true;
    if (!gpuEnabled) return 0;
    // A box covering the whole screen turns the test off rather than setting a full-size box.
    if (x == 0 && y == 0 && w == Width() && h == Height()) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        // glScissor counts from the bottom edge. With height 600, y 100 and h 50, the box starts
        // at row 450.
        glScissor(x, Height() - y - h, w, h);
    }
    return 0;
}

int gxtkGraphics::SetMatrix(float mix, float miy, float mjx, float mjy, float mtx, float mty) {
    ix = mix;
    iy = miy;
    jx = mjx;
    jy = mjy;
    tx = mtx;
    ty = mty;
    // Put skips the multiplications whenever the matrix is the identity.
    transformed = !(ix == 1 && iy == 0 && jx == 0 && jy == 1 && tx == 0 && ty == 0);
    return 0;
}

gxtkVertex* gxtkGraphics::Begin(int kind, int n, gxtkSurface* surface) {
    // kind is also the per-primitive vertex count that Flush uses for fans (kinds 5 and up). A
    // polygon of 1 to 4 vertices therefore joins point, line, triangle or quad batches, which draw
    // it the same way. Callers must keep n within kMaxVertices; DrawPoly and DrawPoly2 check this,
    // and ovals are clamped.
    if (kind == batchKind && surface == batchSurface && batchCount + n <= kMaxVertices) {
        gxtkVertex* start = &vertexBuffer[batchCount];
        batchCount += n;
        return start;
    }
    Flush();
    batchKind = kind;
    batchSurface = surface;
    batchCount = n;
    return &vertexBuffer[0];
}

void gxtkGraphics::DrawArrays(unsigned mode, int first, int count) {
    ++stats.drawCalls;
    if (gpuEnabled) glDrawArrays(mode, first, count);
}

void gxtkGraphics::Flush() {
    // Statistics are counted even when gpuEnabled is false. Binding may create the texture here,
    // lazily.
    if (batchCount == 0) return;
    ++stats.batches;
    stats.vertices += batchCount;
    if (batchSurface && gpuEnabled) {
        glEnable(GL_TEXTURE_2D);
        batchSurface->Bind();
    }
    switch (batchKind) {
        case 1:
            DrawArrays(GL_POINTS, 0, batchCount);
            break;
        case 2:
            DrawArrays(GL_LINES, 0, batchCount);
            break;
        case 3:
            DrawArrays(GL_TRIANGLES, 0, batchCount);
            break;
        case 4: {
            // 12 vertices make 3 quads and 18 indices.
            int indices = batchCount / 4 * 6;
            ++stats.drawCalls;
            stats.indices += indices;
            if (gpuEnabled) glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT, quadIndexTable);
            break;
        }
        default:
            // Batches of equal kind share one fan size. Two 12-vertex ovals become fans at 0 and
            // 12, which takes two draw calls.
            for (int start = 0; start < batchCount; start += batchKind) DrawArrays(GL_TRIANGLE_FAN, start, batchKind);
            break;
    }
    if (batchSurface && gpuEnabled) glDisable(GL_TEXTURE_2D);
    batchCount = 0;
}

void gxtkGraphics::Put(gxtkVertex* vertex, float x, float y) const {
    // This is the affine map x' = ix*x + jx*y + tx. With ix 2 and tx 10, x 3 becomes 16. Texture
    // coordinates are left to the caller.
    if (transformed) {
        vertex->x = ix * x + jx * y + tx;
        vertex->y = iy * x + jy * y + ty;
    } else {
        vertex->x = x;
        vertex->y = y;
    }
    vertex->color = packedColor;
}

// Corners top-left, top-right, bottom-right, bottom-left: the order the quad table expects.
void gxtkGraphics::PutQuad(gxtkSurface* surface, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                           float v1) {
    gxtkVertex* v = Begin(4, 4, surface);
    Put(&v[0], x0, y0);
    Put(&v[1], x1, y0);
    Put(&v[2], x1, y1);
    Put(&v[3], x0, y1);
    // Untextured quads leave u and v unset. Texturing is off for their batch, so those values are
    // never read.
    if (surface) {
        v[0].u = u0, v[0].v = v0;
        v[1].u = u1, v[1].v = v0;
        v[2].u = u1, v[2].v = v1;
        v[3].u = u0, v[3].v = v1;
    }
}

int gxtkGraphics::DrawPoint(float x, float y) {
    gxtkVertex* v = Begin(1, 1, nullptr);
    Put(v, x, y);
    // The half-pixel shift is applied after the transform, in screen space, so points land on
    // pixel centres.
    v->x += 0.5f;
    v->y += 0.5f;
    return 0;
}

int gxtkGraphics::DrawLine(float x0, float y0, float x1, float y1) {
    gxtkVertex* v = Begin(2, 2, nullptr);
    Put(&v[0], x0, y0);
    Put(&v[1], x1, y1);
    for (int i = 0; i < 2; ++i) {
        v[i].x += 0.5f;
        v[i].y += 0.5f;
    }
    return 0;
}

int gxtkGraphics::DrawRect(float x, float y, float w, float h) {
    PutQuad(nullptr, x, y, x + w, y + h, 0, 0, 0, 0);
    return 0;
}

int gxtkGraphics::DrawOval(float x, float y, float w, float h) {
    float xr = w * 0.5f, yr = h * 0.5f;
    float cx = x + xr, cy = y + yr;
    float segments;
    // The estimate is the screen length of the two scaled radius vectors. Untransformed, w 40 and
    // h 20 give 20 + 10 = 30, which becomes 28 vertices.
    if (transformed) {
        segments = std::trunc(std::sqrt(xr * ix * (xr * ix) + xr * iy * (xr * iy)) +
                              std::sqrt(yr * jx * (yr * jx) + yr * jy * (yr * jy)));
    } else {
        segments = std::fabs(std::trunc(xr)) + std::fabs(std::trunc(yr));
    }
    int n = oval_vertex_count(segments);
    gxtkVertex* v = Begin(n, n, nullptr);
    for (int i = 0; i < n; ++i) {
        // The angle steps through one full turn in radians. Subtracting sin flips y so the oval
        // follows the y-down screen.
        float theta = static_cast<float>(i) * 6.2831855f / static_cast<float>(n);
        Put(&v[i], std::cos(theta) * xr + cx, cy - std::sin(theta) * yr);
    }
    return 0;
}

int gxtkGraphics::DrawPoly(Array<float> xy) {
    // A trailing odd float is ignored. Polygons longer than the buffer are dropped without
    // drawing.
    int n = xy.Length() / 2;
    if (n < 1 || n > kMaxVertices) return 0;
    gxtkVertex* v = Begin(n, n, nullptr);
    for (int i = 0; i < n; ++i) Put(&v[i], xy[i * 2], xy[i * 2 + 1]);
    return 0;
}

int gxtkGraphics::DrawPoly2(Array<float> xyuv, gxtkSurface* surface, int srcx, int srcy) {
    int n = xyuv.Length() / 4;
    if (n < 1 || n > kMaxVertices) return 0;
    gxtkVertex* v = Begin(n, n, surface);
    for (int i = 0; i < n; ++i) {
        const float* in = &xyuv[i * 4];
        Put(&v[i], in[0], in[1]);
        // Positions in texels are shifted by srcx and srcy, then scaled by the surface's current
        // uScale and vScale. The surface must not be null.
        v[i].u = (in[2] + srcx) * surface->uScale;
        v[i].v = (in[3] + srcy) * surface->vScale;
    }
    return 0;
}

int gxtkGraphics::DrawSurface(gxtkSurface* surface, float x, float y) {
    float sw = static_cast<float>(surface->Width()), sh = static_cast<float>(surface->Height());
    // The far texture coordinate is 1 for an exact-size texture. For a padded one it is less: 100
    // pixels in a 128 texture give 0.78125.
    PutQuad(surface, x, y, x + sw, y + sh, 0, 0, sw * surface->uScale, sh * surface->vScale);
    return 0;
}

int gxtkGraphics::DrawSurface2(gxtkSurface* surface, float x, float y, int srcx, int srcy, int srcw, int srch) {
    float u = surface->uScale, v = surface->vScale;
    // The source rectangle is given in texels and converted with the current scales.
    PutQuad(surface, x, y, x + srcw, y + srch, srcx * u, srcy * v, (srcx + srcw) * u, (srcy + srch) * v);
    return 0;
}

void gxtkGraphics::ReadPixels(Array<int> pixels, int x, int y, int w, int h, int offset, int pitch) {
    // The flush puts pending draws on screen before they are read back.
    Flush();
    if (!gpuEnabled || !rows_fit(pixels.Length(), offset, pitch, w, h)) return;
    std::unique_ptr<uint32_t[]> buffer(new uint32_t[static_cast<size_t>(w) * h]);
    // GL_BGRA with unsigned bytes reads, on a little-endian machine, as ints laid out 0xAARRGGBB.
    glReadPixels(x, height - y - h, w, h, GL_BGRA, GL_UNSIGNED_BYTE, buffer.get());
    for (int i = 0; i < h; ++i) {
        // OpenGL returns the bottom row first, so rows are reversed into top-down order.
        const uint32_t* row = &buffer[static_cast<size_t>(h - 1 - i) * w];
        int* out = &pixels[offset + i * pitch];
        for (int c = 0; c < w; ++c) out[c] = static_cast<int>(row[c]);
    }
}

void gxtkGraphics::WritePixels2(gxtkSurface* surface, Array<int> pixels, int x, int y, int w, int h, int offset,
                                int pitch) {
    // Only the array bounds are checked here. SetSubData checks the rectangle against the surface
    // and refuses non-RGBA formats.
    if (!rows_fit(pixels.Length(), offset, pitch, w, h)) return;
    surface->SetSubData(x, y, w, h, reinterpret_cast<const unsigned*>(&pixels[offset]), pitch);
}
